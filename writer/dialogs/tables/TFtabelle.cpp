/*
 * Edits the properties of one table and, when opened from a cell, of that cell and its column. The
 * opener sets Table and Cell; FormShow() drops what the last use left and load() copies the record
 * into the widgets. The button and radio handlers then change just widgets, held images and
 * colours, and the table itself is written in OkChecks(), which also lays the view out again. The
 * handlers and the code that sets widgets share m_loading, so that a selection made by code does
 * not open the image chooser.
 */
#include "writer/dialogs/tables/TFtabelle.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/ObjectViewSupport.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "model/TableCellBackgrounds.h"
#include "model/TXBKoggetto.h"
#include "model/uMsgDirBoxes.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/TabShown.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/tables/TableBuilder.h"
#include "writer/dialogs/base/ColourSwatch.h"
#include "editor/qt/QtFonts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kq {

namespace {

// Key and caption pairs handed to FormCreate(); the keys bok and bannulla are the object names BOk
// and BAnnulla in lower case.
constexpr const char* kTFtabelleTable =
    "*_*ftabelle_caption\r\n Proprietà tabella\r\n"
    "*_*bok_caption\r\n &Ok\r\n"
    "*_*bannulla_caption\r\n &Annulla\r\n";

constexpr const char* kNoTable = "OggettoTabella NIL";
constexpr const char* kHtmlNote =
    "E' possibile inserire  parametri HTML che saranno inseriti nel tag <TABLE>, senza alcun controllo.";
// The record's byte fields hold no more.
constexpr int kByteMax = 255;
// OkChecks() narrows widths to 16 signed bits, so this limit has to stay at or below 32767.
constexpr int kSizeMax = 10000;

TOzSpinEdit* spinTFtabelle(QWidget* parent, const char* name, int max)
{
    auto* e = named(new TOzSpinEdit(parent), name);
    e->SetMinValue(0);
    e->SetMaxValue(max);
    return e;
}

// The frame is a plain child widget, which paints no background of its own unless auto fill is on.
QFrame* swatch(QWidget* parent, const char* name)
{
    auto* s = named(new QFrame(parent), name);
    s->setFrameShape(QFrame::Box);
    s->setFixedSize(24, 18);
    s->setAutoFillBackground(true);
    return s;
}

// The order of the tests decides: a transparent box counts as transparent even if it still has a
// picture, and a picture hides the colour.
int backgroundItem(const TXBKbox& box)
{
    if (box.Transparent())
        return TFtabelle::kTrasparente;
    return box.BackgroundPicture ? TFtabelle::kImmagine : TFtabelle::kColore;
}

} // namespace

