// The frame-set properties dialog: its components and their wiring.
#include "writer/dialogs/pages/TFpropCorn.h"

#include "components/qt/TOzFileComboBox.h"
#include "components/qt/TOzFileListView.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKpage.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/options/WriterSettings.h"
#include "writer/dialogs/base/RadioGroup.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kq {

namespace {

// The keys follow the lower-cased names of the form and its two buttons, BOk and BAnnulla, which
// the constructor creates without text.
constexpr const char* kTFpropCornTable =
    "*_*fpropcorn_caption\r\n Proprietà insieme cornici\r\n"
    "*_*bok_caption\r\n &Ok\r\n"
    "*_*bannulla_caption\r\n Annulla\r\n";

// Makes the sets that show a bare layout: the editable one on the frames tab and the read-only one
// on the templates tab. The previews inside the page browsers do not come from here.
TInsiemeCornici* framesOnlySet(QWidget* parent, const char* name, bool readOnly)
{
    auto* set = named(new TInsiemeCornici(parent), name);
    set->SetReadOnly(readOnly);
    set->SetShowFramesOnly(true);
    set->SetAnimated(false);
    return set;
}

// The range always starts at 0; EditSpaz goes up to 100 and EditPerc up to 10000.
TOzSpinEdit* spinTFpropCorn(QWidget* parent, const char* name, int max)
{
    auto* edit = named(new TOzSpinEdit(parent), name);
    edit->SetMinValue(0);
    edit->SetMaxValue(max);
    return edit;
}

} // namespace

// Builds a dialog that shapes frames in a private document, m_mod, and leaves the editor's own set
// alone meanwhile. The editor must already have a linked document, because its services and pages
// are used here without a test.
TFpropCorn::TFpropCorn(DialogServices& services, TInsiemeCornici& editor, std::filesystem::path templates,
                       QWidget* parent)
    : DialogBase("TFpropCorn", services, parent)
    , m_editor(editor)
    , m_templates(std::move(templates))
{
    // Must exist before the tabs are built, since buildTemplatesTab takes the file browser's
    // services from it.
    m_mod = std::make_unique<TXBKset>(editor.LinkedXBKset()->SharedServices());
    m_mod->SetMaxCacheImg(60);
    m_mod->SetUndoDeep(0);
    m_mod->New();

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    buildFramesTab();
    buildTemplatesTab();
    buildCopyTab();
    BOk = named(new QPushButton(this), "BOk");
    BAnnulla = named(new QPushButton(this), "BAnnulla");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(900, 680);

    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    // Comes after all three build methods, because it dereferences widgets from each tab.
    connectHandlers();
    FormCreate(kTFpropCornTable);

    // The page lists and previews show the main document.
    PagePanel->SetDocument(editor.LinkedXBKset(), &editor);
    CopyPanel->SetDocument(editor.LinkedXBKset(), &editor);
    PagePanel->Refill();
    // The same mask as the first entry of FilterComboBoxMod. It has to be set here because the
    // combo box calls SetFilter only when the user picks an entry.
    Templates->OzFileListView1->SetMask(QStringLiteral("*.frm;"));
    // This set and InsiemeCorniciFrame both work on the private document, so trying out a template
    // or dragging a border does not touch the pages of the main one.
    InsiemeCorniciMod->SetLinkedXBKset(m_mod.get());
    InsiemeCorniciMod->SetMainPageNumber(0);
    InsiemeCorniciFrame->SetLinkedXBKset(m_mod.get());
    ResetFrameEditor();
    PanelPropFr->setEnabled(false);
    PageControl1->setCurrentIndex(kTabFrames);
}

