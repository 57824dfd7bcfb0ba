// The link dialog's target tabs: a page of this e-book (its preview follows
// the editor's unsaved text), a page of another e-book, the address book
// and a packed file.
#include "writer/dialogs/links/TFCollega.h"

#include "components/qt/TOzFileComboBox.h"
#include "components/qt/TOzFileListView.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/SelectionStream.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocLinks.h"
#include "model/ObjectRecordEmbeddedKinds.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/qt/ListViewFindText.h"
#include "model/qt/TXBKListView.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/base/BrowserButtons.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/links/DocLinkAddress.h"
#include "platform/qt/BusyCursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace kq {

namespace fs = std::filesystem;

namespace {

// Indexed by the ids of the RGtipoIndIntern buttons, so the order must follow the captions in
// buildInternetTab. dropBareAddresses compares against the same strings.
constexpr std::array<const char*, 4> kAddressPrefixes = {"http://", "mailto:", "ftp://", "prog:"};
// Captions and masks take turns between the bars; buildZipTab splits them into six pairs and
// starts with the first.
constexpr const char* kZipFilter =
    "Tutti i files (*.*)|*.*;|Files audio|*.wav;*.mid;*.au;|Files video|*.mov;*.avi;*.dat;*.mpg;*.mpeg;|Files "
    "compressi|*.zip;*.arj;*.lzh;*.tgz;*.rar;|Applet java (*.class)|*.class;|Files di testo|*.txt;*.doc;*.rtf;";

QLabel* labelTFCollegaTargets(QWidget* parent, const char* text, const char* name = nullptr)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}

// The parent owns the preview. The caller links it to a document afterwards.
TInsiemeCornici* readOnlyPreviewTFCollegaTargets(QWidget* parent, const char* name)
{
    auto* preview = new TInsiemeCornici(parent);
    preview->setObjectName(QString::fromLatin1(name));
    preview->SetReadOnly(true);
    preview->SetAutoJump(true);
    return preview;
}

// The file browser's components take the names this form gives them.
void nameBrowser(FileBrowser& browser, const char* edit, const char* list)
{
    browser.EditFile->setObjectName(QString::fromLatin1(edit));
    browser.OzFileListView1->setObjectName(QString::fromLatin1(list));
}

// Accepts null, so link handlers can pass on whatever object they receive.
bool isAnchor(const TXBKoggetto* object)
{
    return object && object->Kind() == shortObj && object->State() == ShortObjectStates::Anchor;
}

// Compares canonical paths, with links and ".." resolved. canonicalFilePath is empty for a file
// that does not exist; without the test for that, two missing files would count as the same one.
// An unsaved book therefore matches nothing.
bool sameFile(const QString& a, const fs::path& b)
{
    const QString other = QFileInfo(QString::fromStdString(b.string())).canonicalFilePath();
    return !other.isEmpty() && QFileInfo(a).canonicalFilePath() == other;
}

} // namespace

// Builds the list of this book's pages with two previews side by side: the plain one, and
// PreviewTmp, which ShowPage fills from the editor's text.
void TFCollega::buildPageTab()
{
    Panel_LI = new QWidget(TSlinkInterno);
    Panel_LI->setObjectName(QStringLiteral("Panel_LI"));
    auto* layout = new QVBoxLayout(Panel_LI);
    layout->setContentsMargins(0, 0, 0, 0);
    LabelNuova = labelTFCollegaTargets(Panel_LI, "...pagina copiata da quella scelta nella lista seguente", "LabelNuova");
    LabelScelta = labelTFCollegaTargets(Panel_LI, "...pagina scelta nella lista seguente", "LabelScelta");
    // In the head row: the list and its preview keep their places in every mode.
    auto* head = new QHBoxLayout;
    LabelScelta->setWordWrap(false);
    head->addWidget(LabelScelta);
    head->addWidget(labelTFCollegaTargets(Panel_LI, "Pagine disponibili:"));
    LabelNum = labelTFCollegaTargets(Panel_LI, "", "LabelNum");
    head->addWidget(LabelNum);
    LabelAggiornata = labelTFCollegaTargets(Panel_LI, "Preview aggiornata da editor", "LabelAggiornata");
    LabelAggiornata->hide();
    head->addStretch();
    head->addWidget(LabelAggiornata);
    Pages = new PageBrowser(Panel_LI);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->SetDocument(m_host.document, m_host.editor);
    Pages->Edit1->setPlaceholderText(QStringLiteral("Cerca pagina per titolo:"));
    Pages->PreviewBar->setObjectName(QStringLiteral("Panel6"));
    // The editor-synchronised preview sits beside the plain one.
    PreviewTmp = readOnlyPreviewTFCollegaTargets(Pages, "PreviewTmp");
    PreviewTmp->SetLinkedXBKset(m_host.document);
    PreviewTmp->setAutoFillBackground(true);
    PreviewTmp->setBackgroundRole(QPalette::Button);
    // Hidden until ShowPage finds the chosen page open in the editor.
    PreviewTmp->hide();
    // Both previews share one splitter, which lets ShowPage hand the width of one to the other.
    if (auto* split = qobject_cast<QSplitter*>(Pages->Preview->parentWidget()))
        split->addWidget(PreviewTmp);
    layout->addWidget(LabelNuova);
    layout->addLayout(head);
    layout->addWidget(Pages, 1);
    (new QVBoxLayout(TSlinkInterno))->addWidget(Panel_LI);
    RegisterSearchEdit(Pages->Edit1, [this] { Pages->Search(); });
    RegisterCaptionEdit(Pages->XBKListViewPag);
    // A page picked by the user stops the timer preselect started before the page is shown.
    connect(Pages, &PageBrowser::PageChosen, this, [this](int n) {
        Guarded([this, n] {
            TimerAI->stop();
            ShowPage(n);
            UpdateOk();
        });
    });
    // Anchors are handled alike in both previews. A link to a page is passed on from PreviewTmp
    // alone, through the page list, so that list and preview change together; in mode 3, or
    // without a mode row, it is ignored.
    for (TInsiemeCornici* preview : {Pages->Preview, PreviewTmp}) {
        connect(preview, &TXBKCustomFrameSet::OnDoLink, this, [this, preview](QObject*, TXBKoggetto* object) {
            Guarded([this, preview, object] {
                if (isAnchor(object))
                    AnchorClicked(std::as_const(*object).Record().ShortObject().Value());
                else if (preview == PreviewTmp && object && object->Kind() == testoHtml && m_row && m_row->mode != 3)
                    Pages->ShowPage(object->Index());
            });
        });
    }
    // The page list has a report view and an icon view; a double click in either confirms the
    // dialog when OK is enabled.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(&Pages->XBKListViewPag->ReportView()),
                                    static_cast<QAbstractItemView*>(&Pages->XBKListViewPag->IconView())})
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { Guarded([this] { if (OkEnabled()) okClick(1); }); });
}

