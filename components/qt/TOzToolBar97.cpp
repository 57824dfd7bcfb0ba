#include "components/qt/TOzToolBar97.h"

namespace kq {

TOzToolBar97::TOzToolBar97(QWidget* parent) : QToolBar(parent) {}

void TOzToolBar97::applyVisibility()
{
    switch (m_visibleMode) {
    case vmEverInvisible:
        setVisible(false);
        break;
    case vmEverVisible:
        setVisible(true);
        break;
    case vmAuto:
        setVisible(!m_disabled);
        break;
    }
}

void TOzToolBar97::SetVisibleMode(TVisibleMode mode)
{
    m_visibleMode = mode;
    applyVisibility();
    // Under vmAuto a disabled toolbar is out of sight, so it need not be greyed.
    setEnabled(mode == vmAuto || !m_disabled);
}

void TOzToolBar97::SetDisabled(bool disabled)
{
    if (disabled == m_disabled)
        return;
    m_disabled = disabled;
    setEnabled(m_visibleMode == vmAuto || !disabled);
    applyVisibility();
}

} // namespace kq
