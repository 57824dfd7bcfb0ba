/*
 * Edits the properties of one page and of the frame that shows it: title, background, script and
 * meta content, header and footer, the timed change to a next page, and the frame's own settings.
 * The constructor builds the tabs, FormShow fills them from the page and frame records, and
 * OkChecks writes them back. Between the two, the handlers keep choices in widgets and members, so
 * cancelling leaves the records as they were. Frame settings and the page change are written only
 * if their tab was opened, which m_framePrepared and m_otherVisited record. The host supplies the
 * document, the editor and optional pickers, so their callbacks are tested before use.
 */
#include "writer/dialogs/pages/TFpropTesto.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/ObjectViewSupport.h"
#include "editor/qt/PagesAlone.h"
#include "editor/qt/QtFonts.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/XBKheader.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"
#include "platform/qt/PostedMessage.h"
#include "writer/dialogs/base/BrowserButtons.h"
#include "writer/dialogs/base/ColourSwatch.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/base/TabShown.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kq {

namespace {

constexpr const char* kTFpropTestoTable =
    "*_*fproptesto_caption\r\n Proprietà pagina\r\n"
    "*_*bok_caption\r\n &Ok\r\n"
    "*_*bannulla_caption\r\n &Annulla\r\n";

// These limits serve twice: as characters in the edits and, in OkChecks, as bytes of the converted
// text.
constexpr std::size_t kTitleMax = 71;
constexpr std::size_t kAliasMax = 40;
// The delay is stored as a signed 16-bit number, which sets this ceiling.
constexpr int kTFpropTestoDelayMax = 32767;
constexpr int kBarMax = 255;
constexpr int kTFpropTestoPercentMax = 100;
constexpr int kPixelsMax = 10000;
// Button ids, in the order of the captions. OkChecks stores id minus 2 for the first two, so none
// becomes -2 and global -1; renumbering them would change what is written to the page.
constexpr int kTFpropTestoNone = 0, kGlobal = 1, kHere = 2;      // RGhead, RGfoot
constexpr int kChoose = 0, kMaster = 1, kNew = 2;     // RGnuova

// Records hold Windows-1252 text and widgets Unicode, so text passes through this pair both ways.
// After conversion one character takes one byte, which the record limits count on.
QString fromDocTFpropTesto(const std::string& text) { return QString::fromStdString(cp1252ToUtf8(text)); }
std::string toDocTFpropTesto(const QString& text) { return utf8ToCp1252(text.toStdString()); }

// Ids count from 0 in caption order and are also appended to the object names, as in RGdim0. The k
// constants and the stored size kind rely on that order. No button starts checked, so checkedId()
// is -1 until one is set.
QButtonGroup* radioGroupTFpropTesto(QWidget* parent, QLayout* layout, const char* name, std::initializer_list<const char*> items)
{
    auto* group = new QButtonGroup(parent);
    group->setObjectName(QString::fromLatin1(name));
    int id = 0;
    for (const char* caption : items) {
        auto* radio = new QRadioButton(QString::fromUtf8(caption), parent);
        radio->setObjectName(QString::fromLatin1(name) + QString::number(id));
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    return group;
}

TOzSpinEdit* spinTFpropTesto(QWidget* parent, const char* name, int min, int max)
{
    auto* edit = named(new TOzSpinEdit(parent), name);
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
    return edit;
}

// Passes on an object only if it is a page, kind 0, whose slot is in use; null, another kind or a
// freed object gives null. A stored reference can outlive its page, hence the filter.
TXBKoggetto* livePageTFpropTesto(TXBKoggetto* object)
{
    return object && object->Kind() == 0 && !object->IsFree() ? object : nullptr;
}

// Only a text made wholly of spaces becomes empty; one with other characters keeps its outer
// spaces too.
std::string trimmedBlank(std::string text)
{
    return text.find_first_not_of(' ') == std::string::npos ? std::string() : text;
}

} // namespace

// The host is moved into m_host, so build must use the member and not the parameter. Building
// comes first so that the buttons exist when FormCreate gets the caption table; they are made
// without text.
TFpropTesto::TFpropTesto(DialogServices& services, PagePropertiesHost host, QWidget* parent)
    : DialogBase("TFpropTesto", services, parent), m_host(std::move(host))
{
    build();
    FormCreate(kTFpropTestoTable);
}

TFpropTesto::~TFpropTesto() = default;

void TFpropTesto::build()
{
    auto* layout = new QVBoxLayout(this);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    layout->addWidget(PageControl1);

    TSjavaScript = named(new QWidget(PageControl1), "TSjavaScript");
    auto* script = new QVBoxLayout(TSjavaScript);
    // The host may offer no script panel, or the maker may return none. Then m_script stays null,
    // a disabled note fills the tab, and FormShow and OkChecks skip the script content.
    if (m_host.makeScriptPanel)
        m_script = m_host.makeScriptPanel(TSjavaScript);
    if (m_script) {
        script->addWidget(m_script->Widget());
    } else {
        auto* placeholder = named(new QLabel(QString::fromUtf8(kScriptNote), TSjavaScript), "WrapperPanel1");
        placeholder->setWordWrap(true);
        placeholder->setEnabled(false);
        script->addWidget(placeholder);
    }
    PageControl1->addTab(TSjavaScript, QStringLiteral("Script/Meta"));
    TScornici = buildFrame();
    PageControl1->addTab(TScornici, QStringLiteral("Proprietà cornice"));
    TShead = buildHead();
    PageControl1->addTab(TShead, QStringLiteral("Intestazione e piè di pagina"));
    TSprop = buildProp();
    PageControl1->addTab(TSprop, QStringLiteral("Proprietà testo"));
    TSaltro = buildOther();
    PageControl1->addTab(TSaltro, QStringLiteral("Altre funzioni"));
    // Reached only through its own openers.
    ShowTab(*PageControl1, PageControl1->indexOf(TSjavaScript), false);
    // Connected after the tabs are added, because a tab widget already reports a current tab when
    // its first one is added. tabChanged also waits for m_loaded.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { Guarded([this] { tabChanged(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = named(new QPushButton(this), "BOk");
    auto* cancel = named(new QPushButton(this), "BAnnulla");
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    SetOkButton(ok);
    SetCancelButton(cancel);

    // Comes after the tab builders, which create the preview widgets.
    connectPreviews();

    // A single shot, 100 ms after prepareFramePage last started it, which shows the selected page
    // once more; with nothing selected it does nothing.
    TimerPag.setSingleShot(true);
    TimerPag.setInterval(100);
    connect(&TimerPag, &QTimer::timeout, this, [this] {
        if (Frame && Pages->SelectedPage() >= 0)
            Pages->ShowPage(Pages->SelectedPage());
    });
}

QWidget* TFpropTesto::buildProp()
{
    auto* tab = named(new QWidget(PageControl1), "TSprop");
    auto* form = new QFormLayout(tab);
    EditTit = named(new QLineEdit(tab), "EditTit");
    EditTit->setMaxLength(int(kTitleMax));
    EhypVer = named(new QLineEdit(tab), "EhypVer");
    // Shows the page's change stamp, for reading only; OkChecks doesn't write it.
    EhypVer->setReadOnly(true);
    form->addRow(QStringLiteral("Titolo pagina:"), EditTit);
    form->addRow(QStringLiteral("Numero di revisione:"), EhypVer);
    auto* colours = new QHBoxLayout;
    SColSfondo = named(new QLabel(tab), "SColSfondo");
    SColSfondo2 = named(new QLabel(tab), "SColSfondo2");
    for (QLabel* s : {SColSfondo, SColSfondo2})
        s->setFixedSize(24, 24);
    BcoloreSfondo = named(new QPushButton(QStringLiteral("..."), tab), "BcoloreSfondo");
    FromHypSf = named(new QToolButton(tab), "FromHypSf");
    FromHypSf->setText(QStringLiteral("G"));
    FromHypSf->setToolTip(QStringLiteral("Global"));
    colours->addWidget(SColSfondo);
    colours->addWidget(SColSfondo2);
    colours->addWidget(BcoloreSfondo);
    colours->addWidget(FromHypSf);
    colours->addStretch();
    form->addRow(QStringLiteral("Colore sfondo:"), colours);
    auto* picture = new QHBoxLayout;
    CBsfondo = named(new QCheckBox(QStringLiteral("Usa immagine come sfondo"), tab), "CBsfondo");
    CBfixed = named(new QCheckBox(QStringLiteral("sfondo fisso"), tab), "CBfixed");
    BVisImmagine = named(new QToolButton(tab), "BVisImmagine");
    BVisImmagine->setText(QStringLiteral("..."));
    BVisImmagine->setToolTip(QStringLiteral("Immagine di sfondo"));
    // Without a picture chooser from the host the button is disabled. Double-clicking the display
    // reaches the same method by another path, so ChooseBackgroundPicture tests for the chooser
    // itself.
    BVisImmagine->setEnabled(bool(m_host.choosePicture));
    picture->addWidget(CBsfondo);
    picture->addWidget(BVisImmagine);
    picture->addWidget(CBfixed);
    picture->addStretch();
    form->addRow(picture);
    DisplaySf = named(new QLabel(tab), "DisplaySf");
    DisplaySf->setMinimumSize(96, 96);
    DisplaySf->setAlignment(Qt::AlignCenter);
    // A label has no double-click signal, so eventFilter watches for one.
    DisplaySf->installEventFilter(this);
    form->addRow(DisplaySf);
    // Kept for the exports: hidden, their values pass through.
    EhtmRedir = named(new QLineEdit(tab), "EhtmRedir");
    EhtmRedir->setMaxLength(int(kAliasMax));
    CBnosing = named(new QCheckBox(QStringLiteral("impedisci singolo frame"), tab), "CBnosing");
    // The range of a signed 16-bit number, so the narrowing casts in OkChecks lose nothing.
    EbrowseSeq = spinTFpropTesto(tab, "EbrowseSeq", -32768, 32767);
    EseqNum = spinTFpropTesto(tab, "EseqNum", -32768, 32767);
    CBuseBrowseSeq = named(new QCheckBox(QStringLiteral("Inserisci in sequenza << >>"), tab), "CBuseBrowseSeq");
    for (QWidget* w : std::initializer_list<QWidget*>{EhtmRedir, CBnosing, EbrowseSeq, EseqNum, CBuseBrowseSeq})
        w->hide();
    ConnectGuarded(BcoloreSfondo, &QPushButton::clicked, [this] { BcoloreSfondoClick(); });
    ConnectGuarded(FromHypSf, &QToolButton::clicked, [this] { FromHypSfClick(); });
    ConnectGuarded(BVisImmagine, &QToolButton::clicked, [this] { ChooseBackgroundPicture(); });
    ConnectGuarded(CBsfondo, &QCheckBox::toggled, [this] { showPicture(); });
    return tab;
}

QWidget* TFpropTesto::buildHead()
{
    auto* tab = named(new QWidget(PageControl1), "TShead");
    auto* grid = new QGridLayout(tab);
    auto* head = new QVBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Intestazione:"), tab));
    RGhead = radioGroupTFpropTesto(tab, head, "RGhead", {"nessuna", "globale", "definita qui"});
    Bhead = named(new QPushButton(QStringLiteral("scegli pagina..."), tab), "Bhead");
    head->addWidget(Bhead);
    auto* foot = new QVBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("Piè di pagina:"), tab));
    RGfoot = radioGroupTFpropTesto(tab, foot, "RGfoot", {"nessuna", "globale", "definita qui"});
    Bfoot = named(new QPushButton(QStringLiteral("scegli pagina..."), tab), "Bfoot");
    foot->addWidget(Bfoot);
    SpeedButton2 = SpeedButton(tab, "SpeedButton2", "Indietro");
    SpeedButton4 = SpeedButton(tab, "SpeedButton4", "Indietro");
    head->addWidget(SpeedButton2);
    head->addStretch();
    foot->addWidget(SpeedButton4);
    foot->addStretch();
    ICheader = makePreview(tab, "ICheader");
    ICfooter = makePreview(tab, "ICfooter");
    // Each shows its page alone: the header page would show with the footer
    // below it and the footer page with the header above, and look alike.
    SetPagesAlone(*ICheader, true);
    SetPagesAlone(*ICfooter, true);
    grid->addLayout(head, 0, 0);
    grid->addWidget(ICheader, 0, 1);
    grid->addLayout(foot, 1, 0);
    grid->addWidget(ICfooter, 1, 1);
    // The two previews share the height equally.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    // idClicked comes from the user's clicks and not from setChecked, so FormShow and the page
    // buttons can check a radio without running headFootClicked.
    connect(RGhead, &QButtonGroup::idClicked, this, [this] { Guarded([this] { headFootClicked(true); }); });
    connect(RGfoot, &QButtonGroup::idClicked, this, [this] { Guarded([this] { headFootClicked(false); }); });
    ConnectGuarded(Bhead, &QPushButton::clicked, [this] {
        // A cancelled pick, or one that isn't a page in use, keeps the earlier choice. A good one
        // also moves the radio to the page's own header, since otherwise OkChecks would ignore it.
        if (TXBKoggetto* chosen = m_host.pickPage ? livePageTFpropTesto(m_host.pickPage(m_header)) : nullptr) {
            m_header = chosen;
            RGhead->button(kHere)->setChecked(true);
        }
        refreshHeadFoot(true);
    });
    ConnectGuarded(Bfoot, &QPushButton::clicked, [this] {
        if (TXBKoggetto* chosen = m_host.pickPage ? livePageTFpropTesto(m_host.pickPage(m_footer)) : nullptr) {
            m_footer = chosen;
            RGfoot->button(kHere)->setChecked(true);
        }
        refreshHeadFoot(false);
    });
    return tab;
}

