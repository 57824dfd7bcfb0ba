// What a text box's input asks of its frame set: menus and the launcher.
#include "editor/qt/TXBKCustomFrameSet.h"

#include "editor/qt/TXBKpage.h"
#include "platform/qt/Launcher.h"

namespace kq {

QMenu* TXBKCustomFrameSet::BoxPopup(BoxPopupKind kind) const
{
    switch (kind) {
    case BoxPopupKind::Spell: return Popup(FramePopup::Spell);
    case BoxPopupKind::SpecialLink: return Popup(FramePopup::SpecialLink);
    case BoxPopupKind::GenLink: return Popup(FramePopup::GenLink);
    case BoxPopupKind::Inactive: return Popup(FramePopup::Inactive);
    case BoxPopupKind::Drop: return FramePopupMenu();
    }
    return nullptr;
}

Launcher* TXBKCustomFrameSet::LinkLauncher() const
{
    if (!m_launcher)
        m_launcher = std::make_shared<DesktopLauncher>();
    return m_launcher.get();
}

} // namespace kq
