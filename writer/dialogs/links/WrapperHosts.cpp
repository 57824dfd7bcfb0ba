/*
 * Turns a host dialog's kind into a template mask, the confirm flag and the three insertion
 * switches, then applies them to a panel; a host calls SetUpWrapperPanel before it loads content,
 * because the closing SetMask can clear an editor nobody has edited.
 */
#include "writer/dialogs/links/WrapperHosts.h"

#include "writer/dialogs/links/TWrapperPanel.h"

namespace kq {

WrapperHostSettings WrapperHostSettingsOf(WrapperHost host)
{
    switch (host) {
    case WrapperHost::InsertedObjects: return {"*.htm_txt;", true, false, false, true};
    case WrapperHost::FloatingFrame: return {"*.flo_txt;", true, false, false, false};
    case WrapperHost::SpecialLink: return {"*.lk_txt;", true, false, false, false};
    case WrapperHost::Multimedia: return {"*.ogg_txt;*.jav_txt;*.ocx_txt", true, true, true, true};
    case WrapperHost::ImageProperties: return {"*.img_txt;", true, false, false, false};
    case WrapperHost::PageProperties: return {"*.hd_txt;", true, false, false, false};
    case WrapperHost::TableProperties: return {"*.tab_txt;", true, false, false, false};
    }
    // Reached only by a value cast from outside the enumeration, as the switch returns for each
    // listed host; such a panel lists files of any name and has the question and insertion buttons
    // off.
    return {"*.*;", false, false, false, false};
}

void SetUpWrapperPanel(TWrapperPanel& panel, WrapperHost host, TXBKset* document, WrapperReferencePicker pick)
{
    const WrapperHostSettings settings = WrapperHostSettingsOf(host);
    panel.SetKind(TWrapperKind::wkNormal);
    panel.SetMainXBKset(document);
    panel.Confirm = settings.confirm;
    panel.SetCanInsObj(settings.canInsObj);
    panel.SetCanInsDim(settings.canInsDim);
    panel.SetCanInsText(settings.canInsText);
    panel.OnGetRif = std::move(pick);
    // Last: refreshing the template list clears an unedited editor.
    panel.SetMask(QString::fromLatin1(settings.mask));
}

} // namespace kq
