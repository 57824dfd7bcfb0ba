/*
 * Lets the author pick images from three tabs: the document's album, files on disk, and the images
 * of another book. FormShow sets up the tabs and lists for the current Mode. After that each
 * selection runs its tab's preview method, which shows the picture and decides whether OK is
 * enabled. OkChecks turns the selection of the current tab into ChosenObject and, for several
 * images, ChosenObjects. Objects newly made for the disk and other-book tabs are held in m_owned
 * until the caller claims them with TakeObject or the dialog is shown again. m_busy marks changes
 * the dialog makes to its own controls, so handlers that test it do not react to them.
 */
#include "writer/dialogs/images/TFimmagini.h"

#include "components/qt/TOzFileComboBox.h"
#include "components/qt/TOzFileListView.h"
#include "components/qt/TOzSpinEdit.h"
#include "components/uAImage.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/ListViewFindText.h"
#include "model/qt/TXBKListView.h"
#include "model/qt/XBKpictureDisplay.h"
#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"
#include "platform/qt/BusyCursor.h"
#include "platform/qt/DataFolders.h"
#include "writer/dialogs/base/BrowserButtons.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/base/TabShown.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <filesystem>

namespace kq {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTFimmaginiTable = "*_*fimmagini_caption\r\n Inserisci immagine:\r\n";
constexpr const char* kClipartQuestion = "Clipart non trovate. Scarico clipart?";
// The download's path on the maker's site (option "ClipartAddress").
constexpr const char* kClipartDownloadPath = "/download/clip3.exe";

// A panel shown after the dialog was measured needs room it was not given:
// the widgets above it learn their new needs now, not a few events later,
// and the dialog grows to what its controls need.
void growToLayout(QWidget& form, QWidget& shown)
{
    QLayout* layout = form.layout();
    if (!layout)
        return;
    // Each widget between the new panel and the form tells its parent's layout that its cached
    // sizes are out of date.
    for (QWidget* w = &shown; w && w != &form; w = w->parentWidget())
        w->updateGeometry();
    // The form only grows: at 678 x 391 with a need of 700 x 380 it becomes 700 x 391.
    const QSize least = layout->totalMinimumSize();
    form.setMinimumSize(form.minimumSize().expandedTo(least));
    form.resize(form.size().expandedTo(least));
}

QLineEdit* searchEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton* buttonTFimmagini(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QCheckBox* checkBoxTFimmagini(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QCheckBox(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

TAImageDisplay* displayTFimmagini(QWidget* parent, const char* name)
{
    auto* d = new TAImageDisplay(parent);
    d->setObjectName(QLatin1String(name));
    return d;
}

// Leaves the area without a parent; the layout or splitter it is added to adopts it.
QScrollArea* scrolled(QWidget* content)
{
    // The preview fills its box and shrinks a large picture to it.
    auto* area = new QScrollArea;
    area->setWidget(content);
    area->setWidgetResizable(true);
    return area;
}

// The document image lists: small icons are their default.
ListViewStyle listStyleOf(BrowserView view)
{
    // Any view other than the two icon views becomes the report list.
    return view == BrowserView::LargeIcons ? ListViewStyle::Icon
         : view == BrowserView::SmallIcons ? ListViewStyle::SmallIcon
                                           : ListViewStyle::Report;
}

// The extensions the document stores as they are.
bool keptAsIs(const QString& file)
{
    // Goes by the last suffix in lower case and not by the content: "Foto.JPG" is kept, "foto.bmp"
    // is converted by DiskPreview.
    const QString ext = QFileInfo(file).suffix().toLower();
    return ext == QLatin1String("gif") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")
        || ext == QLatin1String("wmf");
}

} // namespace

// Builds the three tabs first and connects the signals afterwards, so that filling the controls
// here does not start a preview. What depends on Mode waits for FormShow.
TFimmagini::TFimmagini(DialogServices& services, TXBKset& document,
                       std::shared_ptr<const DocumentServices> docServices, QWidget* parent)
    : DialogBase("TFimmagini", services, parent)
    , m_document(document)
{
    setWindowTitle(QStringLiteral("Inserisci immagine:"));
    resize(678, 391);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // --- album
    TSinterno = new QWidget;
    TSinterno->setObjectName(QStringLiteral("TSinterno"));
    Edit1 = searchEdit(TSinterno, "Edit1");
    BCercaI = buttonTFimmagini(TSinterno, "BCercaI", "Cerca");
    XBKListViewImg = new TXBKListView(TSinterno);
    XBKListViewImg->setObjectName(QStringLiteral("XBKListViewImg"));
    // The list takes its entries from m_document, and only its images.
    XBKListViewImg->SetObjects(immagine);
    XBKListViewImg->SetLinkedXBKset(&m_document);
    XBKListViewImg->SetViewStyle(ListViewStyle::SmallIcon);
    LabelNum = new QLabel(TSinterno);
    LabelNum->setObjectName(QStringLiteral("LabelNum"));
    CBtransI = checkBoxTFimmagini(TSinterno, "CBtransI", "Trasparente");
    DisplayImg = displayTFimmagini(TSinterno, "DisplayImg");
    {
        const ViewButtons views = MakeViewButtons(
            TSinterno, "Img", [this](BrowserView view) { XBKListViewImg->SetViewStyle(listStyleOf(view)); });
        // The label has its own line: beside the buttons the edit had no
        // room left to type in.
        auto* search = new QHBoxLayout;
        search->addWidget(Edit1, 1);
        search->addWidget(BCercaI);
        for (QToolButton* b : {views.large, views.small, views.list})
            search->addWidget(b);
        Edit1->setMinimumWidth(120);
        auto* left = new QVBoxLayout;
        left->addWidget(new QLabel(QStringLiteral("Cerca immagine con titolo:")));
        left->addLayout(search);
        left->addWidget(XBKListViewImg, 1);
        auto* under = new QHBoxLayout;
        under->addWidget(LabelNum);
        under->addStretch();
        under->addWidget(CBtransI);
        left->addLayout(under);
        auto* row = new QHBoxLayout(TSinterno);
        row->addLayout(left, 1);
        QScrollArea* area = scrolled(DisplayImg);
        m_scrolls.push_back(area);
        row->addWidget(area, 1);
    }

    // --- disk
    TSfile = new QWidget;
    TSfile->setObjectName(QStringLiteral("TSfile"));
    EditFileF = searchEdit(TSfile, "EditFileF");
    BCercaF = buttonTFimmagini(TSfile, "BCercaF", "Cerca");
    BClipart = buttonTFimmagini(TSfile, "BClipart", "Clipart");
    BTrovaF = buttonTFimmagini(TSfile, "BTrovaF", "Trova file...");
    // Stays hidden until SetFinder supplies something for it to call.
    BTrovaF->hide();
    FileListF = new TOzFileListView(TSfile);
    FileListF->setObjectName(QStringLiteral("FileListF"));
    // Of these types only bmp needs a conversion; the others are stored as they are, see keptAsIs.
    FileListF->SetMask(QStringLiteral("*.gif;*.jpg;*.jpeg;*.bmp;*.wmf;"));
    FileListF->SetFileSortType(TFileSortType::fsType);
    FileListF->SetViewStyle(FileViewStyle::SmallIcon);
    // Several files can be selected in every Mode, while FormShow limits the two image lists to
    // one entry except in mode 4. OkChecks therefore handles a multiple choice on this tab
    // whatever the Mode.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(&FileListF->ReportView()),
                                 static_cast<QAbstractItemView*>(&FileListF->IconView())})
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileComboF = new TOzFileComboBox(TSfile);
    FileComboF->setObjectName(QStringLiteral("FileComboF"));
    // Linked, so that the folder box and the file list work on the same directory.
    FileComboF->SetLinkedFileList(FileListF);
    SBdirPrecF = SpeedButton(TSfile, "SBdirPrecF", "Directory precedente");
    CBtrans = checkBoxTFimmagini(TSfile, "CBtrans", "Trasparente");
    CBclipart = checkBoxTFimmagini(TSfile, "CBclipart", "clipart");
    AImageF = displayTFimmagini(TSfile, "AImageF");
    PanelImportImg = new QWidget(TSfile);
    PanelImportImg->setObjectName(QStringLiteral("PanelImportImg"));
    RBgif = new QRadioButton(QStringLiteral("GIF"), PanelImportImg);
    RBgif->setObjectName(QStringLiteral("RBgif"));
    RBgif->setChecked(true);
    RBjpg = new QRadioButton(QStringLiteral("JPG"), PanelImportImg);
    RBjpg->setObjectName(QStringLiteral("RBjpg"));
    Equalita = new TOzSpinEdit(PanelImportImg);
    Equalita->setObjectName(QStringLiteral("Equalita"));
    Equalita->SetMinValue(0);
    Equalita->SetMaxValue(100);
    Equalita->SetValue(25);
    LabelSrcSize = new QLabel(PanelImportImg);
    LabelSrcSize->setObjectName(QStringLiteral("LabelSrcSize"));
    LabelSize = new QLabel(PanelImportImg);
    LabelSize->setObjectName(QStringLiteral("LabelSize"));
    AImageImpF = displayTFimmagini(PanelImportImg, "AImageImpF");
    {
        const ViewButtons views = MakeViewButtons(TSfile, "F", [this](BrowserView view) {
            FileListF->SetViewStyle(view == BrowserView::LargeIcons   ? FileViewStyle::Icon
                                    : view == BrowserView::SmallIcons ? FileViewStyle::SmallIcon
                                                                      : FileViewStyle::Report);
        });
        auto* top = new QHBoxLayout;
        top->addWidget(FileComboF, 1);
        for (QToolButton* b : {SBdirPrecF, views.large, views.small, views.list})
            top->addWidget(b);
        auto* search = new QHBoxLayout;
        search->addWidget(new QLabel(QStringLiteral("Cerca immagine:")));
        search->addWidget(EditFileF, 1);
        // Room for a file's path, beside the three buttons.
        EditFileF->setMinimumWidth(200);
        search->addWidget(BCercaF);
        search->addWidget(BTrovaF);
        search->addWidget(BClipart);
        auto* left = new QVBoxLayout;
        left->addLayout(top);
        left->addLayout(search);
        left->addWidget(FileListF, 1);
        auto* boxes = new QHBoxLayout;
        boxes->addWidget(CBtrans);
        boxes->addWidget(CBclipart);
        boxes->addStretch();
        left->addLayout(boxes);
        auto* import = new QGridLayout(PanelImportImg);
        // Three short rows: in half the dialog one long row cut the labels.
        import->addWidget(new QLabel(QStringLiteral("Importa come:")), 0, 0);
        import->addWidget(RBgif, 0, 1);
        import->addWidget(RBjpg, 0, 2);
        import->addWidget(new QLabel(QStringLiteral("Qualità:")), 1, 0);
        import->addWidget(Equalita, 1, 1, 1, 2, Qt::AlignLeft);
        import->addWidget(new QLabel(QStringLiteral("Da:")), 2, 0);
        import->addWidget(LabelSrcSize, 2, 1);
        import->addWidget(new QLabel(QStringLiteral("A:")), 2, 2);
        import->addWidget(LabelSize, 2, 3);
        import->setColumnStretch(4, 1);
        import->setRowStretch(3, 1);
        import->setContentsMargins(0, 0, 0, 0);
        QScrollArea* converted = scrolled(AImageImpF);
        // DiskPreview needs this area to find out how much of the panel's height its controls
        // take.
        m_convertedArea = converted;
        m_scrolls.push_back(converted);
        import->addWidget(converted, 3, 0, 1, 5);
        // Shown by DiskPreview when a file has to be converted.
        PanelImportImg->hide();
        auto* split = new QSplitter(Qt::Vertical);
        m_diskSplit = split;
        QScrollArea* source = scrolled(AImageF);
        m_scrolls.push_back(source);
        split->addWidget(source);
        split->addWidget(PanelImportImg);
        // Neither half can be dragged shut. The minimum height of 50 below is the same 50 that
        // DiskPreview leaves for the source picture.
        split->setChildrenCollapsible(false);
        source->setMinimumHeight(50);
        // Beside the wide search row the picture keeps a column of its own.
        source->setMinimumWidth(160);
        PanelImportImg->setMinimumHeight(50);
        auto* row = new QHBoxLayout(TSfile);
        row->addLayout(left, 1);
        row->addWidget(split, 1);
    }

    // --- other e-books
    TSaltroIpertesto = new QWidget;
    TSaltroIpertesto->setObjectName(QStringLiteral("TSaltroIpertesto"));
    // docServices is moved into the browser and must not be used after this line.
    BrowserAI = new FileBrowser(std::move(docServices), TSaltroIpertesto);
    BrowserAI->setObjectName(QStringLiteral("BrowserAI"));
    BrowserAI->OzFileListView1->SetMask(QStringLiteral("*.xbk;"));
    BrowserAI->OzFileListView1->SetReadOnly(true);
    BrowserAI->EditFile->setObjectName(QStringLiteral("EditFileAI"));
    BrowserAI->SetSearchCaption(QStringLiteral("Cerca ipertesto:"));
    BrowserAI->OzFileListView1->SetViewStyle(FileViewStyle::SmallIcon);
    // This list belongs to the browser, which loads a book's images into it. Adding it to the
    // layout of PanelImmaginiAI below only moves it on the screen.
    XBKListViewAI = BrowserAI->XBKListViewFile;
    XBKListViewAI->setObjectName(QStringLiteral("XBKListViewAI"));
    XBKListViewAI->SetObjects(immagine);
    XBKListViewAI->SetViewStyle(ListViewStyle::SmallIcon);
    XBKListViewAI->SetRightMouseSelect(true);
    PanelImmaginiAI = new QWidget(TSaltroIpertesto);
    PanelImmaginiAI->setObjectName(QStringLiteral("PanelImmaginiAI"));
    EditAI = searchEdit(PanelImmaginiAI, "EditAI");
    DisplayAI = displayTFimmagini(TSaltroIpertesto, "DisplayAI");
    {
        // The other book's images have view buttons of their own: the
        // browser's switch its file list.
        const ViewButtons views = MakeViewButtons(
            PanelImmaginiAI, "AI", [this](BrowserView view) { XBKListViewAI->SetViewStyle(listStyleOf(view)); });
        auto* search = new QHBoxLayout;
        search->addWidget(new QLabel(QStringLiteral("Cerca immagine per titolo:")));
        search->addWidget(EditAI, 1);
        for (QToolButton* b : {views.large, views.small, views.list})
            search->addWidget(b);
        // The other book's images go under the file list, out of the
        // browser's column beside it, and show once a book is loaded.
        auto* images = new QVBoxLayout(PanelImmaginiAI);
        images->setContentsMargins(0, 0, 0, 0);
        images->addLayout(search);
        images->addWidget(XBKListViewAI, 1);
        // The browser is above and the book's images below; OtherPreview shows the lower half and
        // divides the height.
        auto* split = new QSplitter(Qt::Vertical);
        split->setObjectName(QStringLiteral("SplitAI"));
        m_otherSplit = split;
        split->addWidget(BrowserAI);
        split->addWidget(PanelImmaginiAI);
        split->setChildrenCollapsible(false);
        split->setStretchFactor(0, 1);
        split->setStretchFactor(1, 1);
        PanelImmaginiAI->hide();
        auto* row = new QHBoxLayout(TSaltroIpertesto);
        row->addWidget(split, 1);
        QScrollArea* area = scrolled(DisplayAI);
        m_scrolls.push_back(area);
        row->addWidget(area, 1);
    }

    // The order matters: FormShow, TabChanged and OkChecks refer to the tabs as 0 for the album, 1
    // for the disk and 2 for other books.
    PageControl1->addTab(TSinterno, QStringLiteral("Dall'album interno"));
    PageControl1->addTab(TSfile, QStringLiteral("Da disco"));
    PageControl1->addTab(TSaltroIpertesto, QStringLiteral("Da altri ipertesti"));

    BOk = buttonTFimmagini(this, "BOk", "&Ok");
    BAnnulla = buttonTFimmagini(this, "BAnnulla", "A&nnulla");
    CBstretch = checkBoxTFimmagini(this, "CBstretch", "Stretch");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CBstretch);
    bottom->addStretch();
    bottom->addWidget(BOk);
    bottom->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    SetOkButton(BOk);
    SetCancelButton(BAnnulla);