// Frees the page made by ShowPage. Without such a page it does nothing, so it may be called at any
// point.
void TFCollega::clearTemporaryPage()
{
    if (!m_tmpPage)
        return;
    // The preview lets go of the page before it goes back to its free state.
    PreviewTmp->Clear();
    m_tmpPage.reset();
}

// Shows page n in one of two ways. If an editor view holds it, its current text is copied to a
// temporary page in PreviewTmp; otherwise, or if that copy fails, the plain preview shows the page
// from the document.
void TFCollega::ShowPage(int n)
{
    m_shownPage = n;
    // Stays null unless an editor view with a box shows page n. If several do, the last one found
    // is used.
    TXBKpage* held = nullptr;
    // Only a dialog on show copies the editor's page: an event that comes
    // after the close (a key released) makes no page nobody frees.
    if (m_host.editor && isVisible())
        for (TXBKpage* view : m_host.editor->PageViews())
            if (view->ShownPage() && view->ShownPage()->Index() == n && view->Box())
                held = view;
    if (!held) {
        // PreviewTmp is hidden and its page freed before the plain preview comes back.
        PreviewTmp->hide();
        clearTemporaryPage();
        LabelAggiornata->hide();
        Pages->Preview->show();
        // The same page is not set twice, which spares a new layout.
        if (Pages->Preview->MainPageNumber() != n)
            Pages->Preview->SetMainPageNumber(n);
        return;
    }
    BusyCursor busy;
    LabelAggiornata->show();
    // The preview's page is the dialog's own: making it is no edit of the book.
    const bool modified = m_host.document->Modified();
    // The copy selects the whole source page, and the source may be the very box the user works
    // in. Its selection is saved here and put back on both the normal and the failing path.
    TXBKbox* active = m_host.editor->ActiveBox();
    std::string state;
    if (active)
        active->SaveSelectionState(state);
    try {
        TXBKbox& source = *held->Box();
        // The page of the previous preview goes before another is made, so at most one temporary
        // page exists.
        clearTemporaryPage();
        source.SelectAll();
        // Shown at its final size before the page is made: the page is laid
        // out once, with the copy. The plain preview's page goes: hidden in
        // the splitter it would be laid out again at no width at the next paint.
        auto* split = qobject_cast<QSplitter*>(PreviewTmp->parentWidget());
        // Read before the previews are hidden and shown, while the plain one still has its width.
        QList<int> sizes = split ? split->sizes() : QList<int>();
        Pages->Preview->hide();
        Pages->Preview->Clear();
        PreviewTmp->show();
        if (split) {
            // It takes the plain preview's width: the list's share of the
            // splitter would leave it none.
            const int plain = split->indexOf(Pages->Preview);
            const int tmp = split->indexOf(PreviewTmp);
            // indexOf gives -1 for a widget outside the splitter; the widths are then left alone.
            if (plain >= 0 && tmp >= 0 && plain < sizes.size() && tmp < sizes.size()) {
                // Moves the width across and leaves zero behind: with the list at 300, the plain
                // preview at 500 and PreviewTmp at 0, the sizes become 300, 0 and 500.
                sizes[tmp] += std::exchange(sizes[plain], 0);
                split->setSizes(sizes);
            }
            split->refresh();
        }
        // A viewer's scroll bars before the text comes: the page is laid out
        // once, not again when the bars change.
        PreviewTmp->SetReadOnly(true);
        // The member owns the page, so it lives until clearTemporaryPage and not just for this
        // call.
        m_tmpPage.emplace(TemporaryPage::EmptyPage(*m_host.document));
        PreviewTmp->SetMainPageNumber(m_tmpPage->Index());
        std::vector<std::uint8_t> background, text;
        source.SaveBackground(background);
        // The temporary page is made in the same document, so the same-document form is enough.
        source.SaveSelection(text, kSaveSameDocument);
        source.Deselect();
        // Asked for after the page number is set, because the paste needs the view and box of that
        // page.
        TXBKpage* view = PreviewTmp->MainPageView();
        TXBKtesto* page = m_tmpPage->Page();
        // The throw lands in the handler below, which goes back to the plain preview; the user
        // sees no error.
        if (!view || !view->Box() || !page)
            throw std::runtime_error("preview");
        // A source without text leaves the temporary page as EmptyPage made it.
        if (!text.empty()) {
            TXBKbox& box = *view->Box();
            // No undo step: the document's list would keep a step of a page
            // freed with the preview, and push out one of the user's.
            box.PasteStream(text, std::string(), false);
            // The background is loaded after the paste, straight into the temporary page.
            box.LoadBackground(background, *page);
            box.Deselect();
            // The preview starts at the top, wherever the paste left the view.
            view->SetVertPos(0);
        }
        if (active)
            active->RestoreSelectionState(state);
    } catch (...) {
        // The plain preview shows the page as saved.
        PreviewTmp->SetReadOnly(true);
        LabelAggiornata->hide();
        Pages->Preview->show();
        // Hidden and cleared in the same order as when no editor view holds the page.
        PreviewTmp->hide();
        clearTemporaryPage();
        // The plain preview was cleared above, so its page has to be set again even if the number
        // is the same.
        Pages->Preview->SetMainPageNumber(n);
        if (active)
            active->RestoreSelectionState(state);
    }
    // Reached on both paths, because the handler does not rethrow.
    m_host.document->SetModified(modified);
}