QWidget* TFpropTesto::buildOther()
{
    auto* tab = named(new QWidget(PageControl1), "TSaltro");
    auto* outer = new QVBoxLayout(tab);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    CBchangepage = named(new QCheckBox(QStringLiteral("Cambia pagina fra"), tab), "CBchangepage");
    Ecambia = spinTFpropTesto(tab, "Ecambia", 0, kTFpropTestoDelayMax);
    auto* row = new QHBoxLayout;
    row->addWidget(CBchangepage);
    row->addWidget(Ecambia);
    row->addWidget(new QLabel(QStringLiteral("secondi"), tab));
    form->addRow(row);
    BscegliPagC = named(new QPushButton(QStringLiteral("scegli pagina..."), tab), "BscegliPagC");
    BindietroC = SpeedButton(tab, "BindietroC", "Indietro");
    Label8 = named(new QLabel(tab), "Label8");
    auto* choose = new QHBoxLayout;
    choose->addWidget(BscegliPagC);
    choose->addWidget(BindietroC);
    choose->addStretch();
    form->addRow(choose);
    form->addRow(QStringLiteral("Pagina scelta:"), Label8);
    icCambia = makePreview(tab, "icCambia");
    outer->addWidget(icCambia, 1);
    // Unticking forgets the chosen page, so ticking again starts without one. The signal also
    // fires when code changes the box, which is why FormShow settles m_nextSlide before setting
    // it.
    ConnectGuarded(CBchangepage, &QCheckBox::toggled, [this] {
        if (!CBchangepage->isChecked())
            m_nextSlide = nullptr;
        refreshSlidePage();
    });
    ConnectGuarded(BscegliPagC, &QPushButton::clicked, [this] {
        // Unlike header and footer, the choice isn't limited to pages: another kind of object is
        // accepted here and just gets no preview.
        if (TXBKoggetto* chosen = m_host.pickPage ? m_host.pickPage(m_nextSlide) : nullptr)
            m_nextSlide = chosen;
        refreshSlidePage();
    });
    return tab;
}