// Widgets are made first, then connected, then passed to FormCreate(). No table is read here,
// because Table and Cell are set by the opener after construction.
TFtabelle::TFtabelle(DialogServices& services, TableDialogsHost host, QWidget* parent)
    : DialogBase("TFtabelle", services, parent), m_host(std::move(host))
{
    auto* outer = new QVBoxLayout(this);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    outer->addWidget(PageControl1);

    // "Tabella"
    TStabella = named(new QWidget(PageControl1), "TStabella");
    auto* t = new QGridLayout(TStabella);
    // The item order must follow the Sfondo enum, since item indexes are compared with
    // kTrasparente, kImmagine and kColore.
    RGsfondo = new RadioGroup("RGsfondo", QStringLiteral("Sfondo:"), {"Trasparente", "Immagine", "Colore"},
                                 TStabella);
    t->addWidget(RGsfondo, 0, 0, 3, 1);
    BVisImmagine = named(new QPushButton(QStringLiteral("..."), TStabella), "BVisImmagine");
    BVisImmagine->setToolTip(QStringLiteral("Immagine di sfondo"));
    BcoloreSfondo = named(new QPushButton(QStringLiteral("..."), TStabella), "BcoloreSfondo");
    BcoloreSfondo->setToolTip(QStringLiteral("Colore di sfondo"));
    SColSfondo = swatch(TStabella, "SColSfondo");
    SColSfondo2 = swatch(TStabella, "SColSfondo2");
    DisplaySf = named(new QLabel(TStabella), "DisplaySf");
    DisplaySf->setFixedSize(48, 48);
    DisplaySf->setScaledContents(true);
    t->addWidget(BVisImmagine, 0, 1);
    t->addWidget(DisplaySf, 0, 2);
    t->addWidget(BcoloreSfondo, 1, 1);
    t->addWidget(SColSfondo, 1, 2);
    t->addWidget(SColSfondo2, 1, 3);
    cbPercent = named(new QCheckBox(QStringLiteral("Percentuale"), TStabella), "cbPercent");
    Ewidth = spinTFtabelle(TStabella, "Ewidth", kSizeMax);
    EcellPadd = spinTFtabelle(TStabella, "EcellPadd", kByteMax);
    EcellSpace = spinTFtabelle(TStabella, "EcellSpace", kByteMax);
    Ebordo = spinTFtabelle(TStabella, "Ebordo", kByteMax);
    CBbordo = named(new QCheckBox(QStringLiteral("Bordo"), TStabella), "CBbordo");
    t->addWidget(new QLabel(QStringLiteral("Dimensione X:"), TStabella), 3, 0);
    t->addWidget(Ewidth, 3, 1);
    t->addWidget(cbPercent, 3, 2);
    t->addWidget(new QLabel(QStringLiteral("Bordo interno:"), TStabella), 4, 0);
    t->addWidget(EcellPadd, 4, 1);
    t->addWidget(new QLabel(QStringLiteral("Spazio fra celle:"), TStabella), 5, 0);
    t->addWidget(EcellSpace, 5, 1);
    t->addWidget(CBbordo, 6, 0);
    t->addWidget(Ebordo, 6, 1);
    PageControl1->addTab(TStabella, QStringLiteral("Tabella"));

    // "Casella, riga, colonna"
    TScasella = named(new QWidget(PageControl1), "TScasella");
    auto* c = new QGridLayout(TScasella);
    RGsfondoC = new RadioGroup("RGsfondoC", QStringLiteral("Sfondo:"), {"Trasparente", "Immagine", "Colore"},
                                  TScasella);
    c->addWidget(RGsfondoC, 0, 0, 3, 1);
    BVisImgCas = named(new QPushButton(QStringLiteral("..."), TScasella), "BVisImgCas");
    BVisImgCas->setToolTip(QStringLiteral("Immagine di sfondo"));
    BColoreSfondoC = named(new QPushButton(QStringLiteral("..."), TScasella), "BColoreSfondoC");
    BColoreSfondoC->setToolTip(QStringLiteral("Colore di sfondo"));
    SColSfondoC = swatch(TScasella, "SColSfondoC");
    SColSfondo2c = swatch(TScasella, "SColSfondo2c");
    DisplaySfC = named(new QLabel(TScasella), "DisplaySfC");
    DisplaySfC->setFixedSize(48, 48);
    DisplaySfC->setScaledContents(true);
    c->addWidget(BVisImgCas, 0, 1);
    c->addWidget(DisplaySfC, 0, 2);
    c->addWidget(BColoreSfondoC, 1, 1);
    c->addWidget(SColSfondoC, 1, 2);
    c->addWidget(SColSfondo2c, 1, 3);
    // The selected index is cast straight to CellApply, so a new or moved item needs the same
    // change in that enum and in CellsToApply().
    RGapplica = new RadioGroup("RGapplica", QStringLiteral("Applica a:"),
                                  {"Non applicare", "Casella", "Riga", "Colonna", "Riga a colonne alternate",
                                   "Colonna a righe alternate", "Riga a colonne alternate 1",
                                   "Colonna a righe alternate 1"},
                                  TScasella);
    c->addWidget(RGapplica, 0, 4, 4, 1);
    // The index is stored as the column kind byte: 0 for a percentage, 1 for fixed, 2 for free.
    RGdim = new RadioGroup("RGdim", QStringLiteral("Dimensione colonna:"), {"percentuale", "fissa", "libera"},
                              TScasella);
    c->addWidget(RGdim, 3, 0);
    EsizeCol = spinTFtabelle(TScasella, "EsizeCol", kSizeMax);
    c->addWidget(EsizeCol, 3, 1);
    PageControl1->addTab(TScasella, QStringLiteral("Casella, riga, colonna"));

    // "Html", hidden
    TShtml = named(new QWidget(PageControl1), "TShtml");
    auto* h = new QVBoxLayout(TShtml);
    auto* note = new QLabel(QString::fromUtf8(kHtmlNote), TShtml);
    note->setTextFormat(Qt::PlainText); // the note names the tag "<TABLE>"
    h->addWidget(note);
    // m_html is set on both branches, so load() and OkChecks() use it without a null test.
    m_html = m_host.makeHtmlPanel ? m_host.makeHtmlPanel(TShtml) : MakeKeepingHtmlPanel(TShtml);
    h->addWidget(m_html->Widget());
    PageControl1->addTab(TShtml, QStringLiteral("Html"));
    // Hiding the page does not take the panel out of use: load() still fills it and OkChecks()
    // still reads it back.
    ShowTab(*PageControl1, PageControl1->indexOf(TShtml), false);

    auto* buttons = new QHBoxLayout;
    BOk = named(new QPushButton(QStringLiteral("&Ok"), this), "BOk");
    BAnnulla = named(new QPushButton(QStringLiteral("&Annulla"), this), "BAnnulla");
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    outer->addLayout(buttons);

    ConnectGuarded(BVisImmagine, &QPushButton::clicked, [this] { BVisImmagineClick(); });
    ConnectGuarded(BVisImgCas, &QPushButton::clicked, [this] { BVisImgCasClick(); });
    ConnectGuarded(BcoloreSfondo, &QPushButton::clicked, [this] { BcoloreSfondoClick(); });
    ConnectGuarded(BColoreSfondoC, &QPushButton::clicked, [this] { BColoreSfondoCClick(); });
    ConnectGuarded(RGsfondo, &RadioGroup::Clicked, [this] { RGsfondoClick(); });
    ConnectGuarded(RGsfondoC, &RadioGroup::Clicked, [this] { RGsfondoCClick(); });
    // clicked, unlike toggled, is not emitted by setChecked(), so the handler below that ticks the
    // box from the spin value does not come back here.
    ConnectGuarded(CBbordo, &QCheckBox::clicked, [this] {
        if (!CBbordo->isChecked())
            Ebordo->SetValue(0);
    });
    ConnectGuarded(Ebordo, &TOzSpinEdit::OnChange, [this] { CBbordo->setChecked(Ebordo->Value() != 0); });
    ConnectGuarded(cbPercent, &QCheckBox::toggled, [this] { widthModeChanged(); });
    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    // Comes last, when the buttons named in the caption table exist.
    FormCreate(kTFtabelleTable);
}

