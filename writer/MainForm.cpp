#include "writer/MainForm.h"
#include "writer/WindowPrinting.h"
#include "printing/PrintViews.h"

#include "platform/qt/PostedMessage.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/search/TFcerca.h"
#include "writer/dialogs/search/TFricerca.h"
#include "writer/TFabout.h"

#include "writer/MainFormLinks.h"
#include "writer/dialogs/base/DialogServices.h"

#include "components/qt/CommandIcons.h"
#include "components/qt/TOzRuler.h"
#include "components/qt/TOzToolBar97.h"
#include "components/qt/TPageSetupDialog.h"
#include "components/qt/TOzWebThread.h"
#include "convert/TXBKtoHtml.h"
#include "convert/TXBKtoTxt.h"
#include "convert/TXBKtortf.h"
#include "editor/DocumentUndo.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/MeasuredFormControls.h"
#include "editor/qt/ObjectViewFactories.h"
#include "editor/qt/QtMediaPlayback.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "editor/spell/TOzSpellChecker.h"
#include "editor/spell/qt/TOzSpellerDialog.h"
#include "writer/dialogs/options/CursorSet.h"
#include "model/ProgramState.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "model/uMsgDirFiles.h"
#include "platform/qt/DataFolders.h"
#include "writer/dialogs/user/TFdemo.h"
#include "writer/dialogs/exchange/WordConversion.h" // the detection freed with the window
#include "printing/FrameSetPagePrinter.h"
#include "writer/Newsletter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>

#include <array>

namespace kq::writer {

namespace fs = std::filesystem;

namespace {

// The status bar's single text while another program is in front.
constexpr char kInBackgroundStatus[] = "Background...";

// A toolbar control's hint goes when the mouse leaves the control: Qt leaves
// a button's hint in the status bar, over the panels, until the caret moves.
class ToolbarHintWatch final : public QObject {
public:
    static ToolbarHintWatch& Of(QMainWindow& window)
    {
        for (QObject* child : window.children())
            if (auto* watch = dynamic_cast<ToolbarHintWatch*>(child))
                return *watch;
        return *new ToolbarHintWatch(window);
    }

    void Shown(const QString& tip)
    {
        QWidget* under = tip.isEmpty() ? nullptr : QApplication::widgetAt(QCursor::pos());
        for (QWidget* w = under; w && w != &m_window; w = w->parentWidget())
            if (qobject_cast<QToolBar*>(w)) {
                if (m_source && m_source != under)
                    m_source->removeEventFilter(this);
                m_source = under;
                m_tip = tip;
                under->installEventFilter(this);
                return;
            }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Leave && watched == m_source.data()) {
            m_source->removeEventFilter(this);
            m_source = nullptr;
            if (m_window.statusBar()->currentMessage() == m_tip)
                m_window.statusBar()->clearMessage();
        }
        return false;
    }

private:
    explicit ToolbarHintWatch(QMainWindow& window) : QObject(&window), m_window(window) {}

    QMainWindow& m_window;
    QPointer<QWidget> m_source;
    QString m_tip;
};

} // namespace

namespace {

// The toolbars the selection shows as it needs them.
constexpr std::array<const char*, 7> kObjectToolbars = {"ToolbarFormato",  "ToolbarParag",       "ToolbarEdit",
                                                        "ToolBarImage",    "ToolbarTable",       "ToolbarInserimenti",
                                                        "ToolbarFloating"};
constexpr int kViewerOffsetPx = 20;
constexpr int kStartWorkFallbackMs = 500;

std::shared_ptr<const DocumentServices> editorServices(std::shared_ptr<const DocumentServices> given,
                                                      std::shared_ptr<const FormControlMetrics> metrics)
{
    auto services = std::make_shared<DocumentServices>(given ? *given : *MakeProgramServices(kProgramName));
    InstallEditorPageViews(*services);
    RegisterObjectViewFactories(*services, std::move(metrics), QtMediaServices());
    // Without them a printed page has nothing to print. They answer for the
    // print objects and pass the screen's views on to the editor's services,
    // so they come last: put first, the editor's would answer for print
    // objects too and give every picture, table and field no size.
    InstallPrintViews(*services);
    return services;
}

bool fileExists(const fs::path& file)
{
    std::error_code ec;
    return !file.empty() && fs::is_regular_file(file, ec);
}

QByteArray storedLayout(const char* section)
{
    return QByteArray::fromBase64(QByteArray::fromStdString(ReadSubOption(section, kPlacementValue)));
}

void storeLayout(const char* section, const QByteArray& layout)
{
    WriteSubOption(section, kPlacementValue, layout.toBase64().toStdString());
}

} // namespace

