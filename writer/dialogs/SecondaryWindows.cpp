/*
 * Keeps the secondary viewer windows of one main window and routes link targets to them. A target
 * goes to an existing frame or window of the wanted name, or to a window made for it. The list
 * holds guarded pointers, and Windows() hands out a snapshot of the live ones, which the other
 * methods loop over. A closed window posts kMsgFreeWindow; event() receives it, and MsgFreeWindow
 * then drops the window from the list and deletes it.
 */
#include "writer/dialogs/SecondaryWindows.h"

#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"
#include "platform/CaseFold.h"
#include "platform/qt/PostedMessage.h"
#include "writer/dialogs/LinkFollower.h"
#include "writer/dialogs/TFseparato.h"
#include "writer/dialogs/user/TFdemo.h"

#include <QEvent>

#include <algorithm>

namespace kq {

namespace {

template <class F>
void ignoringErrors(F f)
{
    try {
        f();
    } catch (const std::exception&) {
        // One window's trouble never stops the others being handled.
    }
}

// These two names ask for a fresh window each time, so a window that happens to bear one must not
// be reused.
bool neverMatches(const std::string& name) { return name == kNewWindowName || name == kPopupWindowName; }

} // namespace

SecondaryWindows::SecondaryWindows(SecondaryWindowHost& host, QObject* parent) : QObject(parent), m_host(host) {}

SecondaryWindows::~SecondaryWindows()
{
    // A window already destroyed has left a null pointer here, and deleting null does nothing.
    for (const QPointer<TFseparato>& w : m_windows)
        delete w.data();
}

std::vector<TFseparato*> SecondaryWindows::Windows() const
{
    // A copy, so a caller's loop stays valid when showing or closing a window changes m_windows.
    std::vector<TFseparato*> list;
    for (const QPointer<TFseparato>& w : m_windows)
        if (w)
            list.push_back(w.data());
    return list;
}

void SecondaryWindows::SetDemoViewer(TFdemo* viewer) { m_demo = viewer; }

TFdemo* SecondaryWindows::DemoViewer() const { return m_demo.data(); }

TFseparato* SecondaryWindows::CreateWindow()
{
    auto* w = new TFseparato(*this);
    m_windows.emplace_back(w);
    return w;
}

TFseparato* SecondaryWindows::FindOrCreateWindow(const std::string& name)
{
    // A window that is closing may still be listed until its message arrives; it is passed over so
    // that the target doesn't land in a window about to vanish.
    if (!neverMatches(name))
        for (TFseparato* w : Windows())
            if (!w->Closing() && equalsNoCase1252(w->WindowName(), name))
                return w;
    return CreateWindow();
}

void SecondaryWindows::ShowInSeparateWindow(TXBKoggetto* target, const TXBKoggetto& link, const std::string& name,
                                            std::int32_t anchor, int nested)
{
    TFseparato* w = FindOrCreateWindow(name);
    w->Panel1()->hide();
    // The record must outlive the next call, which gets a pointer into this optional; a link
    // without a usable record passes null.
    const auto record = WindowRecordOf(link);
    w->ApplyWindowData(record ? &*record : nullptr, name);
    w->ShowLinkTarget(nullptr, target, anchor, SeparateKind::Separate, nested);
}

void SecondaryWindows::ShowInNewWindow(TXBKoggetto* target, std::int32_t anchor, int nested)
{
    // The reserved name never matches, so this always ends in CreateWindow.
    FindOrCreateWindow(std::string(kNewWindowName))->ShowLinkTarget(nullptr, target, anchor, SeparateKind::Plain, nested);
}

void SecondaryWindows::ShowInNamedWindow(const std::string& name, TXBKoggetto* target, std::int32_t anchor,
                                         int nested)
{
    // The order of search is the main editor's frames, the windows in the order they were made,
    // the demo viewer, and last a new window. The first that shows the target ends it.
    if (TXBKCustomFrameSet* editor = m_host.MainEditor())
        if (editor->ShowInNamedFrame(name, target, anchor, nested))
            return;
    for (TFseparato* w : Windows()) {
        bool shown = false;
        ignoringErrors([&] {
            QObject* found = w->FindTarget(name);
            if (!found)
                return;
            // FindTarget may return something that isn't a frame; the cast then gives null, the
            // same argument used elsewhere to show a target without naming a frame.
            w->ShowLinkTarget(qobject_cast<TXBKFrame*>(found), target, anchor, SeparateKind::Keep, nested);
            // Set only after showing has succeeded, so a window that throws is treated as not
            // found and the search goes on.
            shown = true;
        });
        if (shown)
            return;
    }
    if (m_demo) {
        bool shown = false;
        ignoringErrors([&] {
            QObject* found = m_demo->FindTarget(name);
            if (!found)
                return;
            m_demo->ShowLinkTarget(qobject_cast<TXBKFrame*>(found), target, anchor, nested);
            shown = true;
        });
        if (shown)
            return;
    }
    TFseparato* w = CreateWindow();
    w->ApplyWindowData(nullptr, name);
    w->ShowLinkTarget(nullptr, target, anchor, SeparateKind::Separate, nested);
    w->ApplyWindowData(nullptr, name);
}

void SecondaryWindows::CloseNamedWindow(const std::string& name)
{
    for (TFseparato* w : Windows())
        if (!w->Closing() && equalsNoCase1252(w->WindowName(), name)) {
            // Only the first match is closed; others of the same name stay open.
            w->close();
            return;
        }
}

void SecondaryWindows::CloseAll()
{
    for (TFseparato* w : Windows())
        if (!w->Closing())
            w->close();
}

void SecondaryWindows::MainDocumentBeforeNew()
{
    for (TFseparato* w : Windows())
        ignoringErrors([&] { w->MainDocumentBeforeNew(); });
}

void SecondaryWindows::MainDocumentAfterNew()
{
    for (TFseparato* w : Windows())
        ignoringErrors([&] { w->MainDocumentAfterNew(); });
}

bool SecondaryWindows::event(QEvent* e)
{
    const WindowMessageEvent* message = AsWindowMessage(e);
    if (message && message->Message() == kMsgFreeWindow) {
        // The message carries a guarded pointer, so a window destroyed before delivery arrives as
        // null and MsgFreeWindow ignores it.
        MsgFreeWindow(message->WParam().value<QPointer<QObject>>().data());
        return true;
    }
    return QObject::event(e);
}

void SecondaryWindows::MsgFreeWindow(QObject* window)
{
    auto* w = qobject_cast<TFseparato*>(window);
    if (!w)
        return;
    // Dead entries are swept out along with the window. It leaves the list before deletion is
    // scheduled, so Windows() no longer returns it while it waits for deleteLater.
    std::erase_if(m_windows, [w](const QPointer<TFseparato>& p) { return !p || p.data() == w; });
    ignoringErrors([&] { w->deleteLater(); });
}

} // namespace kq
