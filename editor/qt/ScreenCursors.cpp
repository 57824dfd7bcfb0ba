/*
 * Fills a table of cursors by number in the constructor, from Qt's stock shapes and two drawn on
 * transparent pixmaps; Cursor() then only looks up and returns a copy. As it makes pixmaps, the
 * object needs a QGuiApplication to exist first.
 */
#include "editor/qt/ScreenCursors.h"

#include <QPainter>
#include <QPixmap>

namespace kq {

namespace {

constexpr int kCursorSize = 32;

QPixmap blank()
{
    QPixmap pixmap(kCursorSize, kCursorSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A magnifying glass; the hot spot is the lens centre.
QCursor zoomCursor()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The wide white stroke goes first and the narrower black one over it, which leaves a white
    // rim that shows on dark backgrounds.
    p.setPen(QPen(Qt::white, 4));
    p.drawEllipse(3, 3, 16, 16);
    p.drawLine(17, 17, 27, 27);
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(3, 3, 16, 16);
    p.drawLine(17, 17, 27, 27);
    // Painting has to end before the pixmap is handed to the cursor.
    p.end();
    // The lens starts at 3 and is 16 wide, so its centre is 3 + 8 = 11 both ways.
    return QCursor(pixmap, 11, 11);
}

// A ship's anchor; the hot spot is its top.
QCursor anchorCursor()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [colour, width] : {std::pair {QColor(Qt::white), 4}, std::pair {QColor(Qt::black), 2}}) {
        p.setPen(QPen(colour, width));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(13, 2, 6, 6);
        p.drawLine(16, 8, 16, 28);
        p.drawLine(10, 12, 22, 12);
        // Angles are in sixteenths of a degree: half a turn from the left end, through the bottom
        // at (16, 28) where the shank ends, to the right.
        p.drawArc(6, 14, 20, 14, 180 * 16, 180 * 16);
    }
    p.end();
    return QCursor(pixmap, 16, 2);
}

} // namespace

ScreenCursors::ScreenCursors()
{
    using namespace ScreenCursor;
    m_cursors[IBeam] = QCursor(Qt::IBeamCursor);
    m_cursors[HandPoint] = QCursor(Qt::PointingHandCursor);
    m_cursors[HandPoint2] = QCursor(Qt::PointingHandCursor);
    m_cursors[EditHand] = QCursor(Qt::PointingHandCursor);
    m_cursors[DefaultHand] = QCursor(Qt::OpenHandCursor);
    m_cursors[Grab] = QCursor(Qt::OpenHandCursor);
    m_cursors[Fist] = QCursor(Qt::ClosedHandCursor);
    m_cursors[DefaultHandZ] = QCursor(Qt::OpenHandCursor);
    m_cursors[TextCursor] = QCursor(Qt::IBeamCursor);
    m_cursors[Zoom] = zoomCursor();
    m_cursors[Anchor] = anchorCursor();
}

QCursor ScreenCursors::Cursor(int number) const
{
    const auto it = m_cursors.find(number);
    // An unknown number gives the arrow.
    return it == m_cursors.end() ? QCursor(Qt::ArrowCursor) : it->second;
}

} // namespace kq