TMainForm::TMainForm(std::shared_ptr<const DocumentServices> services, StartSwitches switches, MainFormHooks hooks,
                     QWidget* parent)
    : QMainWindow(parent)
    , m_switches(std::move(switches))
    , m_hooks(std::move(hooks))
    , m_services(editorServices(std::move(services), m_formMetrics))
    , m_document(std::make_unique<TXBKset>(m_services))
    // The views and their placeholder icons are made once a run: the library shares them.
    , m_library(std::make_unique<TXBKset>(m_services))
    , m_spellChecker(std::make_unique<TOzSpellChecker>())
    , m_commands({[this](const std::string& text) { m_services->messages->ShowError(text); },
                  [this] {
                      if (m_editor && !m_closed) {
                          // A command that left the focus in the page (a new
                          // zone takes it) keeps it there.
                          QWidget* now = QApplication::focusWidget();
                          if (now != m_editor && !m_editor->isAncestorOf(now))
                              m_editor->setFocus();
                          // An editable page takes the keys in its text box, where the caret is.
                          m_editor->FocusActive();
                      }
                  }})
{
    // The closing flags belong to the run's one main window: a window made
    // after another closed in this process starts with them clear.
    ClosingRequested = false;
    MainWindowClosing = false;
    FormCreate();
}

TMainForm::~TMainForm()
{
    if (m_spellLoader.joinable())
        m_spellLoader.join();
    // The viewer follows links through the windows that go with m_links.
    delete m_demo.data();
    // The link exploration window, left open, keeps its placement through the
    // dialog services, which go with the window's members.
    delete m_fricerca.data();
    // Cached dialogs may show the document: they go first.
    m_dialogCache->Clear();
    FormDestroy();
    DocumentUndo::Of(*m_document).SetOnListChanged(nullptr);
    // The editor goes before the document it shows.
    if (m_editor) {
        m_editor->SetLinkedSpellChecker(nullptr);
        m_editor->SetLinkedXBKset(nullptr);
    }
    delete m_editor;
}

void TMainForm::FormCreate()
{
    m_viewerMode = false;
    m_dialogServices = std::make_unique<QtDialogServices>(*m_services->messages, m_placements);
    m_dialogCache = std::make_unique<DialogCache>(*this, [this] { return m_formLim; });
    SaveReminderHooks reminder{
        [this] { return m_viewerMode; },
        [this] { return linkSearchRunning(); },
        [this] { return m_document->Modified(); },
        [this](std::string_view question) { return m_services->messages->AskYesNo(question) == kIdYes; },
        [this] { FileSave(); },
    };
    if (!m_hooks.actions.print)
        m_hooks.actions.print = [this] { FilePrint(); };
    if (!m_hooks.actions.detectWord && m_hooks.detectWordAtStart)
        m_hooks.actions.detectWord = [this] { DetectWordInBackground(); };
    m_deferred = new DeferredActions(m_commands, m_hooks.actions, std::move(reminder), this);

    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    createRuler(client);
    column->addWidget(m_ruler);
    auto* layout = new QHBoxLayout();
    column->addLayout(layout, 1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_panelBordo = new TOzPanel(client);
    m_panelBordo->setObjectName(QStringLiteral("PanelBordo"));
    m_panelBordo->setFixedWidth(9);
    m_panelBordo->hide();
    m_editor = new TInsiemeCornici(client);
    m_editor->SetScreenCursors(m_cursors);
    m_editor->setObjectName(QStringLiteral("Editor"));
    // Its pages own the undo list: a page it lets go of clears it.
    m_editor->MainEditor = true;
    m_editor->SetHintMoveToCreate(kHintMoveToCreate);
    // Leaving a page (another page, a save, closing) stores its edits into the document.
    m_editor->SetSaveOnExit(true);
    m_spellChecker->SetLanguage(kDefaultSpellLanguage);
    // The page and book checks show their dialog over this window.
    m_spellChecker->SetDialogFactory([this](TOzSpellChecker& checker) -> std::unique_ptr<SpellDialog> {
        return std::make_unique<TOzSpellerDialog>(checker, m_services->Messages(), this);
    });
    layout->addWidget(m_panelBordo);
    layout->addWidget(m_editor, 1);
    // The frame set prints a page for a print link from the start.
    printing();
    setCentralWidget(client);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    createStatusPanels();
    createActions();
    setupSelectionEvents();
    setupFrameLayouts();
    setAcceptDrops(true);
    // After the editor's own drop handling has returned: opening replaces its pages.
    connect(m_editor, &TXBKCustomFrameSet::OnDropFile, this, [this](const QStringList& files, QObject*) {
        QTimer::singleShot(0, this, [this, files] { m_commands.run([this, &files] { EditorDropFile(files); }); });
    });
    if (!m_chooser)
        m_chooser = std::make_unique<QtFileChooser>();

    if (m_hooks.setupMenus)
        m_hooks.setupMenus(*this);
    m_formLim = ReadFormLim();
    if (ReadOption("NotSaveTool") == "0")
        RestoreToolbarLayout(storedLayout(kToolbarSection));
    m_document->SetModified(false);
    m_htmlExport = ReadHtmlExportOptions();
    makeFrameLayoutFolder();
    m_lastFile.clear();

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            AppActivate();
        else if (state == Qt::ApplicationInactive)
            AppDeActivate();
    });

    // A large open file's fingerprint waits for the first paint (FinishStart).
    m_document->HoldFingerprint(true);
    m_document->New();
    m_editor->SetLinkedXBKset(m_document.get());
    DocumentUndo::Of(*m_document).SetOnListChanged([this] { EnableUndo(); });
    EnableUndo();
    m_txtConverter = std::make_unique<TXBKtoTxt>(m_services->Messages());
    m_txtConverter->SetLinkedXBKset(m_document.get());
    m_txtConverter->SetOnExpProgress([this](const void*, int page, int total, int phase) {
        ExpProgress(page, total, phase);
    });
    setupExchangeConverters();
    m_currentFile = kUntitled;
    setWindowTitle(QString::fromLatin1(kUntitled) + QStringLiteral(" - ") +
                   QString::fromStdString(m_switches.applicationTitle()));
    resize(800, 600);
    restoreGeometry(storedLayout(kFormsSection));
    HideObjectToolbars();
    measureFormControls();
    LoadOptions();
    m_editModeOn = false;
    setupLinks();
    BuildPluginMenus();
}

