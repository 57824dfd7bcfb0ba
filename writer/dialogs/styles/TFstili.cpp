/*
 * Edits paragraph styles on a working copy held by the style view, so the document's own style
 * stays untouched until the edits are stored. Control signals go through Edit, which runs a Store
 * method on the copy and lays the sample out again. LoadControls does the reverse, with m_loading
 * set so that filling the controls does not count as editing. StorePending writes the copy back
 * when the user moves to another style, and OkChecks does so at the end. Mode 0 works on the list
 * of styles, 1 on one given style, and 2 creates a new one.
 */
#include "writer/dialogs/styles/TFstili.h"

#include "components/qt/DecimalSpinBox.h"
#include "components/qt/TFColorComboBox.h"
#include "components/qt/TFFontComboBox.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "editor/qt/TXBKstyleView.h"
#include "editor/qt/TogBackup.h"
#include "model/ObjectRecord.h"
#include "model/ObjectRef.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "model/uConvert.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/styles/TFimpStili.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kq {

namespace {

constexpr const char* kTFstiliTable =
    "*_*fstili_caption\r\n Proprietà stili\r\n"
    "*_*bok_caption\r\n &Ok\r\n"
    "*_*bannulla_caption\r\n &Annulla\r\n"
    "*_*bcanc_caption\r\n Cancella\r\n"
    "*_*bimportast_caption\r\n Importa stili...\r\n"
    "*_*label11_caption\r\n Premi semplicemente OK per creare uno stile uguale all'esempio.\r\n";

constexpr const char* kLinkNote =
    "(nota che il link applica un'inversione allo stile abituale, ad esempio se il testo è in grassetto, ed il link "
    "è definito grassetto, il link sarà \"normale\")";
constexpr const char* kUndoCaption = "Modifica stile: ";
constexpr const char* kDefaultFont = "Times New Roman";
constexpr std::int16_t kAutoLineHeight = -32000;
// Bits of the font style and link style bytes, which combine by adding: bold and underlined is 5.
constexpr std::uint8_t kBold = 1, kItalic = 2, kUnderline = 4;
constexpr std::uint8_t kBullet = 10;
constexpr std::int32_t kStyle0Ref = 0x11000000;
// The index is the unit number stored in the style, so this order must match the unit constants,
// kUnitDecimals and the RGmis buttons.
constexpr const char* kUnitNames[6] = {"Centimetri", "Millimetri", "Inches", "Punti", "Pica", "Pixel"};
// Enough decimals for every unit that a shown length reads back as the same pixels.
constexpr int kUnitDecimals[6] = {2, 1, 3, 1, 2, 0};

QToolButton* toggle(QWidget* parent, const char* name, const char* caption, const char* hint)
{
    auto* b = named(new QToolButton(parent), name);
    b->setText(QString::fromUtf8(caption));
    b->setToolTip(QString::fromUtf8(hint));
    b->setCheckable(true);
    return b;
}

QToolButton* customButton(QWidget* parent, const char* name)
{
    auto* b = named(new QToolButton(parent), name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Colore personalizzato"));
    return b;
}

QDoubleSpinBox* length(QWidget* parent, const char* name)
{
    auto* s = named(new DecimalSpinBox(parent), name);
    // With keyboard tracking valueChanged comes at each keystroke, so the sample follows the
    // typing.
    s->setKeyboardTracking(true);
    return s;
}

QString shownTFstili(const std::string& cp1252) { return QString::fromStdString(cp1252ToUtf8(cp1252)); }

// Converts a shown length to whole pixels for the style record. A converted value of 37.8 is
// stored as 38, and 40000 as 32767. The clamp has to come before the cast, because converting a
// double outside the range of int16 is undefined.
std::int16_t toPixels(std::uint8_t unit, double value)
{
    const double px = std::round(double(ConvertUnit(unit, UnitPixel, float(value))));
    return std::int16_t(std::clamp(px, -32767.0, 32767.0));
}

} // namespace

// Builds the controls for all modes once; FormShow later shows or hides the panels that a mode
// needs. The host must carry a document, which the methods use without a test, while its editor
// may be null.
TFstili::TFstili(DialogServices& services, StyleEditorHost host, QWidget* parent)
    : DialogBase("TFstili", services, parent), m_host(std::move(host))
{
    PanelLista = named(new QWidget(this), "PanelLista");
    XBKstili = named(new TXBKListView(PanelLista), "XBKstili");
    XBKstili->SetObjects(stileParagrafo);
    XBKstili->SetViewStyle(ListViewStyle::List);
    XBKstili->SetLinkedXBKset(m_host.document);
    BCanc = named(new QPushButton(PanelLista), "BCanc");
    BImportaSt = named(new QPushButton(PanelLista), "BImportaSt");
    // Keeps Enter from pressing one of these two buttons in place of the default button.
    for (QPushButton* b : {BCanc, BImportaSt})
        b->setAutoDefault(false);
    auto* listLayout = new QVBoxLayout(PanelLista);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(XBKstili, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(BCanc);
    listButtons->addWidget(BImportaSt);
    listLayout->addLayout(listButtons);

    PanelNome = named(new QWidget(this), "PanelNome");
    Enome = named(new QLineEdit(PanelNome), "Enome");
    auto* nameLayout = new QHBoxLayout(PanelNome);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addWidget(named(new QLabel(QStringLiteral("Nome stile:"), PanelNome), "Label1"));
    nameLayout->addWidget(Enome, 1);
    Label11 = named(new QLabel(this), "Label11");
    Label11->setWordWrap(true);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    BuildTextTab();
    BuildParagraphTab();
    BuildLinesTab();
    BuildListTab();
    BuildUnitTab();
    BuildLinkTab();

    XBKstyleView1 = named(new TXBKstyleView(this), "XBKstyleView1");
    XBKstyleView1->setMinimumHeight(140);
    BOk = named(new QPushButton(this), "BOk");
    BAnnulla = named(new QPushButton(this), "BAnnulla");

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(PanelLista, 1);
    left->addWidget(PanelNome);
    left->addWidget(Label11);
    top->addLayout(left, 2);
    top->addWidget(PageControl1, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BOk);
    bottom->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(XBKstyleView1, 1);
    layout->addLayout(bottom);
    resize(780, 560);

    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    // Connect uses the controls directly, so it has to follow the Build methods and the creation
    // of the buttons.
    Connect();
    RegisterCaptionEdit(XBKstili);
    FormCreate(kTFstiliTable);
}

TFstili::~TFstili() = default;

void TFstili::BuildTextTab()
{
    auto* tab = named(new QWidget, "TabTesto");
    FontName = named(new TFFontComboBox(tab), "FontName");
    FontName->setToolTip(QStringLiteral("Cambia font"));
    FontSize = named(new TOzSpinEdit(tab), "FontSize");
    FontSize->SetMinValue(1);
    FontSize->SetMaxValue(999);
    FontColor = named(new TFColorComboBox(tab), "FontColor");
    BcustomFC = customButton(tab, "BcustomFC");
    BoldButton = toggle(tab, "BoldButton", "G", "Grassetto");
    ItalicButton = toggle(tab, "ItalicButton", "C", "Corsivo");
    UndButton = toggle(tab, "UndButton", "S", "Sottolineato");
    auto* grid = new QGridLayout(tab);
    grid->addWidget(FontName, 0, 0, 1, 3);
    grid->addWidget(FontSize, 0, 3);
    grid->addWidget(FontColor, 1, 0, 1, 3);
    grid->addWidget(BcustomFC, 1, 3);
    auto* styles = new QHBoxLayout;
    for (QToolButton* b : {BoldButton, ItalicButton, UndButton})
        styles->addWidget(b);
    styles->addStretch(1);
    grid->addLayout(styles, 2, 0, 1, 4);
    grid->setRowStretch(3, 1);
    PageControl1->addTab(tab, QStringLiteral("Testo"));
}

void TFstili::BuildParagraphTab()
{
    auto* tab = named(new QWidget, "TabParagrafo");
    SEsx = length(tab, "SEsx");
    SEdx = length(tab, "SEdx");
    SEindent = length(tab, "SEindent");
    LeftAlign = toggle(tab, "LeftAlign", "Sx", "Allinea a sinistra");
    RightAlign = toggle(tab, "RightAlign", "Dx", "Allinea a destra");
    CenterAlign = toggle(tab, "CenterAlign", "Centro", "Centra");
    // The ids equal the alignment values of the style: 0 left, 1 right, 2 centre. The buttons are
    // laid out in another order, with centre in the middle, so position must not be taken for the
    // value.
    auto* align = new QButtonGroup(tab);
    align->setExclusive(true);
    align->addButton(LeftAlign, 0);
    align->addButton(RightAlign, 1);
    align->addButton(CenterAlign, 2);
    auto* grid = new QGridLayout(tab);
    grid->addWidget(new QLabel(QStringLiteral("Margine sinistro:"), tab), 0, 0);
    grid->addWidget(SEsx, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Margine destro:"), tab), 1, 0);
    grid->addWidget(SEdx, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Prima linea:"), tab), 2, 0);
    grid->addWidget(SEindent, 2, 1);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {LeftAlign, CenterAlign, RightAlign})
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    PageControl1->addTab(tab, QStringLiteral("Paragrafo"));
}

void TFstili::BuildLinesTab()
{
    auto* tab = named(new QWidget, "TabLinee");
    SEmargtop = length(tab, "SEmargtop");
    SEmargb = length(tab, "SEmargb");
    SElineh = length(tab, "SElineh");
    CBint = named(new QCheckBox(QStringLiteral("Interlinea"), tab), "CBint");
    auto* grid = new QGridLayout(tab);
    grid->addWidget(new QLabel(QStringLiteral("Prima del paragrafo:"), tab), 0, 0);
    grid->addWidget(SEmargtop, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Dopo il paragrafo:"), tab), 1, 0);
    grid->addWidget(SEmargb, 1, 1);
    grid->addWidget(CBint, 2, 0);
    grid->addWidget(SElineh, 2, 1);
    grid->setRowStretch(3, 1);
    PageControl1->addTab(tab, QStringLiteral("Linee"));
}

void TFstili::BuildListTab()
{
    auto* tab = named(new QWidget, "TabElenchi");
    auto* group = named(new QGroupBox(QStringLiteral("Elenchi:"), tab), "RGnumb");
    RGnumbNone = named(new QRadioButton(QStringLiteral("nulla"), group), "RGnumbNone");
    RGnumbBullet = named(new QRadioButton(QStringLiteral("punto di elenco"), group), "RGnumbBullet");
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(RGnumbNone);
    inner->addWidget(RGnumbBullet);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(group);
    layout->addStretch(1);
    PageControl1->addTab(tab, QStringLiteral("Elenchi"));
}

void TFstili::BuildUnitTab()
{
    auto* tab = named(new QWidget, "TabUnita");
    auto* group = named(new QGroupBox(QStringLiteral("Unità di misura"), tab), "RGmis");
    auto* inner = new QGridLayout(group);
    // Fills two columns of three: unit 4 (Pica) lands in row 1, column 1. The group box as common
    // parent makes the buttons exclusive.
    for (int i = 0; i < 6; ++i) {
        RGmis[i] = new QRadioButton(QString::fromUtf8(kUnitNames[i]), group);
        RGmis[i]->setObjectName(QStringLiteral("RGmis%1").arg(i));
        inner->addWidget(RGmis[i], i % 3, i / 3);
    }
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(group);
    layout->addStretch(1);
    PageControl1->addTab(tab, QStringLiteral("Unità di misura"));
}

void TFstili::BuildLinkTab()
{
    auto* tab = named(new QWidget, "TabLink");
    ELinkSize = named(new TOzSpinEdit(tab), "ELinkSize");
    // -1 marks a link without a size of its own, so it has to be inside the range.
    ELinkSize->SetMinValue(-1);
    ELinkSize->SetMaxValue(999);
    cbLkSiz = named(new QCheckBox(QStringLiteral("Applica"), tab), "cbLkSiz");
    // The two size controls are hidden but still in use: StoreLinkGroup writes the box's value
    // with each link change. LoadControls must therefore keep filling the box, or changing the
    // link colour would overwrite the stored size.
    ELinkSize->hide();
    cbLkSiz->hide();
    LinkColor = named(new TFColorComboBox(tab), "LinkColor");
    BcustomLC = customButton(tab, "BcustomLC");
    BoldLink = toggle(tab, "BoldLink", "G", "Grassetto");
    ItalicLink = toggle(tab, "ItalicLink", "C", "Corsivo");
    UndLink = toggle(tab, "UndLink", "S", "Sottolineato");
    auto* note = named(new QLabel(QString::fromUtf8(kLinkNote), tab), "LabelNota");
    note->setWordWrap(true);
    auto* grid = new QGridLayout(tab);
    grid->addWidget(LinkColor, 0, 0, 1, 4);
    grid->addWidget(BcustomLC, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Inverti:"), tab), 1, 0);
    grid->addWidget(BoldLink, 1, 1);
    grid->addWidget(ItalicLink, 1, 2);
    grid->addWidget(UndLink, 1, 3);
    grid->addWidget(note, 2, 0, 1, 5);
    grid->addWidget(ELinkSize, 3, 0);
    grid->addWidget(cbLkSiz, 3, 1);
    grid->setRowStretch(4, 1);
    PageControl1->addTab(tab, QStringLiteral("Link"));
}

void TFstili::Connect()
{
    // Ties a signal to a Store method by way of Edit, so that the m_loading test, the new layout
    // and the modified mark apply to each control connected with it.
    auto on = [this](auto* sender, auto signal, void (TFstili::*store)()) {
        ConnectGuarded(sender, signal, [this, store] { Edit([this, store] { (this->*store)(); }); });
    };
    // activated is sent only for a choice by the user, not when the program sets the font.
    on(FontName, &QComboBox::activated, &TFstili::StoreFontName);
    on(FontSize, &TOzSpinEdit::OnChange, &TFstili::StoreTextGroup);
    on(FontSize, &TOzSpinEdit::OnReturn, &TFstili::StoreTextGroup);
    for (QToolButton* b : {BoldButton, ItalicButton, UndButton})
        on(b, &QToolButton::clicked, &TFstili::StoreTextGroup);
    on(FontColor, &TFColorComboBox::OnClick, &TFstili::StoreTextGroup);
    ConnectGuarded(FontColor, &TFColorComboBox::OnCustomColor, [this] { AskCustomColour(*FontColor); });
    // A cancelled colour dialog leaves both the box and the copy as they were.
    ConnectGuarded(BcustomFC, &QToolButton::clicked, [this] {
        if (AskCustomColour(*FontColor))
            Edit([this] { StoreTextGroup(); });
    });

    on(ELinkSize, &TOzSpinEdit::OnChange, &TFstili::StoreLinkGroup);
    for (QToolButton* b : {BoldLink, ItalicLink, UndLink})
        on(b, &QToolButton::clicked, &TFstili::StoreLinkGroup);
    on(LinkColor, &TFColorComboBox::OnClick, &TFstili::StoreLinkGroup);
    ConnectGuarded(LinkColor, &TFColorComboBox::OnCustomColor, [this] { AskCustomColour(*LinkColor); });
    ConnectGuarded(BcustomLC, &QToolButton::clicked, [this] {
        if (AskCustomColour(*LinkColor))
            Edit([this] { StoreLinkGroup(); });
    });
    ConnectGuarded(cbLkSiz, &QCheckBox::clicked, [this] {
        // Ticking the box gives links the size of the text, unticking it gives -1: with text of
        // size 12 the link size goes to 12 and back to -1. The inner scope sets m_loading so that
        // the box's OnChange does not store by itself, and it ends before the one StoreLinkGroup
        // call.
        Edit([this] {
            {
                QScopedValueRollback<bool> loading(m_loading, true);
                ELinkSize->SetValue(cbLkSiz->isChecked() ? FontSize->Value() : -1);
            }
            StoreLinkGroup();
        });
    });

    for (QToolButton* b : {LeftAlign, RightAlign, CenterAlign})
        ConnectGuarded(b, &QToolButton::clicked, [this, b] {
            // The same numbers as the ids of the button group in BuildParagraphTab.
            const std::uint8_t tag = b == RightAlign ? 1 : b == CenterAlign ? 2 : 0;
            Edit([this, tag] { Copy().Record().Style().SetAlignment(tag); });
        });
    for (QRadioButton* b : {RGnumbNone, RGnumbBullet})
        ConnectGuarded(b, &QRadioButton::clicked, [this] {
            Edit([this] { Copy().Record().Style().SetNumbering(RGnumbBullet->isChecked() ? kBullet : 0); });
        });
    for (QDoubleSpinBox* s : {SEsx, SEdx, SEmargtop, SEmargb, SElineh, SEindent})
        on(s, &QDoubleSpinBox::valueChanged, &TFstili::StoreLengths);
    on(CBint, &QCheckBox::clicked, &TFstili::StoreLineSpacing);
    for (QRadioButton* b : RGmis)
        on(b, &QRadioButton::clicked, &TFstili::StoreUnit);
    // textChanged is also sent when LoadControls sets the text; the m_loading test in Edit is what
    // tells that from typing.
    ConnectGuarded(Enome, &QLineEdit::textChanged, [this] {
        Edit([this] { Copy().SetName(utf8ToCp1252(Enome->text().toStdString())); });
    });

    ConnectGuarded(BCanc, &QPushButton::clicked, [this] { DeleteStyle(); });
    ConnectGuarded(BImportaSt, &QPushButton::clicked, [this] { BImportaStClick(); });
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(&XBKstili->ReportView()),
                                    static_cast<QAbstractItemView*>(&XBKstili->IconView())}) {
        ConnectGuarded(view, &QAbstractItemView::clicked, [this] { XBKstiliClick(); });
        view->installEventFilter(this);
    }
    XBKstili->SetOnDel([this](TXBKListView&, const QModelIndex&, bool& del) {
        del = false; // the deletion reloads the list itself
        Guarded([this] { DeleteStyle(); });
    });
    // A caption renamed in place renames the style; the copy follows.
    connect(XBKstili, &TXBKListView::OnEditStop, this, [this] {
        // Skips Edit, so a rename alone does not mark the copy as modified. A style that has been
        // freed in the meantime is left alone.
        if (m_editing && !m_editing->IsFree())
            Copy().SetName(m_editing->GetName());
    });
}

// Lets keyboard moves in the list load the new style as a click does. Delete is left out because
// it has its own route through SetOnDel, and while a caption is being edited the keys belong to
// the caption editor.
bool TFstili::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && !XBKstili->Editing()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Delete && (watched == &XBKstili->ReportView() || watched == &XBKstili->IconView()))
            Guarded([this] { XBKstiliClick(); });
    }
    return DialogBase::eventFilter(watched, event);
}

