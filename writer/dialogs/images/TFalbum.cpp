/*
 * Runs a modal album over one document: each tab lists one kind of object, and the buttons act on
 * what is selected there. Every change goes to the document or through the AlbumHost callbacks, is
 * reported with Changed, and is followed by a refresh of the list or the previews. Editing in
 * another program is the one flow that outlives a click: EditClick writes a copy and starts the
 * program, Apply puts the copy back on request or when the program ends, and m_edit holds the
 * state between them. OK is refused while such an edit is pending.
 */
#include "writer/dialogs/images/TFalbum.h"

#include "components/qt/CommandIcons.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/CustomObjectsUsing.h"
#include "model/XBKpicture.h"
#include "model/qt/ListViewFindText.h"
#include "model/qt/TXBKListView.h"
#include "platform/qt/PictureImage.h"
#include "writer/dialogs/base/HiddenPageScope.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/images/EditedPicture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>

#include <filesystem>

namespace kq {

namespace {

constexpr const char* kTFalbumTable = "*_*falbum_caption\r\n Album immagini e files\r\n";

// Each entry is a label, a bar, then patterns that each end in a semicolon. Adding a file and
// replacing one both offer this same list.
constexpr const char* kFileFilter = "Tutti i files (*.*)|*.*;|"
                                    "Files audio|*.wav;*.mid;*.au;|"
                                    "Files video|*.mov;*.avi;*.dat;*.mpg;*.mpeg;|"
                                    "Files compressi|*.zip;*.arj;*.lzh;*.tgz;*.rar;|"
                                    "Applet java (*.class)|*.class;|"
                                    "Files di testo|*.txt;*.doc;*.rtf;";

// A placeholder the author overwrites at once in the list.
constexpr const char* kNewLinkAddress = "http://";

// One tab of the album: the kind of object it lists and which of the Add, Replace and Edit buttons
// it shows.
struct TabRow {
    const char* caption;
    std::uint8_t kind;
    bool add, replace, edit;
    const char* icons; // the theme's pictures for the tab; "" for none
};

// The order is the tab order, and Kind and TabChanged index this table with the current tab, so a
// row's place is also the number SetTab takes. For example, tab 3 lists testoHtml objects with Add
// and Edit visible and Replace hidden.
constexpr TabRow kTFalbumTabs[] = {
    {"Immagini", immagine, true, true, true, "image-x-generic"},
    {"Files", genLink, true, true, true, "package-x-generic"},
    {"Prototipi", custom, false, false, false, "text-x-generic-template"},
    {"Pagine", testoHtml, true, false, true, "text-x-generic"},
    {"Collegamenti esterni", internetLink, true, false, false, "text-html"},
    {"Alt", immagineNew, false, false, false, ""},
};

// An empty path is skipped, so callers can pass m_edit.file without checking whether an edit ever
// took place. The error_code overload keeps a missing or locked file from throwing, which matters
// because the destructor calls this too.
void removeFile(const std::string& path)
{
    std::error_code ec;
    if (!path.empty())
        std::filesystem::remove(std::filesystem::path(path), ec);
}

} // namespace

// Builds the widgets first and connects the signals afterwards. The order counts: adding the first
// tab already makes the tab bar emit currentChanged, and TabChanged uses the list, the buttons and
// both preview areas.
TFalbum::TFalbum(TXBKset& document, AlbumHost host, Launcher& launcher, DialogServices& services, QWidget* parent)
    : DialogBase("TFalbum", services, parent), m_document(document), m_host(std::move(host)), m_launcher(launcher)
{
    // Other host callbacks may stay empty and are tested before the album calls them. This one
    // gets a default here, so ReplaceClick and Apply call it without a test.
    if (!m_host.replaceContent)
        m_host.replaceContent = [](TXBKoggetto& target, NewPictureObject other) {
            return ReplacePictureContent(target, std::move(other));
        };
    TabControl1 = named(new QTabBar, "TabControl1");
    for (const TabRow& row : kTFalbumTabs) {
        const QString caption = QString::fromUtf8(row.caption);
        if (*row.icons)
            TabControl1->addTab(ThemedIcon(row.icons, caption), caption);
        else
            TabControl1->addTab(caption);
    }
    XBKListViewImg = named(new TXBKListView, "XBKListViewImg");
    XBKListViewImg->SetLinkedXBKset(&m_document);
    XBKListViewImg->SetViewStyle(ListViewStyle::SmallIcon);
    XBKListViewImg->setMinimumWidth(100);
    Edit1 = named(new QLineEdit, "Edit1");
    BCerca = named(new QPushButton(QStringLiteral("Cerca")), "BCerca");
    Bcanc = named(new QPushButton(QStringLiteral("Cancella")), "Bcanc");
    Bcanc->setToolTip(QStringLiteral("Cancella selezione"));
    BAggiungi = named(new QPushButton(QStringLiteral("&Aggiungi...")), "BAggiungi");
    BSostituisci = named(new QPushButton(QStringLiteral("&Sostituisci con...")), "BSostituisci");
    BEdita = named(new QPushButton(QStringLiteral("&Edita...")), "BEdita");
    Bapplica = named(new QPushButton(QStringLiteral("A&pplica")), "Bapplica");
    BOk = named(new QPushButton(QStringLiteral("&Ok")), "BOk");
    BAnnulla = named(new QPushButton(QStringLiteral("&Chiudi")), "BAnnulla");
    LabelE = named(new QLabel, "LabelE");

    DisplayImg = named(new QLabel, "DisplayImg");
    DisplayImg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1 = named(new QScrollArea, "ScrollBox1");
    ScrollBox1->setWidget(DisplayImg);
    ScrollBox1->setWidgetResizable(true);
    PanelPreview = named(new QWidget, "PanelPreview");
    cbpreview = named(new QCheckBox(QStringLiteral("anteprima")), "cbpreview");
    Preview = named(new TInsiemeCornici(PanelPreview), "Preview");
    Preview->SetReadOnly(true);
    Preview->SetLinkedXBKset(&m_document);
    auto* previewLayout = new QVBoxLayout(PanelPreview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(cbpreview);
    previewLayout->addWidget(Preview, 1);

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* search = new QHBoxLayout;
    search->addWidget(named(new QLabel(QStringLiteral("Cerca:")), "Label1"));
    search->addWidget(Edit1, 1);
    search->addWidget(BCerca);
    leftLayout->addLayout(search);
    leftLayout->addWidget(XBKListViewImg, 1);
    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(ScrollBox1, 1);
    rightLayout->addWidget(PanelPreview, 1);
    auto* splitter = named(new QSplitter, "Splitter1");
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setChildrenCollapsible(false);

    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {BAggiungi, BSostituisci, BEdita, Bapplica, Bcanc})
        actions->addWidget(b);
    actions->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabelE, 1);
    bottom->addWidget(BOk);
    bottom->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabControl1);
    layout->addWidget(splitter, 1);
    layout->addLayout(actions);
    layout->addLayout(bottom);

    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    RegisterSearchEdit(Edit1, [this] { Search(); });
    RegisterCaptionEdit(XBKListViewImg);
    RegisterPreview([this] { Preview->update(); });

    connect(TabControl1, &QTabBar::currentChanged, this, [this] { Guarded([this] { TabChanged(); }); });
    ConnectGuarded(BCerca, &QPushButton::clicked, [this] { Search(); });
    ConnectGuarded(BAggiungi, &QPushButton::clicked, [this] { AddClick(); });
    ConnectGuarded(BSostituisci, &QPushButton::clicked, [this] { ReplaceClick(); });
    ConnectGuarded(BEdita, &QPushButton::clicked, [this] { EditClick(); });
    ConnectGuarded(Bapplica, &QPushButton::clicked, [this] { ApplyClick(); });
    ConnectGuarded(Bcanc, &QPushButton::clicked, [this] { DeleteClick(); });
    ConnectGuarded(cbpreview, &QCheckBox::clicked, [this] { RefreshPreviews(); });
    // Both signals are needed: when a model is reset, Qt's selection model drops its selection
    // without emitting selectionChanged, so the preview would otherwise go on showing an object
    // that is no longer selected.
    connect(&XBKListViewImg->Model(), &QAbstractItemModel::modelReset, this, [this] { RefreshPreviews(); });
    connect(XBKListViewImg->CurrentView().selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { RefreshPreviews(); });
    connect(XBKListViewImg, &TXBKListView::OnEditStart, this, [this] { EditStarted(); });
    connect(XBKListViewImg, &TXBKListView::OnEditStop, this, [this] { EditStopped(); });
    // The handler answers false and deletes through DeleteClick instead, so the key and the button
    // take the same path through the host.
    XBKListViewImg->SetOnDel([this](TXBKListView&, const QModelIndex&, bool& del) {
        del = false;
        Guarded([this] { DeleteClick(); });
    });

    resize(620, 416);
    FormCreate(kTFalbumTable);
}

