/*
 * Paints the text itself instead of leaving it to QLabel, so alignment, word wrap and rich text
 * have no effect.
 */
#include "editor/qt/TOutlLabel.h"

#include <QPainter>

namespace kq {

TOutlLabel::TOutlLabel(QWidget* parent)
    : QLabel(parent)
{
}

void TOutlLabel::SetColourShadow(const QColor& colour)
{
    if (colour == m_shadow)
        return;
    m_shadow = colour;
    update();
}

void TOutlLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!testAttribute(Qt::WA_TranslucentBackground) && autoFillBackground())
        painter.fillRect(rect(), palette().color(backgroundRole()));
    painter.setFont(font());
    const QColor colour = palette().color(foregroundRole());
    // drawText takes a baseline, so the ascent puts the text's top at y. Offsets 0 to 2 surround
    // the final text at (1, 1).
    const int ascent = fontMetrics().ascent();
    painter.setPen(m_shadow);
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y)
            painter.drawText(x, y + ascent, text());
    painter.setPen(colour);
    painter.drawText(1, 1 + ascent, text());
}

} // namespace kq