// The style that the controls read and write. It belongs to the style view; a document style
// changes only when GetStyle copies this one into it.
TXBKoggetto& TFstili::Copy() const { return *XBKstyleView1->PreviewStyle(); }

// The unit is used as an index into RGmis and kUnitDecimals, so a stored value beyond UnitPixel is
// taken as pixels and not used as it stands.
std::uint8_t TFstili::Unit() const
{
    const std::uint8_t unit = Copy().Record().Style().Unit();
    return unit <= UnitPixel ? unit : std::uint8_t(UnitPixel);
}

// Replaces the working copy, so edits that are to be kept have to go through StorePending first.
void TFstili::ShowStyle(TXBKoggetto& style)
{
    XBKstyleView1->SetStyle(style);
}

// Sets the dialog up for its mode and decides which style m_editing points to, the one that later
// receives the copy. The example style only supplies the starting look and is never the one
// written to.
void TFstili::FormShow()
{
    // Filling the list, the sample and the controls sends signals, which must not pass for edits
    // while the dialog is being prepared.
    QScopedValueRollback<bool> loading(m_loading, true);
    PageControl1->setCurrentIndex(0);
    m_modified = false;
    if (Mode == 0) {
        setWindowTitle(QStringLiteral("Proprietà stili"));
        PanelLista->show();
        PanelNome->hide();
        Label11->hide();
        XBKstili->Reload();
        TXBKoggetto* first = nullptr;
        // A style named by the caller comes before the first row. With neither, m_editing stays
        // null and OkChecks writes nothing.
        if (StileDaMod) {
            first = StileDaMod;
        } else if (XBKstili->Model().Count() > 0) {
            first = XBKstili->ItemObject(XBKstili->Model().index(0, 0));
        }
        m_editing = first;
        if (first) {
            XBKstili->SelectByRef(first->GetRef());
            ShowStyle(*first);
        }
    } else if (Mode == 1) {
        if (!StileDaMod) {
            m_host.document->Messages().ShowError("StileDaMod must not be undef");
            return;
        }
        setWindowTitle(QStringLiteral("Modifica stile"));
        Label11->hide();
        PanelLista->hide();
        PanelNome->show();
        m_editing = StileDaMod;
        // With an example the controls start from its look, but m_editing is still StileDaMod: OK
        // gives that style the formatting of the example.
        ShowStyle(StileEsempio ? *StileEsempio : *StileDaMod);
    } else {
        // A null m_editing together with mode 2 is what tells OkChecks to make a new style.
        m_editing = nullptr;
        setWindowTitle(QStringLiteral("Crea stile"));
        Label11->show();
        PanelLista->hide();
        PanelNome->show();
        if (StileEsempio) {
            ShowStyle(*StileEsempio);
        } else {
            XBKstyleView1->NewStyle();
            // The sample page shows the new defaults too.
            ShowStyle(Copy());
        }
    }
    // Reads the working copy, so it must come after the style has been shown.
    LoadControls();
    if (Mode == 0)
        XBKstili->CurrentView().setFocus();
    else
        Enome->setFocus();
}