void TMainForm::joinSpellChecker()
{
    // The dictionary is read on a worker, so the window answers meanwhile;
    // the checker opens with it once it arrives.
    const TLanguage language = m_spellChecker->Language();
    const fs::path userDictionary = m_spellChecker->UserDictionaryPath;
    auto load = m_hooks.loadSpellEngine;
    if (!load)
        load = &TOzSpellChecker::LoadEngine;
    QPointer<TMainForm> self(this);
    if (m_spellLoader.joinable())
        m_spellLoader.join(); // a read whose arrival was already taken
    m_spellLoader = std::thread([self, language, userDictionary, load] {
        auto loaded = std::make_shared<std::unique_ptr<SpellEngine>>();
        auto error = std::make_shared<std::string>();
        try {
            *loaded = load(language, userDictionary);
        } catch (const std::exception& e) {
            *error = e.what();
        }
        // The window joins this thread before it goes, so it is here to post to.
        QMetaObject::invokeMethod(
            self.data(),
            [self, language, loaded, error] {
                if (self)
                    self->spellDictionaryLoaded(language, std::move(*loaded), *error);
            },
            Qt::QueuedConnection);
    });
}

void TMainForm::spellDictionaryLoaded(TLanguage language, std::unique_ptr<SpellEngine> engine,
                                      const std::string& error)
{
    if (m_closed)
        return;
    // Opened or switched while the dictionary was read (the options open the
    // checker themselves): the language decided then stays.
    const bool decided = m_spellChecker->IsOpen();
    if (!decided && language != m_spellChecker->Language()) {
        // Read for a language the checker no longer has: its own is read instead.
        joinSpellChecker();
        return;
    }
    // Misspelt words are marked on the pages as they are typed, in the
    // language of the settings (applied by LoadOptions), when its dictionary is installed.
    m_editor->SetLinkedSpellChecker(m_spellChecker.get());
    // When decided meanwhile, the dictionary read is not wanted any more, nor its failure.
    if (!decided && !error.empty())
        m_services->Messages().ShowError(error);
    else if (!decided && engine)
        m_spellChecker->OpenWith(std::move(engine));
    spellCheckerChanged();
    // A document loaded while the dictionary was read is checked in its own
    // language; one loaded after the checker was opened followed it then.
    if (!decided && m_currentFile != kUntitled)
        FollowDocumentLanguage();
}