QWidget* TFpropTesto::buildFrame()
{
    auto* tab = named(new QWidget(PageControl1), "TScornici");
    auto* grid = new QGridLayout(tab);
    auto* form = new QFormLayout;
    EditTitCor = named(new QLineEdit(tab), "EditTitCor");
    EditTitCor->setMaxLength(int(kFrameNameMax));
    form->addRow(QStringLiteral("Titolo cornice:"), EditTitCor);
    CBscroll = named(new QCheckBox(QStringLiteral("Permetti scrolling"), tab), "CBscroll");
    CBsize = named(new QCheckBox(QStringLiteral("Permetti dimensionamento cornice"), tab), "CBsize");
    CBborder = named(new QCheckBox(QStringLiteral("Visualizza bordino"), tab), "CBborder");
    form->addRow(CBscroll);
    form->addRow(CBsize);
    form->addRow(CBborder);
    auto* page = new QVBoxLayout;
    page->addWidget(new QLabel(QStringLiteral("Pagina in cornice:"), tab));
    RGnuova = radioGroupTFpropTesto(tab, page, "RGnuova", {"scegli fra esistenti", "master", "nuova"});
    form->addRow(page);
    auto* dim = new QHBoxLayout;
    dim->addWidget(new QLabel(QStringLiteral("Dimensione"), tab));
    // The ids are the size kinds as the frame record stores them: 0 percent, 1 fixed, 2 free.
    RGdim = radioGroupTFpropTesto(tab, dim, "RGdim", {"percentuale", "fissa", "libera"});
    EditPerc = spinTFpropTesto(tab, "EditPerc", 0, kTFpropTestoPercentMax);
    dim->addWidget(EditPerc);
    form->addRow(dim);
    EditSpaz = spinTFpropTesto(tab, "EditSpaz", 0, kBarMax);
    form->addRow(QStringLiteral("Bordo fra cornici:"), EditSpaz);
    grid->addLayout(form, 0, 0);
    Pages = named(new PageBrowser(tab), "PageBrowser");
    grid->addWidget(Pages, 0, 1);
    RegisterSearchEdit(Pages->Edit1, [this] { Pages->Search(); });
    connect(Pages, &PageBrowser::PageChosen, this, [this](int n) { Guarded([this, n] { frameListChosen(n); }); });
    connect(RGdim, &QButtonGroup::idClicked, this, [this] { Guarded([this] { RGdimClick(); }); });
    // Clicks count only once the tab has been prepared and while no code is moving the buttons
    // itself.
    connect(RGnuova, &QButtonGroup::idClicked, this, [this] {
        Guarded([this] {
            if (!m_radioGuard && m_framePrepared)
                prepareFramePage();
        });
    });
    return tab;
}