TFpropCorn::~TFpropCorn()
{
    // The previews let go of their pages before the private document goes.
    InsiemeCornici1->SetMainPageNumber(-1);
    // These sets are child widgets, which Qt would delete only in the base destructor, after the
    // member m_mod is gone. Deleting them here keeps the document alive for as long as they may
    // use it; a deleted child leaves its parent, so Qt does not delete it twice.
    for (TInsiemeCornici* set : {InsiemeCorniciFrame, InsiemeCorniciMod, Preview, InsiemeCornici1})
        delete set;
    m_mod.reset();
}

// Lays out the frame editor on the left and the properties of the selected frame on the right. The
// page chooser is a whole PageBrowser placed inside the properties group, with the buttons not
// wanted here hidden.
void TFpropCorn::buildFramesTab()
{
    TScornici = named(new QWidget, "TScornici");
    PageControl1->addTab(TScornici, QStringLiteral("Gestione avanzata cornici"));
    InsiemeCorniciFrame = framesOnlySet(TScornici, "InsiemeCorniciFrame", false);
    InsiemeCorniciFrame->SetSaveOnExit(false);
    BSalva = named(new QPushButton(QStringLiteral("Salva..."), TScornici), "BSalva");
    BriprisOrig = named(new QPushButton(QStringLiteral("Undo"), TScornici), "BriprisOrig");

    PanelPropFr = named(new QGroupBox(QStringLiteral("Caratteristiche cornice selezionata:"), TScornici), "PanelPropFr");
    RGnuova = new RadioGroup("RGnuova", QStringLiteral("Pagina in cornice:"),
                             {QStringLiteral("scegli fra esistenti"), QStringLiteral("master"), QStringLiteral("nuova")},
                             PanelPropFr);
    RGdim = new RadioGroup("RGdim", QStringLiteral("Dimensione"),
                           {QStringLiteral("percentuale"), QStringLiteral("fissa"), QStringLiteral("libera")},
                           PanelPropFr);
    CBscroll = named(new QCheckBox(QStringLiteral("scrolling"), PanelPropFr), "CBscroll");
    CBborder = named(new QCheckBox(QStringLiteral("bordino"), PanelPropFr), "CBborder");
    CBsize = named(new QCheckBox(QStringLiteral("Permetti dimens. cornice"), PanelPropFr), "CBsize");
    EditSpaz = spinTFpropCorn(PanelPropFr, "EditSpaz", 100);
    EditPerc = spinTFpropCorn(PanelPropFr, "EditPerc", 10000);
    EnomeCor = named(new QLineEdit(PanelPropFr), "EnomeCor");
    // Typing may go 20 characters beyond kMaxNameLength, so code that reads this field cannot take
    // its length as a valid name length.
    EnomeCor->setMaxLength(int(TXBKFrame::kMaxNameLength) + 20);

    PagePanel = named(new PageBrowser(PanelPropFr), "PagePanel");
    // Only a second pointer to the browser's own preview. The destructor deletes the widget
    // through it, so PagePanel->Preview must not be used after that.
    InsiemeCornici1 = PagePanel->Preview;
    InsiemeCornici1->setObjectName(QStringLiteral("InsiemeCornici1"));
    PagePanel->SBindietro->setObjectName(QStringLiteral("SpeedButton1"));
    for (QToolButton* b : {PagePanel->SBcopertina, PagePanel->SBsommario, PagePanel->SBeditor, PagePanel->SBgrandi,
                           PagePanel->SBpiccole, PagePanel->SBlista})
        b->hide();
    PagePanel->Edit1->setPlaceholderText(QStringLiteral("Cerca per titolo:"));
    // The splitter is looked up inside the browser and may be null, which is why FormClose tests
    // it again.
    PageSplit = PagePanel->findChild<QSplitter*>();
    if (PageSplit) {
        // Stacks list and preview, which makes sizes() return heights; FormClose relies on this
        // when it saves the last one.
        PageSplit->setOrientation(Qt::Vertical);
        // Keeps the user from dragging either part down to nothing.
        PageSplit->setChildrenCollapsible(false);
    }

    auto* checks = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(CBscroll), static_cast<QWidget*>(CBborder), static_cast<QWidget*>(CBsize)})
        checks->addWidget(w);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Bordo fra cornici:"), EditSpaz);
    fields->addRow(QStringLiteral("Dimensione:"), EditPerc);
    fields->addRow(QStringLiteral("Nome:"), EnomeCor);
    auto* top = new QHBoxLayout;
    top->addWidget(RGnuova);
    top->addWidget(RGdim);
    auto* panel = new QVBoxLayout(PanelPropFr);
    panel->addLayout(top);
    panel->addLayout(checks);
    panel->addLayout(fields);
    panel->addWidget(PagePanel, 1);
    // Without the page panel ("nuova") the room left stays below the boxes.
    panel->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Seleziona una cornice (o trascina i bordi per crearne di nuove):"), TScornici));
    left->addWidget(InsiemeCorniciFrame, 1);
    auto* leftButtons = new QHBoxLayout;
    leftButtons->addWidget(BSalva);
    leftButtons->addWidget(BriprisOrig);
    leftButtons->addStretch(1);
    left->addLayout(leftButtons);
    auto* row = new QHBoxLayout(TScornici);
    // Spare width is shared 3 to 2: of 500 extra pixels about 300 go to the frame editor and 200
    // to the properties.
    row->addLayout(left, 3);
    row->addWidget(PanelPropFr, 2);
}