TFtabelle::~TFtabelle() = default;

void TFtabelle::widthModeChanged()
{
    // A percentage is a byte of the record; pixels are 16 bits.
    Ewidth->SetMaxValue(cbPercent->isChecked() ? kByteMax : kSizeMax);
}

// A null image empties the label, so a picture from an earlier table does not stay in view.
void TFtabelle::showPicture(QLabel& view, TXBKoggetto* image)
{
    view.setPixmap(image ? QPixmap::fromImage(PictureImage(*image)) : QPixmap());
}

// Shows the picture for kImmagine, both swatches for kColore and none of them for kTrasparente. It
// reads the group's current item, so callers set the item first.
void TFtabelle::followBackground(RadioGroup& group, QLabel& view, QFrame& swatch, QFrame& swatch2)
{
    view.setVisible(group.ItemIndex() == kImmagine);
    swatch.setVisible(group.ItemIndex() == kColore);
    swatch2.setVisible(group.ItemIndex() == kColore);
}

void TFtabelle::FormShow()
{
    // Restores the counter on every way out, including the early return below. A counter rather
    // than a flag lets raised sections nest.
    QScopedValueRollback loading(m_loading, m_loading + 1);
    PageControl1->setCurrentWidget(TStabella);
    // The dialog is cached, so images and cell position from the last use are dropped before
    // anything is loaded; a row and column of -1 mean that there is no cell.
    m_tableImage.Forget();
    m_cellImage.Forget();
    m_row = m_col = -1;
    TMyyTable* table = Table.data();
    TXBKoggetto* object = table ? table->GetTableObject() : nullptr;
    // The cell page needs both a table view and a cell. Both are QPointers and read as null once
    // their widget is destroyed.
    ShowTab(*PageControl1, PageControl1->indexOf(TScasella), table && Cell);
    // Without a table object the widgets keep their old values, and OkChecks() makes the same test
    // and writes nothing.
    if (!object) {
        Services().Messages().ShowError(kNoTable);
        return;
    }
    load();
}