    // The album and disk fields run the same method as the search button beside them. After the
    // browser's search the preview is refreshed too, because the loaded book may have changed.
    RegisterSearchEdit(Edit1, [this] { AlbumSearch(); });
    RegisterSearchEdit(EditFileF, [this] { DiskSearch(); });
    RegisterSearchEdit(BrowserAI->EditFile, [this] { BrowserAI->Search(); OtherPreview(); });
    RegisterSearchEdit(EditAI, [this] { OtherSearch(); });
    RegisterCaptionEdit(XBKListViewImg);
    ConnectGuarded(BCercaI, &QPushButton::clicked, [this] { AlbumSearch(); });
    ConnectGuarded(BCercaF, &QPushButton::clicked, [this] { DiskSearch(); });
    ConnectGuarded(BClipart, &QPushButton::clicked, [this] { OpenClipart(); });
    ConnectGuarded(BTrovaF, &QPushButton::clicked, [this] {
        if (!m_finder)
            return;
        // No value, or an empty path, leaves the field and the list as they were. A found path
        // goes through DiskSearch, which opens its folder and selects the file.
        if (const std::optional<QString> found = m_finder(this, 1); found && !found->isEmpty()) {
            EditFileF->setText(*found);
            DiskSearch();
        }
    });
    // Checking the box opens the folder at once; unchecking it leaves the list where it is.
    ConnectGuarded(CBclipart, &QCheckBox::clicked, [this] {
        if (CBclipart->isChecked())
            OpenClipart();
    });
    ConnectGuarded(SBdirPrecF, &QToolButton::clicked, [this] { FileListF->GoToParent(); });
    // The report and icon views each have a selection model, so both are connected. Calling
    // setModel on a view later would give it a new selection model and lose this connection.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(&XBKListViewImg->ReportView()),
                                 static_cast<QAbstractItemView*>(&XBKListViewImg->IconView())}) {
        connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Guarded([this] { AlbumPreview(); }); });
        // A double click counts as OK, but only when the preview has found something to choose.
        connect(v, &QAbstractItemView::doubleClicked, this, [this] {
            if (BOk->isEnabled())
                BOk->click();
        });
    }
    ConnectGuarded(XBKListViewImg, &TXBKListView::OnReload, [this] { AlbumPreview(); });
    // Works on the album picture at the moment of the click and does not wait for OK, so closing
    // the dialog with Cancel does not take it back here.
    ConnectGuarded(CBtransI, &QCheckBox::clicked, [this] {
        if (m_busy)
            return;
        TXBKoggetto* object = XBKListViewImg->SelectedObject();
        if (!object)
            return;
        // The album picture itself changes: the document is to be saved.
        if (object->SetPictureTransparency(CBtransI->isChecked()))
            m_document.SetModified(true);
        AlbumPreview();
    });
    // DiskPreview is connected to both views for the same reason as above; SelectedFiles then asks
    // only the view in use.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(&FileListF->ReportView()),
                                 static_cast<QAbstractItemView*>(&FileListF->IconView())})
        connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { Guarded([this] { DiskPreview(); }); });
    // A new folder has a new selection, so the old picture must not stay on show.
    ConnectGuarded(FileListF, &TOzFileListView::OnDirectoryChanged, [this] { DiskPreview(); });
    // Each of these changes the result of the conversion, so DiskPreview runs again and writes the
    // file anew.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(CBtrans), static_cast<QAbstractButton*>(RBgif),
                               static_cast<QAbstractButton*>(RBjpg)})
        connect(b, &QAbstractButton::clicked, this, [this] {
            if (!m_busy)
                Guarded([this] { DiskPreview(); });
        });
    // Quality matters only while a conversion is shown; otherwise a change here would reload the
    // picture for nothing.
    connect(Equalita, &TOzSpinEdit::OnChange, this, [this] {
        if (!m_busy && PanelImportImg->isVisible())
            Guarded([this] { DiskPreview(); });
    });
    ConnectGuarded(BrowserAI, &FileBrowser::PreviewChanged, [this] { OtherPreview(); });
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(&XBKListViewAI->ReportView()),
                                 static_cast<QAbstractItemView*>(&XBKListViewAI->IconView())}) {
        connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { Guarded([this] { OtherPreview(); }); });
        connect(v, &QAbstractItemView::doubleClicked, this, [this] {
            if (BOk->isEnabled())
                BOk->click();
        });
    }
    ConnectGuarded(PageControl1, &QTabWidget::currentChanged, [this] { TabChanged(); });
    ConnectGuarded(CBstretch, &QCheckBox::clicked, [this] { SetStretch(CBstretch->isChecked()); });
    RegisterPreview([this] { update(); });

    // setChecked does not emit clicked, so restoring the box does not open the clipart folder.
    CBclipart->setChecked(ReadOption("ClipImg") == "1");
    FormCreate(kTFimmaginiTable);
}

