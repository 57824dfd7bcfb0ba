#pragma once
// The reader's side of link following: its verbs for the shared link
// dispatcher and the host of its secondary viewer windows. A viewer has no
// unsaved state to ask about, no album, no import of missing files.

#include "writer/dialogs/LinkClickOf.h"
#include "writer/dialogs/LinkFollower.h"
#include "writer/dialogs/SecondaryWindows.h"

#include <QPointer>

#include <memory>
#include <string>

namespace kq::reader {

class TMainForm;

class ReaderLinks final : public LinkFollower, public SecondaryWindowHost {
public:
    explicit ReaderLinks(TMainForm& form);
    ~ReaderLinks() override;

    SecondaryWindows& Windows() { return *m_windows; }

    // The frame set's link handler, also the one of the secondary windows.
    void EditorDoLink(QObject* source, TXBKoggetto* obj);
    void OpenQuilLink(const std::string& address) override;
    void RunProgramLink(const std::string& address, TXBKoggetto* link) override;
    void OpenFileLink(TXBKoggetto* link) override;

    // --- SecondaryWindowHost
    TXBKset& MainDocument() override;
    QWidget* MainWindow() override;
    TXBKCustomFrameSet* MainEditor() override;
    void FollowLink(TXBKoggetto* obj, const LinkClick& click) override;
    Launcher& LinkLauncher() override;
    DialogServices& HostDialogs() override;
    // Special links with the keyword-search action, and the secondary windows' items.
    void KeywordSearch() override;
    void ShowAbout(QWidget* over) override;
    void PrinterSetup() override;
    void MarginsSetup() override;

protected:
    bool ReadOnly() const override;
    MessageBoxes& Messages() override;
    void ShowPage(TXBKoggetto* page, std::int32_t anchor, const LinkClick& click) override;
    void OpenAddress(const std::string& address) override;
    void ShowInClickedFrame(TXBKoggetto* target, const SpecialLinkFacts& facts, const LinkClick& click) override;
    void ShowInNamedWindow(TXBKoggetto* target, const SpecialLinkFacts& facts) override;
    void ShowInSeparateWindow(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts) override;
    void ShowInNewWindow(TXBKoggetto* target, const SpecialLinkFacts& facts) override;
    void ShowInPopup(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts,
                     const LinkClick& click) override;
    void GoToAnchor(std::int32_t anchor, const LinkClick& click) override;
    void CloseOwnWindow() override;
    void CloseNamedWindow(const std::string& name) override;
    void ShowGroupPage(std::int32_t index, const LinkClick& click) override;

private:
    void followWith(const LinkSource& source, QObject* control, TXBKoggetto* obj);
    bool fromTextBox(const LinkClick& click) const;

    TMainForm& m_form;
    std::unique_ptr<SecondaryWindows> m_windows;
    LinkSource m_source;
    QPointer<QObject> m_control;
};

} // namespace kq::reader
