/*
 * Carries out what a clicked link asks for in the viewer window. Follow records the clicked
 * control and its LinkSource and hands the object to LinkFollower; the overrides then act on the
 * clicked frame set, the preview, a secondary window or the host. Several of them read m_control
 * or m_source, so they depend on Follow having set both for the current click.
 */
#include "writer/dialogs/demo/TFdemoLinks.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "writer/dialogs/LinkAddress.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/TFseparato.h"

#include <QCursor>

namespace kq {

MessageBoxes& TFdemo::Links::Messages() { return m_window.m_windows.Host().MainDocument().Messages(); }

TXBKCustomFrameSet* TFdemo::Links::clickedSet() const
{
    // The control is held by a QPointer, so one that was deleted reads as null and the preview
    // takes its place, as it does for a control that is no frame set.
    if (auto* set = qobject_cast<TXBKCustomFrameSet*>(m_control.data()))
        return set;
    return m_window.m_preview;
}

void TFdemo::Links::Follow(QObject* source, TXBKoggetto* obj)
{
    m_control = source;
    m_source = LinkSourceOf(source);
    // m_control must be set before this call, which reads it. The guarded pointer is needed
    // because following the link may destroy the set, and it is tested again before the set is
    // enabled.
    QPointer<TXBKCustomFrameSet> set = clickedSet();
    set->setEnabled(false);
    // The error is reported here so that the lines after it still run and the set does not stay
    // disabled.
    try {
        LinkFollower::Follow(obj, m_source.click);
    } catch (const std::exception& error) {
        Messages().ShowError(error.what());
    }
    if (set)
        set->setEnabled(true);
}

void TFdemo::Links::OpenOutside(const std::string& address)
{
    OpenLinkAddress(address, m_window.m_windows.Host().LinkLauncher(), Messages());
}

void TFdemo::Links::ShowPage(TXBKoggetto* page, std::int32_t anchor, const LinkClick& /*click*/)
{
    TXBKCustomFrameSet* set = clickedSet();
    // The flag covers both the page change and the jump. The page is set first, so the anchor is
    // looked for once the target page is the main one.
    m_window.m_navigating = true;
    set->SetMainPageNumber(page->Index());
    set->GoToAnchor(anchor);
    m_window.m_navigating = false;
}

void TFdemo::Links::RunProgramLink(const std::string& address, TXBKoggetto* link)
{
    m_window.m_windows.Host().RunProgramLink(address, link);
}

void TFdemo::Links::OpenFileLink(TXBKoggetto* link) { m_window.m_windows.Host().OpenFileLink(link); }

void TFdemo::Links::ShowInClickedFrame(TXBKoggetto* target, const SpecialLinkFacts& facts, const LinkClick& /*click*/)
{
    // Needs a click that came from a box in a known page view; for other sources nothing is shown.
    if (m_source.box && m_source.pageView)
        m_window.m_preview->ShowInPageFrame(m_source.pageView, target, facts.anchor, facts.nested);
}

void TFdemo::Links::ShowInNamedWindow(TXBKoggetto* target, const SpecialLinkFacts& facts)
{
    m_window.m_windows.ShowInNamedWindow(facts.windowName, target, facts.anchor, facts.nested);
}

void TFdemo::Links::ShowInSeparateWindow(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts)
{
    TFseparato* w = m_window.m_windows.FindOrCreateWindow(facts.windowName);
    // The record stays in a local because the next call takes its address; a link without one
    // passes null.
    const auto record = WindowRecordOf(link);
    w->ApplyWindowData(record ? &*record : nullptr, facts.windowName);
    w->ShowLinkTarget(nullptr, target, facts.anchor, SeparateKind::Separate, facts.nested);
}

void TFdemo::Links::ShowInNewWindow(TXBKoggetto* target, const SpecialLinkFacts& facts)
{
    // The fixed name stands in for facts.windowName, so links of this kind share one window name.
    TFseparato* w = m_window.m_windows.FindOrCreateWindow(std::string(kNewWindowName));
    w->ShowLinkTarget(nullptr, target, facts.anchor, SeparateKind::Plain, facts.nested);
}

void TFdemo::Links::ShowInPopup(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts,
                                const LinkClick& /*click*/)
{
    if (!m_source.box)
        return;
    // The window is looked up by the fixed pop-up name, while the link's own window name goes only
    // into the window data.
    TFseparato* w = m_window.m_windows.FindOrCreateWindow(std::string(kPopupWindowName));
    const auto record = WindowRecordOf(link);
    w->ApplyWindowData(record ? &*record : nullptr, facts.windowName);
    // Placed at the mouse pointer before the target is shown.
    w->PlaceNearObject(QCursor::pos());
    w->ShowLinkTarget(nullptr, target, facts.anchor, SeparateKind::Popup, facts.nested);
}

void TFdemo::Links::GoToAnchor(std::int32_t anchor, const LinkClick& /*click*/) { clickedSet()->GoToAnchor(anchor); }

void TFdemo::Links::CloseOwnWindow()
{
    // After the link's own handling, which still uses the preview.
    QMetaObject::invokeMethod(&m_window, [w = QPointer<TFdemo>(&m_window)] {
        if (w)
            w->reject();
    }, Qt::QueuedConnection);
}

void TFdemo::Links::CloseNamedWindow(const std::string& name) { m_window.m_windows.CloseNamedWindow(name); }

void TFdemo::Links::KeywordSearch() { m_window.m_windows.Host().KeywordSearch(); }

void TFdemo::Links::ShowGroupPage(std::int32_t index, const LinkClick& /*click*/)
{
    // A negative index means there is no page to go to, and a click from outside a box is ignored
    // too.
    if (m_source.box && index >= 0)
        clickedSet()->SetMainPageNumber(index);
}

} // namespace kq
