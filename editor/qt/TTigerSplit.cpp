/*
 * Paints a splitter bar with pairs of light and shadow stripes, plus an outline when the bevel is
 * raised. The setters store a value and ask for a repaint when it changes; paintEvent reads them
 * together with the base class's alignment, which decides the direction of the stripes.
 */
#include "editor/qt/TTigerSplit.h"

#include <QPainter>

namespace kq {

void TTigerSplit::SetTiger(bool value)
{
    if (value != m_tiger) {
        m_tiger = value;
        update();
    }
}

void TTigerSplit::SetTigerBevel(PanelBevel value)
{
    if (value != m_bevel) {
        m_bevel = value;
        update();
    }
}

void TTigerSplit::SetLineStep(int value)
{
    // paintEvent divides by the step, so zero must not get in.
    if (value > 0 && value != m_lineStep) {
        m_lineStep = value;
        update();
    }
}

void TTigerSplit::SetTrucco(int value)
{
    if (value != m_trucco) {
        m_trucco = value;
        update();
    }
}

void TTigerSplit::paintEvent(QPaintEvent* e)
{
    TWOzSplit::paintEvent(e);
    QPainter p(this);
    // Covers whatever the base class painted.
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (!m_tiger)
        return;
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    const int w = width();
    const int h = height();
    const bool raised = m_bevel == PanelBevel::Raised;
    if (Align() == SplitAlign::Top || Align() == SplitAlign::Bottom) {
        // A width of 45 with a step of 10 gives n = 4 and stripes at 10, 20 and 30, each moved by
        // m_trucco.
        const int n = w / m_lineStep;
        p.setPen(light);
        if (raised)
            p.drawPolyline(QPolygon({QPoint(w - 1, 0), QPoint(m_trucco, 0), QPoint(m_trucco, h - 1)}));
        for (int i = 1; i < n; ++i)
            p.drawLine(i * m_lineStep + m_trucco, 2, i * m_lineStep + m_trucco, h - 2);
        // Drawn second, so the two corners both outlines share end up in the shadow color.
        p.setPen(shadow);
        if (raised)
            p.drawPolyline(QPolygon({QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(m_trucco, h - 1)}));
        for (int i = 1; i < n; ++i)
            p.drawLine(i * m_lineStep + m_trucco + 1, 2, i * m_lineStep + m_trucco + 1, h - 2);
        return;
    }
    // In this direction m_trucco moves the stripes but not the outline, which starts at 0.
    const int n = h / m_lineStep;
    p.setPen(light);
    if (raised)
        p.drawPolyline(QPolygon({QPoint(w - 1, 0), QPoint(0, 0), QPoint(0, h - 1)}));
    for (int i = 1; i < n; ++i)
        p.drawLine(2, i * m_lineStep + m_trucco, w - 2, i * m_lineStep + m_trucco);
    p.setPen(shadow);
    if (raised)
        p.drawPolyline(QPolygon({QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1)}));
    for (int i = 1; i < n; ++i)
        p.drawLine(2, i * m_lineStep + m_trucco + 1, w - 2, i * m_lineStep + m_trucco + 1);
}

} // namespace kq