TFimmagini::~TFimmagini()
{
    // Covers a dialog destroyed without FormClose; after an earlier removal the name is empty and
    // nothing happens.
    DeleteConverted();
}

// The first assignment copies the function because the last line moves it away; swapping them
// would leave m_finder empty. The browser calls it with mode 0 for books, BTrovaF with mode 1 for
// images. An empty function hides the button again.
void TFimmagini::SetFinder(std::function<std::optional<QString>(QWidget* parent, int mode)> finder)
{
    m_finder = finder;
    BTrovaF->setVisible(bool(m_finder));
    BrowserAI->SetFinder(std::move(finder), 0);
}

// Hands a new object over to the caller. Null means that the dialog does not own it, as with an
// album image, an existing equal image or one already taken; the caller then holds only a plain
// pointer.
std::unique_ptr<TXBKoggetto> TFimmagini::TakeObject(TXBKoggetto* object)
{
    for (auto& owned : m_owned)
        if (owned && owned.get() == object)
            return std::move(owned);
    return nullptr;
}

// Gives one pointer for both outcomes: the new object, now owned by m_owned, or the existing one,
// which the dialog does not own. The pointer stays valid when m_owned grows, because only the
// unique_ptr moves and not the object.
TXBKoggetto* TFimmagini::Keep(std::unique_ptr<TXBKoggetto> made, TXBKoggetto* existing)
{
    if (!made)
        return existing;
    m_owned.push_back(std::move(made));
    return m_owned.back().get();
}