void TFstili::FormClose()
{
    m_loading = false;
}

// Fills the controls from the working copy and changes nothing in it. FormShow, this method and
// ShowLengths each set m_loading, and each restores the value it found, so only the outermost one
// clears the flag.
void TFstili::LoadControls()
{
    QScopedValueRollback<bool> loading(m_loading, true);
    const auto style = Copy().Record().Style();
    Enome->setText(shownTFstili(style.Name()));
    const std::string font = style.FontName();
    // A style without a font name is shown with the default font, but the copy keeps its empty
    // name until the user picks a font.
    FontName->SetFontName(shownTFstili(font.empty() ? kDefaultFont : font));
    FontSize->SetValue(style.FontSize());
    FontColor->SetColorValue(std::uint32_t(style.TextColour()));
    const std::uint8_t bits = style.FontStyle();
    BoldButton->setChecked(bits & kBold);
    ItalicButton->setChecked(bits & kItalic);
    UndButton->setChecked(bits & kUnderline);
    const std::uint8_t align = style.Alignment();
    (align == 1 ? RightAlign : align == 2 ? CenterAlign : LeftAlign)->setChecked(true);
    (style.Numbering() != 0 ? RGnumbBullet : RGnumbNone)->setChecked(true);
    RGmis[Unit()]->setChecked(true);
    // The height box can be used only while the style has a height of its own; otherwise it shows
    // the automatic text.
    const bool fixed = style.LineHeight() != kAutoLineHeight;
    CBint->setChecked(fixed);
    SElineh->setEnabled(fixed);
    ShowLengths();
    const std::int16_t linkSize = style.LinkFontSize();
    ELinkSize->SetValue(linkSize);
    ELinkSize->setEnabled(linkSize != -1);
    cbLkSiz->setChecked(linkSize != -1);
    const std::uint8_t linkBits = style.LinkStyle();
    BoldLink->setChecked(linkBits & kBold);
    ItalicLink->setChecked(linkBits & kItalic);
    UndLink->setChecked(linkBits & kUnderline);
    LinkColor->SetColorValue(std::uint32_t(style.LinkColour()));
}

