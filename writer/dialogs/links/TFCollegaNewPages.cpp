// The link dialog's new-page tabs: a blank page, a copy of a page of this
// or another e-book, a template's cover page and a converted HTML file;
// mode 10 pastes the content into the current page instead.
#include "writer/dialogs/links/TFCollega.h"

#include "components/qt/TOzFileComboBox.h"
#include "components/qt/TOzFileListView.h"
#include "convert/HtmlReader.h"
#include "convert/TXBKtoHtml.h"
#include "editor/ForeignSelection.h"
#include "editor/SelectionStream.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/qt/TXBKListView.h"
#include "writer/dialogs/base/BrowserButtons.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/links/DocLinkAddress.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

namespace kq {

namespace fs = std::filesystem;

namespace {

// The parent owns the label. Text is read as UTF-8 because captions hold accented letters; a null
// name leaves the object name unset.
QLabel* label(QWidget* parent, const char* text, const char* name = nullptr)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}

// Makes a preview owned by its parent and closed to typing. The caller still has to link it to a
// document before a page can be shown.
TInsiemeCornici* readOnlyPreview(QWidget* parent, const char* name)
{
    auto* preview = new TInsiemeCornici(parent);
    preview->setObjectName(QString::fromLatin1(name));
    preview->SetReadOnly(true);
    preview->SetAutoJump(true);
    return preview;
}

// The fast-preview switch is off again however the conversion ends.
class PreviewSwitch {
public:
    // Holds the converter by reference, so the converter must outlive the switch. The destructor
    // writes false rather than the earlier value, so an inner switch would also end an outer one.
    PreviewSwitch(TXBKtoHtml& converter, bool on) : m_converter(converter) { m_converter.ImpPreview = on; }
    ~PreviewSwitch() { m_converter.ImpPreview = false; }
    // A copy would turn the flag off when it dies, while the first switch is still in scope.
    PreviewSwitch(const PreviewSwitch&) = delete;
    PreviewSwitch& operator=(const PreviewSwitch&) = delete;

private:
    TXBKtoHtml& m_converter;
};

} // namespace

