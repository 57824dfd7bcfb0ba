#pragma once
// The writer's main window: it owns the document, the editor showing it, the
// library of custom components and the timers, and applies the stored
// options to them. Created once by the program's start-up and shown once.

#include "writer/CommandRunner.h"
#include "writer/DeferredActions.h"
#include "writer/RecentFileList.h"
#include "writer/StartSwitches.h"
#include "writer/WriterOptions.h"

#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QToolBar;

namespace kq {
struct DocumentServices;
class TInsiemeCornici;
class TXBKset;
} // namespace kq

namespace kq::writer {

inline constexpr const char* kProgramName = "Quorin";
inline constexpr const char* kUntitled = "Senza titolo";
inline constexpr const char* kBackgroundStatus = "Background...";
inline constexpr const char* kHintMoveToCreate = "Muovi per creare cornici";
// Where the window placement and the toolbar layout are kept, below the program key.
inline constexpr const char* kFormsSection = "forms";
inline constexpr const char* kToolbarSection = "toolbar";
inline constexpr const char* kPlacementValue = "TMainForm";

class TMainForm;

// What other parts of the writer add to the window's life cycle.
struct MainFormHooks {
    std::function<void(TMainForm&)> setupMenus; // at creation
    std::function<void(TMainForm&)> showMenus;  // at show, once viewer mode is known
    // Asked before the window closes (outside viewer mode): false keeps it
    // open; a SilentAbort (Cancel) keeps it open too.
    std::function<bool(TMainForm&)> askSaveChanges;
    DeferredActionTable actions;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // The document gets the services (nullptr: MakeProgramServices) with the
    // editor's page views added.
    explicit TMainForm(std::shared_ptr<const DocumentServices> services = nullptr, StartSwitches switches = {},
                       MainFormHooks hooks = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    TXBKset& mainXBKset() { return *m_document; }
    TXBKset& XBKsetLib() { return *m_library; }
    TInsiemeCornici& Editor() { return *m_editor; }
    CommandRunner& commands() { return m_commands; }
    DeferredActions& deferred() { return *m_deferred; }
    bool idle() const { return m_commands.idle(); }
    bool viewerMode() const { return m_viewerMode; }
    bool spellAvailable() const { return m_spellAvailable; }
    int formLim() const { return m_formLim; }
    const WriterOptions& options() const { return m_options; }
    const HtmlExportOptions& htmlExportOptions() const { return m_htmlExport; }
    const std::filesystem::path& currentFile() const { return m_currentFile; }
    const std::filesystem::path& lastFile() const { return m_lastFile; }
    const RecentFileList& recentFiles() const { return m_recentFiles; }
    QToolBar* toolbar(const char* name) const;

    // Loads a native document; a failure has already been told to the user.
    bool OpenFile(const std::filesystem::path& file);
    void NewDocument();
    void UpdateCaption(const std::filesystem::path& name);

    void LoadOptions();
    void HideObjectToolbars();
    void LoadComponentLibrary();
    // Handles what is waiting, but no key or mouse input, so the user cannot
    // start a command in the middle of another.
    static void ProcessPendingMessages();

    // The splash the start-up shows; the splash timer closes it.
    void SetSplash(QWidget* splash);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void FormActivate();
    void FormDeactivate();
    void AppActivate();
    void AppDeActivate();
    void OpenLastFile();
    void createToolbars();
    void makeFrameLayoutFolder();

    StartSwitches m_switches;
    MainFormHooks m_hooks;
    std::shared_ptr<const DocumentServices> m_services;
    std::unique_ptr<TXBKset> m_document;
    std::unique_ptr<TXBKset> m_library;
    TInsiemeCornici* m_editor = nullptr;
    QWidget* m_panelBordo = nullptr;
    CommandRunner m_commands;
    DeferredActions* m_deferred = nullptr;
    QPointer<QWidget> m_splash;
    WriterOptions m_options;
    HtmlExportOptions m_htmlExport;
    RecentFileList m_recentFiles;
    std::filesystem::path m_currentFile;
    std::filesystem::path m_lastFile;
    int m_formLim = kMinFormLim;
    bool m_viewerMode = false;
    bool m_shown = false;
    bool m_closed = false;
    bool m_editModeOn = false;
    bool m_spellAvailable = false;
};

} // namespace kq::writer