// Having no frame counts as the root, so the code that works on a frame's settings can rely on
// this one test.
bool TFpropTesto::isRootFrame() const { return !Frame || Frame->IsRoot(); }

void TFpropTesto::FormShow()
{
    int open = OpenOn;
    // The root frame has no frame tab to open, so the request falls back to the text properties.
    if (open == FrameProperties && isRootFrame())
        open = TextProperties;
    // Indexed by the value of OpenOn further down, so the order here must match the values of that
    // enumeration.
    QWidget* tabs[] = {TSjavaScript, TScornici, TShead, TSprop, TSaltro};
    if (open == ScriptMeta)
        ShowTab(*PageControl1, PageControl1->indexOf(TSjavaScript), true);
    if (!canRun()) {
        Services().Messages().ShowError("OggettoTesto NIL");
        // Nothing to edit: the dialog closes without writing.
        QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
        return;
    }
    TXBKset& doc = *m_host.document;
    auto fields = Page->Record().Page();
    TXBKpage* view = Frame->PageView();
    // A frame without a view, without a page or with an unregistered page counts as showing a new
    // one. OkChecks compares against this to see whether the page has to be replaced.
    m_frameShowsNew = !view || !view->ShownPage() || !view->ShownPage()->Registered();
    if (m_script)
        m_script->SetValue(Page->AuxContent() ? *Page->AuxContent() : std::vector<std::uint8_t>());

    EditTit->setText(fromDocTFpropTesto(fields.Title()));
    EhypVer->setText(QString::number(fields.ChangeStamp()));
    const std::string alias = Page->Record().view().shortString(247, kAliasMax);
    // A first byte of 255 marks no alias.
    EhtmRedir->setText(Page->Record().At(247) == 255 ? QString() : fromDocTFpropTesto(alias));
    setBackground(fields.BackgroundColour());
    CBfixed->setChecked(fields.FixedBackground() == 1);
    CBnosing->setChecked(Page->Record().At(193) != 0);
    EbrowseSeq->SetValue(fields.GroupNumber());
    EseqNum->SetValue(fields.OrderNumber());
    // The byte is stored the other way round: 0 means the page takes part in the sequence.
    // OkChecks inverts it again.
    CBuseBrowseSeq->setChecked(fields.Byte189() == 0);
    m_picture = fields.BackgroundPicture() >= 0 ? Page->GetImageObject() : nullptr;
    CBsfondo->setChecked(m_picture != nullptr);

    // Decodes a stored header or footer: -2 is none, -1 the document's default, anything else a
    // reference resolved from this page. If that page is gone the radio still says it is defined
    // here, with no page chosen.
    auto role = [&](std::int32_t value, QButtonGroup* group, TXBKoggetto*& chosen) {
        chosen = nullptr;
        if (value == -2) {
            group->button(kTFpropTestoNone)->setChecked(true);
        } else if (value == -1) {
            group->button(kGlobal)->setChecked(true);
        } else {
            chosen = livePageTFpropTesto(Page->ResolveFromHere(value));
            group->button(kHere)->setChecked(true);
        }
    };
    role(fields.HeaderPage(), RGhead, m_header);
    role(fields.FooterPage(), RGfoot, m_footer);
    refreshHeadFoot(true);
    refreshHeadFoot(false);

    const std::int32_t next = fields.NextSlide();
    m_nextSlide = next == -1 ? nullptr : Page->ResolveFromHere(next);
    CBchangepage->setChecked(m_nextSlide != nullptr);
    // Without a next slide the delay shows 0; the record keeps its bytes until OK.
    Ecambia->SetValue(m_nextSlide ? fields.SlideDelay() : 0);

    ShowTab(*PageControl1, PageControl1->indexOf(TScornici), !isRootFrame());
    if (!isRootFrame()) {
        const FrameRecord& r = Frame->Record();
        CBborder->setChecked(r.PageBorder());
        CBscroll->setChecked(r.Scrolling());
        CBsize->setChecked(r.Resizable());
        // A stored kind above 2 checks the last button, as there is no further one.
        RGdim->button(std::min<int>(r.SizeKind(), 2))->setChecked(true);
        // Only kind 0 is measured in percent; the fixed and free kinds both show pixels, up to
        // 10000. The limit is set first, so a pixel size isn't entered under a maximum of 100.
        EditPerc->SetMaxValue(r.SizeKind() == 0 ? kTFpropTestoPercentMax : kPixelsMax);
        EditPerc->SetValue(r.SizeKind() != 0 ? r.Pixels() : r.Percent());
        EditTitCor->setText(fromDocTFpropTesto(r.Name()));
        // A frame without a parent has no siblings to share room or a bar with. OkChecks later
        // reads the enabled state of EditSpaz to decide whether a bar width is written.
        const bool topmost = r.ParentId() == -1;
        for (QWidget* w : std::initializer_list<QWidget*>{CBsize, EditPerc, EditSpaz})
            w->setEnabled(!topmost);
        if (!topmost)
            if (TXBKFrame* parent = Frame->ParentFrame())
                EditSpaz->SetValue(parent->Record().BarWidth());
        Pages->SetDocument(&doc, m_host.editor);
        {
            m_radioGuard = true;
            // With main page 5, a frame on page 5 gives master and one on page 7 gives the choice
            // among existing pages; a new page goes before both.
            const int kind = m_frameShowsNew                                                ? kNew
                             : m_host.editor && Frame->PageNumber() == m_host.editor->MainPageNumber() ? kMaster
                                                                                                       : kChoose;
            RGnuova->button(kind)->setChecked(true);
            m_radioGuard = false;
        }
        // Kept so that OkChecks can tell a real change of page from the same page picked again.
        m_framePageAtShow = Frame->PageNumber();
    }
    // Raised only after the fields are filled: from here on, a switch of tab does its work and a
    // header or footer set to its own page may open the picker.
    m_loaded = true;
    PageControl1->setCurrentWidget(tabs[open]);
    CBfixed->setEnabled(picture() && CBsfondo->isChecked());
    showPicture();
    // Called directly because switching to a tab that is already current sends no signal.
    tabChanged();
}