// Builds the file list on the left and the preview on the right, then wires them so that a search,
// a click or a newly loaded template ends in updateTemplate, which sets the preview and the OK
// button.
void TFCollega::buildTemplateTab()
{
    auto* layout = new QVBoxLayout(TSmodelli);
    layout->addWidget(label(TSmodelli, "...pagina copiata da quella scelta nella lista seguente"));
    FilesMod = new FileBrowser(m_host.document ? m_host.document->SharedServices() : nullptr, TSmodelli);
    FilesMod->setObjectName(QStringLiteral("FilesMod"));
    FilesMod->EditFile->setObjectName(QStringLiteral("EditMod"));
    FilesMod->EditFile->setPlaceholderText(QStringLiteral("Cerca modello per nome:"));
    FilesMod->OzFileListView1->setObjectName(QStringLiteral("ModelliList"));
    FilesMod->OzFileListView1->SetMask(QStringLiteral("*.xbk;"));
    FilesMod->OzFileListView1->SetOptions(TAFLVviewOptions(flSeeFiles) | flSeeReadOnly);
    FilesMod->OzFileListView1->SetReadOnly(true);
    // The page list has no use here: updateTemplate opens the cover page by itself.
    FilesMod->XBKListViewFile->hide();
    // The list is read again from the disk: a template saved meanwhile appears.
    SBricaricaMod = SpeedButton(FilesMod, "SBricaricaMod", "Ricarica");
    SBricaricaMod->setToolTip(QStringLiteral("Ricarica la lista dei modelli"));
    auto* filesLayout = qobject_cast<QBoxLayout*>(FilesMod->layout());
    if (filesLayout)
        filesLayout->insertWidget(0, SBricaricaMod, 0, Qt::AlignLeft);
    auto* right = new QWidget(TSmodelli);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    SBindietroMod = SpeedButton(right, "SBindietroMod", "Indietro");
    rightLayout->addWidget(SBindietroMod, 0, Qt::AlignLeft);
    PreviewMod = readOnlyPreview(right, "PreviewMod");
    // The preview shows pages of the browser's private document and does not own it; both widgets
    // live under the same tab.
    PreviewMod->SetLinkedXBKset(&FilesMod->PreviewDocument());
    rightLayout->addWidget(PreviewMod, 1);
    auto* split = new QSplitter(TSmodelli);
    split->addWidget(FilesMod);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    RegisterSearchEdit(FilesMod->EditFile, [this] {
        FilesMod->Search();
        updateTemplate();
    });
    // Another template takes the private document: the preview lets go of the old page first.
    connect(FilesMod, &FileBrowser::PreviewLoading, this, [this] { PreviewMod->Clear(); });
    // Second half of a template change: PreviewLoading has cleared the preview, so updateTemplate
    // finds no current page and opens the new cover.
    ConnectGuarded(FilesMod, &FileBrowser::PreviewChanged, [this] { updateTemplate(); });
    ConnectGuarded(FilesMod->BCercaFile, &QPushButton::clicked, [this] { updateTemplate(); });
    ConnectGuarded(FilesMod->OzFileListView1, &TOzFileListView::OnClick, [this] { updateTemplate(); });
    ConnectGuarded(FilesMod->OzFileListView1, &TOzFileListView::OnDblClick, [this] {
        if (OkEnabled())
            okClick(1);
    });
    ConnectGuarded(SBindietroMod, &QToolButton::clicked, [this] {
        if (!FilesMod->PreviewFile().isEmpty())
            PreviewMod->GoLastVisited();
    });
    // Reloading may leave no row selected; updateTemplate then takes the first one.
    ConnectGuarded(SBricaricaMod, &QToolButton::clicked, [this] {
        FilesMod->OzFileListView1->Reload();
        updateTemplate();
    });
    connect(PreviewMod, &TXBKCustomFrameSet::OnDoLink, this, [this](QObject*, TXBKoggetto* object) {
        if (object && object->Kind() == shortObj)
            Guarded([this, object] { AnchorClicked(std::as_const(*object).Record().ShortObject().Value()); });
    });
}

// Uses the first existing folder as the list's directory and passes the rest as extra folders.
// With folders A, B and C where A is missing, B/ becomes the directory and C/ the extra one.
void TFCollega::templateActivated()
{
    // The user's page templates and the shipped ones are listed together.
    QStringList existing;
    if (m_host.templateFolders)
        for (const fs::path& folder : m_host.templateFolders()) {
            // With an error code, is_directory returns false for a folder it cannot read instead
            // of throwing, and the folder is left out.
            std::error_code ec;
            if (fs::is_directory(folder, ec))
                existing << QString::fromStdString(folder.lexically_normal().string()) + '/';
        }
    if (!existing.isEmpty()) {
        // takeFirst also removes the path from the list, so the main folder is not passed again
        // among the extra ones.
        const QString path = existing.takeFirst();
        FilesMod->OzFileListView1->SetExtraFolders(existing);
        // Coming back to the tab does not set the same directory again.
        if (FilesMod->OzFileListView1->Directory() != path)
            FilesMod->OzFileListView1->SetDirectory(path);
    }
    updateTemplate();
    FilesMod->EditFile->setFocus();
}

// Brings the name field, the preview and the OK button in line with the list's selection. It can
// be entered again through PreviewChanged; a row is selected by then, so that second call does not
// select once more.
void TFCollega::updateTemplate()
{
    TOzFileListView& list = *FilesMod->OzFileListView1;
    if (list.SelectedRow() < 0 && !list.Entries().empty()) {
        list.SelectRow(0);
        FilesMod->ShowSelected();
    }
    const QString file = FilesMod->SelectedFile();
    // Without a selected file, the text the user typed is left in the field.
    if (!file.isEmpty())
        FilesMod->EditFile->setText(file);
    // No file loaded: the preview is emptied. Loaded but no page on show: the cover opens. A page
    // already on show stays, so one the user reached inside the preview is the one copySource
    // hands over.
    if (FilesMod->PreviewFile().isEmpty()) {
        PreviewMod->Clear();
    } else if (!PreviewMod->CurrentPageObject()) {
        PreviewMod->SetMainPageNumber(FilesMod->PreviewDocument().GetCoverPage());
    }
    UpdateOk();
}