// Repeats the cleanup of FormClose for a dialog destroyed without being closed: waiting stops
// first, because the callback handed to the watcher uses this object.
TFalbum::~TFalbum()
{
    m_edit.StopWaiting();
    removeFile(m_edit.file);
}

// A number outside the bar is ignored and the current tab stays. Choosing the tab that is already
// current emits no signal, which is one reason FormShow calls TabChanged itself.
void TFalbum::SetTab(int tab)
{
    if (tab >= 0 && tab < TabControl1->count())
        TabControl1->setCurrentIndex(tab);
}

// Gives the kind listed by the current tab, not the kind of the selected object. With no current
// tab the index is -1 and the answer is immagine, the same row TabChanged falls back to.
std::uint8_t TFalbum::Kind() const
{
    const int tab = TabControl1->currentIndex();
    return tab >= 0 && tab < int(std::size(kTFalbumTabs)) ? kTFalbumTabs[tab].kind : std::uint8_t(immagine);
}

// Prepares each showing: the edit state is reset, then the list is filled for the current tab, and
// only then is SelectObject looked up, since its row must exist before it can be selected.
void TFalbum::FormShow()
{
    Bapplica->setEnabled(false);
    m_edit.Reset();
    TabChanged();
    if (m_host.closeExploration)
        m_host.closeExploration();
    if (SelectObject)
        XBKListViewImg->SelectByRef(SelectObject->GetRef());
    RefreshPreviews();
}

