/*
 * Draws a bordered, captioned panel while opaque and otherwise leaves its area alone, signalling
 * each paint and left press.
 */
#include "editor/qt/TNoBgPaintPanel.h"

#include <QMouseEvent>
#include <QPainter>

namespace kq {

TNoBgPaintPanel::TNoBgPaintPanel(QWidget* parent) : QFrame(parent), m_colour(palette().color(QPalette::Button))
{
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TNoBgPaintPanel::SetMargin(int value)
{
    m_margin = value;
    // This overrides any earlier SetTransparent, so a differing choice has to be made after the
    // margin.
    SetTransparent(value == 0);
    update();
}

void TNoBgPaintPanel::SetTransparent(bool value)
{
    m_transparent = value;
    setAttribute(Qt::WA_NoSystemBackground, value);
    update();
}

void TNoBgPaintPanel::SetColor(const QColor& colour)
{
    m_colour = colour;
    update();
}

void TNoBgPaintPanel::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

QRect TNoBgPaintPanel::ClientRect() const
{
    // A 100 by 50 panel with margin 4 gives 92 by 42 at (4, 4).
    return rect().adjusted(m_margin, m_margin, -m_margin, -m_margin);
}

void TNoBgPaintPanel::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    if (!m_transparent) {
        QPainter p(this);
        p.setPen(Qt::black);
        p.setBrush(m_colour);
        // The one-pixel pen draws past the rectangle's right and bottom, hence one less there.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.drawText(rect(), Qt::AlignCenter, m_caption);
    }
    // The painter above is already closed, so a slot may open its own.
    emit OnPaint();
}

void TNoBgPaintPanel::mousePressEvent(QMouseEvent* e)
{
    QFrame::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        emit OnMyClick();
}

} // namespace kq
