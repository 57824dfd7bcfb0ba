/*
 * Draws a small patterned tile and keeps it in a hidden label owned by the main window, so that
 * label is where the picture is looked up later. Toolbars are handed the picture once, when the
 * background is set, while the window's paint event finds the label again and tiles its pixmap
 * over the whole window.
 */
#include "reader/DockBackground.h"

#include "components/qt/TOzToolBar97.h"

#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>

namespace kq::reader {

QPixmap DockBackgroundPicture()
{
    constexpr int kSide = 24;
    QPixmap picture(kSide, kSide);
    picture.fill(QColor(232, 229, 221));
    QPainter p(&picture);
    // Faint diagonal lines, joined from tile to tile.
    p.setPen(QPen(QColor(220, 216, 206), 1));
    // Each line rises from (d, 24) to (d + 24, 0), with d running from -24 to 18. The side must
    // stay a multiple of the step 6, or the lines would not meet at the tile edges.
    for (int d = -kSide; d < kSide; d += 6)
        p.drawLine(d, kSide, d + kSide, 0);
    return picture;
}

void SetDockBackground(QMainWindow& window)
{
    auto* holder = new QLabel(&window);
    holder->setObjectName(QStringLiteral("ImageBg"));
    holder->setPixmap(DockBackgroundPicture());
    holder->hide();
    for (TOzToolBar97* bar : window.findChildren<TOzToolBar97*>())
        bar->SetBackgroundPicture(holder->pixmap());
    window.statusBar()->setAutoFillBackground(true);
    window.update();
}

QPixmap DockBackground(const QWidget& window)
{
    const auto* holder = window.findChild<const QLabel*>(QStringLiteral("ImageBg"), Qt::FindDirectChildrenOnly);
    return holder ? holder->pixmap() : QPixmap();
}

void PaintDockBackground(QWidget& window)
{
    const QPixmap picture = DockBackground(window);
    if (picture.isNull())
        return;
    QPainter p(&window);
    p.drawTiledPixmap(window.rect(), picture);
}

} // namespace kq::reader