// Fits the dialog to the current row of kTFalbumTabs: the list gets the row's kind before it is
// reloaded, and the buttons follow the row's flags.
void TFalbum::TabChanged()
{
    const TabRow& row = kTFalbumTabs[std::max(0, TabControl1->currentIndex())];
    XBKListViewImg->SetObjects(TOggettiHel(row.kind));
    BAggiungi->setVisible(row.add);
    BSostituisci->setVisible(row.replace);
    BEdita->setVisible(row.edit);
    // Only pictures and files are edited in another program.
    Bapplica->setVisible(row.replace);
    // The two preview areas exclude each other: pages are drawn by Preview, everything else uses
    // the image area.
    PanelPreview->setVisible(row.kind == testoHtml);
    ScrollBox1->setVisible(row.kind != testoHtml);
    XBKListViewImg->Reload();
    RefreshPreviews();
}

// Brings both previews in line with the selection. It changes nothing in the document, so it can
// be called after any step, even when nothing is selected.
void TFalbum::RefreshPreviews()
{
    TXBKoggetto* object = XBKListViewImg->SelectedObject();
    if (!object) {
        DisplayImg->clear();
    } else if (object->Kind() == immagine || object->Kind() == immagineNew) {
        const auto picture = object->GetPicture();
        if (picture && !picture->Empty())
            DisplayImg->setPixmap(QPixmap::fromImage(PictureImage(picture->Graphic())));
        else
            DisplayImg->clear();
    }
    // A page is drawn only on the pages tab, with the box ticked and a page selected. In every
    // other case -1 takes the last page out of Preview, so it does not keep one that was
    // deselected.
    if (Kind() == testoHtml && cbpreview->isChecked() && object && object->Kind() == testoHtml)
        Preview->SetMainPageNumber(object->Index());
    else
        Preview->SetMainPageNumber(-1);
}

