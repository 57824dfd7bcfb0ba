#pragma once
// The striped frame-creation bar along a frame's top or left edge.

#include "editor/qt/TWOzSplit.h"

namespace kq {

enum class PanelBevel : std::uint8_t { None, Lowered, Raised, Space };

class TTigerSplit : public TWOzSplit {
    Q_OBJECT
public:
    using TWOzSplit::TWOzSplit;

    void SetTiger(bool value);
    bool Tiger() const { return m_tiger; }
    void SetTigerBevel(PanelBevel value);
    PanelBevel TigerBevel() const { return m_bevel; }
    // Values <= 0 are ignored.
    void SetLineStep(int value);
    int LineStep() const { return m_lineStep; }
    void SetTrucco(int value);
    int Trucco() const { return m_trucco; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool m_tiger = true;
    PanelBevel m_bevel = PanelBevel::Raised;
    int m_lineStep = 10;
    int m_trucco = 0;
};

} // namespace kq