void TMainForm::spellCheckerChanged()
{
    m_spellAvailable = m_spellChecker->IsOpen();
    for (const char* name : {"Controlloortografia1", "Controlloortografiaipertesto1"})
        if (QAction* item = action(name))
            item->setEnabled(m_spellAvailable);
    m_editor->AutoSpellCheck = m_spellAvailable && m_options.spell.autoCheck;
    if (TXBKpage* view = m_editor->MainPageView())
        view->RestartSpellTimer(true);
}

void TMainForm::applySpellOptions()
{
    const SpellCheckerOptions& spell = m_options.spell;
    m_spellChecker->SetOptions(TSpellOptions(spell.applyTo(unsigned(m_spellChecker->Options()))));
    if (spell.showProgress)
        m_spellChecker->ShowProgressWin = *spell.showProgress;
    // Ignored while open and for a language the checker does not know.
    if (spell.language && *spell.language > 0 && *spell.language <= 0xFFFF)
        m_spellChecker->SetLanguage(TLanguage(*spell.language));
    m_editor->AutoSpellCheck = spell.autoCheck && (!m_shown || m_spellAvailable);
    m_editor->AutoEngQuote = m_options.typographicQuotes;
}

void TMainForm::measureFormControls()
{
    QListWidget* list = AddMetricsListBox(*this);
    if (QWidget* style = CommandBox(*this, "ParStyle"))
        *m_formMetrics = MeasureFormControlMetrics(*this, *style, *list);
}

void TMainForm::makeFrameLayoutFolder()
{
    // Saved frame layouts are the user's own: they go to the user's data folder.
    std::error_code ec;
    fs::create_directories(DataFolderCandidates("quorin", "ModelliCornici").front(), ec);
}

void TMainForm::SetSplash(QWidget* splash)
{
    m_splash = splash;
    if (splash)
        m_deferred->startSplashTimer([this] { delete m_splash.data(); });
}

void TMainForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!std::exchange(m_shown, true))
        FormShow();
}

void TMainForm::FormShow()
{
    if (auto* splash = qobject_cast<TFabout*>(m_splash.data()))
        splash->MainWindowShown();
    {
        CommandRunner::BusyScope busy(m_commands);
        m_deferred->setNextAction(FirstNextAction(m_switches));
        if (m_switches.viewerMode()) {
            m_viewerMode = true;
            keepRulerPlace(false);
            if (isMaximized())
                showNormal();
            // Once the window has its place on screen, so the frame is counted.
            QTimer::singleShot(0, this, [this] {
                setGeometry(geometry().translated(kViewerOffsetPx, kViewerOffsetPx));
            });
        }
        ShowMenus();
        if (m_hooks.showMenus)
            m_hooks.showMenus(*this);
        if (m_viewerMode)
            m_editor->SetReadOnly(true);
        else
            m_recentFiles.load(); // first, so the document opened now goes to the end of the list
        if (m_switches.install())
            m_commands.run([this] { ShowPresentation(); });

        m_commands.run([this] {
            const fs::path named = fs::path(m_switches.document);
            if (m_switches.hasParams && fileExists(named))
                OpenAnyFile(named, false);
            else
                OpenLastFile();
        });
        KeepOrFreeTipWindow();
        m_deferred->startNextActionTimer();
        UpdateRecentMenu();
        if (!m_viewerMode && ReadOption("demoShown") != "1")
            m_commands.run([this] { ShowPresentation(); });
    }
    // The printer, the component library and the spelling dictionary wait
    // for the page's first paint; a window never painted gets them shortly.
    m_editor->installEventFilter(this);
    QTimer::singleShot(kStartWorkFallbackMs, this, [this] { FinishStart(); });
    StartNewsletter(); // also in viewer mode
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_editor && e->type() == QEvent::Paint && !m_startFinished) {
        m_editor->removeEventFilter(this);
        // Once this paint has reached the screen.
        QTimer::singleShot(0, this, [this] { FinishStart(); });
    }
    return QMainWindow::eventFilter(watched, e);
}

void TMainForm::FinishStart()
{
    if (std::exchange(m_startFinished, true) || !m_shown)
        return;
    m_editor->removeEventFilter(this);
    m_document->HoldFingerprint(false);
    // What crashed runs left behind can wait until the page is on screen.
    RemoveStaleTempFolders();
    // Pictures of toolbars not drawn yet are known from here on.
    ChooseToolbarPictures(*this);
    tellRecentDocs();
    if (!m_viewerMode)
        m_commands.run([this] { LoadComponentLibrary(); });
    if (m_closed)
        return;
    setupPrinting();
    if (!m_viewerMode)
        joinSpellChecker();
}

