#pragma once
// How the examples and presentation viewer follows the links clicked in it:
// as a secondary window does, except that it is never a pop-up, its plain
// links to other hypertexts open in itself, and a close link marked for the
// main window closes the viewer.

#include "writer/dialogs/LinkClickOf.h"
#include "writer/dialogs/LinkFollower.h"
#include "writer/dialogs/demo/TFdemo.h"

#include <QPointer>

namespace kq {

class TXBKCustomFrameSet;

class TFdemo::Links final : public LinkFollower {
public:
    explicit Links(TFdemo& window) : m_window(window) {}

    // The preview's link handler.
    void Follow(QObject* source, TXBKoggetto* obj);
    // An address for the desktop.
    void OpenOutside(const std::string& address);
    MessageBoxes& Messages() override;

protected:
    bool ReadOnly() const override { return true; }
    void ShowPage(TXBKoggetto* page, std::int32_t anchor, const LinkClick& click) override;
    void OpenQuilLink(const std::string& address) override { m_window.OpenQuilLink(address); }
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
    void CloseOwnWindow() override;
    void CloseNamedWindow(const std::string& name) override;
    void KeywordSearch() override;
    void ShowGroupPage(std::int32_t index, const LinkClick& click) override;

private:
    TXBKCustomFrameSet* clickedSet() const;

    TFdemo& m_window;
    LinkSource m_source;
    QPointer<QObject> m_control;
};

} // namespace kq
