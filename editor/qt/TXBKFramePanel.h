#pragma once
// The base of frames: the settings every frame passes down its subtree and
// the two striped creation bars along the top and left edges. Dragging a bar
// out resizes a hidden target panel; its release is the frame's to handle.

#include "editor/qt/TTigerSplit.h"

#include <QFrame>

#include <cstdint>

namespace kq {

class TXBKFramePanel : public QFrame {
    Q_OBJECT
public:
    // Which creation bars a frame offers.
    enum BarMode : std::uint8_t { kBarTop = 0, kBarLeft = 1, kBarBoth = 2, kBarNone = 3 };

    explicit TXBKFramePanel(QWidget* parent = nullptr);

    virtual void SetBarWidth(int value);
    int BarWidth() const { return m_barWidth; }
    void SetLineStep(int value);
    int LineStep() const { return m_lineStep; }
    void SetTigerBevel(PanelBevel value);
    void SetBarMode(std::uint8_t mode);
    std::uint8_t GetBarMode() const { return m_barMode; }
    bool PanelReadOnly() const { return m_readOnly; }
    void SetPanelReadOnly(bool value);
    bool PanelFramesOnly() const { return m_framesOnly; }
    void SetPanelFramesOnly(bool value);
    bool PanelAnimated() const { return m_animated; }
    void SetPanelAnimated(bool value) { m_animated = value; }
    // While frames are edited each frame keeps a margin around its content.
    virtual void SetFrameMargins(bool value);
    bool FrameMargins() const { return m_frameMargins; }
    // Shows the bars the mode and the editing state offer.
    virtual void UpdateBars();

    TTigerSplit* TopBar() const { return m_topBar; }
    TTigerSplit* LeftBar() const { return m_leftBar; }
    QWidget* TopTarget() const { return m_topTarget; }
    QWidget* LeftTarget() const { return m_leftTarget; }
    // The panel less the visible creation bars.
    QRect ClientRectNoBars() const;

protected:
    virtual void TopBarReleased() = 0;
    virtual void LeftBarReleased() = 0;
    virtual void BarDragStart() = 0;
    // Passes a changed setting to the subtree.
    virtual void SettingsChanged() {}
    void resizeEvent(QResizeEvent* e) override;
    void PlaceBars();

private:
    int m_barWidth = 10;
    int m_lineStep = 10;
    std::uint8_t m_barMode = kBarNone;
    bool m_readOnly = false;
    bool m_framesOnly = false;
    bool m_animated = true;
    bool m_frameMargins = false;
    QWidget* m_topTarget = nullptr;
    QWidget* m_leftTarget = nullptr;
    TTigerSplit* m_topBar = nullptr;
    TTigerSplit* m_leftBar = nullptr;
};

} // namespace kq