// Builds the file list and a preview of the converted file. The preview is linked to
// m_htmlDocument, which must therefore exist before this runs.
void TFCollega::buildHtmlTab()
{
    auto* layout = new QVBoxLayout(TShtml);
    layout->addWidget(label(TShtml, "...pagina copiata da file scelto"));
    FilesHtml = new FileBrowser(m_host.document ? m_host.document->SharedServices() : nullptr, TShtml);
    FilesHtml->setObjectName(QStringLiteral("FilesHtml"));
    FilesHtml->EditFile->setObjectName(QStringLiteral("EditHtml"));
    FilesHtml->EditFile->setPlaceholderText(QStringLiteral("Cerca file:"));
    FilesHtml->OzFileListView1->setObjectName(QStringLiteral("HtmlFiles"));
    FilesHtml->OzFileComboBox1->setObjectName(QStringLiteral("OzFileComboBox1"));
    FilesHtml->OzFileListView1->SetMask(QStringLiteral("*.htm;*.html;"));
    FilesHtml->OzFileListView1->SetReadOnly(true);
    FilesHtml->XBKListViewFile->hide();
    // The finder's own mode argument is ignored: the host is asked with 3, the same number given
    // to SetFinder.
    if (m_host.findFile)
        FilesHtml->SetFinder([this](QWidget* parent, int) { return m_host.findFile(parent, 3, QString(), QString()); }, 3);
    auto* right = new QWidget(TShtml);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    LabelHtml = label(right, "", "LabelHtml");
    BHyp = new QPushButton(QStringLiteral("Da ipertesto..."), right);
    BHyp->setObjectName(QStringLiteral("BHyp"));
    CBpreview = new QCheckBox(QStringLiteral("Preview"), right);
    CBpreview->setObjectName(QStringLiteral("CBpreview"));
    // Ticked before the handler is connected; setChecked does not emit clicked in any case, so no
    // conversion starts while the tab is being built.
    CBpreview->setChecked(true);
    CBfast = new QCheckBox(QStringLiteral("(fast)"), right);
    CBfast->setObjectName(QStringLiteral("CBfast"));
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(BHyp);
    boxes->addStretch();
    boxes->addWidget(CBpreview);
    boxes->addWidget(CBfast);
    PreviewHtml = readOnlyPreview(right, "PreviewHtml");
    PreviewHtml->SetLinkedXBKset(m_htmlDocument.get());
    rightLayout->addWidget(LabelHtml);
    rightLayout->addLayout(boxes);
    rightLayout->addWidget(PreviewHtml, 1);
    auto* split = new QSplitter(TShtml);
    split->addWidget(FilesHtml);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    RegisterSearchEdit(FilesHtml->EditFile, [this] {
        FilesHtml->Search();
        UpdateHtml();
    });
    ConnectGuarded(FilesHtml->OzFileListView1, &TOzFileListView::OnClick, [this] { UpdateHtml(); });
    ConnectGuarded(FilesHtml->OzFileListView1, &TOzFileListView::OnDirectoryChanged, [this] { UpdateHtml(); });
    ConnectGuarded(FilesHtml->OzFileListView1, &TOzFileListView::OnDblClick, [this] {
        if (OkEnabled())
            okClick(1);
    });
    // CBfast has no handler: its state is read at the next UpdateHtml and in copySource.
    ConnectGuarded(CBpreview, &QCheckBox::clicked, [this] { UpdateHtml(); });
    ConnectGuarded(FilesHtml->BCercaFile, &QPushButton::clicked, [this] { UpdateHtml(); });
    ConnectGuarded(BHyp, &QPushButton::clicked, [this] { daIpertestoClick(); });
}

void TFCollega::htmlActivated()
{
    UpdateHtml();
    FilesHtml->EditFile->setFocus();
}

