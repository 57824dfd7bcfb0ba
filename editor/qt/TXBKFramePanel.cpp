/*
 * Keeps a frame's settings and places the two bars from which new frames are dragged. The
 * constructor ties each bar to a hidden target and passes the start and end of a drag to virtual
 * handlers. A change of mode or read-only goes through the virtual UpdateBars, which picks the
 * visible bars and calls PlaceBars. Bar width and line step reach the subtree through
 * SettingsChanged when the value is new.
 */
#include "editor/qt/TXBKFramePanel.h"

#include <QResizeEvent>

#include <algorithm>

namespace kq {

TXBKFramePanel::TXBKFramePanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    m_topTarget = new QWidget(this);
    m_topTarget->setObjectName("topTarget");
    m_topTarget->setGeometry(0, 0, 0, 0);
    m_topTarget->hide();
    m_leftTarget = new QWidget(this);
    m_leftTarget->setObjectName("leftTarget");
    m_leftTarget->setGeometry(0, 0, 0, 0);
    m_leftTarget->hide();
    m_topBar = new TTigerSplit(this);
    m_topBar->setObjectName("topBar");
    m_topBar->SetTargetControl(m_topTarget, SplitAlign::Top);
    m_leftBar = new TTigerSplit(this);
    m_leftBar->setObjectName("leftBar");
    m_leftBar->SetTargetControl(m_leftTarget, SplitAlign::Left);
    for (TTigerSplit* bar : {m_topBar, m_leftBar}) {
        bar->hide();
        bar->setAttribute(Qt::WA_AlwaysShowToolTips);
        // The lambda calls the handler when the signal arrives, by which time the derived class is
        // built and its override runs.
        connect(bar, &TWOzSplit::OnBeginSplit, this, [this] { BarDragStart(); });
    }
    connect(m_topBar, &TWOzSplit::OnEndSplit, this, [this] { TopBarReleased(); });
    connect(m_leftBar, &TWOzSplit::OnEndSplit, this, [this] { LeftBarReleased(); });
}

void TXBKFramePanel::SetBarWidth(int value)
{
    if (value == m_barWidth)
        return;
    m_barWidth = value;
    PlaceBars();
    SettingsChanged();
}

void TXBKFramePanel::SetLineStep(int value)
{
    // Zero and negative steps are refused, and an unchanged one ends the pass down the subtree.
    if (value <= 0 || value == m_lineStep)
        return;
    m_lineStep = value;
    m_topBar->SetLineStep(value);
    m_leftBar->SetLineStep(value);
    SettingsChanged();
}

void TXBKFramePanel::SetTigerBevel(PanelBevel value)
{
    m_topBar->SetTigerBevel(value);
    m_leftBar->SetTigerBevel(value);
}

void TXBKFramePanel::SetBarMode(std::uint8_t mode)
{
    m_barMode = mode;
    UpdateBars();
}

void TXBKFramePanel::SetPanelReadOnly(bool value)
{
    m_readOnly = value;
    UpdateBars();
}

void TXBKFramePanel::SetPanelFramesOnly(bool value)
{
    m_framesOnly = value;
}

void TXBKFramePanel::SetFrameMargins(bool value)
{
    m_frameMargins = value;
}

void TXBKFramePanel::UpdateBars()
{
    m_topTarget->hide();
    m_leftTarget->hide();
    m_topBar->setVisible(!m_readOnly && (m_barMode == kBarTop || m_barMode == kBarBoth));
    m_leftBar->setVisible(!m_readOnly && (m_barMode == kBarLeft || m_barMode == kBarBoth));
    PlaceBars();
}

// isHidden tells what UpdateBars chose even before the window is on screen, when isVisible would
// still be false. With both bars shown at a width of 10, a panel of 200 by 100 leaves 190 by 90.
QRect TXBKFramePanel::ClientRectNoBars() const
{
    QRect r = rect();
    if (!m_topBar->isHidden())
        r.setTop(m_barWidth);
    if (!m_leftBar->isHidden())
        r.setLeft(m_barWidth);
    return r;
}

void TXBKFramePanel::PlaceBars()
{
    m_topBar->setGeometry(0, 0, width(), m_barWidth);
    // The left bar runs down from under the top one to the frame's bottom edge.
    const int leftTop = m_topBar->isHidden() ? 0 : m_barWidth;
    m_leftBar->setGeometry(0, leftTop, m_barWidth, std::max(0, height() - leftTop));
    // The targets follow the panel's length but keep the thickness a drag has given them.
    m_topTarget->resize(width(), m_topTarget->height());
    m_leftTarget->resize(m_leftTarget->width(), height());
    // Raised above siblings made later, such as a frame's inner panel, which could otherwise cover
    // them.
    m_topBar->raise();
    m_leftBar->raise();
}

void TXBKFramePanel::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    PlaceBars();
}

} // namespace kq
