/*
 * Runs the reader's main window from construction to shutdown. The constructor builds the services
 * and the document, then FormCreate adds the editor, commands, links and status bar; the first
 * show event picks the document to open and starts the newsletter request. User actions arrive as
 * named command handlers, most of them passed through run. Closing is in two stages: FormClose
 * quiets the window and sets m_closed, which delayed focus calls test, and the destructor writes
 * the remaining settings and takes the objects down in a fixed order.
 */
#include "reader/MainForm.h"
#include "printing/PrintViews.h"

#include "components/qt/CommandIcons.h"
#include "components/qt/CommandTable.h"
#include "components/qt/TOzWebThread.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/MeasuredFormControls.h"
#include "editor/qt/ObjectViewFactories.h"
#include "editor/qt/QtMediaPlayback.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/ProgramState.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "model/u3UtilsOptions.h"
#include "model/u3UtilsText.h"
#include "model/uMsgDirBoxes.h"
#include "platform/qt/DataFolders.h"
#include "platform/qt/Launcher.h"
#include "reader/DockBackground.h"
#include "reader/ReaderFileChooser.h"
#include "reader/ReaderLinks.h"
#include "writer/Newsletter.h"
#include "writer/TFabout.h"
#include "writer/dialogs/LinkAddress.h"
#include "reader/ReaderMenus.h"
#include "writer/WindowPrinting.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/FormPlacement.h"
#include "writer/dialogs/search/TFcerca.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>

#include <charconv>