// Builds the tab for another e-book: files with their pages below on the left, the link address
// and the preview on the right. Clicks, searches, preview buttons and page links all meet in
// updateAI, which keeps the list, the preview and the address on one page.
void TFCollega::buildOtherTab()
{
    Panel_AI = new QWidget(TSaltroIpertesto);
    Panel_AI->setObjectName(QStringLiteral("Panel_AI"));
    auto* layout = new QVBoxLayout(Panel_AI);
    layout->setContentsMargins(0, 0, 0, 0);
    LabelNuovaI = labelTFCollegaTargets(Panel_AI, "...pagina copiata da quella scelta nella lista seguente", "LabelNuovaI");
    layout->addWidget(LabelNuovaI);
    layout->addWidget(labelTFCollegaTargets(Panel_AI, "...ipertesto e pagina scelti nella lista seguente"));
    FilesAI = new FileBrowser(m_host.document ? m_host.document->SharedServices() : nullptr, Panel_AI);
    FilesAI->setObjectName(QStringLiteral("FilesAI"));
    nameBrowser(*FilesAI, "EditFileAI", "FileListAI");
    FilesAI->OzFileComboBox1->setObjectName(QStringLiteral("OzFileComboBoxAI"));
    FilesAI->XBKListViewFile->setObjectName(QStringLiteral("XBKListViewAI"));
    FilesAI->OzFileListView1->SetMask(QStringLiteral("*.xbk;"));
    FilesAI->OzFileListView1->SetReadOnly(true);
    FilesAI->EditFile->setPlaceholderText(QStringLiteral("Cerca ipertesto:"));
    FilesAI->SBtrovaFile->setObjectName(QStringLiteral("BTrovaFile"));
    // Passes the browser's mode on to the host; the path and title stay empty.
    if (m_host.findFile)
        FilesAI->SetFinder([this](QWidget* parent, int mode) { return m_host.findFile(parent, mode, QString(), QString()); }, 0);
    PanelPagineAI = new QWidget(Panel_AI);
    PanelPagineAI->setObjectName(QStringLiteral("PanelPagineAI"));
    auto* pages = new QVBoxLayout(PanelPagineAI);
    pages->setContentsMargins(0, 0, 0, 0);
    auto* pageSearch = new QHBoxLayout;
    pageSearch->addWidget(labelTFCollegaTargets(PanelPagineAI, "Pagine disponibili:"));
    EditAI = new QLineEdit(PanelPagineAI);
    EditAI->setObjectName(QStringLiteral("EditAI"));
    EditAI->setPlaceholderText(QStringLiteral("Cerca pagina per titolo:"));
    BCercaAI = new QPushButton(QStringLiteral("Cerca"), PanelPagineAI);
    BCercaAI->setObjectName(QStringLiteral("BCercaAI"));
    pageSearch->addWidget(EditAI, 1);
    pageSearch->addWidget(BCercaAI);
    pages->addLayout(pageSearch);
    // The other e-book's pages under its files, as wide as they are: their
    // titles are what the user chooses among.
    pages->addWidget(FilesAI->XBKListViewFile, 1);
    // Shown by updateAI once a file is loaded.
    PanelPagineAI->hide();
    PanelLinkAI = new QWidget(Panel_AI);
    PanelLinkAI->setObjectName(QStringLiteral("PanelLinkAI"));
    auto* link = new QVBoxLayout(PanelLinkAI);
    link->setContentsMargins(0, 0, 0, 0);
    link->addWidget(labelTFCollegaTargets(PanelLinkAI, "Link automatico (mantenendo i path relativi, funziona anche in Internet):"));
    ElinkAI = new QLineEdit(PanelLinkAI);
    ElinkAI->setObjectName(QStringLiteral("ElinkAI"));
    ElinkAI->setBackgroundRole(QPalette::Button);
    link->addWidget(ElinkAI);
    PreviewAI = readOnlyPreviewTFCollegaTargets(Panel_AI, "PreviewAI");
    // The preview reads the browser's private document, not the open book.
    PreviewAI->SetLinkedXBKset(&FilesAI->PreviewDocument());
    auto* right = new QWidget(Panel_AI);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    SBindietroAI = SpeedButton(right, "SBindietroAI", "Indietro");
    SBcopertinaAI = SpeedButton(right, "SBcopertinaAI", "Copertina");
    SBsommarioAI = SpeedButton(right, "SBsommarioAI", "Sommario");
    auto* previewButtons = new QHBoxLayout;
    for (QToolButton* b : {SBindietroAI, SBcopertinaAI, SBsommarioAI})
        previewButtons->addWidget(b);
    previewButtons->addStretch();
    rightLayout->addLayout(previewButtons);
    rightLayout->addWidget(PanelLinkAI);
    rightLayout->addWidget(PreviewAI, 1);
    // The pages take half of the height they share with the files.
    auto* leftBox = new QSplitter(Qt::Vertical, Panel_AI);
    leftBox->setObjectName(QStringLiteral("PanelLeftAI"));
    // Neither the files nor the pages can be dragged down to nothing.
    leftBox->setChildrenCollapsible(false);
    leftBox->addWidget(FilesAI);
    leftBox->addWidget(PanelPagineAI);
    leftBox->setStretchFactor(0, 1);
    leftBox->setStretchFactor(1, 1);
    auto* split = new QSplitter(Panel_AI);
    split->setObjectName(QStringLiteral("WOzSplit2"));
    split->addWidget(leftBox);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    (new QVBoxLayout(TSaltroIpertesto))->addWidget(Panel_AI);

    RegisterSearchEdit(FilesAI->EditFile, [this] { FilesAI->Search(); });
    RegisterSearchEdit(EditAI, [this] {
        ListViewFindText(*FilesAI->XBKListViewFile, EditAI->text());
        // A search that selects no page leaves preview and address as they are.
        if (TXBKoggetto* page = FilesAI->XBKListViewFile->SelectedObject())
            updateAI(page->Index());
    });
    // The file list is watched through two functions, one telling whether a name is being edited
    // and one cancelling the edit.
    RegisterCaptionEdit([this] { return FilesAI->OzFileListView1->Editing(); },
                        [this] { FilesAI->OzFileListView1->CancelEditing(); });
    ConnectGuarded(BCercaAI, &QPushButton::clicked, [this] {
        ListViewFindText(*FilesAI->XBKListViewFile, EditAI->text());
        if (TXBKoggetto* page = FilesAI->XBKListViewFile->SelectedObject())
            updateAI(page->Index());
    });
    // -1 asks updateAI to keep the page on show, or to open the cover when there is none.
    ConnectGuarded(FilesAI, &FileBrowser::PreviewChanged, [this] { updateAI(-1); });
    ConnectGuarded(FilesAI->OzFileListView1, &TOzFileListView::OnClick, [this] {
        TimerAI->stop();
        updateAI(-1);
    });
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(&FilesAI->XBKListViewFile->ReportView()),
                                    static_cast<QAbstractItemView*>(&FilesAI->XBKListViewFile->IconView())}) {
        connect(view, &QAbstractItemView::clicked, this, [this] {
            Guarded([this] {
                TimerAI->stop();
                if (TXBKoggetto* page = FilesAI->XBKListViewFile->SelectedObject())
                    updateAI(page->Index());
            });
        });
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { Guarded([this] { if (OkEnabled()) okClick(1); }); });
    }
    // Each shows its page in PreviewAI and selects it in the list.
    const std::pair<QToolButton*, int (TXBKCustomFrameSet::*)()> previewMoves[] = {
        {SBindietroAI, &TXBKCustomFrameSet::GoLastVisited},
        {SBcopertinaAI, &TXBKCustomFrameSet::GoCoverPage},
        {SBsommarioAI, &TXBKCustomFrameSet::GoSummaryPage}};
    // The member pointer is copied into the lambda: the binding refers to a local array that is
    // gone when a button is clicked.
    for (const auto& [button, go] : previewMoves)
        ConnectGuarded(button, &QToolButton::clicked, [this, go = go] {
            if (FilesAI->PreviewFile().isEmpty())
                return;
            TimerAI->stop();
            // Through std::invoke: with -fsanitize=undefined GCC 12 compiles
            // a ->* call in this lambda to read the frame set from a stack
            // slot never set.
            const int page = std::invoke(go, PreviewAI);
            // Any negative result is passed as -1, so the page already on show is kept.
            updateAI(page >= 0 ? page : -1);
        });
    // textEdited comes from typing and not from setText, so the addresses updateAI writes do not
    // set the flag. Once it is set, updateAI leaves the field to the user.
    connect(ElinkAI, &QLineEdit::textEdited, this, [this] {
        Guarded([this] {
            m_addressEdited = true;
            UpdateOk();
        });
    });
    connect(PreviewAI, &TXBKCustomFrameSet::OnDoLink, this, [this](QObject*, TXBKoggetto* object) {
        Guarded([this, object] {
            if (isAnchor(object))
                AnchorClicked(std::as_const(*object).Record().ShortObject().Value());
            else if (object && object->Kind() == testoHtml && m_row && m_row->mode != 3)
                updateAI(object->Index());
        });
    });
}