// Shows the six stored pixel lengths in the style's unit. The pixels are not touched, so it also
// serves to redraw the boxes after a change of unit.
void TFstili::ShowLengths()
{
    QScopedValueRollback<bool> loading(m_loading, true);
    const auto style = Copy().Record().Style();
    const std::uint8_t unit = Unit();
    // The largest stored length, 32767 pixels, expressed in the shown unit.
    const double limit = ConvertUnit(UnitPixel, unit, 32767);
    const std::pair<QDoubleSpinBox*, std::int16_t> lengths[] = {
        {SEsx, style.LeftMargin()},   {SEdx, style.RightMargin()}, {SEmargtop, style.SpaceAbove()},
        {SEmargb, style.SpaceBelow()}, {SElineh, style.LineHeight()}, {SEindent, style.FirstIndent()},
    };
    for (const auto& [box, px] : lengths) {
        // Decimals and range go before the value, because the spin box rounds and limits a value
        // by the settings it has at that moment. Coming from centimetres with the old settings, a
        // large pixel value would be cut off.
        box->setDecimals(kUnitDecimals[unit]);
        box->setRange(-limit, limit);
        box->setValue(ConvertUnit(UnitPixel, unit, float(px)));
    }
    // The loop has put the height in as a plain number. This call comes after it to replace the
    // automatic mark by its text.
    showLineHeight(style.LineHeight());
}

