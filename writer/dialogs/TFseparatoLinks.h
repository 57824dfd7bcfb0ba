#pragma once
// How a secondary viewer window follows the links clicked in it.

#include "writer/dialogs/LinkClickOf.h"
#include "writer/dialogs/LinkFollower.h"
#include "writer/dialogs/TFseparato.h"

#include <QPointer>

namespace kq {

class TXBKCustomFrameSet;

class TFseparato::Links final : public LinkFollower {
public:
    explicit Links(TFseparato& window) : m_window(window) {}

    // The preview's link handler.
    void Follow(QObject* source, TXBKoggetto* obj);
    // The preview shows the document of the object (the main one, its own
    // copy, or another file loaded into its own).
    void ShowDocumentOf(const TXBKoggetto& obj);
    // An address for the desktop.
    void OpenOutside(const std::string& address);

protected:
    bool ReadOnly() const override { return true; }
    MessageBoxes& Messages() override;
    void ShowPage(TXBKoggetto* page, std::int32_t anchor, const LinkClick& click) override;
    void OpenQuilLink(const std::string& address) override;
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
    void CloseOwnWindow() override { m_window.PostClose(); }
    void CloseNamedWindow(const std::string& name) override;
    void KeywordSearch() override;
    void ShowGroupPage(std::int32_t index, const LinkClick& click) override;

private:
    TXBKCustomFrameSet* clickedSet() const;

    TFseparato& m_window;
    LinkSource m_source;
    QPointer<QObject> m_control;
};

} // namespace kq
