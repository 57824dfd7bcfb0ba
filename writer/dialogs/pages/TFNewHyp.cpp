/*
 * Lets the user pick the start of a new hypertext on three tabs and previews the chosen file. Two
 * file browsers each hold a preview document that a read-only view displays. Clicks, searches,
 * folder changes and tab switches lead to UpdateTab, which has the browser load its selection,
 * shows a page of it and sets the shared OK button when its tab is in front. FormShow fills the
 * template list and chooses the first tab shown. OkChecks leaves the answer in FileName, also for
 * a double click on a file.
 */
#include "writer/dialogs/pages/TFNewHyp.h"

#include "components/qt/FileListModel.h"
#include "components/qt/TOzFileComboBox.h"
#include "components/qt/TOzFileListView.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/search/FileFinderHook.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStringList>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kq {

namespace fs = std::filesystem;

namespace {

// BOk and BAnnulla are created without text; their captions stand here under their lowercase
// names.
constexpr const char* kTFNewHypTable =
    "*_*fnewhyp_caption\r\n Nuovo ipertesto:\r\n"
    "*_*bok_caption\r\n &Ok\r\n"
    "*_*bannulla_caption\r\n A&nnulla\r\n";

constexpr const char* kPreviewNote =
    "L'anteprima è approssimativa, premere Ok, quindi \"Ipertesto >Sola lettura\" per vedere meglio.";
constexpr const char* kTemplatesNote =
    "Ognuno dei modelli elencati è un ipertesto composto da più pagine, personalizzabili: cliccare "
    "sull'anteprima per navigare tra esse...";

// The values are tab positions, compared with currentIndex, so they must follow the order of the
// addTab calls.
enum Tab { kTemplates = 0, kExisting = 1, kBlank = 2 };

QLabel* noteTFNewHyp(QWidget* parent, const char* text)
{
    // The preview note contains an accented letter, so the bytes have to be read as UTF-8.
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setWordWrap(true);
    return l;
}

TInsiemeCornici* readOnlyPreviewTFNewHyp(QWidget* parent, const char* name)
{
    auto* preview = named(new TInsiemeCornici(parent), name);
    preview->SetReadOnly(true);
    preview->SetAutoJump(true);
    return preview;
}

// The browser on the left, the preview with its notes on the right.
QWidget* previewColumn(QWidget* parent, TInsiemeCornici* preview, bool templates)
{
    auto* right = new QWidget(parent);
    auto* layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview, 1);
    layout->addWidget(noteTFNewHyp(right, kPreviewNote));
    if (templates)
        layout->addWidget(noteTFNewHyp(right, kTemplatesNote));
    return right;
}

} // namespace