// Runs from FormShow() after its null test, with m_loading raised; the dereferences of Table and
// its object rely on that test.
void TFtabelle::load()
{
    TMyyTable& table = *Table;
    TXBKoggetto& object = *table.GetTableObject();
    const auto fields = std::as_const(object).Record().Table();
    m_html->SetValue(object.HasAuxContent() ? *object.AuxContent() : std::vector<std::uint8_t> {});
    // Starting at None means that OK leaves cell backgrounds alone until the user picks one, which
    // moves the choice to Cell.
    RGapplica->SetItemIndex(int(CellApply::None));
    // FindCell() supplies the position that OkChecks() later writes to. If the cell is not in this
    // table the position goes back to -1, which turns off the column and cell steps there.
    if (Cell && table.FindCell(Cell.data(), m_row, m_col)) {
        m_cellColour = CellColourWord(Cell->BackgroundColour);
        if (Cell->BackgroundPicture)
            m_cellImage.Take({Cell->BackgroundPicture, nullptr});
        // An unknown kind byte still has to select an item: a stored 7 is shown as 2, "libera",
        // and OK then writes 2.
        RGdim->SetItemIndex(std::clamp<int>(fields.ColumnKind(std::size_t(m_col)), 0, 2));
        EsizeCol->SetValue(fields.ColumnWidth(std::size_t(m_col)));
        RGsfondoC->SetItemIndex(backgroundItem(*Cell));
    } else {
        m_row = m_col = -1;
    }
    SetSwatchColour(*SColSfondoC, m_cellColour);
    SetSwatchColour(*SColSfondo2c, m_cellColour);
    m_tableColour = CellColourWord(table.BackgroundColour);
    if (table.BackgroundPicture)
        m_tableImage.Take({table.BackgroundPicture, nullptr});
    RGsfondo->SetItemIndex(backgroundItem(table));
    SetSwatchColour(*SColSfondo, m_tableColour);
    SetSwatchColour(*SColSfondo2, m_tableColour);
    EcellPadd->SetValue(fields.CellMargin());
    EcellSpace->SetValue(fields.CellSpacing());
    Ebordo->SetValue(fields.BorderWidth());
    CBbordo->setChecked(fields.BorderWidth() != 0);
    cbPercent->setChecked(fields.WidthMode() != 0);
    // toggled is not emitted when the box already had this state, so the limit is set directly. It
    // has to come before the value: a width of 800 pixels does not fit under a limit of 255 left
    // by a percentage table.
    widthModeChanged();
    Ewidth->SetValue(fields.WidthMode() != 0 ? fields.WidthPercent() : fields.FixedWidth());
    showPicture(*DisplaySf, m_tableImage.get());
    showPicture(*DisplaySfC, m_cellImage.get());
    // Visibility is settled last, when both groups and both pictures have their loaded values.
    followBackground(*RGsfondo, *DisplaySf, *SColSfondo, *SColSfondo2);
    followBackground(*RGsfondoC, *DisplaySfC, *SColSfondoC, *SColSfondo2c);
}

void TFtabelle::FormClose()
{
    DisplaySf->setPixmap(QPixmap());
    DisplaySfC->setPixmap(QPixmap());
    // Images the document did not take go with the dialog's use.
    m_tableImage.Forget();
    m_cellImage.Forget();
}