// A Qt spin box shows its special text when the value equals the minimum, so the automatic height
// is shown by moving the box to its minimum. The range must be set before this is called.
void TFstili::showLineHeight(std::int16_t px)
{
    // The automatic height is a mark, not a length: the box says so.
    SElineh->setSpecialValueText(QStringLiteral("automatica"));
    if (px == kAutoLineHeight)
        SElineh->setValue(SElineh->minimum());
    else
        SElineh->setValue(ConvertUnit(UnitPixel, Unit(), float(px)));
}

// The gate for changes made through the controls: it does nothing while controls are being loaded,
// and otherwise stores, lays the sample out and marks the copy as modified. Without that test,
// loading a style would write half-filled controls back into the copy.
void TFstili::Edit(const std::function<void()>& store)
{
    if (m_loading)
        return;
    store();
    XBKstyleView1->RelayoutFrameBoxes();
    m_modified = true;
}

// Kept apart from StoreTextGroup so that changing the size or colour of a style without a font
// name does not write the default font into it.
void TFstili::StoreFontName()
{
    Copy().Record().Style().SetFontName(utf8ToCp1252(FontName->FontName().toStdString()));
}

void TFstili::StoreTextGroup()
{
    auto style = Copy().Record().Style();
    style.SetFontSize(std::int16_t(FontSize->Value()));
    // Only the three bits with buttons are replaced. A stored 9 with just italic pressed becomes
    // 10: the 8 is kept, bold goes and italic is added.
    std::uint8_t bits = style.FontStyle() & ~(kBold | kItalic | kUnderline);
    bits |= (BoldButton->isChecked() ? kBold : 0) | (ItalicButton->isChecked() ? kItalic : 0)
        | (UndButton->isChecked() ? kUnderline : 0);
    style.SetFontStyle(bits);
    style.SetTextColour(std::int32_t(FontColor->ColorValue()));
}