void TFpropTesto::tabChanged()
{
    if (!m_loaded)
        return;
    QWidget* current = PageControl1->currentWidget();
    if (current == TScornici) {
        EditTitCor->setFocus();
        prepareFramePage();
    } else if (current == TSaltro) {
        CBchangepage->setFocus();
        refreshSlidePage();
    } else if (current == TSprop) {
        EditTit->setFocus();
    }
}

void TFpropTesto::prepareFramePage()
{
    if (PageControl1->currentWidget() != TScornici || isRootFrame())
        return;
    // From here on OkChecks writes the frame's settings; a dialog whose frame tab was not opened
    // leaves them alone.
    m_framePrepared = true;
    const int count = m_host.document->ObjectCount(0);
    // The list is refilled only when the number of pages differs from the last filling, so
    // returning to the tab doesn't rebuild it.
    if (count != m_pagesListed) {
        Pages->Refill();
        m_pagesListed = count;
    }
    const int kind = RGnuova->checkedId();
    Pages->setVisible(kind != kNew);
    if (kind == kNew)
        return;
    const int page = kind == kMaster && m_host.editor ? m_host.editor->MainPageNumber() : Frame->PageNumber();
    Pages->ShowPage(page);
    // Starting a running timer restarts it, so quick changes end in one delayed showing.
    TimerPag.start();
}