void TFalbum::Search()
{
    ListViewFindText(*XBKListViewImg, Edit1->text());
    RefreshPreviews();
}

void TFalbum::Changed()
{
    if (m_host.setModified)
        m_host.setModified();
}

// Shows a new object in the list. The reload comes first because the row does not exist before it,
// and the selection comes before the caption editor, which opens on the selected item. With a null
// object the list is still reloaded, but nothing is selected.
void TFalbum::SelectAndEdit(TXBKoggetto* object, bool editCaption)
{
    XBKListViewImg->Reload();
    if (!object)
        return;
    XBKListViewImg->SelectByRef(object->GetRef());
    RefreshPreviews();
    if (editCaption)
        XBKListViewImg->EditCaption(XBKListViewImg->SelectedItem());
}

// Adds an object of the current tab's kind. Pages and links open for renaming at once, while files
// and pictures are only selected. Cancelling a chooser returns before Changed, so the document is
// not marked as modified.
void TFalbum::AddClick()
{
    switch (Kind()) {
    case testoHtml: {
        // What is in the editor is flushed before the new page can take its place, and again after
        // newPage has succeeded.
        if (m_host.flushCurrentPage)
            m_host.flushCurrentPage();
        if (!m_host.newPage || !m_host.newPage())
            return;
        Preview->SetMainPageNumber(-1);
        if (m_host.flushCurrentPage)
            m_host.flushCurrentPage();
        if (m_host.hideCaret)
            m_host.hideCaret();
        // newPage only reports success, so the new page is found as the one the editor shows now.
        // This must be read after newPage, and it relies on the host having moved to that page.
        const int shown = m_host.shownPage ? m_host.shownPage() : -1;
        Changed();
        SelectAndEdit(m_document.GetObject(testoHtml, shown), true);
        break;
    }
    case internetLink: {
        TXBKoggetto* link = TXBKoggetto::Register(m_document.NewInternetLink(kNewLinkAddress));
        Changed();
        SelectAndEdit(link, true);
        break;
    }
    case genLink: {
        const auto file = Services().ChooseOpenFile(this, QString(), QString::fromLatin1(kFileFilter), {});
        if (!file)
            return;
        TXBKoggetto* added = m_document.AddFileObject(file->string());
        Changed();
        SelectAndEdit(added, false);
        break;
    }
    case immagine: {
        if (!m_host.chooseImage)
            return;
        NewPictureObject chosen = m_host.chooseImage();
        if (!chosen)
            return;
        TXBKoggetto* picture = chosen.Register();
        Changed();
        SelectAndEdit(picture, false);
        break;
    }
    default:
        break;
    }
}