// Reads the page marker of the selected file, offers the way to its e-book when there is one, and
// converts the file for the preview if that is wanted.
void TFCollega::UpdateHtml()
{
    const QString file = FilesHtml->SelectedFile();
    // Cleared first, so that a file without a marker, or no file, does not keep the marker of the
    // previous one.
    m_markerFile.clear();
    m_markerPage = -1;
    if (!file.isEmpty()) {
        const HtmlPageMarker marker = ReadPageMarker(file.toStdString());
        m_markerFile = QString::fromStdString(marker.documentPath);
        m_markerPage = marker.documentPath.empty() ? -1 : marker.pageIndex;
    }
    const bool marked = !m_markerFile.isEmpty();
    if (marked)
        LabelHtml->setText(QStringLiteral("Questa pagina html è marcata come appartenente all'ipertesto  \"%1\" "
                                          "E' preferibile prelevare la pagina direttamente dall'ipertesto in "
                                          "questione, usando il pulsante \"Da ipertesto\"")
                               .arg(m_markerFile));
    LabelHtml->setVisible(marked);
    BHyp->setVisible(marked);
    if (QFileInfo(file).isFile()) {
        // The preview lets go of its page before New empties the document the page belongs to.
        PreviewHtml->Clear();
        m_htmlDocument->New();
        // With the box unticked the document stays empty, and copySource does the conversion when
        // the page is needed.
        if (CBpreview->isChecked()) {
            PreviewSwitch fast(*m_htmlConverter, CBfast->isChecked());
            const int first = m_htmlConverter->ImportFiles({file.toStdString()}, false);
            // When nothing was imported there is no page number to show, and the preview stays
            // cleared.
            if (first != kNoImportedPage)
                PreviewHtml->SetMainPageNumber(first);
        }
    }
    UpdateOk();
}

// Opens the e-book named by the marker at the marked page. If the file is not where the marker
// says, the host's search box asks for it; a cancelled or empty answer leaves the marker as it
// was.
void TFCollega::daIpertestoClick()
{
    QString file = m_markerFile;
    if (!QFileInfo(file).isFile()) {
        if (!m_host.findFile)
            return;
        const std::optional<QString> found = m_host.findFile(this, 0, QStringLiteral("File non trovato. Ricerca file:"), file);
        if (!found || found->isEmpty())
            return;
        file = *found;
    }
    // Keeps the place found, so another click goes straight there until UpdateHtml reads the
    // marker again.
    m_markerFile = file;
    OpenFileAndPage(file, m_markerPage);
}

// Gives the preview whose current page is to be copied. It is more than a getter: on the HTML tab
// it may convert the file again and change the preview.
TXBKCustomFrameSet* TFCollega::copySource()
{
    switch (ActiveTab()) {
    // While ShowPage has PreviewTmp on show, the copy takes the editor's unsaved text; otherwise
    // it takes the page of the plain preview.
    case CollegaTab::LinkInternoC: return PreviewTmp->isVisible() ? PreviewTmp : Pages->Preview;
    case CollegaTab::AltroIpertestoC: return PreviewAI;
    case CollegaTab::Modelli: return PreviewMod;
    case CollegaTab::Html:
        // Unticked, the document is empty; fast, it may be partial. A full preview is used as it
        // stands. If the new conversion gives no page, the preview stays cleared and makeNewPage
        // finds nothing to copy.
        if (!CBpreview->isChecked() || CBfast->isChecked()) {
            // The preview may stop early: the page comes from the whole file.
            PreviewHtml->Clear();
            m_htmlDocument->New();
            PreviewSwitch whole(*m_htmlConverter, false);
            const int first = m_htmlConverter->ImportFiles({FilesHtml->SelectedFile().toStdString()}, false);
            if (first != kNoImportedPage)
                PreviewHtml->SetMainPageNumber(first);
        }
        return PreviewHtml;
    default: return nullptr;
    }
}