// Resets what the last showing left behind, then opens the tabs the Mode allows and runs the first
// preview. Mode, SelectRef and FileToFind must be set before this.
void TFimmagini::FormShow()
{
    m_busy = true;
    // Destroys new objects nobody took last time. ChosenObject and ChosenObjects may point to
    // them, so both are emptied below.
    m_owned.clear();
    m_albumPicture.reset();
    m_otherPicture.reset();
    DisplayImg->ShowPicture(nullptr);
    DisplayAI->ShowPicture(nullptr);
    ChosenObject = nullptr;
    ChosenObjects.clear();
    FileListF->CurrentView().clearSelection();
    BrowserAI->OzFileListView1->CurrentView().clearSelection();
    m_sourcePicture.SetImageNameL(std::string());
    m_convertedPicture.SetImageNameL(std::string());
    AImageF->ShowPicture(nullptr);
    AImageImpF->ShowPicture(nullptr);
    PanelImportImg->hide();
    // Mode 4 is the one that returns several images from the lists.
    const auto multi = Mode == 4 ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    for (TXBKListView* list : {XBKListViewImg, XBKListViewAI}) {
        list->ReportView().setSelectionMode(multi);
        list->IconView().setSelectionMode(multi);
    }
    // A negative SelectRef means no image is to be selected in advance. Selecting comes after the
    // reload, which has to put the entries there first.
    const auto fillAlbum = [this] {
        XBKListViewImg->Reload();
        if (SelectRef >= 0)
            XBKListViewImg->SelectByRef(SelectRef);
        LabelNum->setText(QStringLiteral("N°: %1").arg(XBKListViewImg->Model().rowCount()));
    };
    // Mode 1 offers the album only, mode 2 the disk and other books, mode 3 the disk only, and any
    // other value all three tabs.
    switch (Mode) {
    case 1:
        ShowTab(*PageControl1, 0, true);
        ShowTab(*PageControl1, 1, false);
        ShowTab(*PageControl1, 2, false);
        fillAlbum();
        PageControl1->setCurrentIndex(0);
        break;
    case 2:
        ShowTab(*PageControl1, 0, false);
        ShowTab(*PageControl1, 1, true);
        ShowTab(*PageControl1, 2, true);
        PageControl1->setCurrentIndex(1);
        break;
    case 3:
        ShowTab(*PageControl1, 0, false);
        ShowTab(*PageControl1, 1, true);
        ShowTab(*PageControl1, 2, false);
        PageControl1->setCurrentIndex(1);
        break;
    default:
        for (int i = 0; i < 3; ++i)
            ShowTab(*PageControl1, i, true);
        fillAlbum();
        // An empty album has nothing to offer, so the dialog opens on the disk tab instead.
        PageControl1->setCurrentIndex(XBKListViewImg->Model().rowCount() > 0 ? 0 : 1);
        break;
    }
    // TabChanged returns at once while m_busy is set, so the flag must be cleared before the call
    // below.
    m_busy = false;
    if (Mode == 3) {
        // Mode 3 looks for one given file: a path in FileToFind opens its folder and selects the
        // name there.
        EditFileF->setText(FileToFind);
        DiskSearch();
    } else {
        // TabChanged switches OK off. On the album tab AlbumPreview has to follow it, so that an
        // image selected through SelectRef can be confirmed at once.
        TabChanged();
        if (PageControl1->currentIndex() == 0)
            AlbumPreview();
    }
}