TFNewHyp::TFNewHyp(DialogServices& services, std::shared_ptr<const DocumentServices> documentServices,
                   std::vector<fs::path> templateFolders, QWidget* parent)
    : DialogBase("TFNewHyp", services, parent)
    , m_templateFolders(std::move(templateFolders))
{
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    TSmodel = named(new QWidget, "TSmodel");
    TSdaEsis = named(new QWidget, "TSdaEsis");
    TSnuovo = named(new QWidget, "TSnuovo");
    // Adding the first tab makes it current and emits currentChanged. TabChanged is connected only
    // near the end of the constructor, once the browsers and previews it uses exist.
    PageControl1->addTab(TSmodel, QStringLiteral("Da modello"));
    PageControl1->addTab(TSdaEsis, QStringLiteral("Da esistente"));
    PageControl1->addTab(TSnuovo, QStringLiteral("Nuovo"));

    // Templates: files only, no folder moves.
    Modelli = named(new FileBrowser(documentServices, TSmodel), "Modelli");
    Modelli->EditFile->setObjectName(QStringLiteral("EditMod"));
    Modelli->EditFile->setPlaceholderText(QStringLiteral("Cerca modello per nome:"));
    Modelli->OzFileListView1->setObjectName(QStringLiteral("ModelliList"));
    Modelli->OzFileListView1->SetMask(QStringLiteral("*.xbk;"));
    // Unlike the other tab there is no flSeeDir here, and OzFileComboBox1 and SBdirPrec are hidden
    // below, so the list stays on the folders FormShow gives it.
    Modelli->OzFileListView1->SetOptions(TAFLVviewOptions(flSeeFiles) | flSeeReadOnly);
    Modelli->OzFileListView1->SetReadOnly(true);
    Modelli->OzFileListView1->SetViewStyle(FileViewStyle::SmallIcon);
    Modelli->OzFileComboBox1->hide();
    Modelli->SBdirPrec->hide();
    Modelli->XBKListViewFile->hide();
    PreviewMod = readOnlyPreviewTFNewHyp(TSmodel, "PreviewMod");
    // The view shows the browser's document without owning it, which is why the destructor has to
    // unlink it.
    PreviewMod->SetLinkedXBKset(&Modelli->PreviewDocument());
    {
        auto* layout = new QVBoxLayout(TSmodel);
        layout->addWidget(new QLabel(QStringLiteral("Modelli:"), TSmodel));
        auto* split = new QSplitter(TSmodel);
        split->addWidget(Modelli);
        split->addWidget(previewColumn(TSmodel, PreviewMod, true));
        split->setStretchFactor(1, 1);
        // The preview half the width: the browser's own width would leave
        // it a column of single words.
        split->setStretchFactor(0, 1);
        // QSplitter scales the sizes to the width it has, so 1 and 1 mean halves rather than
        // pixels.
        split->setSizes({1, 1});
        split->widget(1)->setMinimumWidth(260);
        layout->addWidget(split, 1);
    }

    FilesAI = named(new FileBrowser(documentServices, TSdaEsis), "FilesAI");
    FilesAI->EditFile->setObjectName(QStringLiteral("EditFileAI"));
    FilesAI->EditFile->setPlaceholderText(QStringLiteral("Cerca ipertesto:"));
    FilesAI->OzFileListView1->setObjectName(QStringLiteral("FileListAI"));
    FilesAI->OzFileComboBox1->setObjectName(QStringLiteral("OzFileComboBoxAI"));
    FilesAI->OzFileListView1->SetMask(QStringLiteral("*.xbk;"));
    FilesAI->OzFileListView1->SetOptions(TAFLVviewOptions(flSeeDir) | flSeeFiles | flSeeReadOnly);
    FilesAI->OzFileListView1->SetFileSortType(TFileSortType::fsType);
    FilesAI->OzFileListView1->SetReadOnly(true);
    // Set before OnDirectoryChanged is connected below, so the starting folder does not trigger
    // UpdateExistingTab.
    FilesAI->OzFileListView1->SetDirectory(QDir::homePath());
    FilesAI->XBKListViewFile->hide();
    FilesAI->SetFinder(FileFinderHook(services, documentServices), 0);
    PreviewAI = readOnlyPreviewTFNewHyp(TSdaEsis, "PreviewAI");
    PreviewAI->SetLinkedXBKset(&FilesAI->PreviewDocument());
    {
        auto* layout = new QVBoxLayout(TSdaEsis);
        auto* split = new QSplitter(TSdaEsis);
        split->addWidget(FilesAI);
        split->addWidget(previewColumn(TSdaEsis, PreviewAI, false));
        split->setStretchFactor(1, 1);
        // The preview half the width: the browser's own width would leave
        // it a column of single words.
        split->setStretchFactor(0, 1);
        split->setSizes({1, 1});
        split->widget(1)->setMinimumWidth(260);
        layout->addWidget(split, 1);
    }

    {
        auto* layout = new QVBoxLayout(TSnuovo);
        auto* caption = named(new QLabel(QStringLiteral("Nuovo ipertesto"), TSnuovo), "LabelNuovo");
        QFont big = caption->font();
        // Twice the inherited size: 9 points become 18.
        big.setPointSize(big.pointSize() * 2);
        big.setBold(true);
        caption->setFont(big);
        layout->addWidget(caption, 0, Qt::AlignCenter);
    }

    BOk = named(new QPushButton(this), "BOk");
    BAnnulla = named(new QPushButton(this), "BAnnulla");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(900, 560);

    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    for (TInsiemeCornici* preview : {PreviewMod, PreviewAI})
        RegisterPreview([preview] { preview->update(); });

    // Before the browser loads another file, its preview lets go of the old
    // one's pages and is painted empty once, so the wait shows.
    for (auto [browser, preview] : {std::pair{Modelli, PreviewMod}, std::pair{FilesAI, PreviewAI}}) {
        connect(browser, &FileBrowser::PreviewLoading, this, [preview] {
            // UpdateTab relies on this too: without a requested page it opens the cover only when
            // the preview holds no page.
            preview->Clear();
            preview->repaint();
        });
        RegisterCaptionEdit([list = browser->OzFileListView1] { return list->Editing(); },
                            [list = browser->OzFileListView1] { list->CancelEditing(); });
    }
    RegisterSearchEdit(Modelli->EditFile, [this] {
        Modelli->Search();
        UpdateTemplateTab();
    });
    RegisterSearchEdit(FilesAI->EditFile, [this] {
        FilesAI->Search();
        UpdateExistingTab();
    });
    ConnectGuarded(Modelli->BCercaFile, &QPushButton::clicked, [this] { UpdateTemplateTab(); });
    ConnectGuarded(FilesAI->BCercaFile, &QPushButton::clicked, [this] { UpdateExistingTab(); });
    ConnectGuarded(Modelli->OzFileListView1, &TOzFileListView::OnClick, [this] {
        // The folder is noted at the click because a double click on a folder opens it;
        // ListDoubleClicked compares this value with the folder shown by then.
        m_folderAtClickMod = Modelli->OzFileListView1->Directory();
        UpdateTemplateTab();
    });
    ConnectGuarded(FilesAI->OzFileListView1, &TOzFileListView::OnClick, [this] {
        m_folderAtClickAI = FilesAI->OzFileListView1->Directory();
        UpdateExistingTab();
    });
    ConnectGuarded(FilesAI->OzFileListView1, &TOzFileListView::OnDirectoryChanged, [this] { UpdateExistingTab(); });
    ConnectGuarded(Modelli->OzFileListView1, &TOzFileListView::OnDblClick,
                   [this] { ListDoubleClicked(*Modelli, m_folderAtClickMod); });
    ConnectGuarded(FilesAI->OzFileListView1, &TOzFileListView::OnDblClick,
                   [this] { ListDoubleClicked(*FilesAI, m_folderAtClickAI); });
    ConnectGuarded(PageControl1, &QTabWidget::currentChanged, [this] { TabChanged(); });

    FormCreate(kTFNewHypTable);
}

