#include "writer/dialogs/TFseparatoLinks.h"

#include "writer/dialogs/base/DialogServices.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "writer/dialogs/SecondaryWindows.h"

namespace kq {

void TFseparato::Links::Follow(QObject* source, TXBKoggetto* obj)
{
    Remember(source);
    if (m_window.m_kind == SeparateKind::Popup) {
        // A pop-up's links are the main window's to follow; the pop-up has done its job.
        if (obj && CountsForLinks(m_source.click.kind))
            m_windows.Host().FollowLink(obj, m_source.click);
        m_window.PostClose();
        return;
    }
    // The reader's windows pass over what they cannot follow without a word.
    if (obj && m_windows.Host().HostDialogs().ProductOf() == Product::Reader && !KnownLinkKind(obj->Kind()))
        return;
    FollowDisabled(obj);
}

void TFseparato::Links::ShowDocumentOf(const TXBKoggetto& obj)
{
    TXBKset* doc = obj.Set();
    TXBKset& main = m_window.mainDocument();
    TXBKCustomFrameSet& preview = *m_window.m_preview;
    if (!doc || doc == preview.LinkedXBKset())
        return;
    if (doc == &main) {
        preview.Clear();
        preview.SetLinkedXBKset(&main);
        m_window.m_own->New();
    } else if (doc == m_window.m_own.get()) {
        preview.Clear();
        preview.SetLinkedXBKset(doc);
    } else {
        m_window.OpenDocument(doc->XBKFileName());
    }
}

void TFseparato::Links::OpenQuilLink(const std::string& address) { m_window.OpenQuilLink(address); }

} // namespace kq