// Registers an empty page in the open document, reports it through OnLinkChosen and moves the
// editor to it. makeNewPage relies on that last step: its paste goes to whatever page the editor
// shows.
void TFCollega::createBlankPage()
{
    std::unique_ptr<TXBKoggetto> made = m_host.document->MakeObjectOfKind(testoHtml);
    made->Clear();
    made->SetInUse();
    // Register takes over the ownership; from here on the page is used through a plain pointer.
    TXBKoggetto* page = TXBKoggetto::Register(std::move(made));
    if (OnLinkChosen) {
        // The handler gets its own copy of the pointer, so page still names the new page
        // afterwards. It runs while the editor is still on its former page.
        TXBKoggetto* passed = page;
        OnLinkChosen(*this, passed);
    }
    if (m_host.editor)
        m_host.editor->SetMainPageNumber(page->Index());
}

// Adapts a saved page of another document to the open one. The caller must have made sure that the
// source has a linked document and a current page and that the host has an editor; makeNewPage
// tests these first.
std::vector<std::uint8_t> TFCollega::adoptForeignPage(const std::vector<std::uint8_t>& text,
                                                      TXBKCustomFrameSet& source)
{
    ForeignOrigin origin;
    origin.source = source.LinkedXBKset();
    origin.target = m_host.document;
    origin.broughtPage = source.CurrentPageObject()->Index();
    if (const TXBKoggetto* receiving = m_host.editor->CurrentPageObject())
        origin.receivingPage = receiving->Index();
    const fs::path open = m_host.document->XBKFileName();
    const fs::path other = origin.source->XBKFileName();
    // Both paths are captured by value, so the function does not depend on this call's locals.
    origin.pageAddress = [open, other](std::int32_t page) { return ForeignPageAddress(open, other, page); };
    return AdoptForeignSelection(text, origin);
}

// Creates the page the active tab describes, or in mode 10 pastes into the current page. False
// means there was no page to copy; an empty source page still counts as success.
bool TFCollega::makeNewPage()
{
    const bool paste = m_row && m_row->mode == 10;
    if (ActiveTab() == CollegaTab::Vuota) {
        if (!paste)
            createBlankPage();
        return true;
    }
    TXBKCustomFrameSet* source = copySource();
    TXBKpage* view = source ? source->MainPageView() : nullptr;
    // Tested before createBlankPage, so a refusal leaves no stray empty page in the book.
    if (!view || !view->Box() || !source->CurrentPageObject())
        return false;
    TXBKbox& box = *view->Box();
    std::vector<std::uint8_t> background, text;
    // Text and background go into memory before the editor changes page. SaveSelection writes the
    // selection, hence SelectAll first, and Deselect leaves the preview unmarked.
    box.SelectAll();
    box.SaveBackground(background);
    // A page of this book is saved in the same-document form; the other tabs read from another
    // document and use the complete form.
    box.SaveSelection(text, ActiveTab() == CollegaTab::LinkInternoC ? kSaveSameDocument : kSaveComplete);
    box.Deselect();
    if (!paste)
        createBlankPage();
    if (text.empty() || !m_host.editor)
        return true;
    // Without an active box, the paste goes to the box of the editor's main page.
    TXBKbox* target = m_host.editor->ActiveBox();
    if (!target && m_host.editor->MainPageView())
        target = m_host.editor->MainPageView()->Box();
    if (!target)
        return true;
    // A page of the open document needs no adapting.
    if (source->LinkedXBKset() && source->LinkedXBKset() != m_host.document)
        text = adoptForeignPage(text, *source);
    target->PasteStream(text, kPageCopyCaption, false);
    // A new page takes the source's background in any case; a paste changes the current page's
    // background when CBsfondo is ticked.
    if (!paste || CBsfondo->isChecked()) {
        TXBKpage* targetView = m_host.editor->MainPageView();
        if (TXBKtesto* page = targetView ? targetView->WorkingPage() : nullptr)
            target->LoadBackground(background, *page);
    }
    // A new page opens with the caret at its start; a paste leaves the caret where PasteStream put
    // it.
    if (!paste)
        target->FocusHome();
    return true;
}

} // namespace kq