// The objects in m_owned are left alone, so ChosenObject and ChosenObjects remain usable until the
// next FormShow.
void TFimmagini::FormClose()
{
    // The lists let go of their items; the results stay for the caller.
    XBKListViewImg->Model().Clear();
    DeleteConverted();
    // Without this the next showing would select the same image again even if the caller asked for
    // none.
    SelectRef = -1;
    BrowserAI->ClearPreview();
    WriteOption("ClipImg", CBclipart->isChecked() ? "1" : "0");
}

void TFimmagini::TabChanged()
{
    if (m_busy)
        return;
    const int tab = PageControl1->currentIndex();
    if (tab == 0) {
        // The list may still be empty if FormShow did not fill it or the book had no images then.
        if (XBKListViewImg->Model().rowCount() == 0)
            XBKListViewImg->Reload();
        LabelNum->setText(QStringLiteral("N°: %1").arg(XBKListViewImg->Model().rowCount()));
    } else if (tab == 2) {
        // OtherPreview may enable OK for an image still selected from before; the last line
        // switches it off again all the same.
        OtherPreview();
    }
    // Something is to be chosen on the new tab first.
    BOk->setEnabled(false);
}

// Shows the one selected album image and sets OK and the transparency box to match. Without a
// selection, or with an empty picture, the display is cleared and OK is off.
void TFimmagini::AlbumPreview()
{
    m_busy = true;
    TXBKoggetto* object = XBKListViewImg->SelectedObject();
    // The display gets a plain pointer, so the member keeps the picture alive for as long as it is
    // shown.
    m_albumPicture = object ? object->GetPicture() : nullptr;
    const bool shown = m_albumPicture && !m_albumPicture->Empty();
    DisplayImg->ShowPicture(shown ? m_albumPicture.get() : nullptr);
    BOk->setEnabled(shown);
    // Only a GIF can have its transparency switched; for other pictures the box is off and
    // unchecked.
    const bool gif = shown && m_albumPicture->Graphic().isGif();
    CBtransI->setEnabled(gif);
    CBtransI->setChecked(gif && m_albumPicture->Graphic().gifTransparent());
    m_busy = false;
}