// Pairs a file browser with a read-only preview of the selected layout. The inner widgets get
// names of their own, since they would otherwise keep those of the generic browser.
void TFpropCorn::buildTemplatesTab()
{
    TSmodello = named(new QWidget, "TSmodello");
    PageControl1->addTab(TSmodello, QStringLiteral("Carica da modello"));
    Templates = named(new FileBrowser(m_mod->SharedServices(), TSmodello), "Templates");
    Templates->OzFileListView1->setObjectName(QStringLiteral("OzFileListViewMod"));
    Templates->OzFileComboBox1->setObjectName(QStringLiteral("OzFileComboBoxMod"));
    // Directories are listed along with files so that the user can move through folders, and
    // read-only files can serve as templates too.
    Templates->OzFileListView1->SetOptions(TAFLVviewOptions(flSeeDir) | flSeeFiles | flSeeReadOnly);
    Templates->SBdirPrec->setObjectName(QStringLiteral("BgoBack"));
    Templates->SBgrandi->setObjectName(QStringLiteral("BzipFi"));
    Templates->SBpiccole->setObjectName(QStringLiteral("BzipFl"));
    Templates->SBlista->setObjectName(QStringLiteral("BzipFr"));
    // Layout files have no pages to list, and no search by name here.
    Templates->XBKListViewFile->hide();
    Templates->EditFile->hide();
    Templates->BCercaFile->hide();
    FilterComboBoxMod = named(new QComboBox(TSmodello), "FilterComboBoxMod");
    // The text is for the user, the item data is the mask for the file list. Keep this entry
    // first, as the constructor starts the list with its mask.
    FilterComboBoxMod->addItem(QStringLiteral("Insiemi cornici (*.frm)"), QStringLiteral("*.frm;"));
    FilterComboBoxMod->addItem(QStringLiteral("Tutti i files (*.*)"), QStringLiteral("*.*;"));
    BdirModelli = named(new QToolButton(TSmodello), "BdirModelli");
    BdirModelli->setText(QStringLiteral("Modelli"));
    SpeedButton4 = named(new QToolButton(TSmodello), "SpeedButton4");
    SpeedButton4->setText(QStringLiteral("Copia layout"));
    SpeedButton4->setToolTip(QStringLiteral("Copia il layout delle cornici dal modello selezionato."));
    InsiemeCorniciMod = framesOnlySet(TSmodello, "InsiemeCorniciMod", true);

    auto* left = new QVBoxLayout;
    auto* bar = new QHBoxLayout;
    bar->addWidget(BdirModelli);
    bar->addStretch(1);
    left->addLayout(bar);
    left->addWidget(Templates, 1);
    left->addWidget(FilterComboBoxMod);
    auto* right = new QVBoxLayout;
    right->addWidget(InsiemeCorniciMod, 1);
    right->addWidget(SpeedButton4);
    auto* row = new QHBoxLayout(TSmodello);
    row->addLayout(left, 1);
    row->addLayout(right, 1);
}