namespace kq::reader {

namespace {

// Widths in pixels of the status bar's panels, left to right; the last one is only a minimum,
// since that panel stretches.
constexpr int kPanelWidths[3] = {75, 250, 50};

// Works on a copy, so the caller's services are left unchanged; without any given, the program's
// own are made. The metrics may still be unmeasured at this point: the object is shared, and
// measureFormControls fills it in place later.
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

} // namespace

// With no SiteName option the title is "KQ FREE Velmar"; a site name takes the place of the "KQ".
std::string ReaderTitle()
{
    std::string site = ReadOption("SiteName");
    if (site.empty())
        site = "KQ";
    return site + " FREE Velmar";
}

std::string WriterDownloadAddress() { return ReadOption("WriterAddress"); }

std::string NewsletterRequest() { return writer::NewsletterRequest(kNewsletterPath); }

// The document is built from m_services and the services from m_formMetrics, so the members have
// to be declared in that order in the class. FormCreate runs last, when all of them exist.
TMainForm::TMainForm(std::shared_ptr<const DocumentServices> services, ReaderSwitches switches, ReaderHooks hooks,
                     QWidget* parent)
    : QMainWindow(parent)
    , m_switches(std::move(switches))
    , m_hooks(std::move(hooks))
    , m_services(editorServices(std::move(services), m_formMetrics))
    , m_document(std::make_unique<TXBKset>(m_services))
    , m_commands({[this](const std::string& text) { m_services->messages->ShowError(text); },
                  [this] {
                      // The editor is made only in FormCreate, after this callback is stored, and
                      // a closed window must not pull the focus back, so both are tested.
                      if (m_editor && !m_closed)
                          m_editor->FocusActive();
                  }})
{
    // Set for good by the run's main window as it closes: not by another's.
    MainWindowClosing = false;
    FormCreate();
}

// The settings are written first, while the window, its toolbars and the recent files list are
// still whole.
TMainForm::~TMainForm()
{
    FormDestroy();
    delete m_search.data();
    // The secondary windows close before the editor whose document they show.
    m_links.reset();
    // The editor goes before the document it shows.
    if (m_editor)
        m_editor->SetLinkedXBKset(nullptr);
    // Left to Qt, the editor would be deleted as a child by the base class destructor, after the
    // member m_document had already been destroyed.
    delete m_editor;
}

void TMainForm::SetLauncher(std::shared_ptr<Launcher> launcher) { m_launcher = std::move(launcher); }

// The desktop launcher is made at the first use, so SetLauncher can still be called after
// construction. Code that needs a launcher should ask here each time and not keep the reference,
// which a later SetLauncher may leave dangling.
Launcher& TMainForm::launcher()
{
    if (!m_launcher)
        m_launcher = std::make_shared<DesktopLauncher>();
    return *m_launcher;
}

QAction* TMainForm::action(const char* name) const { return CommandAction(*this, name); }

QComboBox* TMainForm::HistoryCombo() const { return m_historyCombo; }

// A null argument is ignored, so the services made in FormCreate stay in place and
// m_dialogServices is never emptied here.
void TMainForm::SetDialogServices(std::unique_ptr<DialogServices> services)
{
    if (services)
        m_dialogServices = std::move(services);
}

// The order of the steps matters: the editor comes first because commands, popups and links attach
// to it, and the link handlers are in place before the document's first New. The saved settings
// are read near the end, over the defaults set earlier.
void TMainForm::FormCreate()
{
    setObjectName(QStringLiteral("MainForm"));
    m_editor = new TInsiemeCornici(this);
    m_editor->setObjectName(QStringLiteral("Editor"));
    m_editor->MainEditor = true;
    m_editor->SetShowNested(true);
    m_editor->SetAutoJump(false);
    m_editor->ActivePreview = true;
    m_editor->AnchorPreview = false;
    m_editor->SetSaveOnExit(false);
    m_editor->AutoSpellCheck = false;
    setCentralWidget(m_editor);
    m_placements = std::make_unique<FormPlacementStore>();
    // The dialog services are given a reference to the placement store, so the store is made first
    // and has to outlive them.
    m_dialogServices = std::make_unique<QtDialogServices>(m_services->Messages(), *m_placements, Product::Reader);
    // The frame set prints a page for a print link from the start.
    printing();
    createCommands();
    // The background reaches only toolbars that exist at this moment, so commands and their
    // toolbars have to be set up before this call.
    SetDockBackground(*this);
    // Of the form's other hidden parts, PanelLogo is never shown and nothing
    // ever starts TimerWeb: neither is made.
    setupLinks();

    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(statusBar());
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[i]->setMinimumWidth(kPanelWidths[i]);
        // The first two panels get equal minimum and maximum widths, 75 and 250, and so stay
        // fixed; the third has stretch 1 and takes the space left over.
        if (i < 2)
            m_panels[i]->setMaximumWidth(kPanelWidths[i]);
        statusBar()->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    m_panels[1]->setAlignment(Qt::AlignCenter);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));

    // Measured before the document is started and linked to the editor, so that form fields find
    // real sizes in the shared metrics when they are first laid out.
    measureFormControls();
    m_document->SetMaxCacheImg(kMaxCacheImgDefault);
    m_document->SetUndoDeep(kUndoDeepSetting);
    m_document->New();
    m_editor->SetLinkedXBKset(m_document.get());

    if (!m_chooser)
        m_chooser = std::make_unique<ReaderFileChooser>();
    m_splashTimer.setInterval(kSplashMs);
    m_splashTimer.setSingleShot(true);
    connect(&m_splashTimer, &QTimer::timeout, this, [this] { CloseSplash(); });
    m_splashTimer.start();
    startMacroServer();

    setAcceptDrops(true);
    // After the editor's own drop handling has returned: opening replaces its pages.
    connect(m_editor, &TXBKCustomFrameSet::OnDropFile, this, [this](const QStringList& files, QObject*) {
        // The file list is captured by value because the signal's reference may be gone when the
        // timer fires. The form is the timer's context, so a drop still waiting when the form is
        // destroyed is not carried out.
        QTimer::singleShot(0, this, [this, files] { run([this, &files] { EditorDropFile(files); }); });
    });
    connect(m_editor, &TXBKCustomFrameSet::OnPageChanged, this, [this] {
        // The focus moves in a later turn of the event loop, when the window may already be closed
        // or the editor hidden; hence the tests. With the editor as context, the call is dropped
        // if the editor is deleted first.
        EditorPageChanged();
        // After a link, Back or Forward the page keeps the keys: they scroll it.
        QTimer::singleShot(0, m_editor, [this] {
            if (!m_closed && m_editor->isVisible())
                m_editor->TakeFocus();
        });
    });

    m_lastFile.clear();
    m_recording = true;
    m_suppress = false;
    ReadCacheOption();
    m_recentFiles.load();
    UpdateRecentMenu();
    setWindowTitle(QString::fromLatin1(kUntitled));
    resize(800, 600);
    setMinimumSize(kMinimumTrackingSize, kMinimumTrackingSize);
    // Only the position is kept between runs.
    const QStringList place = QString::fromStdString(ReadSubOption(kFormsSection, kPlacementValue)).split(',');
    if (place.size() == 2) {
        bool xOk = false;
        bool yOk = false;
        const int x = place[0].toInt(&xOk);
        const int y = place[1].toInt(&yOk);
        if (xOk && yOk)
            move(x, y);
    }
}

