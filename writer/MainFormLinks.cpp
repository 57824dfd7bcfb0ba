// Following links, the page history and the secondary viewer windows of the
// main window.
#include "writer/MainFormLinks.h"
#include "writer/FlagScope.h"

#include "components/qt/TPathDialog.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocLinks.h"
#include "model/DocumentServices.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/uMsgDirBoxes.h"
#include "platform/CaseFold.h"
#include "platform/ReadOnlyFile.h"
#include "platform/Cp1252.h"
#include "platform/qt/Launcher.h"
#include "writer/MainForm.h"
#include "writer/SilentAbort.h"
#include "writer/dialogs/LinkAddress.h"
#include "writer/dialogs/TFseparato.h"
#include "writer/dialogs/links/TFFiles.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QToolBar>

#include <array>

namespace kq::writer {

namespace fs = std::filesystem;

namespace {

// The same file: by identity when both exist, else by name.
bool sameDocumentFile(const fs::path& a, const fs::path& b) { return a == b || kq::sameFile(a, b); }

constexpr const char* kHistoryToolbar = "ToolbarHistory";
constexpr int kHistoryBoxCharacters = 22;
constexpr std::string_view kCdDrive = "cddrive:";

// The error_code form reports a path that cannot be examined as false instead of throwing. An
// empty path is false as well.
bool fileExistsMainFormLinks(const fs::path& file)
{
    std::error_code ec;
    return !file.empty() && fs::is_regular_file(file, ec);
}

// A stored CD folder that is gone is forgotten.
void dropMissingCdFolder()
{
    RegistryCdPathSetting setting;
    const std::string folder = setting.read();
    std::error_code ec;
    // A folder that cannot be reached, such as one on a drive without its disc, also fails this
    // test and is cleared. The next GetCdPath then finds an empty setting.
    if (!folder.empty() && !fs::is_directory(fs::path(folder), ec))
        setting.write("");
}

// Enter in the history box chooses the entry it shows.
class EnterChooses : public QObject {
public:
    // The combo is the filter's parent, so Qt deletes the filter together with it and nobody else
    // has to own it.
    EnterChooses(QComboBox* combo, std::function<void()> choose) : QObject(combo), m_choose(std::move(choose)) {}

protected:
    // Returning true consumes the key, so the combo itself never sees Enter. Both the main and the
    // keypad key count; every other event passes through.
    bool eventFilter(QObject* /*watched*/, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_choose();
        return true;
    }

private:
    std::function<void()> m_choose;
};

} // namespace

// Sets up the folder question and the history box. Without the history tool bar no combo is made,
// and the history methods return early on a null combo. The form is held by reference and has to
// outlive this object.
MainFormLinks::MainFormLinks(TMainForm& form)
    : m_form(form), m_windows(std::make_unique<SecondaryWindows>(*this))
{
    // Asks the user for a folder when GetCdPath needs one. No value means the dialog was
    // cancelled.
    pickFolder = [&form](std::string_view prompt) -> std::optional<std::string> {
        TPathDialog dialog(&form);
        dialog.SetStatusText(QString::fromUtf8(prompt.data(), qsizetype(prompt.size())));
        if (!dialog.Execute())
            return std::nullopt;
        return dialog.Directory().toStdString();
    };
    if (QToolBar* bar = form.toolbar(kHistoryToolbar)) {
        // A combo already in the tool bar under this name is reused, so a second one is not added.
        m_historyCombo = bar->findChild<QComboBox*>(QStringLiteral("HistoryCombo"));
        if (!m_historyCombo) {
            m_historyCombo = new QComboBox(bar);
            m_historyCombo->setObjectName(QStringLiteral("HistoryCombo"));
            m_historyCombo->setToolTip(QStringLiteral("URL"));
            bar->addWidget(m_historyCombo);
        }
        // Wide enough for a document's name and the page after it; not as
        // wide as the longest path, which left the row no room for the styles.
        m_historyCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_historyCombo->setMinimumContentsLength(kHistoryBoxCharacters);
        // QComboBox emits activated for the user's choices and not for setCurrentIndex, so moving
        // the index in GoToHistoryItem does not come back here. A choice is also ignored while
        // m_suppress is set or a slide jump is pending.
        QObject::connect(m_historyCombo, &QComboBox::activated, &form, [this](int index) {
            if (!m_suppress && !m_form.Editor().SlideJumpPending)
                m_form.commands().run([this, index] { GoToHistoryItem(index); });
        });
        m_historyCombo->installEventFilter(new EnterChooses(m_historyCombo, [this] {
            if (!m_suppress)
                m_form.commands().run([this] { GoToHistoryItem(m_historyCombo->currentIndex()); });
        }));
    }
}

MainFormLinks::~MainFormLinks() = default;

// --- SecondaryWindowHost

TXBKset& MainFormLinks::MainDocument() { return m_form.mainXBKset(); }
QWidget* MainFormLinks::MainWindow() { return &m_form; }
// Null once the main window has closed, so callers must be ready for no editor.
TXBKCustomFrameSet* MainFormLinks::MainEditor() { return m_form.m_closed ? nullptr : &m_form.Editor(); }

// Entry for links followed from the secondary windows. No control is passed, so ShowPage shows the
// page in the main editor and not in a clicked frame set.
void MainFormLinks::FollowLink(TXBKoggetto* obj, const LinkClick& click)
{
    LinkSource source;
    source.click = click;
    followWith(source, nullptr, obj);
}

DialogServices& MainFormLinks::HostDialogs() { return m_form.dialogServices(); }

// The desktop launcher is made on first use; a launcher already set on the form is used as it is.
Launcher& MainFormLinks::LinkLauncher()
{
    if (!m_form.m_launcher)
        m_form.m_launcher = std::make_shared<DesktopLauncher>();
    return *m_form.m_launcher;
}

void MainFormLinks::PrinterSetup() { m_form.Impostastampante1Click(); }
void MainFormLinks::KeywordSearch() { m_form.CercaKeyButtonClick(false); }
void MainFormLinks::ShowAbout(QWidget* /*over*/) { m_form.HelpAbout(); }
void MainFormLinks::MarginsSetup() { m_form.Impostamargini1Click(); }

// --- following

bool MainFormLinks::ReadOnly() const { return m_form.Editor().ReadOnly(); }
MessageBoxes& MainFormLinks::Messages() { return m_form.m_services->Messages(); }

// Entry for links clicked in the main editor. Nothing is followed once the window is closed, while
// no page is shown (page number -1), or for a null object.
void MainFormLinks::EditorDoLink(QObject* source, TXBKoggetto* obj)
{
    if (m_form.m_closed || m_form.Editor().MainPageNumber() == -1 || !obj)
        return;
    followWith(LinkSourceOf(source), source, obj);
}

// Both entries meet here. The source and control are kept in members while Follow runs, because
// ShowPage and ShowInClickedFrame read them there, and are reset afterwards so that no later call
// sees a stale click.
void MainFormLinks::followWith(const LinkSource& source, QObject* control, TXBKoggetto* obj)
{
    TInsiemeCornici& editor = m_form.Editor();
    CommandRunner::BusyScope busy(m_form.commands());
    m_source = source;
    m_control = control;
    // A disabled widget gets no mouse or key input, so the user cannot edit or click in the editor
    // while the link is being followed.
    editor.setEnabled(false);
    m_form.commands().run([&] { Follow(obj, m_source.click); });
    editor.setEnabled(true);
    m_control = nullptr;
    m_source = {};
    // Following the link may have closed the main window; the focus and the edit start are then
    // left alone.
    if (m_form.m_closed)
        return;
    editor.setFocus();
    // A page shown while the editor was disabled has no control edited, so
    // the menus and tool bars of the object followed stayed until the caret
    // moved: the caret goes to the page shown and they follow it.
    if (!editor.ReadOnly() && !editor.ActiveControl()) {
        editor.FocusActive();
        m_form.EditorEditStart(editor.ActiveControl());
    }
}

// Shows a page in the clicked frame set if the click came from one, otherwise in the main editor,
// and then goes to the anchor.
void MainFormLinks::ShowPage(TXBKoggetto* page, std::int32_t anchor, const LinkClick& click)
{
    TInsiemeCornici& editor = m_form.Editor();
    if (page->Set() != &m_form.mainXBKset()) {
        // OpenIfOtherDocument returns true only if that file is the open one already. After
        // loading another file it returns false and the work stops here, so the page object is not
        // used once the document has been replaced.
        if (!page->Set() || !m_form.OpenIfOtherDocument(page->Set()->XBKFileName()))
            return;
    }
    // Silences the history combo's handlers while the page changes. EditorPageChanged still
    // records the new page, since that depends on m_recording.
    FlagScope suppress(m_suppress, true);
    auto* clickedSet = qobject_cast<TXBKCustomFrameSet*>(m_control.data());
    if (click.kind == ClickedKind::FrameSet && clickedSet) {
        clickedSet->SetMainPageNumber(page->Index());
        clickedSet->GoToAnchor(anchor);
        return;
    }
    // A link within the page shown just moves to the anchor; setting the same page again is
    // avoided.
    if (editor.MainPageNumber() != page->Index())
        editor.SetMainPageNumber(page->Index());
    editor.GoToAnchor(anchor);
}

void MainFormLinks::OpenAddress(const std::string& address) { OpenLinkAddress(address, LinkLauncher(), Messages()); }

// True lets the target be shown. With nothing modified, in browse mode or with a temporary frame
// set, it is true without a question. Answering anything but yes also goes on, while yes stores
// the page and returns false, so the target is not shown this time.
bool MainFormLinks::MayShowTarget()
{
    TInsiemeCornici& editor = m_form.Editor();
    if (!editor.Modified() || editor.BrowseMode() || editor.IsShowingTmpFrameSet())
        return true;
    if (Messages().AskYesNo(kSavePageQuestion) != kIdYes)
        return true;
    // Storing the page is all the answer asks for.
    const int shown = editor.MainPageNumber();
    // Leaving the page is what stores it, so the editor goes to -1 and then back to the same
    // number. EditorPageChanged records nothing for a negative page.
    editor.SetMainPageNumber(-1);
    editor.SetMainPageNumber(shown);
    return false;
}

// Works only for a click whose page view lies inside the main editor. Links coming through
// FollowLink carry no page view and are ignored here.
void MainFormLinks::ShowInClickedFrame(TXBKoggetto* target, const SpecialLinkFacts& facts, const LinkClick& /*click*/)
{
    if (m_source.pageView && m_form.Editor().isAncestorOf(m_source.pageView))
        m_form.Editor().ShowInPageFrame(m_source.pageView, target, facts.anchor, facts.nested);
}

void MainFormLinks::ShowInNamedWindow(TXBKoggetto* target, const SpecialLinkFacts& facts)
{
    m_windows->ShowInNamedWindow(facts.windowName, target, facts.anchor, facts.nested);
}

void MainFormLinks::ShowInSeparateWindow(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts)
{
    m_windows->ShowInSeparateWindow(target, link, facts.windowName, facts.anchor, facts.nested);
}

void MainFormLinks::ShowInNewWindow(TXBKoggetto* target, const SpecialLinkFacts& facts)
{
    m_windows->ShowInNewWindow(target, facts.anchor, facts.nested);
}

void MainFormLinks::ShowInPopup(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts,
                                const LinkClick& click)
{
    // The page view may be a pop-up's, whose links come here.
    if (!click.page)
        return;
    // The pop-up is looked up under one fixed name, so following another such link finds the same
    // window again. The link's own window name is used only for the window data.
    TFseparato* w = m_windows->FindOrCreateWindow(std::string(kPopupWindowName));
    const auto record = WindowRecordOf(link);
    // A link without a window record passes null here.
    w->ApplyWindowData(record ? &*record : nullptr, facts.windowName);
    w->PlaceNearObject(QCursor::pos());
    w->ShowLinkTarget(nullptr, target, facts.anchor, SeparateKind::Popup, facts.nested);
}

void MainFormLinks::GoToAnchor(std::int32_t anchor, const LinkClick& /*click*/) { m_form.Editor().GoToAnchor(anchor); }

void MainFormLinks::CloseOwnWindow()
{
    // Through the close query, after the link's own work is done.
    QMetaObject::invokeMethod(&m_form, &QWidget::close, Qt::QueuedConnection);
}

void MainFormLinks::CloseNamedWindow(const std::string& name) { m_windows->CloseNamedWindow(name); }

// The index belongs to the main document, so a click on a page of another set is ignored, as is a
// negative index.
void MainFormLinks::ShowGroupPage(std::int32_t index, const LinkClick& click)
{
    if (!click.page || click.page->Set() != &m_form.mainXBKset() || index < 0)
        return;
    if (m_form.Editor().MainPageNumber() != index)
        m_form.Editor().SetMainPageNumber(index);
}

void MainFormLinks::ImportLinkedFile(TXBKoggetto* link) { m_form.ImportLinkedFile(link); }

// --- documents and programs named by links

void MainFormLinks::OpenQuilLink(const std::string& address)
{
    // The steps run in order: resolve the address, load the document if it is another one, then
    // show the page. GoToHistoryItem uses this path too, with the entries made by historyEntry.
    TInsiemeCornici& editor = m_form.Editor();
    // This has to come before ParseDocLink, whose cdPath callback reads the same setting: a folder
    // that is gone would otherwise still be found there.
    if (findNoCase1252(address, kCdDrive) != std::string::npos)
        dropMissingCdFolder();
    RegistryCdPathSetting setting;
    const CdPathProvider cdPath = [&](std::string_view part) { return GetCdPath(part, true, setting, pickFolder); };
    DocLinkTarget target;
    if (!ParseDocLink(address, openDocumentFile(), cdPath, target))
        return;
    // An address without a file part stays in the open document.
    const bool same = target.sameDocument || target.file.empty();
    const bool exists = fileExistsMainFormLinks(fs::path(target.file));
    if (!same) {
        // The existence test matters only for another document. The open one may have no file yet,
        // and its pages can still be reached.
        if (!exists || fs::path(target.file).filename() == kUntitled)
            return;
        // Unsaved changes count in preview too: the user switched mode, not mind.
        if (!m_form.viewerMode() && (m_form.mainXBKset().Modified() || m_form.Editor().Modified())) {
            // Cancel keeps everything as it is, no loads the other document without saving, and
            // yes saves first and goes on only if the save succeeded.
            const int answer = Messages().AskYesNoCancel(kLoadOtherQuestion);
            if (answer == kIdCancel)
                return;
            if (answer == kIdYes) {
                m_form.FileSave();
                if (!m_form.saveSucceeded())
                    return; // the edits stay, the other book is not loaded
            }
        }
        m_form.LoadDocument(fs::path(target.file), false);
    }
    CommandRunner::BusyScope busy(m_form.commands());
    // A page of 0 or more is shown and -2 means the cover page. Any other negative number, such as
    // -1, leaves the page that is showing.
    if (target.page >= 0) {
        if (editor.MainPageNumber() != target.page)
            editor.SetMainPageNumber(target.page);
    } else if (target.page == -2) {
        if (editor.MainPageNumber() != m_form.mainXBKset().GetCoverPage())
            editor.GoCoverPage();
    }
}

// Gathers what the shared RunProgramLink needs from this window: launcher, messages, the
// document's folder, temporary names and the CD folder.
void MainFormLinks::RunProgramLink(const std::string& address, TXBKoggetto* link)
{
    TXBKset& doc = m_form.mainXBKset();
    fs::path folder = doc.XBKFileName().parent_path();
    // A document without a name of its own has no parent folder, so the folder of the form's
    // current file is used.
    if (folder.empty())
        folder = m_form.currentFile().parent_path();
    RegistryCdPathSetting setting;
    // The callbacks hold references to the local setting and to the document, so services must not
    // be kept beyond this call. Temporary names arrive as UTF-8 and are converted to code page
    // 1252 for the document.
    ProgramLinkServices services{
        LinkLauncher(),
        Messages(),
        folder,
        [&doc](std::string_view name) { return doc.TempFileName(utf8ToCp1252(name)); },
        [&](std::string_view part) {
            // The stored folder is checked here, at the moment a CD path is asked for, so a link
            // that needs none leaves the setting untouched.
            dropMissingCdFolder();
            return GetCdPath(part, true, setting, pickFolder);
        },
    };
    kq::RunProgramLink(address, link, services);
}

void MainFormLinks::OpenFileLink(TXBKoggetto* link)
{
    if (!link || link->IsFree())
        return;
    // The TFFiles object lives for this call alone and is destroyed when FollowLink returns.
    auto files = std::make_unique<TFFiles>(m_form.dialogServices(), LinkLauncher(), &m_form);
    files->FileObject = link;
    files->OnAdvanced = [this](QWidget*) { m_form.ShowExtensionOptions(false); };
    files->FollowLink();
}

// --- history

fs::path MainFormLinks::openDocumentFile() const
{
    // The document's own name is set first while a file loads.
    const fs::path& file = m_form.mainXBKset().XBKFileName();
    return file.empty() ? m_form.currentFile() : file;
}

// Joins file and page with a bar, so page 4 gives an entry ending in "|4". OpenQuilLink has to be
// able to read this text back, so the two must change together.
std::string MainFormLinks::historyEntry() const
{
    return "quil://" + openDocumentFile().string() + "|" + std::to_string(m_form.Editor().MainPageNumber());
}

// Adds the page now shown to the history. The search windows are reset on each page change while
// the window is open, even when nothing is recorded.
void MainFormLinks::EditorPageChanged()
{
    if (!m_form.m_closed)
        m_form.ResetSearchWindows(false);
    if (!m_historyCombo || m_form.m_closed)
        return;
    FlagScope suppress(m_suppress, true);
    TInsiemeCornici& editor = m_form.Editor();
    if (editor.MainPageNumber() < 0)
        return;
    const QString entry = QString::fromStdString(historyEntry());
    // Nothing is added while GoToHistoryItem is moving through the list, for a temporary frame
    // set, or when the combo already shows this entry.
    if (!m_recording || editor.IsShowingTmpFrameSet() || entry == m_historyCombo->currentText())
        return;
    // The entry goes right after the current one and later entries stay. With A, B, C and B
    // current at index 1, a new D goes to index 2 and the list becomes A, B, D, C. An empty combo
    // has index -1, so its first entry goes to 0.
    const int at = m_historyCombo->currentIndex() + 1;
    m_historyCombo->insertItem(at, entry);
    m_form.AddVisitedPage(editor.MainPageNumber());
    // Makes the new entry current and sets the back and forward state. The page is already
    // showing, so OpenQuilLink has no page to change.
    GoToHistoryItem(at);
}

// Opens an entry and makes it current. An index outside the list is ignored, and the back and
// forward commands rely on this at both ends.
void MainFormLinks::GoToHistoryItem(int index)
{
    if (!m_historyCombo || index < 0 || index >= m_historyCombo->count())
        return;
    CommandRunner::BusyScope busy(m_form.commands());
    {
        // With recording off, the page changes made by OpenQuilLink do not add the visited entry
        // to the list a second time.
        FlagScope recording(m_recording, false);
        // The combo holds Unicode text, while OpenQuilLink searches its address as code page 1252,
        // hence the conversion.
        OpenQuilLink(utf8ToCp1252(m_historyCombo->itemText(index).toStdString()));
        FlagScope suppress(m_suppress, true);
        m_historyCombo->setCurrentIndex(index);
    }
    // With three entries, index 0 allows only forward, index 1 both ways and index 2 only back.
    setBackForward(index > 0, index < m_historyCombo->count() - 1);
}

void MainFormLinks::setBackForward(bool back, bool forward)
{
    // The state is kept in members as well, so that CanGoBack and CanGoForward do not depend on
    // the actions existing.
    m_canBack = back;
    m_canForward = forward;
    // The buttons and menu items, once the menus have made them.
    for (const char* name : {"BPrecedente", "Indietro1"})
        if (QAction* a = m_form.action(name))
            a->setEnabled(back);
    for (const char* name : {"Bseguente", "Avanti1"})
        if (QAction* a = m_form.action(name))
            a->setEnabled(forward);
}

} // namespace kq::writer