// Replaces the content of exactly one selected object, which stays the same object in the
// document. Only files and pictures can be replaced; any other kind returns before the relayout
// and the modified mark.
void TFalbum::ReplaceClick()
{
    std::vector<TXBKoggetto*> selected;
    XBKListViewImg->GetSelectedObjects(selected);
    if (selected.empty()) {
        Services().Messages().ShowInfo("Seleziona oggetto da sostituire");
        return;
    }
    if (selected.size() > 1) {
        Services().Messages().ShowInfo("Seleziona un solo oggetto");
        return;
    }
    TXBKoggetto& target = *selected.front();
    if (target.Kind() == genLink) {
        std::vector<TXBKoggetto*> users;
        CustomObjectsUsing(m_document, target, users);
        if (!users.empty() &&
            Services().Messages().AskYesNo(
                "Risulta usato da almeno un oggetto personalizzato. Vuoi sostituire comunque?") != kIdYes)
            return;
        const auto file = Services().ChooseOpenFile(this, QString(), QString::fromLatin1(kFileFilter), {});
        if (!file)
            return;
        // Passing the target puts the file into the existing object, where AddClick, which passes
        // none, gets a new one. The row is then selected again because the list was reloaded.
        m_document.AddFileObject(file->string(), &target);
        XBKListViewImg->Reload();
        XBKListViewImg->SelectByRef(target.GetRef());
    } else if (target.Kind() == immagine) {
        if (!m_host.chooseImage)
            return;
        NewPictureObject chosen = m_host.chooseImage();
        // The empty choice is tested before it is moved from. A refused replacement also ends
        // here, with no relayout and no modified mark.
        if (!chosen || !m_host.replaceContent(target, std::move(chosen)))
            return;
        RefreshPreviews();
    } else {
        return;
    }
    if (m_host.relayout)
        m_host.relayout();
    Changed();
}

// Locks the dialog while an external edit runs. The Close button and the list are left out, so the
// user can still abandon the edit or move the selection.
void TFalbum::EnableControls(bool enable)
{
    TabControl1->setEnabled(enable);
    BOk->setEnabled(enable);
    BEdita->setEnabled(enable);
    BSostituisci->setEnabled(enable);
    BAggiungi->setEnabled(enable);
    Bcanc->setEnabled(enable);
    // Apply does not come back with the others: it has a use only while a program runs, and
    // EditClick enables it once the program has started.
    if (enable)
        Bapplica->setEnabled(false);
}

// On the pages tab, editing means showing the page in the editor and closing the album. For other
// kinds the object is copied to a file, and its associated program is started and watched.
void TFalbum::EditClick()
{
    TXBKoggetto* object = XBKListViewImg->SelectedObject();
    if (Kind() == testoHtml) {
        if (!object)
            return;
        if (m_host.showPage)
            m_host.showPage(object->Index());
        done(kResultOk);
        return;
    }
    if (!object) {
        Services().Messages().ShowInfo("Seleziona oggetto da editare");
        return;
    }
    EnableControls(false);
    m_edit.cancelled = false;
    // The controls are already locked here, so a failed copy must unlock them before the error
    // travels on, or the dialog would stay disabled.
    try {
        // A file of an earlier edit whose program still runs stays its own.
        m_edit.StopWaiting();
        removeFile(m_edit.file);
        m_edit.file = CopyForEditing(m_document, *object);
    } catch (...) {
        EnableControls(true);
        throw;
    }
    // The object is remembered by reference number, not by pointer or selection: the selection may
    // move while the program runs, and Apply can look the number up again and find that the object
    // is gone.
    m_editRef = object->GetRef();
    m_edit.watcher = RunAssociatedAndWait(
        m_launcher, QString::fromStdString(m_edit.file), m_edit.process, this, [this] { ProgramEnded(); },
        [this] { return AskProgramForFile(Services(), this); });
    if (m_edit.watcher) {
        m_edit.idle = false;
        LabelE->setText(QString::fromUtf8(kEditRunning));
        Bapplica->setEnabled(true);
        return;
    }
    // No watcher means no program was started. The copy is deleted, its name cleared and the
    // controls unlocked; idle was never set to false, so OK keeps working.
    m_edit.cancelled = true;
    LabelE->clear();
    removeFile(m_edit.file);
    m_edit.file.clear();
    Services().Messages().ShowInfo(kCannotStartEditor);
    EnableControls(true);
}

void TFalbum::ApplyClick() { Apply(false); }

// Called when the watched program ends. After a cancelled edit it only unlocks the dialog;
// otherwise the file is taken over once more, even if Apply was pressed earlier, so later saves
// are not lost.
void TFalbum::ProgramEnded()
{
    m_edit.Ended();
    if (m_edit.cancelled) {
        m_edit.idle = true;
        EnableControls(true);
        return;
    }
    Apply(true);
}

