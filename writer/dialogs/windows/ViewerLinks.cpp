/*
 * Carries out what a link clicked in a viewer window asks for. Remember records the clicked
 * control and its link source; FollowDisabled then hands the object to LinkFollower::Follow, and
 * the overrides here do the showing. Those that change a page or anchor in place use clickedSet,
 * while the rest go to the secondary windows or their host. Remember has to come before a link is
 * followed, since m_control and m_source are read from then on.
 */
#include "writer/dialogs/windows/ViewerLinks.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocLinks.h"
#include "model/TXBKset.h"
#include "writer/dialogs/LinkAddress.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/TFseparato.h"

#include <QCursor>

namespace kq {

void ShowQuilAddress(const std::string& address, const std::filesystem::path& current, TXBKframeSet& preview,
                     const std::function<void(const std::filesystem::path&)>& open, MessageBoxes& messages)
{
    // cdPath holds this by reference, so it must live until parsing is over.
    RegistryCdPathSetting setting;
    const CdPathProvider cdPath = [&setting](std::string_view part) { return GetCdPath(part, false, setting, {}); };
    DocLinkTarget target;
    if (!ParseDocLink(address, current, cdPath, target))
        return;
    if (!target.sameDocument) {
        if (target.file.empty()) {
            preview.Clear();
        } else {
            try {
                open(std::filesystem::path(target.file));
            } catch (const std::exception&) {
                messages.ShowError(kCannotOpenInWindow);
                // Leaving here keeps the page number meant for the other file from being applied
                // to the one still shown.
                return;
            }
        }
    }
    // Page 3 goes to number 3 and -2 to the cover; another negative value, such as -1, leaves the
    // page as it is.
    if (target.page >= 0)
        preview.SetMainPageNumber(target.page);
    else if (target.page == -2)
        preview.GoCoverPage();
}

MessageBoxes& ViewerLinks::Messages() { return m_windows.Host().MainDocument().Messages(); }

void ViewerLinks::Remember(QObject* source)
{
    m_control = source;
    m_source = LinkSourceOf(source);
}

TXBKCustomFrameSet* ViewerLinks::clickedSet() const
{
    // A control that is no frame set, or has been destroyed, gives null here, and the window's
    // current preview is used instead.
    if (auto* set = qobject_cast<TXBKCustomFrameSet*>(m_control.data()))
        return set;
    return m_preview;
}

void ViewerLinks::FollowDisabled(TXBKoggetto* obj)
{
    // Following a link can destroy the frame set, so a guarded pointer tells whether it is still
    // there to enable again.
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

void ViewerLinks::OpenOutside(const std::string& address)
{
    OpenLinkAddress(address, m_windows.Host().LinkLauncher(), Messages());
}

void ViewerLinks::ShowPage(TXBKoggetto* page, std::int32_t anchor, const LinkClick& /*click*/)
{
    TXBKCustomFrameSet* set = clickedSet();
    // The window's page-change code reads this flag to know that a link is moving the page. The
    // page is set before the anchor, which is looked for in the page shown.
    m_navigating = true;
    set->SetMainPageNumber(page->Index());
    set->GoToAnchor(anchor);
    m_navigating = false;
}

void ViewerLinks::RunProgramLink(const std::string& address, TXBKoggetto* link)
{
    m_windows.Host().RunProgramLink(address, link);
}

void ViewerLinks::OpenFileLink(TXBKoggetto* link) { m_windows.Host().OpenFileLink(link); }

void ViewerLinks::ShowInClickedFrame(TXBKoggetto* target, const SpecialLinkFacts& facts, const LinkClick& /*click*/)
{
    if (m_source.box && m_source.pageView)
        m_preview->ShowInPageFrame(m_source.pageView, target, facts.anchor, facts.nested);
}

void ViewerLinks::ShowInNamedWindow(TXBKoggetto* target, const SpecialLinkFacts& facts)
{
    m_windows.ShowInNamedWindow(facts.windowName, target, facts.anchor, facts.nested);
}

void ViewerLinks::ShowInSeparateWindow(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts)
{
    TFseparato* w = m_windows.FindOrCreateWindow(facts.windowName);
    // A link without a window record passes null; otherwise the pointer is good only until this
    // method returns.
    const auto record = WindowRecordOf(link);
    w->ApplyWindowData(record ? &*record : nullptr, facts.windowName);
    w->ShowLinkTarget(nullptr, target, facts.anchor, SeparateKind::Separate, facts.nested);
}

void ViewerLinks::ShowInNewWindow(TXBKoggetto* target, const SpecialLinkFacts& facts)
{
    TFseparato* w = m_windows.FindOrCreateWindow(std::string(kNewWindowName));
    w->ShowLinkTarget(nullptr, target, facts.anchor, SeparateKind::Plain, facts.nested);
}

void ViewerLinks::ShowInPopup(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts,
                              const LinkClick& /*click*/)
{
    if (!m_source.box)
        return;
    TFseparato* w = m_windows.FindOrCreateWindow(std::string(kPopupWindowName));
    const auto record = WindowRecordOf(link);
    w->ApplyWindowData(record ? &*record : nullptr, facts.windowName);
    // Placed at the mouse pointer after the window data is applied and before the target is shown.
    w->PlaceNearObject(QCursor::pos());
    w->ShowLinkTarget(nullptr, target, facts.anchor, SeparateKind::Popup, facts.nested);
}

void ViewerLinks::GoToAnchor(std::int32_t anchor, const LinkClick& /*click*/) { clickedSet()->GoToAnchor(anchor); }

void ViewerLinks::CloseNamedWindow(const std::string& name) { m_windows.CloseNamedWindow(name); }

void ViewerLinks::KeywordSearch() { m_windows.Host().KeywordSearch(); }

void ViewerLinks::ShowGroupPage(std::int32_t index, const LinkClick& /*click*/)
{
    if (m_source.box && index >= 0)
        clickedSet()->SetMainPageNumber(index);
}

} // namespace kq