void TFstili::StoreLinkGroup()
{
    auto style = Copy().Record().Style();
    style.SetLinkFontSize(std::int16_t(ELinkSize->Value()));
    // As with the text style, bits without a button here pass through unchanged.
    std::uint8_t bits = style.LinkStyle() & ~(kBold | kItalic | kUnderline);
    bits |= (BoldLink->isChecked() ? kBold : 0) | (ItalicLink->isChecked() ? kItalic : 0)
        | (UndLink->isChecked() ? kUnderline : 0);
    style.SetLinkStyle(bits);
    style.SetLinkColour(std::int32_t(LinkColor->ColorValue()));
}

// Any one length box stores all the lengths again. Those not touched come back as the same pixels
// because kUnitDecimals shows enough digits.
void TFstili::StoreLengths()
{
    auto style = Copy().Record().Style();
    const std::uint8_t unit = Unit();
    style.SetLeftMargin(toPixels(unit, SEsx->value()));
    style.SetRightMargin(toPixels(unit, SEdx->value()));
    style.SetSpaceAbove(toPixels(unit, SEmargtop->value()));
    style.SetSpaceBelow(toPixels(unit, SEmargb->value()));
    // Automatic stays automatic while "Interlinea" is off.
    if (CBint->isChecked())
        style.SetLineHeight(toPixels(unit, SElineh->value()));
    style.SetFirstIndent(toPixels(unit, SEindent->value()));
}