// Gives -1 when no file is loaded or no page is selected; BuildDocLinkAddress receives that value
// as it is.
int TFCollega::SelectedPageAI() const
{
    if (FilesAI->PreviewFile().isEmpty())
        return -1;
    TXBKoggetto* page = FilesAI->XBKListViewFile->SelectedObject();
    return page ? page->Index() : -1;
}

// Builds the link to the selected page of the other book. An error is shown to the user and gives
// an empty string, as does a missing file or document. The bytes are Windows-1252, which is why
// updateAI converts them before display.
std::string TFCollega::AddressAI()
{
    if (FilesAI->PreviewFile().isEmpty() || !m_host.document)
        return {};
    const auto built = BuildDocLinkAddress(m_host.document->XBKFileName(),
                                           fs::path(FilesAI->PreviewFile().toStdString()), SelectedPageAI());
    // The result holds either the address, index 0, or an error text, index 1.
    if (built.index() == 1) {
        Services().Messages().ShowError(std::get<1>(built));
        return {};
    }
    return std::get<0>(built);
}

// Brings preview, page list, address field and OK button to one page. A negative number means the
// page already on show; if there is none, the cover is opened first and its number read back.
void TFCollega::updateAI(int page)
{
    const bool usable = !FilesAI->PreviewFile().isEmpty();
    if (usable) {
        TXBKset& other = FilesAI->PreviewDocument();
        if (page < 0) {
            if (PreviewAI->MainPageNumber() < 0 || !PreviewAI->CurrentPageObject())
                PreviewAI->SetMainPageNumber(other.GetCoverPage());
            page = PreviewAI->MainPageNumber();
        } else if (PreviewAI->MainPageNumber() != page) {
            PreviewAI->SetMainPageNumber(page);
        }
        // The list is searched by reference, not by index, and a page that has been freed is not
        // selected.
        if (TXBKoggetto* shown = other.GetObject(testoHtml, page); shown && !shown->IsFree())
            FilesAI->XBKListViewFile->SelectByRef(shown->GetRef());
        m_reselectPage = page;
        // Comes after the selection above, since SelectedPageAI reads the list. A build error just
        // empties the field here; AddressAI is the one that reports it.
        if (!m_addressEdited) {
            const auto built = BuildDocLinkAddress(m_host.document ? m_host.document->XBKFileName() : fs::path(),
                                                   fs::path(FilesAI->PreviewFile().toStdString()), SelectedPageAI());
            ElinkAI->setText(built.index() == 0 ? QString::fromStdString(cp1252ToUtf8(std::get<0>(built))) : QString());
        }
    } else {
        // Without a file the preview is emptied, but an address typed by the user stays.
        PreviewAI->Clear();
        if (!m_addressEdited)
            ElinkAI->clear();
    }
    PanelPagineAI->setVisible(usable);
    UpdateOk();
}