// Lets the user pick another page of the main document and take over its layout. Preview is the
// browser's own widget, not a new one, and is deleted through this pointer in the destructor.
void TFpropCorn::buildCopyTab()
{
    TScopia = named(new QWidget, "TScopia");
    PageControl1->addTab(TScopia, QStringLiteral("Copia da altra pagina"));
    CopyPanel = named(new PageBrowser(TScopia), "CopyPanel");
    CopyPanel->XBKListViewPag->setObjectName(QStringLiteral("XBKListViewPa"));
    CopyPanel->Edit1->setObjectName(QStringLiteral("EditPa"));
    CopyPanel->BCerca->setObjectName(QStringLiteral("BcercaPa"));
    CopyPanel->SBindietro->setObjectName(QStringLiteral("BIndietro"));
    Preview = CopyPanel->Preview;
    LabelNum = named(new QLabel(TScopia), "LabelNum");
    BCopia1 = named(new QPushButton(QStringLiteral("Copia layout"), TScopia), "BCopia1");
    BCopia1->setToolTip(QStringLiteral("Copia il layout delle cornici della pagina selezionata."));
    BcopiaAncheInt = named(new QPushButton(QStringLiteral("Copia anche cornici non master"), TScopia), "BcopiaAncheInt");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Cerca pagina per titolo:"), TScopia));
    top->addWidget(LabelNum);
    top->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BCopia1);
    buttons->addWidget(BcopiaAncheInt);
    buttons->addStretch(1);
    auto* column = new QVBoxLayout(TScopia);
    column->addLayout(top);
    column->addWidget(CopyPanel, 1);
    column->addLayout(buttons);
}