namespace kq::writer {

// --- the window's own names for these steps

void TMainForm::setupLinks()
{
    // Made before the signals are connected, because the handlers below use m_links. The editor
    // and the document must exist by now.
    m_links = std::make_unique<MainFormLinks>(*this);
    // The window follows page links itself, so it can keep its history.
    m_editor->SetAutoJump(false);
    connect(m_editor, &TXBKCustomFrameSet::OnDoLink, this,
            [this](QObject* source, TXBKoggetto* obj) { EditorDoLink(source, obj); });
    connect(m_editor, &TXBKCustomFrameSet::OnPageChanged, this, [this] { m_links->EditorPageChanged(); });
    connect(m_editor, &TXBKCustomFrameSet::OnImageFromClip, this,
            [this](QObject* sender, TXBKoggetto** object) { EditorImageFromClip(sender, object); });
    connect(m_editor, &TXBKCustomFrameSet::OnEditStart, this, [this](QObject* control) { EditorEditStart(control); });
    // OnEditStop stays unconnected: the window's EditorEditStop has nothing to do.
    auto services = std::make_shared<DocumentServices>(m_document->Services());
    // Services is a copy of the document's own set with just openAddress replaced, so the other
    // services stay as they were.
    services->openAddress = [this](std::string_view address) {
        OpenLinkAddress(address, m_links->LinkLauncher(), m_services->Messages());
    };
    m_document->SetServices(std::move(services));
    // The secondary windows are told before the document starts anew, while its objects are still
    // there.
    m_document->SetOnBeforeNew([this](TXBKset&) { m_links->Windows().MainDocumentBeforeNew(); });
    m_document->SetOnAfterNew([this](TXBKset&) { mainXBKsetAfterNew(); });
}

// Like the other forwarding methods below, this uses m_links without a test, so setupLinks must
// have run first.
void TMainForm::EditorDoLink(QObject* source, TXBKoggetto* obj) { m_links->EditorDoLink(source, obj); }

// True means the file is the open document already, by either the form's current name or the
// document's own. False means it had to be loaded, and objects the caller held from before may no
// longer fit.
bool TMainForm::OpenIfOtherDocument(const fs::path& file)
{
    CommandRunner::BusyScope busy(m_commands);
    if (sameDocumentFile(m_currentFile, file) || sameDocumentFile(m_document->XBKFileName(), file))
        return true;
    // The question has to come before LoadDocument, which replaces the document holding the
    // changes.
    AskSaveChanges();
    LoadDocument(file, false);
    return false;
}

void TMainForm::OpenQuilLink(const std::string& address) { m_links->OpenQuilLink(address); }
void TMainForm::RunProgramLink(const std::string& address, TXBKoggetto* link) { m_links->RunProgramLink(address, link); }
void TMainForm::OpenFileLink(TXBKoggetto* link) { m_links->OpenFileLink(link); }
void TMainForm::GoToHistoryItem(int index) { m_links->GoToHistoryItem(index); }
bool TMainForm::CanGoBack() const { return m_links->CanGoBack(); }
bool TMainForm::CanGoForward() const { return m_links->CanGoForward(); }

void TMainForm::BPrecedenteClick()
{
    if (m_editor->SlideJumpPending || !m_links->HistoryCombo())
        return;
    // On the first entry this asks for index -1, which GoToHistoryItem ignores.
    m_commands.run([this] { GoToHistoryItem(m_links->HistoryCombo()->currentIndex() - 1); });
}

void TMainForm::BseguenteClick()
{
    if (m_editor->SlideJumpPending || !m_links->HistoryCombo())
        return;
    // On the last entry this asks for an index equal to the count, which is ignored in the same
    // way.
    m_commands.run([this] { GoToHistoryItem(m_links->HistoryCombo()->currentIndex() + 1); });
}

void TMainForm::ShowInNamedWindow(const std::string& name, TXBKoggetto* target, std::int32_t anchor, int nested)
{
    CommandRunner::BusyScope busy(m_commands);
    m_links->Windows().ShowInNamedWindow(name, target, anchor, nested);
}

void TMainForm::CloseNamedWindow(const std::string& name) { m_links->Windows().CloseNamedWindow(name); }
TFseparato* TMainForm::FindOrCreateWindow(const std::string& name) { return m_links->Windows().FindOrCreateWindow(name); }
SecondaryWindows& TMainForm::secondaryWindows() { return m_links->Windows(); }

} // namespace kq::writer