// Keeps the radio in step with a pick from the list: the main page turns it to master, any other
// page to the existing ones, so a click on the list also leaves the new-page choice.
void TFpropTesto::frameListChosen(int page)
{
    m_radioGuard = true;
    const bool master = m_host.editor && page == m_host.editor->MainPageNumber();
    RGnuova->button(master ? kMaster : kChoose)->setChecked(true);
    m_radioGuard = false;
}

// Loads the stored size of the chosen kind; the record itself changes on OK. A value typed but not
// stored is lost by switching: with 25 stored and 40 typed, going to fixed and back shows 25
// again.
void TFpropTesto::RGdimClick()
{
    if (isRootFrame())
        return;
    const FrameRecord& r = Frame->Record();
    switch (RGdim->checkedId()) {
    case 0:
        EditPerc->SetMaxValue(kTFpropTestoPercentMax);
        EditPerc->SetValue(r.Percent());
        break;
    case 1:
        EditPerc->SetMaxValue(kPixelsMax);
        EditPerc->SetValue(r.Pixels());
        break;
    default: break; // "libera" keeps what is shown
    }
}

void TFpropTesto::headFootClicked(bool head)
{
    if (m_radioGuard)
        return;
    refreshHeadFoot(head);
}

void TFpropTesto::refreshHeadFoot(bool head)
{
    QButtonGroup* group = head ? RGhead : RGfoot;
    TInsiemeCornici* preview = head ? ICheader : ICfooter;
    // A reference, so that a page picked below is kept in m_header or m_footer and not just in a
    // local.
    TXBKoggetto*& chosen = head ? m_header : m_footer;
    TXBKoggetto* shown = nullptr;
    switch (group->checkedId()) {
    case kGlobal: {
        // The document's defaults are read afresh from its header bytes; a default that names no
        // page in use leaves the preview without a page.
        const XBKheader h = XBKheader::read(m_host.document->Header().bytes());
        shown = livePageTFpropTesto(m_host.document->GetObject(0, head ? h.defaultHeaderPage : h.defaultFooterPage));
        break;
    }
    case kHere:
        // Choosing the page's own header without having one asks for it at once. The test of
        // m_loaded keeps the picker closed while FormShow fills the dialog.
        if (!chosen && m_loaded && m_host.pickPage)
            chosen = livePageTFpropTesto(m_host.pickPage(nullptr));
        shown = chosen;
        break;
    default: break;
    }
    (head ? m_beforeHeader : m_beforeFooter) = {};
    showInPreview(preview, shown);
}

void TFpropTesto::refreshSlidePage()
{
    // CBchangepage also signals while FormShow fills it. Returning here unless the tab is current
    // keeps m_otherVisited down, so that OkChecks leaves the stored delay and next page untouched.
    if (PageControl1->currentWidget() != TSaltro)
        return;
    m_otherVisited = true;
    const bool on = CBchangepage->isChecked();
    BscegliPagC->setEnabled(on);
    BindietroC->setEnabled(on);
    Ecambia->setEnabled(on);
    m_beforeSlide = {};
    // Another kind of object than a page is not previewed.
    TXBKoggetto* page = livePageTFpropTesto(m_nextSlide);
    icCambia->setVisible(page != nullptr);
    showInPreview(icCambia, page);
    showSlideChoice();
}

