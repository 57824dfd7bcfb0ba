#pragma once
// The reader's main window: a viewer of one document at a time, always
// read-only. It opens documents from the command line, the Open command,
// the recent list, dropped files and links, and keeps the history of the
// pages visited in a toolbar box.

#include "editor/qt/FormControlMetrics.h"
#include "reader/ReaderSwitches.h"
#include "writer/CommandRunner.h"
#include "writer/FileChooser.h"
#include "writer/RecentFileList.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLabel;

namespace kq {
class DialogServices;
struct DocumentServices;
class FormPlacementStore;
class Launcher;
class PrintDevice;
class PrinterDialog;
class TFcerca;
class TPageSetupDialog;
class WindowPrinting;
class TInsiemeCornici;
class TXBKoggetto;
class TXBKset;
} // namespace kq

namespace kq::reader {

inline constexpr const char* kProgramName = "Velmar";
inline constexpr const char* kUntitled = "Senza titolo";
inline constexpr const char* kOpenFilter = "Quorin XBK ebook (*.xbk)";
inline constexpr const char* kGetWriterText = "Prendi Quorin GRATIS a ";
// The newsletter service's request after its base address.
inline constexpr const char* kNewsletterPath = "/1r/ml_r.dll?ac=1&si=7&ml=";
inline constexpr int kSplashMs = 2500;
inline constexpr int kMaxCacheImgDefault = 20;
inline constexpr int kUndoDeepSetting = 20;
inline constexpr int kPanel1ViewerWidth = 30;
inline constexpr int kMinimumTrackingSize = 100;
// Where the window's position and the toolbars' layout are kept.
inline constexpr const char* kFormsSection = "forms";
inline constexpr const char* kPlacementValue = "TMainForm";
inline constexpr const char* kToolbarKey = "\\Software\\KQ\\Quil3.0rd\\toolbar";

class MacroServer;
class ReaderLinks;
class TMainForm;

// What other parts of the reader add to the window.
struct ReaderHooks {
    // "&Dati utente...": the user-data form (nothing: the program's own).
    std::function<void(TMainForm&)> askUserData;
    // Sends the newsletter request to the address (nothing: a web request
    // whose success calls NewsletterDone).
    std::function<void(const std::string& address)> sendNewsletter;
    // The macro server's socket (empty: the program's own name in the
    // user's runtime folder).
    QString macroSocket;
};

// "<site name> FREE Velmar"; the site name is the option "SiteName", "KQ" by default.
std::string ReaderTitle();
// The writer's download page the status bar names (option "WriterAddress").
std::string WriterDownloadAddress();

// The newsletter request for the stored user data, or "" when none is due:
// the base address (option "NewsletterAddress") is empty, the user opted out
// ("nl" = "1") or the request already succeeded.
std::string NewsletterRequest();

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // The document gets the services (nullptr: MakeProgramServices) with the
    // editor's page views added.
    explicit TMainForm(std::shared_ptr<const DocumentServices> services = nullptr, ReaderSwitches switches = {},
                       ReaderHooks hooks = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    TXBKset& mainXBKset() { return *m_document; }
    TInsiemeCornici& Editor() { return *m_editor; }
    const DocumentServices& Services() const { return *m_services; }
    QComboBox* HistoryCombo() const;
    QAction* action(const char* name) const;
    const writer::RecentFileList& recentFiles() const { return m_recentFiles; }
    const std::filesystem::path& lastFile() const { return m_lastFile; }
    QLabel* StatusPanel(int i) const { return m_panels[i]; }

    void SetFileChooser(std::unique_ptr<writer::FileChooser> chooser) { m_chooser = std::move(chooser); }
    void SetLauncher(std::shared_ptr<Launcher> launcher);
    Launcher& launcher();
    void SetSplash(QWidget* splash) { m_splash = splash; }
    ReaderLinks& Links() { return *m_links; }
    // Runs a user command: errors are shown once, the frame set gets the focus back.
    bool runCommand(const std::function<void()>& command) { return m_commands.run(command); }
    QWidget* splash() const { return m_splash.data(); }

    // --- documents (MainFormDocument.cpp)
    // False when the file could not be loaded (the loader has said why).
    bool LoadDocument(const std::filesystem::path& file);
    void NewDocument();
    void UpdateCaption(const std::filesystem::path& name);
    void AddRecentFile(const std::filesystem::path& file);
    void RemoveRecentFile(const std::filesystem::path& file);
    void RecentFileClick(const std::string& file);
    void UpdateRecentMenu();
    void FileOpen();
    void FileExit();
    void EditorDropFile(const QStringList& files);
    void EditButtonClick();
    void CoverButtonClick();
    void SummaryButtonClick();
    void HelpAbout(QAction* sender);
    // The newsletter service confirmed the sign-up.
    void NewsletterDone();
    // The open document's file (empty for an untitled one).
    std::filesystem::path DocumentFile() const;

    // --- link commands of the pop-up menus (MainFormPopups.cpp)
    void Segui1Click();
    void SeguiCollZoneClick();
    void Seguicollegamento1Click();
    void SeguicollegamentoBtnClick();
    void PrecedenteFloatClick();
    void PopupMenuImmaginePopup();
    // The control the next pop-up command acts on (set when a pop-up opens).
    void SetPopupControl(QWidget* control);

    // --- search (MainFormSearch.cpp): one search window, made on first use
    void CercaKeyButtonClick(bool fromToolbar);
    void Cercasostituisci1Click();
    void Cercaconoperatori1Click();
    void CercaSostituisci2Click();
    void Ripetiultimaricerca1Click();
    void Ripetinellipertesto1Click();
    void CercaButtonClick();
    TFcerca* searchWindow() const;

    // --- printing (MainFormPrinting.cpp)
    TPageSetupDialog& PageSetupDialog1();
    void SetPrinterDialog(std::unique_ptr<PrinterDialog> dialog);
    // Where print jobs go (unset: the page setup's printer).
    void SetPrintDevices(std::function<std::unique_ptr<PrintDevice>()> make);
    void FilePrint();
    void Stampatutte1Click();
    void Stampacorrente1Click();
    void Impostastampante1Click();
    void Impostamargini1Click();

    // --- copy, select and the nested frames (MainFormCopy.cpp)
    void EditCopy();
    void Selezionabrano1Click();
    void Selezionatutto3Click();
    void CopiaSfondoincartellaappuntiClick();
    void Selezionatabella1Click() {}
    void NestedButtonClick();

    // --- the macro server (MainFormMacro.cpp)
    // Carries out a macro text another program sent.
    void NeedHelpExecuteMacro(const std::string& text);
    MacroServer* NeedHelp() const { return m_macroServer; }

    DialogServices& dialogServices() { return *m_dialogServices; }
    // What the dialogs ask of the user (the program's: Qt's dialogs); set
    // before the first dialog is made.
    void SetDialogServices(std::unique_ptr<DialogServices> services);

    // --- history of visited pages (MainFormHistory.cpp)
    void EditorPageChanged();
    void GoToHistoryItem(int index);
    void BPrecedenteClick();
    void BseguenteClick();
    void HistoryComboClick();
    bool CanGoBack() const;
    bool CanGoForward() const;
    // "quil://file|page" of the main page shown, "" when none is.
    std::string HistoryEntry() const;
    // Opens a "quil:" address (document text: history, links); a missing file does nothing.
    void OpenQuilLink(const std::string& address);
    // True when file is the open document; otherwise it is loaded (nothing is asked).
    bool OpenIfOtherDocument(const std::filesystem::path& file);
    // Suppresses history clicks while the program itself changes the box.
    class SuppressHistory {
    public:
        explicit SuppressHistory(TMainForm& form) : m_form(form), m_was(form.m_suppress) { form.m_suppress = true; }
        ~SuppressHistory() { m_form.m_suppress = m_was; }
        SuppressHistory(const SuppressHistory&) = delete;
        SuppressHistory& operator=(const SuppressHistory&) = delete;

    private:
        TMainForm& m_form;
        bool m_was;
    };

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void FormActivate();
    void createCommands();
    void ReadCacheOption();
    void CloseSplash();
    void AppShowHint(const QString& hint);
    void StartNewsletter();
    void enableDocumentCommands();
    void setBackForward(int index);
    void run(const std::function<void()>& command) { m_commands.run(command); }
    void setupLinks();
    // Form views take their sizes from this window's font and hidden controls.
    void measureFormControls();
    void startMacroServer();
    TFcerca& searchWindowOnce();
    WindowPrinting& printing();
    // While a print runs a macro waits.
    class PrintScope;
    void trackPopups();
    QWidget* popupControl();

    ReaderSwitches m_switches;
    ReaderHooks m_hooks;
    // Measured at creation; the view factories of m_services read them.
    std::shared_ptr<FormControlMetrics> m_formMetrics = std::make_shared<FormControlMetrics>();
    std::shared_ptr<const DocumentServices> m_services;
    std::unique_ptr<TXBKset> m_document;
    writer::CommandRunner m_commands;
    TInsiemeCornici* m_editor = nullptr;
    std::unique_ptr<ReaderLinks> m_links;
    std::unique_ptr<FormPlacementStore> m_placements;
    std::unique_ptr<DialogServices> m_dialogServices;
    std::unique_ptr<WindowPrinting> m_printing;
    QPointer<TFcerca> m_search;
    MacroServer* m_macroServer = nullptr;
    int m_printDepth = 0;
    std::shared_ptr<Launcher> m_launcher;
    std::unique_ptr<writer::FileChooser> m_chooser;
    writer::RecentFileList m_recentFiles{true};
    std::filesystem::path m_lastFile;
    std::filesystem::path m_shownFile;
    QPointer<QComboBox> m_historyCombo;
    QPointer<QWidget> m_popupControl;
    QPointer<QWidget> m_splash;
    QPointer<QObject> m_newsletter;
    QTimer m_splashTimer;
    QLabel* m_panels[3] = {};
    QSet<QString> m_boundHandlers;
    bool m_recording = true;
    bool m_suppress = false;
    bool m_shown = false;
    bool m_closed = false;
};

} // namespace kq::reader