void TFimmagini::AlbumSearch()
{
    // The search selects in the list; the preview is then brought into line with it, also when the
    // selection did not change.
    ListViewFindText(*XBKListViewImg, Edit1->text());
    AlbumPreview();
}

// Reads only the view now in use. Folders, and files deleted since the list was read, fail isFile
// and are left out.
QStringList TFimmagini::SelectedFiles() const
{
    QStringList files;
    const QModelIndexList rows = FileListF->CurrentView().selectionModel()->selectedRows();
    for (const QModelIndex& row : rows) {
        const QString file = FileListF->GetItemFileName(row.row());
        if (!file.isEmpty() && QFileInfo(file).isFile())
            files << file;
    }
    return files;
}

// The name is cleared even if the removal fails, because OkChecks takes a non-empty m_converted
// for a file it can insert.
void TFimmagini::DeleteConverted()
{
    if (m_converted.isEmpty())
        return;
    std::error_code ec;
    fs::remove(fs::path(m_converted.toStdString()), ec);
    m_converted.clear();
}

// Shows the selected file and, if the document does not store its type, writes a converted copy to
// m_converted and shows that below it. It must run again after any change of file, format or
// quality, because OkChecks inserts the copy it left.
void TFimmagini::DiskPreview()
{
    m_busy = true;
    // Clears the flag on every way out, including the early returns and an exception from the
    // conversion.
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done{m_busy};
    AImageImpF->ShowPicture(nullptr);
    // The converted picture drops its file before DeleteConverted removes it further down.
    m_convertedPicture.SetImageNameL(std::string());
    CBtrans->setEnabled(false);
    const QStringList files = SelectedFiles();
    // Several files have no single picture to show or convert; OkChecks passes each of them to
    // AddImageFile.
    if (files.size() >= 2) {
        PanelImportImg->hide();
        BOk->setEnabled(true);
        return;
    }
    if (files.isEmpty()) {
        m_sourcePicture.SetImageNameL(std::string());
        AImageF->ShowPicture(nullptr);
        PanelImportImg->hide();
        DeleteConverted();
        BOk->setEnabled(false);
        return;
    }
    const QString file = files.front();
    m_sourcePicture.SetImageNameL(file.toStdString());
    // A file that gives no picture is treated as no source: no preview, no converted copy, and OK
    // ends up disabled.
    if (m_sourcePicture.Empty()) {
        m_sourcePicture.SetImageNameL(std::string());
        DeleteConverted();
    }
    AImageF->ShowPicture(m_sourcePicture.Empty() ? nullptr : &m_sourcePicture);
    const TXBKpicture* shown = &m_sourcePicture;
    if (m_sourcePicture.Empty() || keptAsIs(file)) {
        PanelImportImg->hide();
        DeleteConverted();
    } else {
        BusyCursor hourglass;
        // The copy of the previous file or settings goes first, since m_converted can name only
        // one file.
        DeleteConverted();
        const bool gif = RBgif->isChecked();
        // Only the last suffix is replaced: "mare.blu.bmp" becomes "mare.blu.gif".
        const QString base = QFileInfo(file).completeBaseName() + (gif ? QStringLiteral(".gif") : QStringLiteral(".jpg"));
        m_converted = QString::fromStdString(m_document.TempFileName(utf8ToCp1252(base.toStdString())));
        SaveAsGifOrJpeg(m_sourcePicture.Graphic(), gif, Equalita->Value(), fs::path(m_converted.toStdString()),
                        CBtrans->isChecked());
        m_convertedPicture.SetImageNameL(m_converted.toStdString());
        LabelSize->setText(QString::number(QFileInfo(m_converted).size()));
        LabelSrcSize->setText(QString::number(QFileInfo(file).size()));
        AImageImpF->ShowPicture(&m_convertedPicture);
        // The space is divided only when the panel appears, so a splitter the author has moved
        // stays put during later conversions.
        if (PanelImportImg->isHidden()) {
            // The source and the converted picture share the column.
            PanelImportImg->show();
            growToLayout(*this, *PanelImportImg);
            // Both pictures as high: the panel's controls come on top of its
            // half of the column, measured as the grown dialog lays it out.
            for (QWidget* w : {static_cast<QWidget*>(this), TSfile})
                if (w->layout())
                    w->layout()->activate();
            const int height = m_diskSplit->height();
            const int controls =
                PanelImportImg->minimumSizeHint().height() - m_convertedArea->minimumSizeHint().height();
            // Adding the controls before halving leaves both pictures equally high. With height
            // 300 and controls 80 the panel gets 190, its picture 110, and the source 110 as well.
            // In a low column the source keeps 50: height 100 and controls 60 give 50 and 50. The
            // inner max keeps the panel at 1 or more when the height is 50 or less.
            const int panel = std::min((height + controls) / 2, std::max(height - 50, 1));
            m_diskSplit->setSizes({height - panel, panel});
        }
        // From here on the controls describe the file that would be inserted, which is now the
        // converted one.
        shown = &m_convertedPicture;
    }
    // Transparency goes with GIF and quality with the rest, so the two controls are never enabled
    // together.
    const bool isGif = !shown->Empty() && shown->Graphic().isGif();
    CBtrans->setEnabled(isGif);
    if (isGif)
        CBtrans->setChecked(shown->Graphic().gifTransparent());
    Equalita->setEnabled(!isGif);
    // Depends on the source picture alone, because a file that is kept as it is has no converted
    // picture.
    BOk->setEnabled(!m_sourcePicture.Empty());
}