// Prepares the tab on entry. An untitled book has no settled path to build an address from, so the
// user is asked to save it first when a link is wanted; the copy tab, and a tab opened while the
// dialog is being shown, skip the question.
void TFCollega::otherTabActivated()
{
    FilesAI->EditFile->setFocus();
    if (!m_host.document)
        return;
    const fs::path open = m_host.document->XBKFileName();
    if (ActiveTab() == CollegaTab::AltroIpertesto && !m_showing &&
        (open.empty() || open.filename().string().starts_with("Senza titolo"))) {
        if (Services().Messages().AskYesNo(kSaveFirst) == kIdYes) {
            if (m_host.saveAs)
                m_host.saveAs();
            // Closing waits for the event loop, because this runs inside the tab change. By then
            // the dialog may be gone or already closed, so both are tested.
            QTimer::singleShot(0, this, [self = QPointer<TFCollega>(this)] {
                if (self && self->isVisible())
                    self->reject();
            });
            return;
        }
    }
    // The open book is refused in this list; OpenFileAndPage sends its pages to the tabs of this
    // e-book instead.
    FilesAI->SetRefusedDocument(QString::fromStdString(open.string()));
    // Starts in the open book's folder, but does not replace a folder the list already has.
    if (!open.empty() && FilesAI->OzFileListView1->Directory().isEmpty())
        FilesAI->OzFileListView1->SetDirectory(QString::fromStdString(open.parent_path().string()) + '/');
    updateAI(-1);
}

// Goes to a page of a file: in the tabs of this e-book if the file is the open one, otherwise in
// those of another e-book. Whether the link or the copy tab is used depends on the mode and on the
// active tab.
void TFCollega::OpenFileAndPage(const QString& file, int page)
{
    const bool same = m_host.document && sameFile(file, m_host.document->XBKFileName());
    const std::uint8_t mode = m_row ? m_row->mode : 0;
    if (!same) {
        PanelLinkAI->hide();
        // Modes 9 and 10 have no link tab in their row, so they go to the copy tab.
        if (mode != 9 && mode != 10) {
            setTabCaption(CollegaTab::AltroIpertesto, "Pagina di altro ipertesto");
            setTabCaption(CollegaTab::AltroIpertestoC, "Nuova copiando da altro ipertesto");
            ActivateTab(CollegaTab::AltroIpertesto);
        } else {
            ActivateTab(CollegaTab::AltroIpertestoC);
        }
        // Search works from the field's text, so the name goes in first; updateAI then needs the
        // file loaded.
        FilesAI->EditFile->setText(file);
        FilesAI->Search();
        updateAI(page);
        return;
    }
    // A user who was copying from another e-book stays in copying: the result is LinkInternoC, not
    // LinkInterno.
    const bool copy = ActiveTab() == CollegaTab::AltroIpertestoC || mode == 9 || mode == 10;
    ActivateTab(copy ? CollegaTab::LinkInternoC : CollegaTab::LinkInterno);
    // The list is filled again before the page is looked for in it.
    Pages->Refill();
    Pages->ShowPage(page);
}