// Ties the widgets to the handlers. The check boxes and the name field use signals that Qt sends
// only for user actions, so code may fill them without running ApplyControls or NameEdited; switch
// to toggled or textChanged and that protection is lost.
void TFpropCorn::connectHandlers()
{
    connect(InsiemeCorniciFrame, &TXBKCustomFrameSet::OnClickFrame, this, [this] { Guarded([this] { Refresh(); }); });
    ConnectGuarded(RGnuova, &RadioGroup::Clicked, [this] { ApplyRGnuova(); });
    ConnectGuarded(RGdim, &RadioGroup::Clicked, [this] { RGdimClick(); });
    for (QCheckBox* box : {CBscroll, CBborder, CBsize})
        ConnectGuarded(box, &QCheckBox::clicked, [this] { ApplyControls(); });
    for (TOzSpinEdit* edit : {EditSpaz, EditPerc}) {
        // Enter applies the value and keeps the dialog: the author goes on
        // shaping the layout, and nothing typed next may reach the page.
        RegisterSearchEdit(edit, [this] { ApplyControls(); });
        ConnectGuarded(edit, &TOzSpinEdit::OnReturn, [this] { ApplyControls(); });
        // The arrows of the spin box apply each step at once, without waiting for Enter.
        ConnectGuarded(edit, &TOzSpinEdit::OnBtnClick, [this] { ApplyControls(); });
    }
    ConnectGuarded(EnomeCor, &QLineEdit::textEdited, [this] { NameEdited(); });
    connect(PagePanel, &PageBrowser::PageChosen, this, [this](int page) { Guarded([this, page] { PageChosen(page); }); });
    // Back in the preview, or a page link followed there, also chooses the page.
    connect(InsiemeCornici1, &TXBKCustomFrameSet::OnPageChanged, this, [this] {
        // Page changes made while a layout loads are not the user's choice, and -1 only means that
        // the preview was closed, as the destructor does.
        if (!m_loading && InsiemeCornici1->MainPageNumber() >= 0)
            Guarded([this] { PageChosen(InsiemeCornici1->MainPageNumber()); });
    });
    connect(&PagePanel->XBKListViewPag->ReportView(), &QAbstractItemView::doubleClicked, this,
            [this] { PagePanel->Refill(); });
    ConnectGuarded(BSalva, &QPushButton::clicked, [this] { Save(); });
    ConnectGuarded(BriprisOrig, &QPushButton::clicked, [this] { Undo(); });
    // Fires only when the index really changes, so FormShow calls TabChanged itself as well.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { Guarded([this] { TabChanged(); }); });

    TOzFileListView* files = Templates->OzFileListView1;
    ConnectGuarded(files, &TOzFileListView::OnClick, [this] { TemplateClicked(); });
    // Entering another folder runs the same handler as a click, so the template shown can follow
    // the list.
    ConnectGuarded(files, &TOzFileListView::OnDirectoryChanged, [this] { TemplateClicked(); });
    // The activated signal reports user choices only; adding the entries in buildTemplatesTab did
    // not trigger SetFilter.
    connect(FilterComboBoxMod, &QComboBox::activated, this, [this](int index) { Guarded([this, index] { SetFilter(index); }); });
    ConnectGuarded(BdirModelli, &QToolButton::clicked,
                   [this] { Templates->OzFileListView1->SetDirectory(QString::fromStdString(m_templates.string())); });
    ConnectGuarded(SpeedButton4, &QToolButton::clicked, [this] { CopyTemplate(); });

    ConnectGuarded(BCopia1, &QPushButton::clicked, [this] { CopyLayout(); });
    ConnectGuarded(BcopiaAncheInt, &QPushButton::clicked, [this] { CopyWithOtherFrames(); });
    RegisterSearchEdit(PagePanel->Edit1, [this] { PagePanel->Search(); });
    RegisterSearchEdit(CopyPanel->Edit1, [this] { CopyPanel->Search(); });
    // Repaints the three sets that only display a layout; InsiemeCorniciFrame, the one being
    // edited, is left out.
    RegisterPreview([this] {
        for (TInsiemeCornici* set : {Preview, InsiemeCorniciMod, InsiemeCornici1})
            set->update();
    });
}

// Starts each showing from the editor's present layout, whatever was done in the dialog before.
// The order matters: load the frames, then choose the tab, then apply the controls.
void TFpropCorn::FormShow()
{
    // The editor's layout, keeping the pages its frames show.
    const std::vector<std::uint8_t> stream = m_editor.SaveFramesToStream(0);
    ResetFrameEditor();
    LoadLayout(*InsiemeCorniciFrame, stream, 0, true);
    AfterLoad();
    // Placed when the page panel first shows, at its real size.
    m_previewHeight = writer::SettingNumber("propCornH");
    // Cleared before the tab is chosen, because setCurrentIndex can already run TabChanged.
    m_copyListLoaded = false;
    PageControl1->setCurrentIndex(StartTab);
    // If StartTab was already current, no signal came and this is the only call; otherwise
    // TabChanged runs twice, so it must bear being repeated.
    TabChanged();
    ApplyControls();
}

// Saves the height of the lower splitter part: sizes of 300 and 220 store 220. While
// m_previewHeight is still zero or more, the height read in FormShow has not been used yet, and
// the stored setting is left as it was.
void TFpropCorn::FormClose()
{
    // Only a preview the user could see has a height of his.
    if (m_previewHeight < 0 && PageSplit && PageSplit->sizes().size() == 2)
        writer::WriteSettingNumber("propCornH", PageSplit->sizes().back());
}

} // namespace kq