void TFpropTesto::showSlideChoice()
{
    if (m_nextSlide) {
        const std::string hint = m_nextSlide->GetHint();
        // Only the part before the first bar is shown: "Summary|more" gives "Summary". Without a
        // bar, find answers npos and substr takes the whole hint.
        Label8->setText(fromDocTFpropTesto(hint.substr(0, hint.find('|'))));
        Label8->show();
    } else {
        Label8->clear();
        Label8->hide();
    }
}

void TFpropTesto::setBackground(std::int32_t colour)
{
    m_background = colour;
    SetSwatchColour(*SColSfondo, colour);
    SetSwatchColour(*SColSfondo2, colour);
}

// A newly chosen picture that isn't registered yet goes before the registered one, so whoever sets
// m_picture must clear m_newPicture or the change won't show.
TXBKoggetto* TFpropTesto::picture() const { return m_newPicture ? m_newPicture.get() : m_picture; }

void TFpropTesto::showPicture()
{
    TXBKoggetto* shown = picture();
    CBfixed->setEnabled(shown && CBsfondo->isChecked());
    if (shown && CBsfondo->isChecked())
        DisplaySf->setPixmap(QPixmap::fromImage(PictureImage(*shown).scaled(DisplaySf->size(), Qt::KeepAspectRatio)));
    else
        DisplaySf->clear();
}

void TFpropTesto::BcoloreSfondoClick()
{
    // An empty answer means nothing was chosen, and the colour stays.
    if (const std::optional<QColor> colour = Services().ChooseColour(this, ToQColor(m_background)))
        setBackground(FromQColor(*colour));
}

// Takes colour and picture from the document's defaults into the dialog only; the page gets them
// on OK. A default picture that is missing or freed unticks the box.
void TFpropTesto::FromHypSfClick()
{
    const XBKheader h = XBKheader::read(m_host.document->Header().bytes());
    setBackground(h.backgroundColour);
    m_newPicture.reset();
    m_picture = h.backgroundPicture >= 0 ? m_host.document->GetObject(5, h.backgroundPicture) : nullptr;
    if (m_picture && m_picture->IsFree())
        m_picture = nullptr;
    CBsfondo->setChecked(m_picture != nullptr);
    // Needed besides the box's own signal, which isn't sent when the tick stays as it was while
    // the picture changed.
    showPicture();
}

void TFpropTesto::ChooseBackgroundPicture()
{
    if (!m_host.choosePicture)
        return;
    TXBKoggetto* current = picture();
    // A picture not yet registered isn't handed over as the current one; the chooser gets null
    // instead.
    std::optional<ChosenImage> chosen = m_host.choosePicture(current && current->Registered() ? current : nullptr);
    if (!chosen || (!chosen->chosen && !chosen->unregistered))
        return;
    m_newPicture.reset();
    if (chosen->unregistered)
        m_newPicture = std::move(chosen->unregistered);
    else
        m_picture = chosen->chosen;
    CBsfondo->setChecked(true);
    showPicture();
}

