/*
 * Lets the user choose the size, preset, background and border of a new table, and shows a sample
 * while they choose. Sample and final table both go through tableSettings() and BuildTable(), so
 * they follow the same choices. The sample is three by three and lives in the private XBKset1; the
 * final table takes its size from the spin boxes and is built in the caller's document. A picked
 * image waits in m_image: BuildPreview() imports a copy into the private set, while OkChecks()
 * registers it for the document.
 */
#include "writer/dialogs/tables/TFnewTab.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TableCellBackgrounds.h"
#include "model/TableLimits.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/uMsgDirBoxes.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/tables/TableBuilder.h"
#include "writer/dialogs/base/ColourSwatch.h"
#include "editor/qt/QtFonts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

namespace kq {

namespace {

constexpr const char* kTFnewTabTable =
    "*_*fnewtab_caption\r\n Nuova tabella\r\n"
    "*_*bok_caption\r\n &Ok\r\n"
    "*_*bannulla_caption\r\n &Annulla\r\n";

// The preview's page: the table, then its nine cells.
std::string previewPage()
{
    std::string page = "<Z S0 ><$08000000>";
    // The number restarts in each row, so the cells read Test1, Test2, Test3 three times over.
    for (int r = 0; r < 3; ++r)
        for (int n = 1; n <= 3; ++n)
            page += "<Z S1 >Tab<Z S1 >Test" + std::to_string(n) + "<T>";
    // The zero byte becomes part of the string's length, so BuildPreview() copies it into the page
    // content along with the markup.
    page += '\0';
    return page;
}

} // namespace

TFnewTab::TFnewTab(DialogServices& services, TXBKset& document, TableImageChooser chooseImage, QWidget* parent)
    : DialogBase("TFnewTab", services, parent),
      m_document(document),
      m_chooseImage(std::move(chooseImage)),
      XBKset1(std::make_unique<TXBKset>(document.SharedServices()))
{
    XBKset1->SetMaxCacheImg(20);
    // BuildPreview() starts this set afresh with New() each time, so there are no earlier steps
    // worth keeping.
    XBKset1->SetUndoDeep(0);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Righe:"), this), 0, 0);
    Erighe = named(new TOzSpinEdit(this), "Erighe");
    Erighe->SetMinValue(1);
    Erighe->SetMaxValue(kNewTableMaxRows);
    Erighe->SetValue(3);
    grid->addWidget(Erighe, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Colonne:"), this), 1, 0);
    Ecolonne = named(new TOzSpinEdit(this), "Ecolonne");
    Ecolonne->SetMinValue(1);
    Ecolonne->SetMaxValue(kNewTableMaxColumns);
    Ecolonne->SetValue(3);
    grid->addWidget(Ecolonne, 1, 1);

    ListBox1 = named(new QListWidget(this), "ListBox1");
    for (const char* text : kTablePresetNames)
        ListBox1->addItem(QString::fromUtf8(text));
    // Selected before the signals are connected, so this does not start a rebuild.
    ListBox1->setCurrentRow(0);
    grid->addWidget(ListBox1, 2, 0, 1, 2);

    auto* background = new QGridLayout;
    RBcol = named(new QRadioButton(QStringLiteral("colore"), this), "RBcol");
    RBimg = named(new QRadioButton(QStringLiteral("immagine"), this), "RBimg");
    // Both radio buttons have the dialog as parent and are therefore exclusive: checking one
    // unchecks the other, which the click handlers below rely on.
    RBcol->setChecked(true);
    BcoloreSfondo = named(new QPushButton(QStringLiteral("..."), this), "BcoloreSfondo");
    BcoloreSfondo->setToolTip(QStringLiteral("Scegli colore"));
    SColSfondo2 = named(new QFrame(this), "SColSfondo2");
    BVisImmagine = named(new QPushButton(QStringLiteral("..."), this), "BVisImmagine");
    BVisImmagine->setToolTip(QStringLiteral("Scegli immagine"));
    BColore2 = named(new QPushButton(QStringLiteral("..."), this), "BColore2");
    BColore2->setToolTip(QStringLiteral("Scegli secondo colore"));
    SColSfondo1 = named(new QFrame(this), "SColSfondo1");
    for (QFrame* swatch : {SColSfondo1, SColSfondo2}) {
        swatch->setFrameShape(QFrame::Box);
        swatch->setFixedSize(24, 18);
        swatch->setAutoFillBackground(true);
    }
    background->addWidget(RBcol, 0, 0);
    background->addWidget(SColSfondo2, 0, 1);
    background->addWidget(BcoloreSfondo, 0, 2);
    background->addWidget(RBimg, 1, 0);
    background->addWidget(BVisImmagine, 1, 2);
    background->addWidget(SColSfondo1, 2, 1);
    background->addWidget(BColore2, 2, 2);
    CBbordo = named(new QCheckBox(QStringLiteral("bordo"), this), "CBbordo");
    background->addWidget(CBbordo, 3, 0);
    grid->addLayout(background, 3, 0, 1, 2);
    Label3 = named(new QLabel(QStringLiteral("E' possibile fare ulteriori cambiamenti nell'editor."), this), "Label3");
    grid->addWidget(Label3, 4, 0, 1, 2);

    Preview = named(new TInsiemeCornici(this), "Preview");
    Preview->SetReadOnly(true);
    Preview->SetAnimated(true);
    Preview->setMinimumSize(260, 200);
    grid->addWidget(Preview, 0, 2, 5, 1);

    auto* buttons = new QHBoxLayout;
    BOk = named(new QPushButton(QStringLiteral("&Ok"), this), "BOk");
    BAnnulla = named(new QPushButton(QStringLiteral("&Annulla"), this), "BAnnulla");
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    grid->addLayout(buttons, 5, 0, 1, 3);
    showSwatches();

    // The row and column boxes are not connected to this, since the sample stays three by three
    // whatever they hold.
    const auto rebuild = [this] { BuildPreview(); };
    ConnectGuarded(ListBox1, &QListWidget::currentRowChanged, rebuild);
    ConnectGuarded(ListBox1, &QListWidget::itemDoubleClicked, [this] { BOk->click(); });
    ConnectGuarded(CBbordo, &QCheckBox::toggled, rebuild);
    // clicked, unlike toggled, is not sent by setChecked(), so the handlers that check a radio
    // button themselves and then call BuildPreview() do not build twice.
    ConnectGuarded(RBcol, &QRadioButton::clicked, rebuild);
    ConnectGuarded(RBimg, &QRadioButton::clicked, rebuild);
    ConnectGuarded(BVisImmagine, &QPushButton::clicked, [this] { BVisImmagineClick(); });
    ConnectGuarded(BcoloreSfondo, &QPushButton::clicked, [this] { BcoloreSfondoClick(); });
    ConnectGuarded(BColore2, &QPushButton::clicked, [this] { BColore2Click(); });
    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    FormCreate(kTFnewTabTable);
}

// Preview is a child widget, deleted by the QWidget base only after this class's members are gone.
// It must let go of XBKset1 here, while the set still exists.
TFnewTab::~TFnewTab() { Preview->SetLinkedXBKset(nullptr); }

void TFnewTab::showSwatches()
{
    // The digits run against the roles: SColSfondo2 shows the main colour and SColSfondo1 the
    // second one.
    SetSwatchColour(*SColSfondo2, m_mainColour);
    SetSwatchColour(*SColSfondo1, m_secondColour);
}

NewTableSettings TFnewTab::tableSettings(int rows, int columns, std::int32_t imageIndex) const
{
    NewTableSettings settings;
    settings.rows = rows;
    settings.columns = columns;
    // currentRow() is -1 when nothing is selected, which counts as preset 0.
    settings.preset = std::max(ListBox1->currentRow(), 0);
    settings.border = CBbordo->isChecked();
    settings.main = mainBackground(imageIndex);
    settings.second = m_secondColour;
    return settings;
}

std::int32_t TFnewTab::mainBackground(std::int32_t imageIndex) const
{
    // imageIndex must come from the set the table is built in, and -1 means no image. With RBimg
    // checked but no image picked, the main colour is used instead.
    if (RBcol->isChecked() || imageIndex < 0)
        return CellColourWord(m_mainColour);
    return CellPictureWord(imageIndex);
}

void TFnewTab::BuildPreview()
{
    // Changes made before FormShow() clears m_creating build nothing; the first sample comes from
    // FormShow() itself.
    if (m_creating)
        return;
    Preview->Clear();
    XBKset1->New();
    std::int32_t imageIndex = -1;
    if (TXBKoggetto* image = m_image.get()) {
        // An index is only good within its own set, so the image is imported here and the copy's
        // index is used. Without an image, or if Register() returns null, imageIndex stays -1 and
        // the sample falls back to the main colour.
        NewPictureObject copy = XBKset1->ImportImage(*image);
        if (TXBKoggetto* local = copy.Register())
            imageIndex = local->Index();
    }
    TXBKoggetto::Register(BuildTable(*XBKset1, tableSettings(3, 3, imageIndex)), -1);
    auto page = std::make_unique<TXBKtesto>(XBKset1.get());
    page->Clear();
    page->SetInUse();
    const std::string markup = previewPage();
    page->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
    // The page goes in under number 0, the one SetMainPageNumber() then shows, so it has to be
    // registered first.
    TXBKoggetto::Register(std::move(page), 0);
    Preview->SetMainPageNumber(0);
}

void TFnewTab::BVisImmagineClick()
{
    if (m_chooseImage) {
        const TXBKoggetto* current = m_image.get();
        // The chooser receives the present image's reference, or -1 when there is none or it is
        // not registered.
        std::optional<TableImagePick> pick = m_chooseImage(current && current->Registered() ? current->GetRef() : -1);
        // A pick with neither flag set leaves the earlier image in place.
        if (pick && (pick->chosen || pick->unregistered))
            m_image.Take(std::move(*pick));
    }
    // Even after Cancel the main background is the image from now on.
    RBimg->setChecked(true);
    BuildPreview();
}

void TFnewTab::BcoloreSfondoClick()
{
    const std::optional<QColor> colour = Services().ChooseColour(this, ToQColor(m_mainColour));
    if (!colour)
        return;
    m_mainColour = FromQColor(*colour);
    // Choosing a main colour also switches the background from image to colour; BColore2Click()
    // leaves that choice alone, as the second colour is passed on in either case.
    RBcol->setChecked(true);
    showSwatches();
    BuildPreview();
}

void TFnewTab::BColore2Click()
{
    const std::optional<QColor> colour = Services().ChooseColour(this, ToQColor(m_secondColour));
    if (!colour)
        return;
    m_secondColour = FromQColor(*colour);
    showSwatches();
    BuildPreview();
}

void TFnewTab::FormShow()
{
    // The link and the cleared m_creating must both precede BuildPreview(), which returns at once
    // while the flag is set and otherwise shows its page through this link.
    Preview->SetLinkedXBKset(XBKset1.get());
    m_image.Forget();
    m_creating = false;
    BuildPreview();
}

void TFnewTab::FormClose()
{
    // The view drops its page while it is still linked to the set, and only then is unlinked.
    Preview->Clear();
    Preview->SetLinkedXBKset(nullptr);
    m_image.Forget();
}

bool TFnewTab::OkChecks()
{
    const int preset = std::max(ListBox1->currentRow(), 0);
    std::int32_t imageIndex = -1;
    // "Semplice" has no cell backgrounds: its image is never the document's.
    if (m_image.get() && preset >= 1) {
        if (TXBKoggetto* image = m_image.Register())
            imageIndex = image->Index();
    }
    const int columns = Ecolonne->Value();
    int rows = Erighe->Value();
    // The cells' backgrounds must fit their 16-bit size: with many columns
    // fewer rows fit, and the user hears so before the table is made.
    if (const int most = MaxRowsForColumns(columns); rows > most) {
        // The message needs the number of rows asked for, so it comes before rows is cut to the
        // limit. OK still goes through, with the smaller table.
        Services().Messages().ShowInfo(TooManyRowsMessage(rows, columns));
        rows = most;
    }
    // Unlike the sample's table, this one is not registered here but left in Result. The image
    // index passed in is the document's, not the one used in XBKset1.
    Result = BuildTable(m_document, tableSettings(rows, columns, imageIndex));
    return true;
}

} // namespace kq