// Switching the spacing on starts from a height equal to the font size, converted from points to
// pixels and capped at 32767 to fit the field. Switching it off stores the automatic mark.
void TFstili::StoreLineSpacing()
{
    auto style = Copy().Record().Style();
    if (CBint->isChecked()) {
        const double px = std::round(std::fabs(double(ConvertUnit(UnitPoint, UnitPixel, float(style.FontSize())))));
        style.SetLineHeight(std::int16_t(std::min(px, 32767.0)));
    } else {
        style.SetLineHeight(kAutoLineHeight);
    }
    // Setting the box sends valueChanged, which would lead to StoreLengths; the flag stops that,
    // as the height is already stored.
    QScopedValueRollback<bool> loading(m_loading, true);
    showLineHeight(style.LineHeight());
    SElineh->setEnabled(CBint->isChecked());
}

void TFstili::StoreUnit()
{
    for (std::uint8_t unit = 0; unit <= UnitPixel; ++unit)
        if (RGmis[unit]->isChecked())
            Copy().Record().Style().SetUnit(unit);
    // The new unit has to be in the copy by now, because ShowLengths reads it from there.
    ShowLengths();
}

// Asks for a colour and puts it into the box, using only the lower 24 bits of the value both ways.
// Returns false, with the box unchanged, when the user cancels.
bool TFstili::AskCustomColour(TFColorComboBox& box)
{
    const std::optional<QColor> chosen = Services().ChooseColour(this, ColorFromModel(box.ColorValue() & 0x00FFFFFF));
    if (chosen)
        box.SetColorValue(ColorToModel(*chosen) & 0x00FFFFFF);
    return chosen.has_value();
}

// Writes the edits of the current style into the document before another one takes its place. It
// does nothing without edits or when the style has been freed, so it can be called at any change
// of style.
void TFstili::StorePending()
{
    if (!m_modified || !m_editing || m_editing->IsFree())
        return;
    // The undo copy must be taken before GetStyle overwrites the style.
    TogBackup::Create(*m_editing, kUndoCaption + m_editing->GetName());
    XBKstyleView1->GetStyle(*m_editing);
    m_modified = false;
}

void TFstili::XBKstiliClick()
{
    TXBKoggetto* selected = XBKstili->SelectedObject();
    if (!selected)
        return;
    // Has to run while m_editing and the working copy still belong to the old style. One step
    // later the edits would land in the newly selected style or be lost when ShowStyle replaces
    // the copy.
    StorePending();
    m_editing = selected;
    ShowStyle(*selected);
    m_modified = false;
    LoadControls();
}