// Puts the edited copy back into the object it came from. With false the program may still be
// running and the copy is kept; with true the copy is deleted afterwards. The cleanup at the end
// runs in both cases, also after an error.
void TFalbum::Apply(bool programEnded)
{
    TXBKoggetto* object = m_document.ObjectByRef(m_editRef);
    const std::string edited = m_edit.file;
    if (object && !edited.empty()) {
        try {
            if (object->Kind() == genLink) {
                // The shown page is hidden while the file object is rewritten and comes back when
                // the scope ends, also when the missing-file error below is thrown.
                HiddenPageScope hidden(m_host.shownPage ? m_host.shownPage() : -1, m_host.showPage);
                std::error_code ec;
                if (!std::filesystem::is_regular_file(edited, ec))
                    throw EditedFileError(edited);
                m_document.AddFileObject(edited, object);
            } else {
                NewPictureObject picture = ReadEditedPicture(m_document, edited);
                m_host.replaceContent(*object, std::move(picture));
                if (m_host.relayout)
                    m_host.relayout();
            }
            Changed();
        } catch (const std::exception& error) {
            // The error is shown and goes no further, so the controls are still unlocked below.
            // Changed is skipped, as it stands after the steps that can throw.
            Services().Messages().ShowError(error.what());
        }
    }
    // The copy stays while the program may still write it.
    if (programEnded) {
        removeFile(m_edit.file);
        m_edit.file.clear();
    }
    LabelE->clear();
    RefreshPreviews();
    m_edit.idle = true;
    m_edit.cancelled = false;
    EnableControls(true);
}

// The host does the deleting. The list is reloaded right after, before the previews read the
// selection, so they do not work from rows of deleted objects.
void TFalbum::DeleteClick()
{
    std::vector<TXBKoggetto*> selected;
    XBKListViewImg->GetSelectedObjects(selected);
    if (selected.empty() || !m_host.deleteObjects)
        return;
    m_host.deleteObjects(selected);
    Changed();
    XBKListViewImg->Reload();
    RefreshPreviews();
}

// Hides the editor's page during a rename that can affect it: that of the shown page itself, or of
// any external link. With page 3 shown, renaming page 3 stores 3 and shows -1; renaming page 5
// leaves the editor alone.
void TFalbum::EditStarted()
{
    TXBKoggetto* object = XBKListViewImg->SelectedObject();
    const int shown = m_host.shownPage ? m_host.shownPage() : -1;
    m_pageBeforeRename = -1;
    const bool shownPageRenamed = Kind() == testoHtml && object && object->Index() == shown;
    if (shownPageRenamed || Kind() == internetLink) {
        m_pageBeforeRename = shown;
        if (m_host.showPage)
            m_host.showPage(-1);
    }
}

void TFalbum::EditStopped()
{
    // A stored -1 means that nothing was hidden, so there is no page to bring back.
    if (m_pageBeforeRename >= 0 && m_host.showPage)
        m_host.showPage(m_pageBeforeRename);
    m_pageBeforeRename = -1;
    // Every rename changes the document, whatever the kind.
    Changed();
    RefreshPreviews();
}

// OK is refused until the edit has been applied or has ended, so a pending result is not dropped
// by closing.
bool TFalbum::OkChecks() { return m_edit.idle; }

// Closing by any way other than OK gives up a running edit. The controls are unlocked first, so a
// later showing of the same dialog does not start locked.
void TFalbum::done(int result)
{
    if (result != kResultOk && !m_edit.idle) {
        m_edit.Abandon();
        LabelE->clear();
        EnableControls(true);
    }
    DialogBase::done(result);
}

void TFalbum::FormClose()
{
    // No end of a program may reach a closed album.
    m_edit.StopWaiting();
    removeFile(m_edit.file);
    m_edit.file.clear();
    m_edit.idle = true;
}

} // namespace kq