// Accepts a name or a path. "/foto/mare/onda.gif" opens "/foto/mare/" and looks for "onda.gif".
// Without a slash lastIndexOf gives -1, so mid(0) searches the current folder for the whole text.
void TFimmagini::DiskSearch()
{
    const QString text = EditFileF->text();
    const qsizetype slash = text.lastIndexOf('/');
    if (slash >= 0) {
        const QString folder = text.left(slash + 1);
        // Canonical paths see through links and a trailing slash, so a folder already open is not
        // read again.
        if (QFileInfo(folder).canonicalFilePath() != QFileInfo(FileListF->Directory()).canonicalFilePath())
            FileListF->SetDirectory(folder);
        // Without this, a name that is not in the folder could leave an earlier file selected and
        // ready for OK.
        FileListF->CurrentView().clearSelection();
    }
    ListViewFindText(FileListF->CurrentView(), text.mid(slash + 1));
    DiskPreview();
}

// Shows the image panel only while the browser has a book loaded, then previews the selected image
// as AlbumPreview does for the album.
void TFimmagini::OtherPreview()
{
    const bool loaded = !BrowserAI->PreviewFile().isEmpty();
    if (loaded && PanelImmaginiAI->isHidden()) {
        PanelImmaginiAI->show();
        // The file list and the book's images share the column equally.
        const int height = m_otherSplit->height();
        // Done only when the panel appears. Subtracting keeps the odd pixel: 301 becomes 151 and
        // 150.
        m_otherSplit->setSizes({height - height / 2, height / 2});
    } else if (!loaded) {
        PanelImmaginiAI->hide();
    }
    // With no book loaded the list is not asked, so an old selection cannot be previewed or enable
    // OK.
    TXBKoggetto* object = loaded ? XBKListViewAI->SelectedObject() : nullptr;
    m_otherPicture = object ? object->GetPicture() : nullptr;
    const bool shown = m_otherPicture && !m_otherPicture->Empty();
    DisplayAI->ShowPicture(shown ? m_otherPicture.get() : nullptr);
    BOk->setEnabled(shown);
}

