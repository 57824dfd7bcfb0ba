/*
 * Puts the main window behind the two interfaces that link following needs: LinkFollower, whose
 * verbs carry out a followed link, and SecondaryWindowHost, which serves the secondary viewer
 * windows. One object implements both on top of a single TMainForm, so a link clicked in a
 * secondary window and one clicked in the main editor end in the same class. It owns the
 * SecondaryWindows it hands out, and it keeps the history box together with the Back and Forward
 * state. The form is held by reference and has to outlive this object.
 */
#pragma once
// The main window's side of link following: its verbs for the shared link
// dispatcher, the page history with Back and Forward, and the host of the
// secondary viewer windows.

#include "writer/dialogs/LinkClickOf.h"
#include "writer/dialogs/LinkFollower.h"
#include "writer/dialogs/SecondaryWindows.h"

#include <QComboBox>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kq::writer {

class TMainForm;

inline constexpr std::string_view kSavePageQuestion = "Salva modifiche a pagina corrente?";
inline constexpr std::string_view kLoadOtherQuestion = "Sto per caricare un altro file: \nvuoi salvare il file attuale?";

// Both bases are public, so the same object can be handed over as either interface. The class is
// final: behaviour is changed here, not by deriving from it.
class MainFormLinks final : public LinkFollower, public SecondaryWindowHost {
public:
    explicit MainFormLinks(TMainForm& form);
    ~MainFormLinks() override;

    // Lends the windows without giving up ownership; the reference is good only while this object
    // lives.
    SecondaryWindows& Windows() { return *m_windows; }
    // Becomes null once Qt has destroyed the box, because the QPointer behind it clears itself.
    // Test the result before using it.
    QComboBox* HistoryCombo() const { return m_historyCombo; }
    bool CanGoBack() const { return m_canBack; }
    bool CanGoForward() const { return m_canForward; }
    // Asks for the folder standing for "cddrive:" (tests set their own).
    std::function<std::optional<std::string>(std::string_view)> pickFolder;

    void EditorDoLink(QObject* source, TXBKoggetto* obj);
    void OpenQuilLink(const std::string& address) override;
    void RunProgramLink(const std::string& address, TXBKoggetto* link) override;
    void OpenFileLink(TXBKoggetto* link) override;
    // An address clicked in edit mode: the album on its external links (MainFormAlbum.cpp).
    void EditLinkInAlbum() override;
    void EditorPageChanged();
    void GoToHistoryItem(int index);

    // --- SecondaryWindowHost
    TXBKset& MainDocument() override;
    QWidget* MainWindow() override;
    TXBKCustomFrameSet* MainEditor() override;
    void FollowLink(TXBKoggetto* obj, const LinkClick& click) override;
    Launcher& LinkLauncher() override;
    DialogServices& HostDialogs() override;
    void PrinterSetup() override;
    void MarginsSetup() override;
    // Special links with the keyword-search action, and the windows' search button.
    void KeywordSearch() override;
    void ShowAbout(QWidget* over) override;

protected:
    // From here on the overrides are protected: code holding a MainFormLinks can't call them
    // directly and has to come through the base interface.
    bool ReadOnly() const override;
    MessageBoxes& Messages() override;
    void ShowPage(TXBKoggetto* page, std::int32_t anchor, const LinkClick& click) override;
    void OpenAddress(const std::string& address) override;
    bool MayShowTarget() override;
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
    void ImportLinkedFile(TXBKoggetto* link) override;

private:
    void followWith(const LinkSource& source, QObject* control, TXBKoggetto* obj);
    std::filesystem::path openDocumentFile() const;
    std::string historyEntry() const;
    void setBackForward(bool back, bool forward);

    TMainForm& m_form;
    std::unique_ptr<SecondaryWindows> m_windows;
    // Watches the box without owning it, so destroying this object doesn't delete the box.
    QPointer<QComboBox> m_historyCombo;
    LinkSource m_source;
    // A QPointer because following a link can replace what is on show, and the control may be gone
    // when it is next looked at; it then reads as null.
    QPointer<QObject> m_control;
    bool m_recording = true;
    bool m_suppress = false;
    bool m_canBack = false;
    bool m_canForward = false;
};

} // namespace kq::writer