// Ties the handler names used by the command table to this form's methods, then adjusts the
// finished menus and boxes. Whatever looks up an action, menu or box by name has to come after
// BuildCommands.
void TMainForm::createCommands()
{
    // Wraps a method without arguments as a handler and sends it through run like the other
    // commands. Handlers that need the sending action are written out as lambdas below.
    auto command = [this](void (TMainForm::*method)()) -> CommandHandler {
        return [this, method](QAction&) { run([this, method] { (this->*method)(); }); };
    };
    // Does no work of its own beyond giving the focus back to the editor, so a command bound to it
    // leaves the keys with the page.
    auto nothing = [this](QAction&) { m_editor->FocusActive(); };
    CommandHandlers handlers = {
        {"FileOpen", command(&TMainForm::FileOpen)},
        {"FileExit", command(&TMainForm::FileExit)},
        {"CoverButtonClick", command(&TMainForm::CoverButtonClick)},
        {"SummaryButtonClick", command(&TMainForm::SummaryButtonClick)},
        {"BPrecedenteClick", command(&TMainForm::BPrecedenteClick)},
        {"BseguenteClick", command(&TMainForm::BseguenteClick)},
        {"HistoryComboClick", command(&TMainForm::HistoryComboClick)},
        {"Segui1Click", command(&TMainForm::Segui1Click)},
        {"SeguiCollZoneClick", command(&TMainForm::SeguiCollZoneClick)},
        {"Seguicollegamento1Click", command(&TMainForm::Seguicollegamento1Click)},
        {"SeguicollegamentoBtnClick", command(&TMainForm::SeguicollegamentoBtnClick)},
        {"PrecedenteFloatClick", command(&TMainForm::PrecedenteFloatClick)},
        {"HelpAbout", [this](QAction& sender) { run([this, &sender] { HelpAbout(&sender); }); }},
        // The toolbar's button opens the word tab on a book without keywords.
        {"CercaKeyButtonClick",
         [this](QAction& sender) {
             const bool toolbar = sender.objectName() == QStringLiteral("CercaKeyButton");
             run([this, toolbar] { CercaKeyButtonClick(toolbar); });
         }},
        {"Cercasostituisci1Click", command(&TMainForm::Cercasostituisci1Click)},
        {"Cercaconoperatori1Click", command(&TMainForm::Cercaconoperatori1Click)},
        {"Ripetiultimaricerca1Click", command(&TMainForm::Ripetiultimaricerca1Click)},
        {"Ripetinellipertesto1Click", command(&TMainForm::Ripetinellipertesto1Click)},
        {"FilePrint", command(&TMainForm::FilePrint)},
        {"Stampatutte1Click", command(&TMainForm::Stampatutte1Click)},
        {"Stampacorrente1Click", command(&TMainForm::Stampacorrente1Click)},
        {"Impostastampante1Click", command(&TMainForm::Impostastampante1Click)},
        {"Impostamargini1Click", command(&TMainForm::Impostamargini1Click)},
        {"EditCopy", command(&TMainForm::EditCopy)},
        {"Selezionabrano1Click", command(&TMainForm::Selezionabrano1Click)},
        {"Selezionatutto3Click", command(&TMainForm::Selezionatutto3Click)},
        {"CopiaSfondoincartellaappuntiClick", command(&TMainForm::CopiaSfondoincartellaappuntiClick)},
        {"Selezionatabella1Click", command(&TMainForm::Selezionatabella1Click)},
        {"NestedButtonClick", command(&TMainForm::NestedButtonClick)},
        // Empty in the reader; their items are hidden.
        {"Trovafile1Click", nothing},
        {"Vaiapagina1Click", nothing},
        {"Proprietaipertesto1Click", nothing},
        {"Opzionidelprogramma1Click", nothing},
        {"HelpContents", nothing},
        {"HelpSearch", nothing},
    };
    BuildCommands(*this, ReaderCommands(), handlers);
    SetToolbarIcons(*this);
    for (const auto& [name, handler] : handlers)
        m_boundHandlers.insert(QString::fromStdString(name));
    // Each editor popup is paired with a menu built above, so right-click menus and the main
    // window share one set of commands.
    for (const PopupBinding& binding : EditorPopupBindings())
        m_editor->SetPopup(FramePopup(binding.popup), CommandMenu(*this, binding.menu));
    trackPopups();

    // The hidden items lend their captions to the menus shown.
    if (QAction* ebook = action("Ebook1"); ebook && action("Ipertesto1"))
        action("Ipertesto1")->setText(ebook->text());
    if (QAction* again = action("Searchagainintheebook1"); again && action("Ripetinellipertesto1"))
        action("Ripetinellipertesto1")->setText(again->text());
    SetCommandVisible(*this, "Userdata1", true);
    if (QAction* copyMenu = action("EditMenu"))
        copyMenu->setEnabled(false);
    if (QAction* open = action("FileOpenItem"))
        open->setStatusTip(QString());

    // Wide enough for a document's name and the page after it.
    constexpr int kHistoryBoxCharacters = 48;
    m_historyCombo = qobject_cast<QComboBox*>(CommandBox(*this, "HistoryCombo"));
    if (m_historyCombo) {
        m_historyCombo->setEditable(true);
        // Text typed into the box is never added as an entry by Qt; Enter is caught by
        // eventFilter, which looks for an entry with that text.
        m_historyCombo->setInsertPolicy(QComboBox::NoInsert);
        m_historyCombo->setMinimumContentsLength(kHistoryBoxCharacters);
        m_historyCombo->setToolTip(QStringLiteral("URL"));
        connect(m_historyCombo, &QComboBox::activated, this, [this](int) { run([this] { HistoryComboClick(); }); });
        m_historyCombo->lineEdit()->installEventFilter(this);
    }
    // The recent files are refreshed each time the menu is about to open, so changes since the
    // last opening show up.
    if (QMenu* file = CommandMenu(*this, "FileMenu"))
        connect(file, &QMenu::aboutToShow, this, [this] { UpdateRecentMenu(); });
}