bool TFpropTesto::OkChecks()
{
    // Accepting while the search field has the focus means a search: it runs, and false keeps the
    // dialog open with nothing written.
    if (Pages->Edit1->hasFocus()) {
        Pages->Search();
        return false;
    }
    // Without a page or frame there is nothing to write into.
    if (!canRun())
        return true;
    auto fields = Page->Record().Page();
    std::string title = toDocTFpropTesto(EditTit->text());
    // Cut again after the conversion, since the edit counted Unicode characters and the record
    // counts bytes.
    if (title.size() > kTitleMax)
        title.resize(kTitleMax);
    fields.SetTitle(title);
    std::string alias = toDocTFpropTesto(EhtmRedir->text());
    if (alias.size() > kAliasMax)
        alias.resize(kAliasMax);
    Page->Record().view().setShortString(247, kAliasMax, trimmedBlank(alias));

    // Keeps the low 24 bits, the colour itself: 0xFF102030 is stored as 0x00102030.
    fields.SetBackgroundColour(m_background & 0x00FFFFFF);
    fields.SetFixedBackground(CBfixed->isChecked() ? 1 : 0);
    Page->Record().view().setU8(193, CBnosing->isChecked() ? 1 : 0);
    fields.SetGroupNumber(std::int16_t(EbrowseSeq->Value()));
    fields.SetOrderNumber(std::int16_t(EseqNum->Value()));
    fields.SetByte189(CBuseBrowseSeq->isChecked() ? 0 : 1);

    std::int32_t image = -1;
    if (CBsfondo->isChecked() && picture()) {
        // Registered only now, so a cancelled dialog adds no picture to the document. m_picture
        // takes over the registered object, whose index goes into the page; with the box unticked
        // that index stays -1.
        if (m_newPicture)
            m_picture = TXBKoggetto::Register(std::move(m_newPicture), -1);
        image = m_picture->Index();
    }
    fields.SetBackgroundPicture(image);
    if (m_script)
        Page->SetAuxContent(m_script->Value());

    // The delay box shows 0 when there is no next page, so writing it without a visit to the tab
    // would wipe the stored delay.
    if (m_otherVisited) {
        fields.SetSlideDelay(std::int16_t(std::clamp(Ecambia->Value(), 0, kTFpropTestoDelayMax)));
        fields.SetNextSlide(CBchangepage->isChecked() && m_nextSlide ? m_nextSlide->GetRef() : -1);
    }

    auto roleValue = [](QButtonGroup* group, TXBKoggetto* chosen) {
        // A header set to the page's own without a page chosen is stored as -1, the same as the
        // global one. With a page it is the reference that FormShow resolves from this page.
        if (group->checkedId() == kHere)
            return chosen ? chosen->GetRef() : -1;
        return std::int32_t(group->checkedId() - 2);
    };
    const std::int32_t head = roleValue(RGhead, m_header);
    const std::int32_t foot = roleValue(RGfoot, m_footer);
    // Compared before the two setters below, which would make old and new equal.
    const bool headFootChanged = head != fields.HeaderPage() || foot != fields.FooterPage();
    fields.SetHeaderPage(head);
    fields.SetFooterPage(foot);

    // Showing another page frees the frame's old one, the page edited here.
    bool pageReplaced = false;
    if (m_framePrepared && !isRootFrame()) {
        FrameRecord& r = Frame->Record();
        r.SetPageBorder(CBborder->isChecked());
        if (EditSpaz->isEnabled())
            if (TXBKFrame* parent = Frame->ParentFrame()) {
                parent->Record().SetBarWidth(std::uint8_t(std::clamp(EditSpaz->Value(), 0, kBarMax)));
                parent->ApplySettings();
            }
        r.SetScrolling(CBscroll->isChecked());
        r.SetResizable(CBsize->isChecked());
        r.SetName(toDocTFpropTesto(EditTitCor->text()));
        const int kind = RGnuova->checkedId();
        if (kind == kNew) {
            // A frame already on a new page keeps it; replacing it would throw away the page being
            // edited.
            if (!m_frameShowsNew) {
                Frame->ShowPage(nullptr);
                pageReplaced = true;
            }
        } else {
            const int page = kind == kMaster && m_host.editor ? m_host.editor->MainPageNumber() : Pages->SelectedPage();
            // With page 4 shown, picking 4 again changes nothing, while 7 replaces it. A negative
            // number, meaning no selection, leaves the frame as it is. A frame on a new page takes
            // whatever is selected.
            if (page >= 0 && (m_frameShowsNew || page != m_framePageAtShow)) {
                auto* shown = dynamic_cast<TXBKtesto*>(livePageTFpropTesto(m_host.document->GetObject(0, page)));
                r.SetPageNumber(page);
                Frame->ShowPage(shown);
                pageReplaced = true;
            }
        }
        Frame->ApplySettings();
        // Without a checked button the id is -1, which becomes kind 0 and not 255 in the byte.
        r.SetSizeKind(std::uint8_t(std::max(RGdim->checkedId(), 0)));
        Frame->SetSizeValue(EditPerc->Value());
        // The parent lays out its children again, as the size or the bar between them may have
        // changed.
        if (TXBKFrame* parent = Frame->ParentFrame())
            parent->ArrangeChildren();
    }
    // After a replacement Page may already be freed, so the background is refreshed only if the
    // frame kept its page. The view is fetched anew here, as the steps above may have changed it.
    if (TXBKpage* view = Frame->PageView(); view && !pageReplaced)
        if (auto* shown = dynamic_cast<TXBKtesto*>(Page))
            view->ShowBackground(shown);

    // The editor goes to its main page again so that a new header or footer appears. Posting puts
    // this off until the current handler is done, when the records are complete.
    if (headFootChanged && m_host.editor)
        PostWindowMessage(m_host.editor, kMsgGoToPage, m_host.editor->MainPageNumber());
    if (m_host.setModified)
        m_host.setModified();
    return true;
}

// After an OK with the box ticked, m_newPicture has been moved away and the reset does nothing; in
// the other cases it frees the picture that was not used.
void TFpropTesto::FormClose()
{
    DisplaySf->clear();
    m_newPicture.reset();
}

bool TFpropTesto::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DisplaySf && event->type() == QEvent::MouseButtonDblClick) {
        Guarded([this] { ChooseBackgroundPicture(); });
        // True ends the handling of the double-click here; other events go on to the base class.
        return true;
    }
    return DialogBase::eventFilter(watched, event);
}

} // namespace kq