// Shared by both pages; cell tells which group, label and swatches to refresh. A chosen image is
// just held here and is registered in backgroundWord() on OK.
void TFtabelle::chooseImage(HeldImage& image, RadioGroup& group, QLabel& view, bool cell)
{
    if (!m_host.chooseImage)
        return;
    const TXBKoggetto* current = image.get();
    // The chooser gets the reference of the current image if that is registered, and -1 if there
    // is none or it is not registered yet.
    std::optional<TableImagePick> pick =
        m_host.chooseImage(current && current->Registered() ? current->GetRef() : -1);
    // Cancelling, or a pick with neither kind of image, keeps the held image. The group may then
    // stay on kImmagine with no image, a case backgroundWord() handles.
    if (!pick || (!pick->chosen && !pick->unregistered))
        return;
    image.Take(std::move(*pick));
    // Selecting kImmagine below would otherwise run the radio handler and open the chooser a
    // second time.
    QScopedValueRollback loading(m_loading, m_loading + 1);
    group.SetItemIndex(kImmagine);
    // RGsfondoCClick() returns early while m_loading is raised, so the move from None to Cell is
    // made here. A wider choice such as Riga is kept.
    if (cell && RGapplica->ItemIndex() == int(CellApply::None))
        RGapplica->SetItemIndex(int(CellApply::Cell));
    showPicture(view, image.get());
    if (cell)
        followBackground(*RGsfondoC, *DisplaySfC, *SColSfondoC, *SColSfondo2c);
    else
        followBackground(*RGsfondo, *DisplaySf, *SColSfondo, *SColSfondo2);
}

void TFtabelle::BVisImmagineClick() { chooseImage(m_tableImage, *RGsfondo, *DisplaySf, false); }

void TFtabelle::BVisImgCasClick() { chooseImage(m_cellImage, *RGsfondoC, *DisplaySfC, true); }

// Same pattern as chooseImage(): cancelling changes nothing, a choice selects kColore, and for a
// cell it also turns None into Cell. The colour is a reference to the member that OkChecks()
// reads.
void TFtabelle::chooseColour(std::int32_t& colour, QFrame& a, QFrame& b, RadioGroup& group, bool cell)
{
    const std::optional<QColor> chosen = Services().ChooseColour(this, ToQColor(colour));
    if (!chosen)
        return;
    colour = FromQColor(*chosen);
    SetSwatchColour(a, colour);
    SetSwatchColour(b, colour);
    QScopedValueRollback loading(m_loading, m_loading + 1);
    group.SetItemIndex(kColore);
    if (cell && RGapplica->ItemIndex() == int(CellApply::None))
        RGapplica->SetItemIndex(int(CellApply::Cell));
    if (cell)
        followBackground(*RGsfondoC, *DisplaySfC, *SColSfondoC, *SColSfondo2c);
    else
        followBackground(*RGsfondo, *DisplaySf, *SColSfondo, *SColSfondo2);
}

void TFtabelle::BcoloreSfondoClick() { chooseColour(m_tableColour, *SColSfondo, *SColSfondo2, *RGsfondo, false); }

void TFtabelle::BColoreSfondoCClick()
{
    chooseColour(m_cellColour, *SColSfondoC, *SColSfondo2c, *RGsfondoC, true);
}

// The visible parts follow the item in either case, but the chooser opens just for a selection
// made while m_loading is zero.
void TFtabelle::RGsfondoClick()
{
    followBackground(*RGsfondo, *DisplaySf, *SColSfondo, *SColSfondo2);
    if (m_loading == 0 && RGsfondo->ItemIndex() == kImmagine)
        BVisImmagineClick();
}

void TFtabelle::RGsfondoCClick()
{
    followBackground(*RGsfondoC, *DisplaySfC, *SColSfondoC, *SColSfondo2c);
    if (m_loading != 0)
        return;
    // Any background picked by the user counts as a wish to apply it, Trasparente included, so
    // this comes before the test for an image.
    if (RGapplica->ItemIndex() == int(CellApply::None))
        RGapplica->SetItemIndex(int(CellApply::Cell));
    if (RGsfondoC->ItemIndex() == kImmagine)
        BVisImgCasClick();
}