// m_links has to exist before the document's New is called, because the two hooks set at the end
// use it without a test. FormCreate therefore calls this before m_document->New().
void TMainForm::setupLinks()
{
    m_links = std::make_unique<ReaderLinks>(*this);
    connect(m_editor, &TXBKCustomFrameSet::OnDoLink, this,
            [this](QObject* source, TXBKoggetto* obj) { m_links->EditorDoLink(source, obj); });
    // The document's services are copied, given this form's way of opening addresses and set again
    // as a whole, so m_services itself is not changed. The lambda asks launcher() at each call and
    // so follows a launcher set later.
    auto services = std::make_shared<DocumentServices>(m_document->Services());
    services->openAddress = [this](std::string_view address) {
        OpenLinkAddress(address, launcher(), m_services->Messages());
    };
    m_document->SetServices(std::move(services));
    m_document->SetOnBeforeNew([this](TXBKset&) { m_links->Windows().MainDocumentBeforeNew(); });
    m_document->SetOnAfterNew([this](TXBKset&) { m_links->Windows().MainDocumentAfterNew(); });
}

// Uses a hidden edit field and a list box as samples of the real controls. The result is assigned
// into the existing metrics object rather than to a new one, because the view factories already
// hold a pointer to it.
void TMainForm::measureFormControls()
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->hide();
    QListWidget* list = AddMetricsListBox(*this);
    *m_formMetrics = MeasureFormControlMetrics(*this, *edit, *list);
}

void TMainForm::ReadCacheOption()
{
    const std::string text = ReadOption("maxCacheImg");
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number that fits an int: "64" is taken, while "64k", " 64" and
    // "+64" are ignored and the default set in FormCreate stays. A negative number passes this
    // test and is handed on.
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size())
        m_document->SetMaxCacheImg(value);
}

// Called by the timer and again by FormClose, so it has to work with no splash left: stopping a
// stopped timer and deleting null do nothing.
void TMainForm::CloseSplash()
{
    m_splashTimer.stop();
    delete m_splash.data();
    m_splash = nullptr;
}

// The tile goes over what the base class has painted; child widgets paint after their parent and
// so appear on top of it.
void TMainForm::paintEvent(QPaintEvent* e)
{
    QMainWindow::paintEvent(e);
    PaintDockBackground(*this);
}

void TMainForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // The flag is set and tested in one step, so restoring or showing the window again does not
    // load the start document a second time.
    if (!std::exchange(m_shown, true))
        FormShow();
}