void TMainForm::StartNewsletter()
{
    // What is due first: the host lookup is not made once the sign-up succeeded.
    const std::string address = NewsletterRequest(kWriterNewsletterPath);
    if (address.empty())
        return;
    const OnlineProbe& given = m_hooks.onlineProbe;
    if (!IsOnline(given.hostAddresses || given.networkOnline ? given : SystemOnlineProbe()))
        return;
    m_newsletter = TOzWebThread::Create(address, *this, [this] { NewsletterDone(); });
}

void TMainForm::NewsletterDone()
{
    MarkNewsletterDone();
}

void TMainForm::OpenLastFile()
{
    m_document->New();
    const fs::path last = fs::path(ReadOption("LastFile"));
    if (fileExists(last) && ReadOption("AtStartBlank") != "1")
        OpenAnyFile(last, false);
    else
        NewDocument();
}

void TMainForm::NormalStyle()
{
    if (!(windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    // Changing the flags hides a shown window.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (shown)
        show();
}

void TMainForm::ExpProgress(int page, int total, int phase)
{
    if (m_viewerMode)
        return;
    const int percent = total > 0 ? page * 100 / total : 0;
    statusBar()->showMessage(QStringLiteral("Export in corso, fase %1: %2%").arg(phase).arg(percent));
    statusBar()->repaint();
}

void TMainForm::LoadOptions()
{
    CommandRunner::BusyScope busy(m_commands);
    m_options = writer::LoadOptions(m_viewerMode);
    ApplyDocumentOptions(*m_document, m_options.document);
    m_deferred->applySaveReminder(m_options.saveReminderMs);
    m_panelBordo->setVisible(m_options.leftBorder);
    if (!m_viewerMode)
        applySpellOptions();
    ApplySearchWindowsStyle();
    LoadCursorSet(*m_cursors);
}

void TMainForm::HideObjectToolbars()
{
    for (const char* name : kObjectToolbars)
        if (auto* bar = qobject_cast<TOzToolBar97*>(toolbar(name)))
            bar->SetDisabled(true);
    m_ruler->hide();
}

void TMainForm::keepRulerPlace(bool keep)
{
    // The first click into a page shows the ruler, and the window manager
    // may let the layout run before the press arrives.
    QSizePolicy policy = m_ruler->sizePolicy();
    policy.setRetainSizeWhenHidden(keep);
    m_ruler->setSizePolicy(policy);
}

void TMainForm::createRuler(QWidget* client)
{
    m_ruler = new TOzRuler(client);
    m_ruler->setObjectName(QStringLiteral("Ruler"));
    m_ruler->setFixedHeight(20);
    m_ruler->SetMark2Size(3);
    m_ruler->SetDivisions(10);
    m_ruler->SetMarkSize(2);
    m_ruler->SetMarkKind(TMarkKind::posA);
    m_ruler->Background().transparent = true;
    m_ruler->Background().trick = true;
    m_ruler->SetWindowStartOfs(50);
    m_ruler->SetWindowSize(450);
    m_ruler->SetWindowColor(palette().color(QPalette::Button));
    m_ruler->SetWindowTransparent(true);
    m_ruler->SetBevel(TPanelBevel::bvLowered);
    m_ruler->SetUnitOfMeasure(umMillimeters);
    m_ruler->SetShowControls(false);
    keepRulerPlace(true);
    connect(m_ruler, &TOzRuler::OnIndentChangedAfterMove, this, [this] { RulerIndentChangedAfterMove(); });
    connect(m_ruler, &TOzRuler::OnLeftChangedAfterMove, this, [this] { RulerLeftChangedAfterMove(); });
    connect(m_ruler, &TOzRuler::OnIAndLChangedAfterMove, this, [this] { RulerIAndLChangedAfterMove(); });
    connect(m_ruler, &TOzRuler::OnRightChangedAfterMove, this, [this] { RulerRightChangedAfterMove(); });
    connect(m_ruler, &TOzRuler::OnGetTarget, this, [this](QWidget** target) { RulerGetTarget(target); });
    connect(m_ruler, &TOzRuler::OnMoveStart, this, [this] { RulerMoveStart(); });
    connect(m_ruler, &TOzRuler::OnMoveStop, this, [this] { RulerMoveStop(); });
}

void TMainForm::LoadComponentLibrary()
{
    const fs::path path = ComponentLibraryPath();
    std::error_code ec;
    if (fs::exists(path, ec)) {
        // One that does not load has told why and stays on disk for its owner
        // to mend: the run goes on with an empty one.
        if (!fileExists(path) || !m_library->LoadFromFile(path))
            m_library->New();
        return;
    }
    m_library->New();
    fs::create_directories(path.parent_path(), ec);
    m_library->SaveToFile(path);
}

void TMainForm::ProcessPendingMessages()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}

bool TMainForm::FormCloseQuery()
{
    CommandRunner::BusyScope busy(m_commands);
    ClosingRequested = true;
    bool answer = true;
    if (!m_viewerMode)
        answer = m_commands.run([&] {
            answer = m_hooks.askSaveChanges ? m_hooks.askSaveChanges(*this) : AskSaveChanges();
        }) && answer;
    ClosingRequested = answer;
    return answer;
}

void TMainForm::FormClose()
{
    CommandRunner::BusyScope busy(m_commands);
    m_closed = true;
    // A window closed before its first paint still leaves the library made.
    FinishStart();
    // A sign-up answered from now on is dropped: the window is going.
    delete m_newsletter.data();
    MainWindowClosing = true;
    if (TFcerca* search = searchWindow())
        search->SaveOptions();
    // Its searches stop before the document goes.
    delete m_fricerca.data();
    m_dialogCache->Clear();
    // The viewer's place is the writer's moved aside: kept, every viewer run would move the writer on.
    if (m_placements.Storing() && !m_viewerMode)
        storeLayout(kFormsSection, saveGeometry());
    m_editor->SetAnimated(false);
    m_editor->SetMainPageNumber(-1); // stores the page into the document
    m_editor->SetReadOnly(true);
    m_editor->SetLinkedXBKset(nullptr);
    // A floating toolbar stays on screen after the window closes; with the
    // document gone its buttons and boxes have nothing left to act on.
    for (QToolBar* bar : findChildren<QToolBar*>())
        bar->setEnabled(false);
}

void TMainForm::FormDestroy()
{
    CommandRunner::BusyScope busy(m_commands);
    tellRecentDocs(); // closed before its first paint
    if (fileExists(m_lastFile))
        WriteOption("LastFile", m_lastFile.string());
    // The viewer hides the editing toolbars; the writer keeps the layout its author left.
    if (!m_viewerMode)
        storeLayout(kToolbarSection, saveState());
    if (m_shown && !m_viewerMode)
        m_recentFiles.save();
}

void TMainForm::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    }
}