TFNewHyp::~TFNewHyp()
{
    // The previews let go of the browsers' documents before those go.
    PreviewMod->SetLinkedXBKset(nullptr);
    PreviewAI->SetLinkedXBKset(nullptr);
}

void TFNewHyp::FormShow()
{
    // The user's templates and the shipped ones are listed together.
    QStringList existing;
    for (const fs::path& folder : m_templateFolders) {
        // With an error_code the test does not throw: a folder that is missing or cannot be
        // examined is just left out.
        std::error_code ec;
        if (fs::is_directory(folder, ec))
            existing << QString::fromStdString(folder.lexically_normal().string());
    }
    // takeFirst also removes the folder, so existing then holds just the extra ones: of A
    // (missing), B and C, B becomes the main folder and C an extra one.
    m_templateFolder = existing.isEmpty() ? QString() : existing.takeFirst();
    TOzFileListView& templates = *Modelli->OzFileListView1;
    if (m_templateFolder.isEmpty()) {
        templates.Model().SetEntries({});
    } else {
        templates.SetExtraFolders(existing);
        templates.SetDirectory(m_templateFolder);
    }
    // A starting value, so that ListDoubleClicked has a folder to compare with before any click
    // was noted.
    m_folderAtClickMod = templates.Directory();

    // A preset file goes through the search field as if it had been typed, and FormShow ends in
    // this branch. The template tab is brought up to date by TabChanged when the user switches to
    // it.
    if (!FileName.isEmpty()) {
        // Blocked so that the switch does not run TabChanged, which would update both tabs before
        // the search has selected the file.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentWidget(TSdaEsis);
        FilesAI->EditFile->setText(QDir::fromNativeSeparators(FileName));
        FilesAI->Search();
        m_folderAtClickAI = FilesAI->OzFileListView1->Directory();
        // Called directly because UpdateExistingTab passes -1 and would lose StartPage.
        UpdateTab(*FilesAI, *PreviewAI, StartPage);
        FilesAI->EditFile->setFocus();
        return;
    }
    {
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentWidget(TSmodel);
    }
    m_folderAtClickAI = FilesAI->OzFileListView1->Directory();
    // A first template is selected only when none is, so that OK can be used at once. With an
    // empty list nothing is selected and UpdateTab disables OK.
    if (templates.SelectedRow() < 0 && !templates.Entries().empty())
        templates.SelectRow(0);
    Modelli->ShowSelected();
    UpdateTemplateTab();
    Modelli->EditFile->setFocus();
}