// Opens the tab that fits the current object and selects it there. A "quil:" link is tested before
// plain Internet links, as both have the kind internetLink; its target may be a page of this book
// or of another one.
void TFCollega::preselect()
{
    TXBKoggetto* object = CurrentObject;
    if (!object || !m_host.document)
        return;
    if (object->Kind() == testoHtml) {
        ActivateTab(CollegaTab::LinkInterno);
        Pages->ShowPage(object->Index());
    } else if (object->Kind() == internetLink && object->GetName().starts_with("quil:")) {
        DocLinkTarget target;
        // An address that cannot be parsed, or one whose file is missing, selects nothing.
        if (ParseDocLink(object->GetName(), m_host.document->XBKFileName(), {}, target)) {
            const QString file = QString::fromStdString(target.file);
            if (target.sameDocument) {
                ActivateTab(CollegaTab::LinkInterno);
                Pages->ShowPage(target.page);
            } else if (QFileInfo(file).isFile()) {
                OpenFileAndPage(file, target.page);
            }
        }
    } else if (object->Kind() == internetLink) {
        ActivateTab(CollegaTab::Internet);
        XBKListViewInt->SelectByRef(object->GetRef());
    } else if (object->Kind() == genLink) {
        ActivateTab(CollegaTab::Zip);
        XBKListViewZip->SelectByRef(object->GetRef());
    }
    // Started whatever was selected above; a click in the page lists stops it.
    TimerAI->start();
}

// Builds the address book tab: the kind of address, the list of entries and the help text.
void TFCollega::buildInternetTab()
{
    auto* left = new QWidget(TSinternet);
    left->setObjectName(QStringLiteral("PanelSxInt"));
    auto* leftLayout = new QVBoxLayout(left);
    auto* buttons = new QHBoxLayout;
    BAggiungi = new QPushButton(QStringLiteral("Aggiungi"), left);
    BAggiungi->setObjectName(QStringLiteral("BAggiungi"));
    BCestinaInt = new QPushButton(QStringLiteral("Cestina selezionato"), left);
    BCestinaInt->setObjectName(QStringLiteral("BCestinaInt"));
    buttons->addWidget(BAggiungi);
    buttons->addWidget(BCestinaInt);
    buttons->addStretch();
    leftLayout->addLayout(buttons);
    leftLayout->addWidget(labelTFCollegaTargets(left, "...nuovo indirizzo (premi il pulsante per inserirlo in agenda), o indirizzo già "
                                      "in agenda:"));
    auto* group = new QGroupBox(QStringLiteral("Tipo:"), left);
    group->setObjectName(QStringLiteral("RGtipoIndIntern"));
    auto* grid = new QGridLayout(group);
    // A button group is exclusive by default. The ids 0 to 3 are indexes into kAddressPrefixes.
    RGtipoIndIntern = new QButtonGroup(group);
    const std::array<const char*, 4> kinds = {"Indirizzo HTTP", "Posta elettronica", "Indirizzo FTP", "Lancia programma"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kinds[std::size_t(i)]), group);
        // Two buttons to a row: id 2 goes to row 1, column 0, and id 3 to row 1, column 1.
        grid->addWidget(radio, i / 2, i % 2);
        RGtipoIndIntern->addButton(radio, i);
    }
    RGtipoIndIntern->button(0)->setChecked(true);
    leftLayout->addWidget(group);
    XBKListViewInt = new TXBKListView(left);
    XBKListViewInt->setObjectName(QStringLiteral("XBKListViewInt"));
    XBKListViewInt->SetObjects(internetLink);
    XBKListViewInt->SetLinkedXBKset(m_host.document);
    leftLayout->addWidget(XBKListViewInt, 1);
    auto* right = new QWidget(TSinternet);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(labelTFCollegaTargets(right, "Per lanciare un programma, immettere dopo \"prog:\" la chiave di registry in "
                                        "HKEY_CURRENT_USER che contiene come stringa il nome dell'eseguibile da "
                                        "lanciare, ad esempio \"prog:\\software\\acme\\exename\".\nIn alternativa "
                                        "specificare un nome di file per cui il programma è registrato, per esempio "
                                        "\"prog:dummy.txt\"."));
    rightLayout->addWidget(labelTFCollegaTargets(right, "Questa pagina si può utilizzare per inserire collegamenti a files html esterni "
                                        "al corrente ipertesto, o genericamente ad indirizzi Internet."));
    rightLayout->addStretch();
    auto* split = new QSplitter(TSinternet);
    split->setObjectName(QStringLiteral("WOzSplitInt"));
    split->addWidget(left);
    split->addWidget(right);
    (new QVBoxLayout(TSinternet))->addWidget(split);

    RegisterCaptionEdit(XBKListViewInt);
    ConnectGuarded(BAggiungi, &QPushButton::clicked, [this] { AggiungiClick(); });
    ConnectGuarded(BCestinaInt, &QPushButton::clicked, [this] { deleteSelected(XBKListViewInt); });
    XBKListViewInt->SetOnDel([this](TXBKListView& list, const QModelIndex&, bool& del) {
        // The list is told not to delete by itself; deleteSelected goes through the host instead.
        del = false;
        Guarded([this, &list] { deleteSelected(&list); });
    });
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(&XBKListViewInt->ReportView()),
                                    static_cast<QAbstractItemView*>(&XBKListViewInt->IconView())}) {
        connect(view, &QAbstractItemView::clicked, this, [this] { Guarded([this] { UpdateOk(); }); });
        connect(view, &QAbstractItemView::doubleClicked, this, [this] {
            Guarded([this] {
                // A double click while a name is being edited does not close the dialog.
                if (!XBKListViewInt->Editing() && OkEnabled())
                    okClick(1);
            });
        });
    }
}