namespace {

constexpr const char* kWasDeactivated = "kqWasDeactivated";

} // namespace

void TMainForm::FormActivate()
{
    // Back from a dialog or another program the keys go on in the box that
    // had them (or was given them meanwhile); the first activation at
    // start-up leaves the page to the frame set.
    if (m_closed)
        return;
    m_editor->setFocus();
    if (property(kWasDeactivated).toBool())
        m_editor->FocusActive();
}

void TMainForm::FormDeactivate() { setProperty(kWasDeactivated, true); }

void TMainForm::AppActivate()
{
    statusBar()->clearMessage();
    if (!m_closed && isVisible()) {
        m_editor->setFocus();
        if (property(kWasDeactivated).toBool())
            m_editor->FocusActive();
    }
    m_commands.setInBackground(false);
}

void TMainForm::AppDeActivate()
{
    statusBar()->showMessage(QString::fromUtf8(kInBackgroundStatus));
    m_commands.setInBackground(true);
}

bool TMainForm::event(QEvent* e)
{
    // Hints are status tips; in viewer mode the status bar keeps its panels.
    if (e->type() == QEvent::StatusTip && m_viewerMode) {
        statusBar()->clearMessage();
        return true;
    }
    if (e->type() == QEvent::StatusTip)
        ToolbarHintWatch::Of(*this).Shown(static_cast<QStatusTipEvent*>(e)->tip());
    if (const WindowMessageEvent* message = AsWindowMessage(e); message && message->Message() == kMsgFreeWindow) {
        // The link exploration window has closed: freed here, once.
        QObject* window = message->WParam().value<QPointer<QObject>>().data();
        if (window && window == m_fricerca.data()) {
            m_fricerca = nullptr;
            delete window;
        }
        return true;
    }
    return QMainWindow::event(e);
}

} // namespace kq::writer