// Selecting by program sends no clicked signal, so the click handler is called directly.
void TFstili::SelectAndLoad(std::int32_t ref)
{
    XBKstili->SelectByRef(ref);
    XBKstiliClick();
}

void TFstili::ReloadList()
{
    XBKstili->Reload();
}

void TFstili::MarkDocumentModified()
{
    if (m_host.setModified)
        m_host.setModified();
    else
        m_host.document->SetModified(true);
}

// Removes the selected style by merging it into another one that the user names. After the
// questions the order matters: edits of another style are stored, the editor leaves its page, the
// working copy is let go, the merge runs, and then page and list are restored.
void TFstili::DeleteStyle()
{
    TXBKset& doc = *m_host.document;
    TXBKoggetto* deleted = XBKstili->SelectedObject();
    if (!deleted)
        return;
    if (doc.Messages().AskYesNo("Sei sicuro?\nNon sarà possibile annullare.") != kIdYes)
        return;
    const std::optional<QString> answer = Services().InputBox(this, QStringLiteral("Stili del testo"),
                                                              QStringLiteral("Rimpiazza con lo stile (inserire nome):"),
                                                              QString());
    std::string name = answer ? utf8ToCp1252(answer->toStdString()) : std::string();
    TXBKoggetto* style0 = doc.GetObject(stileParagrafo, 0);
    // An empty or cancelled name box stands for style 0, the default replacement.
    if (name.empty() && style0)
        name = style0->GetName();
    const std::int32_t replacement = doc.IndexOfStyle(name);
    // An unknown name ends the deletion before anything has changed.
    if (replacement < 0) {
        doc.Messages().ShowError("Questo nome di stile non esiste!");
        return;
    }
    // Edits of another style are kept, as moving to another style keeps them;
    // those of the style being deleted go with it, also when it stays.
    if (m_editing != deleted)
        StorePending();
    const std::int32_t b = deleted->Index();
    const int page = m_host.editor ? m_host.editor->MainPageNumber() : -1;
    // The editor is off its page during the merge and goes back to the same page number
    // afterwards.
    if (m_host.editor)
        m_host.editor->SetMainPageNumber(-1);
    XBKstyleView1->NewStyle();
    m_modified = false;
    // With no style being edited, the StorePending reached through SelectAndLoad below cannot
    // write to the style that has just been merged away.
    m_editing = nullptr;
    // Styles 0 and 1 are never removed, nor is a style merged into itself. Index 5 with
    // replacement 0 is merged; index 1 only gets the list reloaded.
    if (b > 1 && b != replacement) {
        doc.MergeStyle(b, replacement);
        MarkDocumentModified();
    }
    if (m_host.editor)
        m_host.editor->SetMainPageNumber(page);
    ReloadList();
    SelectAndLoad(kStyle0Ref);
}

// After an import the list is read again and its first style loaded. Loading goes through
// XBKstiliClick, so unsaved edits of the previous style are stored on the way.
void TFstili::BImportaStClick()
{
    if (RunPerUseDialog(std::make_unique<TFimpStili>(Services(), *m_host.document, this)) != kResultOk)
        return;
    ReloadList();
    if (XBKstili->Model().Count() > 0)
        SelectAndLoad(XBKstili->Model().Item(0).ref);
}

// Writes the working copy to its target: the style being edited, or in mode 2 a new one.
// Afterwards StileDaMod points to the written style, which is how the caller gets at a style
// created here.
bool TFstili::OkChecks()
{
    TXBKset& doc = *m_host.document;
    std::unique_ptr<TXBKoggetto> made;
    TXBKoggetto* target = m_editing;
    if (!target) {
        if (Mode != 2)
            return true; // nothing was loaded: nothing to write
        // The new style is filled and named while made still owns it, and is registered only then,
        // so the document does not receive it half finished.
        made = doc.MakeObjectOfKind(stileParagrafo);
        made->SetInUse();
        target = made.get();
    } else {
        // Taken before GetStyle, so that undo brings back the old formatting under the old name in
        // the caption.
        TogBackup::Create(*target, kUndoCaption + target->GetName());
    }
    XBKstyleView1->GetStyle(*target);
    // The name box is shown only in these modes; in mode 0 names are changed in the list itself.
    if (Mode == 1 || Mode == 2)
        target->SetName(utf8ToCp1252(Enome->text().toStdString()));
    target->SetInUse();
    // Register takes ownership, so from here on the pointer it returns is used in place of the one
    // taken from made.
    if (made)
        target = TXBKoggetto::Register(std::move(made), -1);
    StileDaMod = target;
    m_modified = false;
    return true;
}

} // namespace kq
