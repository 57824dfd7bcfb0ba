#include "writer/dialogs/TFseparatoLinks.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "writer/dialogs/LinkAddress.h"
#include "writer/dialogs/SecondaryWindows.h"

#include <QCursor>

namespace kq {

MessageBoxes& TFseparato::Links::Messages() { return m_window.mainDocument().Messages(); }

TXBKCustomFrameSet* TFseparato::Links::clickedSet() const
{
    if (auto* set = qobject_cast<TXBKCustomFrameSet*>(m_control.data()))
        return set;
    return m_window.m_preview;
}

void TFseparato::Links::Follow(QObject* source, TXBKoggetto* obj)
{
    m_control = source;
    m_source = LinkSourceOf(source);
    if (m_window.m_kind == SeparateKind::Popup) {
        // A pop-up's links are the main window's to follow; the pop-up has done its job.
        if (obj && CountsForLinks(m_source.click.kind))
            m_window.m_windows.Host().FollowLink(obj, m_source.click);
        m_window.PostClose();
        return;
    }
    // The reader's windows pass over what they cannot follow without a word.
    if (obj && m_window.m_windows.Host().HostProduct() == Product::Reader && !KnownLinkKind(obj->Kind()))
        return;
    QPointer<TXBKCustomFrameSet> set = clickedSet();
    set->setEnabled(false);
    try {
        LinkFollower::Follow(obj, m_source.click);
    } catch (const std::exception& error) {
        Messages().ShowError(error.what());
    }
    if (set)
        set->setEnabled(true);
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

void TFseparato::Links::OpenOutside(const std::string& address)
{
    OpenLinkAddress(address, m_window.m_windows.Host().LinkLauncher(), Messages());
}

void TFseparato::Links::ShowPage(TXBKoggetto* page, std::int32_t anchor, const LinkClick& /*click*/)
{
    TXBKCustomFrameSet* set = clickedSet();
    m_window.m_navigating = true;
    set->SetMainPageNumber(page->Index());
    set->GoToAnchor(anchor);
    m_window.m_navigating = false;
}

void TFseparato::Links::OpenQuilLink(const std::string& address) { m_window.OpenQuilLink(address); }

void TFseparato::Links::RunProgramLink(const std::string& address, TXBKoggetto* link)
{
    m_window.m_windows.Host().RunProgramLink(address, link);
}

void TFseparato::Links::OpenFileLink(TXBKoggetto* link) { m_window.m_windows.Host().OpenFileLink(link); }

void TFseparato::Links::ShowInClickedFrame(TXBKoggetto* target, const SpecialLinkFacts& facts,
                                           const LinkClick& /*click*/)
{
    if (m_source.box && m_source.pageView)
        m_window.m_preview->ShowInPageFrame(m_source.pageView, target, facts.anchor, facts.nested);
}

void TFseparato::Links::ShowInNamedWindow(TXBKoggetto* target, const SpecialLinkFacts& facts)
{
    m_window.m_windows.ShowInNamedWindow(facts.windowName, target, facts.anchor, facts.nested);
}

void TFseparato::Links::ShowInSeparateWindow(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts)
{
    TFseparato* w = m_window.m_windows.FindOrCreateWindow(facts.windowName);
    const auto record = WindowRecordOf(link);
    w->ApplyWindowData(record ? &*record : nullptr, facts.windowName);
    w->ShowLinkTarget(nullptr, target, facts.anchor, SeparateKind::Separate, facts.nested);
}

void TFseparato::Links::ShowInNewWindow(TXBKoggetto* target, const SpecialLinkFacts& facts)
{
    TFseparato* w = m_window.m_windows.FindOrCreateWindow(std::string(kNewWindowName));
    w->ShowLinkTarget(nullptr, target, facts.anchor, SeparateKind::Plain, facts.nested);
}

void TFseparato::Links::ShowInPopup(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts,
                                    const LinkClick& /*click*/)
{
    if (!m_source.box)
        return;
    TFseparato* w = m_window.m_windows.FindOrCreateWindow(std::string(kPopupWindowName));
    const auto record = WindowRecordOf(link);
    w->ApplyWindowData(record ? &*record : nullptr, facts.windowName);
    w->PlaceNearObject(QCursor::pos());
    w->ShowLinkTarget(nullptr, target, facts.anchor, SeparateKind::Popup, facts.nested);
}

void TFseparato::Links::GoToAnchor(std::int32_t anchor, const LinkClick& /*click*/) { clickedSet()->GoToAnchor(anchor); }

void TFseparato::Links::CloseNamedWindow(const std::string& name) { m_window.m_windows.CloseNamedWindow(name); }

void TFseparato::Links::KeywordSearch() { m_window.m_windows.Host().KeywordSearch(); }

void TFseparato::Links::ShowGroupPage(std::int32_t index, const LinkClick& /*click*/)
{
    if (m_source.box && index >= 0)
        clickedSet()->SetMainPageNumber(index);
}

} // namespace kq