void TFNewHyp::FormClose()
{
    // The previews come first: the pages they show belong to the documents that ClearPreview works
    // on.
    PreviewMod->Clear();
    PreviewAI->Clear();
    Modelli->ClearPreview();
    FilesAI->ClearPreview();
}

void TFNewHyp::UpdateTemplateTab() { UpdateTab(*Modelli, *PreviewMod, -1); }

void TFNewHyp::UpdateExistingTab() { UpdateTab(*FilesAI, *PreviewAI, -1); }

void TFNewHyp::UpdateTab(FileBrowser& browser, TInsiemeCornici& preview, int page)
{
    const QString file = browser.SelectedFile();
    // Without a selection the typed text stays in the field, so an unsuccessful search does not
    // wipe it.
    if (!file.isEmpty())
        browser.EditFile->setText(file);
    // The browser has loaded the selected file, or emptied its document.
    browser.ShowSelected();
    // With nothing selected and nothing loaded the two names are equal but empty, so equality
    // alone would enable OK without a file.
    const bool usable = !browser.PreviewFile().isEmpty() && browser.PreviewFile() == file;
    if (!usable) {
        preview.Clear();
    } else {
        TXBKset& document = browser.PreviewDocument();
        // A number outside the document falls back to the cover: in a file of 5 pages, 4 is the
        // last one accepted, while 5 and -1 both give the cover.
        const int shown = page >= 0 && page < document.ObjectCount(testoHtml) ? page : document.GetCoverPage();
        // A requested page is set even over one already shown. Otherwise a preview that holds a
        // page keeps it, so updating the tab again for the same file does not undo the user's
        // navigation.
        if (page >= 0 || !preview.CurrentPageObject())
            preview.SetMainPageNumber(shown);
    }
    // Both file tabs share BOk, so updating the one in the background must leave the button alone.
    const int tab = &browser == Modelli ? kTemplates : kExisting;
    if (PageControl1->currentIndex() == tab)
        BOk->setEnabled(usable);
}

void TFNewHyp::TabChanged()
{
    // Both tabs are updated, but only the one in front reaches BOk. On the blank tab neither does,
    // hence the explicit enabling below.
    UpdateTemplateTab();
    UpdateExistingTab();
    if (PageControl1->currentIndex() == kBlank)
        BOk->setEnabled(true);
}

void TFNewHyp::ListDoubleClicked(FileBrowser& browser, const QString& folderAtClick)
{
    // The folders differ when the double click opened one: clicked in docs, now in docs/old, so
    // nothing is accepted.
    if (browser.OzFileListView1->Directory() != folderAtClick)
        return;
    // BOk carries UpdateTab's result that the file was loaded. OkChecks has to run before done
    // because it fills FileName.
    if (BOk->isEnabled() && OkChecks())
        done(kResultOk);
}

bool TFNewHyp::OkChecks()
{
    // FileName is input and result at once. A preset left in it would turn a blank choice into a
    // copy of that file, since blank is reported as an empty name.
    FileName.clear();
    switch (PageControl1->currentIndex()) {
    case kTemplates: FileName = Modelli->SelectedFile(); return !FileName.isEmpty();
    case kExisting: FileName = FilesAI->SelectedFile(); return !FileName.isEmpty();
    default: return true;
    }
}

void TFNewHyp::keyPressEvent(QKeyEvent* e)
{
    const bool copy = (e->modifiers() & Qt::ControlModifier) && (e->key() == Qt::Key_C || e->key() == Qt::Key_Insert);
    if (!copy) {
        DialogBase::keyPressEvent(e);
        return;
    }
    TInsiemeCornici* preview = PageControl1->currentIndex() == kTemplates ? PreviewMod
                               : PageControl1->currentIndex() == kExisting ? PreviewAI
                                                                           : nullptr;
    // On the blank tab the copy keys end here without effect and are not passed to DialogBase.
    if (!preview)
        return;
    try {
        preview->Copy();
    } catch (...) {
        // A failed copy leaves the clipboard as it was; nothing to tell.
    }
}

} // namespace kq
