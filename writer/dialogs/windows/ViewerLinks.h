#pragma once
// What the writer's viewer windows (secondary windows and the examples
// viewer) share when they follow the links clicked in them: pages show in
// the clicked frame set, special links go to the named, separate, new and
// pop-up windows, and addresses, programs and files go to the main window.

#include "writer/dialogs/LinkClickOf.h"
#include "writer/dialogs/LinkFollower.h"

#include <QPointer>

#include <filesystem>
#include <functional>
#include <string>

class QObject;

namespace kq {

class SecondaryWindows;
class TXBKCustomFrameSet;
class TXBKframeSet;

// Shows a "quil:" address in a viewer's preview: another document through
// open (which throws when it cannot; the user is told), then the page named
// or the cover. current is the file the preview shows; an address that does
// not parse does nothing.
void ShowQuilAddress(const std::string& address, const std::filesystem::path& current, TXBKframeSet& preview,
                     const std::function<void(const std::filesystem::path&)>& open, MessageBoxes& messages);

class ViewerLinks : public LinkFollower {
public:
    // The window's secondary windows, its preview (the window's own member,
    // which may change) and the flag its page changes read while a link moves.
    ViewerLinks(SecondaryWindows& windows, TXBKframeSet*& preview, bool& navigating)
        : m_windows(windows), m_preview(preview), m_navigating(navigating)
    {
    }

    // An address for the desktop.
    void OpenOutside(const std::string& address);
    MessageBoxes& Messages() override;

protected:
    // Remembers the control clicked, for the frame set and box a link acts on.
    void Remember(QObject* source);
    // Follows obj with the clicked frame set disabled meanwhile; an error is told.
    void FollowDisabled(TXBKoggetto* obj);

    bool ReadOnly() const override { return true; }
    void ShowPage(TXBKoggetto* page, std::int32_t anchor, const LinkClick& click) override;
    void RunProgramLink(const std::string& address, TXBKoggetto* link) override;
    void OpenAddress(const std::string& address) override { OpenOutside(address); }
    void OpenFileLink(TXBKoggetto* link) override;
    void OpenPackedFileLink(TXBKoggetto* link) override { OpenFileLink(link); }
    void ShowInClickedFrame(TXBKoggetto* target, const SpecialLinkFacts& facts, const LinkClick& click) override;
    void ShowInNamedWindow(TXBKoggetto* target, const SpecialLinkFacts& facts) override;
    void ShowInSeparateWindow(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts) override;
    void ShowInNewWindow(TXBKoggetto* target, const SpecialLinkFacts& facts) override;
    void ShowInPopup(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts,
                     const LinkClick& click) override;
    void GoToAnchor(std::int32_t anchor, const LinkClick& click) override;
    void CloseNamedWindow(const std::string& name) override;
    void KeywordSearch() override;
    void ShowGroupPage(std::int32_t index, const LinkClick& click) override;

    TXBKCustomFrameSet* clickedSet() const;

    SecondaryWindows& m_windows;
    LinkSource m_source;

private:
    TXBKframeSet*& m_preview;
    bool& m_navigating;
    QPointer<QObject> m_control;
};

} // namespace kq