void TFCollega::internetActivated()
{
    // The list is read on the first visit, and again later if it is still empty.
    if (XBKListViewInt->Model().rowCount() == 0)
        XBKListViewInt->Reload();
    UpdateOk();
    // While the dialog is being shown, no entry is added and the focus is not moved.
    if (m_showing)
        return;
    // An empty address book starts a new entry at once.
    if (XBKListViewInt->Model().rowCount() == 0)
        AggiungiClick();
    else
        XBKListViewInt->CurrentView().setFocus();
}

// Adds an entry holding just the prefix of the chosen kind and opens its name for editing. With
// "Posta elettronica" checked, id 1, it starts as "mailto:".
void TFCollega::AggiungiClick()
{
    if (!m_host.document)
        return;
    // checkedId gives -1 when no button is checked; that becomes 0, the HTTP prefix.
    const int kind = std::max(0, RGtipoIndIntern->checkedId());
    TXBKoggetto* entry = TXBKoggetto::Register(m_host.document->NewInternetLink(kAddressPrefixes[std::size_t(kind)]));
    // Remembered by reference and not by pointer, so dropBareAddresses can tell if the entry has
    // been deleted since.
    m_addedAddresses.push_back(entry->GetRef());
    // The new entry has to be in the list before it can be selected, and selected before its name
    // can be edited.
    XBKListViewInt->Reload();
    XBKListViewInt->SelectByRef(entry->GetRef());
    XBKListViewInt->EditCaption(XBKListViewInt->SelectedItem());
    UpdateOk();
}

// An entry added and never given more than its prefix is no address: it
// leaves the book with the dialog.
void TFCollega::dropBareAddresses()
{
    for (const std::int32_t ref : m_addedAddresses) {
        TXBKoggetto* entry = m_host.document ? m_host.document->ObjectByRef(ref) : nullptr;
        // Skips entries deleted meanwhile and references that now lead to another kind of object.
        if (!entry || entry->IsFree() || entry->Kind() != internetLink)
            continue;
        const std::string name = entry->GetName();
        // Comparing with a std::string compares the characters, not the pointers. "mailto:" alone
        // is cleared, "mailto:x" stays.
        if (std::find(kAddressPrefixes.begin(), kAddressPrefixes.end(), name) != kAddressPrefixes.end())
            entry->Clear();
    }
    // A second call finds nothing left to drop.
    m_addedAddresses.clear();
}

// Shared by the address and file lists. The host does the deleting; the list is read again
// afterwards even if nothing was deleted, and OK follows the new selection.
void TFCollega::deleteSelected(TXBKListView* list)
{
    std::vector<TXBKoggetto*> selected;
    list->GetSelectedObjects(selected);
    if (!selected.empty() && m_host.deleteObjects)
        m_host.deleteObjects(selected);
    list->Reload();
    UpdateOk();
}