// Turns a background choice into the word kept in the record or the cell stream. The held image is
// registered here, so an image that is chosen but not used is not registered by this dialog. With
// no image, or if Register() gives null, the colour is used instead.
std::int32_t TFtabelle::backgroundWord(int item, HeldImage& image, std::int32_t colour)
{
    switch (item) {
    case kTrasparente: return kTransparentCell;
    case kImmagine:
        if (image.get())
            if (TXBKoggetto* registered = image.Register())
                return CellPictureWord(registered->Index());
        return CellColourWord(colour);
    default: return CellColourWord(colour);
    }
}

// Both paths return true. The steps are numbered in the order they must keep: undo backup, record
// and stream, then the view.
bool TFtabelle::OkChecks()
{
    TMyyTable* table = Table.data();
    TXBKoggetto* object = table ? table->GetTableObject() : nullptr;
    if (!object)
        return true;
    // 1, 2: the undo step first, then the raw HTML of the <TABLE> tag.
    table->BackupForEdit();
    std::vector<std::uint8_t> html = m_html->Value();
    if (html.empty() && !object->HasAuxContent())
        object->DropAuxContent();
    else
        object->SetAuxContent(std::move(html));
    auto fields = object->Record().Table();
    // Cell is tested again because its widget may have gone since load(), and the position is
    // valid just when FindCell() succeeded.
    const bool withCell = Cell && m_row >= 0 && m_col >= 0;
    // 3: the cell's column.
    if (withCell) {
        // With no item selected the index is -1, which would become 255 as a byte; max() turns it
        // into 0.
        fields.SetColumnKind(std::size_t(m_col), std::uint8_t(std::max(RGdim->ItemIndex(), 0)));
        fields.SetColumnWidth(std::size_t(m_col), std::int16_t(EsizeCol->Value()));
    }
    // 4 to 6: the cell background, spread as chosen, only from the cell tab.
    EnsureCellStream(*object);
    // The column settings above are written from either page, the background just if the cell page
    // is in front. Picking a colour there and pressing Ok from "Tabella" changes the column but
    // not the cell colour.
    if (withCell && PageControl1->currentWidget() == TScasella) {
        const auto apply = CellApply(std::max(RGapplica->ItemIndex(), 0));
        if (apply != CellApply::None) {
            // Made after the None test, so that a cell image is not registered when nothing will
            // use it.
            const std::int32_t value = backgroundWord(RGsfondoC->ItemIndex(), m_cellImage, m_cellColour);
            ApplyCellBackground(*object, apply, m_row, m_col, value);
        }
    }
    // 7
    fields.SetCellMargin(std::uint8_t(EcellPadd->Value()));
    fields.SetCellSpacing(std::uint8_t(EcellSpace->Value()));
    fields.SetWidthMode(cbPercent->isChecked() ? 1 : 0);
    // An unticked box wins over the number in the spin.
    fields.SetBorderWidth(CBbordo->isChecked() ? std::uint8_t(Ebordo->Value()) : 0);
    // 8, 9: the table's own background.
    fields.SetBackground(backgroundWord(RGsfondo->ItemIndex(), m_tableImage, m_tableColour));
    // 10: the width, then the view follows.
    std::int32_t width = 0;
    // The percentage is stored as entered, up to 255, but above 100 the layout uses the full
    // available width. With 640 available, 50 gives 320 and 150 gives 640.
    if (cbPercent->isChecked()) {
        fields.SetWidthPercent(std::uint8_t(std::min(Ewidth->Value(), kByteMax)));
        const std::int32_t available = table->LastAvailableWidth();
        width = fields.WidthPercent() > 100 ? available : available * fields.WidthPercent() / 100;
    } else {
        fields.SetFixedWidth(std::int16_t(Ewidth->Value()));
        width = fields.FixedWidth();
    }
    // A width of 0, from an entry of 0 or no available width, skips the cell layout.
    if (width > 0)
        table->LayoutCells(width, true);
    // The view calls come after every write to the record and the cell stream, so they work on the
    // new values.
    table->LoadCellBackgrounds();
    table->RelayoutParent();
    return true;
}

} // namespace kq