void TFimmagini::OtherSearch()
{
    const QString text = EditAI->text();
    // A path is cut down to its last part; without a slash -1 + 1 gives 0 and the whole text is
    // used.
    ListViewFindText(*XBKListViewAI, text.mid(text.lastIndexOf('/') + 1));
    OtherPreview();
}

// Opens the first clipart folder that exists. Only if there is none does it offer the download,
// and only when an address is set and there is a function to open it.
void TFimmagini::OpenClipart()
{
    // Folders given in ClipartFolders replace the usual places and are not added to them.
    const std::vector<fs::path> folders =
        ClipartFolders.empty() ? DataFolderCandidates("quorin", "Clipart") : ClipartFolders;
    for (const fs::path& folder : folders) {
        // With the error code, a folder that cannot be examined counts as missing and the search
        // goes on.
        std::error_code ec;
        if (fs::is_directory(folder, ec)) {
            FileListF->SetDirectory(QString::fromStdString(folder.string()));
            return;
        }
    }
    // No web site comes with the program: without its address nothing is offered.
    std::string site = ReadOption("ClipartAddress");
    // The download path starts with a slash of its own, so those at the end of the address are
    // dropped.
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    if (site.empty() || !m_openAddress)
        return;
    if (Services().Messages().AskYesNo(kClipartQuestion) == kIdYes)
        m_openAddress(QString::fromStdString(site + kClipartDownloadPath));
}

// Applies to all four displays, so a tab opened later already follows the box.
void TFimmagini::SetStretch(bool on)
{
    for (TAImageDisplay* d : {DisplayImg, AImageF, AImageImpF, DisplayAI})
        d->SetStretch(on);
}

// ChosenObject ends up as the last image passed in; mode 4 collects all of them as well. A null
// object changes nothing, so callers can pass on the result of Keep directly.
void TFimmagini::Choose(TXBKoggetto* object)
{
    if (!object)
        return;
    ChosenObject = object;
    if (Mode == 4)
        ChosenObjects.push_back(object);
}

// Fills the results from the current tab. False means nothing could be chosen. Disk and other-book
// images may be new objects, album images are the document's own.
bool TFimmagini::OkChecks()
{
    switch (PageControl1->currentIndex()) {
    case 0:
        if (Mode == 4) {
            XBKListViewImg->GetSelectedObjects(ChosenObjects);
            // Callers that look only at ChosenObject get the last of the selected images.
            ChosenObject = ChosenObjects.empty() ? nullptr : ChosenObjects.back();
        } else {
            ChosenObject = XBKListViewImg->SelectedObject();
            // The record takes -1 for a checked box and -2 for an unchecked one. Pictures that are
            // not GIF keep the value they had.
            if (ChosenObject && m_albumPicture && m_albumPicture->Graphic().isGif())
                ChosenObject->Record().Picture().SetTransparency(CBtransI->isChecked() ? -1 : -2);
        }
        return ChosenObject != nullptr;
    case 1: {
        const QStringList files = SelectedFiles();
        if (files.size() < 2) {
            // This also covers an empty selection, because DiskPreview empties the source picture
            // in that case.
            if (m_sourcePicture.Empty())
                return false;
            // The converted copy is used only while its panel is shown; a type stored as it is
            // goes in from its own file.
            const QString file = PanelImportImg->isVisible() && !m_converted.isEmpty() ? m_converted : files.value(0);
            // Width and height are those of the source picture, also when the converted file is
            // the one inserted.
            NewPictureObject made = m_document.NewImageFromFile(file.toStdString(), CBtrans->isChecked(),
                                                                m_sourcePicture.Width(), m_sourcePicture.Height());
            TXBKoggetto* existing = made.existing;
            Choose(Keep(std::move(made.made), existing));
        } else {
            // These go straight into the document and not through Keep, so TakeObject returns null
            // for them. Files for which no object comes back are skipped, and one success is
            // enough to close.
            for (const QString& file : files)
                if (TXBKoggetto* object = m_document.AddImageFile(file.toStdString())) {
                    // The list is filled whatever the Mode, as the disk tab lets several files be
                    // selected in each of them.
                    ChosenObjects.push_back(object);
                    ChosenObject = object;
                }
        }
        return ChosenObject != nullptr;
    }
    default: {
        // One selected image and several follow the same path from here; with none the loop does
        // nothing and the result is false.
        std::vector<TXBKoggetto*> pictures;
        if (Mode == 4)
            XBKListViewAI->GetSelectedObjects(pictures);
        else if (TXBKoggetto* one = XBKListViewAI->SelectedObject())
            pictures.push_back(one);
        for (TXBKoggetto* picture : pictures) {
            // The picture belongs to the other book, so this document gets its own image, or an
            // existing one that serves instead.
            NewPictureObject made = m_document.ImportImage(*picture);
            TXBKoggetto* existing = made.existing;
            Choose(Keep(std::move(made.made), existing));
        }
        return ChosenObject != nullptr;
    }
    }
}

} // namespace kq