// The start document is chosen in this order: the name from the command line, the last file unless
// AtStartBlank is "1", then a new document. A name that exists but is no regular file, such as a
// folder, gets no warning and falls through to the last two.
void TMainForm::FormShow()
{
    if (auto* splash = qobject_cast<writer::TFabout*>(m_splash.data()))
        splash->MainWindowShown();
    else if (m_splash)
        m_splash->repaint();
    run([this] {
        namespace fs = std::filesystem;
        fs::path named = fs::path(m_switches.document);
        std::error_code ec;
        // A relative name not found here is looked for in the reader's data folders.
        if (!named.empty() && named.is_relative() && !fs::exists(named, ec))
            for (const fs::path& folder : DataFolderCandidates("velmar", ""))
                if (fs::is_regular_file(folder / named, ec)) {
                    named = folder / named;
                    break;
                }
        if (!named.empty() && fs::is_regular_file(named, ec)) {
            LoadDocument(named);
            // Leaves the lambda only; the newsletter step after run still follows.
            return;
        }
        // Said as the writer says it; the reader then starts as without a name.
        if (!named.empty() && !fs::exists(named, ec))
            m_services->Messages().ShowWarning(m_switches.document + std::string(kMissingFile));
        m_document->New();
        const std::string last = ReadOption("LastFile");
        if (!last.empty() && ReadOption("AtStartBlank") != "1")
            LoadDocument(fs::path(last));
        else
            NewDocument();
    });
    StartNewsletter();
}

// An empty address means there is nothing to send. A hook, when set, takes the place of the web
// thread, and then NewsletterDone is not called from here.
void TMainForm::StartNewsletter()
{
    // Unlike the writer, no online test: the request simply fails offline.
    const std::string address = NewsletterRequest();
    if (address.empty())
        return;
    if (m_hooks.sendNewsletter)
        m_hooks.sendNewsletter(address);
    else
        m_newsletter = TOzWebThread::Create(address, *this, [this] { NewsletterDone(); });
}

void TMainForm::NewsletterDone() { writer::MarkNewsletterDone(); }

void TMainForm::closeEvent(QCloseEvent* e)
{
    FormClose();
    e->accept();
}

// Setting m_closed first makes a second close do nothing and stops queued focus calls from
// touching the editor while the steps below run.
void TMainForm::FormClose()
{
    if (std::exchange(m_closed, true))
        return;
    // A sign-up answered from now on is dropped: the window is going.
    delete m_newsletter.data();
    // The search window lives as long as the main window shows.
    delete m_search.data();
    // Written here, while the window still has its place on the screen; FormCreate reads the pair
    // back at the next start.
    WriteSubOption(kFormsSection, kPlacementValue, std::to_string(x()) + "," + std::to_string(y()));
    m_editor->SetAnimated(false);
    m_editor->SetMainPageNumber(-1);
    m_editor->SetReadOnly(true);
    // Lets pending events finish now that the editor shows no page and is read-only. User input is
    // held back so that no click or key can start a command halfway through closing.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    MainWindowClosing = true;
    // The program ends with its main window: no window of its own stays.
    CloseSplash();
    m_links->Windows().CloseAll();
}

// Runs from the destructor, after any FormClose, so the last file is also kept when the form is
// destroyed without having been closed.
void TMainForm::FormDestroy()
{
    WriteOption("LastFile", m_lastFile.string());
    // Kept for the toolbar pack; the reader never reads them back.
    WriteRegString(kToolbarKey, kPlacementValue, saveState().toBase64().toStdString());
    m_recentFiles.save();
}

void TMainForm::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // The event comes both when the window gains and when it loses activation; only the gain moves
    // the focus to the editor.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMainForm::FormActivate()
{
    if (!m_closed)
        m_editor->FocusActive();
}

// The key test applies to the history box's edit line alone. If several entries have the same
// text, the first one is taken.
bool TMainForm::eventFilter(QObject* watched, QEvent* e)
{
    // Enter in the history box opens the entry its text names, and is swallowed;
    // text that names none opens nothing.
    if (m_historyCombo && watched == m_historyCombo->lineEdit() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int index = m_historyCombo->findText(m_historyCombo->currentText(), Qt::MatchExactly);
            if (index >= 0)
                run([this, index] {
                    {
                        SuppressHistory suppress(*this);
                        m_historyCombo->setCurrentIndex(index);
                    }
                    HistoryComboClick();
                });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

// Status tips from menus and toolbars are handled here and reported as done, so the base class
// does not show them a second time.
bool TMainForm::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip) {
        AppShowHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TMainForm::AppShowHint(const QString& hint)
{
    // A hint covers the panels; without one they show again.
    if (hint.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(hint);
}

} // namespace kq::reader