// Builds two inner tabs, the files stored in the book and the files on disk. Selections, searches,
// filters and tab changes end in UpdateOk.
void TFCollega::buildZipTab()
{
    auto* layout = new QVBoxLayout(TSzip);
    PanelCollZip = new QWidget(TSzip);
    PanelCollZip->setObjectName(QStringLiteral("PanelCollZip"));
    (new QHBoxLayout(PanelCollZip))->addWidget(labelTFCollegaTargets(PanelCollZip, "...file scelto"));
    PageControlZip = new QTabWidget(TSzip);
    PageControlZip->setObjectName(QStringLiteral("PageControlZip"));
    TSalbum = new QWidget(PageControlZip);
    TSalbum->setObjectName(QStringLiteral("TSalbum"));
    TSdisco = new QWidget(PageControlZip);
    TSdisco->setObjectName(QStringLiteral("TSdisco"));
    PageControlZip->addTab(TSalbum, QStringLiteral("Da album interno"));
    PageControlZip->addTab(TSdisco, QStringLiteral("Da disco"));
    layout->addWidget(PanelCollZip);
    layout->addWidget(PageControlZip, 1);

    auto* album = new QVBoxLayout(TSalbum);
    auto* bar = new QHBoxLayout;
    bar->addWidget(labelTFCollegaTargets(TSalbum, "Biblioteca files:"));
    EditZip = new QLineEdit(TSalbum);
    EditZip->setObjectName(QStringLiteral("EditZip"));
    EditZip->setPlaceholderText(QStringLiteral("Cerca per titolo:"));
    BCercaZip = new QPushButton(QStringLiteral("Cerca"), TSalbum);
    BCercaZip->setObjectName(QStringLiteral("BCercaZip"));
    BCestinaZip = new QPushButton(QStringLiteral("Cestina selezionato"), TSalbum);
    BCestinaZip->setObjectName(QStringLiteral("BCestinaZip"));
    bar->addWidget(EditZip, 1);
    bar->addWidget(BCercaZip);
    bar->addWidget(BCestinaZip);
    album->addLayout(bar);
    XBKListViewZip = new TXBKListView(TSalbum);
    XBKListViewZip->setObjectName(QStringLiteral("XBKListViewZip"));
    XBKListViewZip->SetObjects(genLink);
    XBKListViewZip->SetLinkedXBKset(m_host.document);
    // Several files can be selected at once, and deleteSelected passes them to the host together.
    XBKListViewZip->ReportView().setSelectionMode(QAbstractItemView::ExtendedSelection);
    XBKListViewZip->IconView().setSelectionMode(QAbstractItemView::ExtendedSelection);
    album->addWidget(XBKListViewZip, 1);

    auto* disk = new QVBoxLayout(TSdisco);
    FilesZip = new FileBrowser(m_host.document ? m_host.document->SharedServices() : nullptr, TSdisco);
    FilesZip->setObjectName(QStringLiteral("FilesZip"));
    nameBrowser(*FilesZip, "EditFileZip", "OzFileListViewZip");
    FilesZip->OzFileComboBox1->setObjectName(QStringLiteral("OzFileComboBoxZip"));
    FilesZip->XBKListViewFile->hide();
    FilesZip->OzFileListView1->SetReadOnly(true);
    FilterComboBoxZip = new QComboBox(TSdisco);
    FilterComboBoxZip->setObjectName(QStringLiteral("FilterComboBoxZip"));
    const QStringList parts = QString::fromUtf8(kZipFilter).split('|');
    // Takes caption and mask in steps of two: 12 parts give i from 0 to 10. A caption left without
    // a mask at the end would be skipped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        FilterComboBoxZip->addItem(parts[i], parts[i + 1]);
    // Set by hand because activated comes from the user's choice, not from the combo box taking
    // its first item.
    FilesZip->OzFileListView1->SetMask(FilterComboBoxZip->itemData(0).toString());
    disk->addWidget(FilesZip, 1);
    disk->addWidget(FilterComboBoxZip);

    RegisterSearchEdit(EditZip, [this] {
        ListViewFindText(*XBKListViewZip, EditZip->text());
        UpdateOk();
    });
    RegisterSearchEdit(FilesZip->EditFile, [this] {
        FilesZip->Search();
        UpdateOk();
    });
    RegisterCaptionEdit([this] { return FilesZip->OzFileListView1->Editing(); },
                        [this] { FilesZip->OzFileListView1->CancelEditing(); });
    ConnectGuarded(BCercaZip, &QPushButton::clicked, [this] {
        ListViewFindText(*XBKListViewZip, EditZip->text());
        UpdateOk();
    });
    ConnectGuarded(BCestinaZip, &QPushButton::clicked, [this] { deleteSelected(XBKListViewZip); });
    XBKListViewZip->SetOnDel([this](TXBKListView& list, const QModelIndex&, bool& del) {
        // As in the address list, deleting is left to deleteSelected.
        del = false;
        Guarded([this, &list] { deleteSelected(&list); });
    });
    ConnectGuarded(FilterComboBoxZip, &QComboBox::activated, [this] {
        FilesZip->OzFileListView1->SetMask(FilterComboBoxZip->currentData().toString());
        FilesZip->OzFileListView1->Reload();
        UpdateOk();
    });
    ConnectGuarded(PageControlZip, &QTabWidget::currentChanged, [this] { UpdateOk(); });
    ConnectGuarded(FilesZip->OzFileListView1, &TOzFileListView::OnClick, [this] { UpdateOk(); });
    ConnectGuarded(FilesZip->BCercaFile, &QPushButton::clicked, [this] { UpdateOk(); });
    ConnectGuarded(FilesZip->OzFileListView1, &TOzFileListView::OnDirectoryChanged, [this] { UpdateOk(); });
    ConnectGuarded(FilesZip->OzFileListView1, &TOzFileListView::OnDblClick, [this] {
        // A double click with no file selected, as on a folder, must not confirm the dialog.
        if (OkEnabled() && !FilesZip->SelectedFile().isEmpty())
            okClick(1);
    });
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(&XBKListViewZip->ReportView()),
                                    static_cast<QAbstractItemView*>(&XBKListViewZip->IconView())}) {
        connect(view, &QAbstractItemView::clicked, this, [this] { Guarded([this] { UpdateOk(); }); });
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { Guarded([this] { if (OkEnabled()) okClick(1); }); });
    }
}

void TFCollega::reloadZip() { XBKListViewZip->Reload(); }

void TFCollega::zipActivated()
{
    // Read when the list is empty, so later visits keep the entries already there.
    if (XBKListViewZip->Model().rowCount() == 0)
        reloadZip();
    // Opens on the stored files if the book has some, otherwise on the disk.
    PageControlZip->setCurrentWidget(XBKListViewZip->Model().rowCount() > 0 ? TSalbum : TSdisco);
    // The disk list starts in the book's folder if it has none yet; a book without a path leaves
    // it unset.
    if (PageControlZip->currentWidget() == TSdisco && FilesZip->OzFileListView1->Directory().isEmpty() &&
        m_host.document && !m_host.document->XBKFileName().empty())
        FilesZip->OzFileListView1->SetDirectory(
            QString::fromStdString(m_host.document->XBKFileName().parent_path().string()) + '/');
}

} // namespace kq
