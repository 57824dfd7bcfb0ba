// The table properties on a shown table: where a cell background goes, the
// table's own fields, the undo step, and adding rows and columns' dialog.
#include "writer/dialogs/tables/TFtabelle.h"

#include "components/qt/TOzSpinEdit.h"
#include "model/TableCellBackgrounds.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/views/TableTestSupport.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/tables/TFaggInTab.h"
#include "writer/dialogs/tables/TableBuilder.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace kq {
namespace {

using views::TableDocument;

// The same colour as kC in stored form, with red in the lowest byte: 0xCC red, 0x66 green and 0x33
// blue give 0x3366CC. Change both together.
constexpr std::int32_t TFtabelleC = 0x3366CC;
const QColor kC(0xCC, 0x66, 0x33);

// Fixture showing a rows by cols table on a page, with the dialog opened on its view. Results are
// read from `object`, the table the view edits, because the stored table passed to `before` is not
// the one the dialog changes.
struct Properties {
    // before: changes to the table before its page is shown.
    Properties(int rows, int cols, std::vector<std::uint8_t> cells = {},
               const std::function<void(TXBKoggetto&)>& before = {})
    {
        TXBKoggetto* stored = d.table(rows, cols);
        if (!cells.empty()) {
            stored->SetMainContent(cells);
            // The flag goes with the stream: it marks the record as having cell content, so the
            // two are set together.
            stored->Record().Table().SetContentFlag(1);
        }
        if (before)
            before(*stored);
        d.show(d.page(stored, std::vector<std::string>(std::size_t(rows * cols), "x")));
        // The page's view works on its own copy.
        object = d.view()->GetTableObject();
    }
    // A negative row opens the dialog without a cell, and col is then ignored. Table and Cell must
    // be set before show(), which loads the controls from them.
    TFtabelle& open(int row, int col)
    {
        form = std::make_unique<TFtabelle>(dialogs, TableDialogsHost {});
        form->Table = d.view();
        form->Cell = row >= 0 ? d.view()->GetCell(row, col) : nullptr;
        form->show();
        return *form;
    }
    // The cell tab, a colour chosen for the cell, spread by item.
    void colourCell(int item)
    {
        // The order matters. Choosing a colour moves "apply" from nothing to the cell, so the
        // wanted item is set after it, or item 0 could not be tested. The cell tab comes last
        // because OK stores the background only while that tab is current.
        dialogs.colours.push_back(kC);
        form->BColoreSfondoC->click();
        form->RGapplica->SetItemIndex(item);
        form->PageControl1->setCurrentWidget(form->TScasella);
    }
    std::vector<std::int32_t> words() const { return ReadCellBackgrounds(*object); }
    auto fields() const { return std::as_const(*object).Record().Table(); }

    TableDocument d;
    TXBKoggetto* object = nullptr;
    test::ScriptedDialogServices dialogs;
    std::unique_ptr<TFtabelle> form;
};

// The expected words of a table with `count` cells, row by row: -1 for transparent and the test
// colour at the given positions.
std::vector<std::int32_t> coloured(std::size_t count, std::vector<std::size_t> at)
{
    std::vector<std::int32_t> w(count, -1);
    for (std::size_t i : at)
        w[i] = TFtabelleC;
    return w;
}

// Cell (1, 2) of a table five columns wide is word 1 * 5 + 2 = 7. Its row is 5 to 9 and its column
// 2, 7, 12.
TEST(TFtabelle, EachApplyItemOnCellOneTwoOfThreeByFive)
{
    // Items 1 to 3 take the cell, its row and its column. Items 4 and 6 take the even and odd
    // columns of the row; 5 and 7 the even and odd rows of the column, counted from zero. Row 1 is
    // odd, so item 5 skips the cell itself and gives 2 and 12.
    const std::vector<std::pair<int, std::vector<std::size_t>>> cases = {
        {0, {}},
        {1, {7}},
        {2, {5, 6, 7, 8, 9}},
        {3, {2, 7, 12}},
        {4, {5, 7, 9}},
        {5, {2, 12}},
        {6, {6, 8}},
        {7, {7}},
    };
    for (const auto& [item, cells] : cases) {
        Properties p(3, 5);
        p.open(1, 2);
        p.colourCell(item);
        p.form->BOk->click();
        EXPECT_EQ(p.words(), coloured(15, cells)) << item;
        // The view's own cell must agree with the stored words: it stays transparent for item 0,
        // and for 5 and 6, whose cells do not include word 7.
        EXPECT_EQ(p.d.view()->GetCell(1, 2)->Transparent(), cells.empty() || item == 5 || item == 6) << item;
    }
}

TEST(TFtabelle, TheCellBackgroundWaitsForTheCellTab)
{
    Properties p(3, 5);
    TFtabelle& f = p.open(1, 2);
    // A colour and a row are chosen, but the tab is switched back before OK, so all 15 words must
    // stay transparent.
    p.colourCell(int(CellApply::Row));
    f.PageControl1->setCurrentWidget(f.TStabella);
    f.BOk->click();
    EXPECT_EQ(p.words(), std::vector<std::int32_t>(15, -1));
}

// Picking a colour while "apply" is on nothing would have no effect at OK, so the dialog moves it
// to the cell and sets the background kind to colour.
TEST(TFtabelle, ChoosingAColourMovesApplyFromNothingToTheCell)
{
    Properties p(2, 2);
    TFtabelle& f = p.open(0, 1);
    EXPECT_EQ(f.RGapplica->ItemIndex(), 0);
    p.dialogs.colours.push_back(kC);
    f.BColoreSfondoC->click();
    EXPECT_EQ(f.RGapplica->ItemIndex(), 1);
    EXPECT_EQ(f.RGsfondoC->ItemIndex(), TFtabelle::kColore);
    EXPECT_EQ(f.CellColour(), TFtabelleC);
}

TEST(TFtabelle, TableBackgroundColourAndTransparent)
{
    // Starts from a picture word, so the test shows that a chosen colour replaces a picture and
    // that transparent, stored as -1, then replaces the colour.
    Properties p(2, 2, {}, [](TXBKoggetto& t) { t.Record().Table().SetBackground(CellPictureWord(0)); });
    TFtabelle& f = p.open(-1, 0);
    p.dialogs.colours.push_back(kC);
    f.BcoloreSfondo->click();
    EXPECT_EQ(f.RGsfondo->ItemIndex(), TFtabelle::kColore);
    f.BOk->click();
    EXPECT_EQ(p.fields().Background(), TFtabelleC);
    // Opening again destroys the form behind `f`; from here on only p.form is valid.
    p.open(-1, 0);
    p.form->RGsfondo->Item(TFtabelle::kTrasparente)->click();
    p.form->BOk->click();
    EXPECT_EQ(p.fields().Background(), -1);
}

// Column kind and width are reached through a cell. Without one the cell tab is hidden, and OK
// must not write the unused controls over the columns.
TEST(TFtabelle, WithoutACellColumnsKeepTheirKindAndSize)
{
    Properties p(2, 3);
    std::vector<std::pair<int, int>> before;
    for (std::size_t c = 0; c < 3; ++c)
        before.emplace_back(p.fields().ColumnKind(c), p.fields().ColumnWidth(c));
    TFtabelle& f = p.open(-1, 0);
    EXPECT_EQ(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TScasella)), false);
    f.BOk->click();
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_EQ((std::pair<int, int>(p.fields().ColumnKind(c), p.fields().ColumnWidth(c))), before[c]) << c;
}

// The border, the cell margin and the width in percent are limits or switches of the stored
// record, checked at their edges.
TEST(TFtabelle, BorderOffStoresZeroAndBytesStopAt255)
{
    Properties p(2, 2, {}, [](TXBKoggetto& t) { t.Record().Table().SetBorderWidth(3); });
    TFtabelle& f = p.open(0, 0);
    EXPECT_TRUE(f.CBbordo->isChecked());
    EXPECT_EQ(f.Ebordo->Value(), 3);
    // Unchecking the border puts 0 in the width field itself, so zero is what OK stores, not the
    // old 3 with a separate switch.
    f.CBbordo->click();
    EXPECT_EQ(f.Ebordo->Value(), 0);
    // Typed as text to go past the range: the margin is kept in one byte, so 300 is stored as 255.
    f.EcellPadd->setText(QStringLiteral("300"));
    f.EcellSpace->setText(QStringLiteral("7"));
    f.RGdim->Item(1)->click();
    f.EsizeCol->SetValue(120);
    // The percent mode is switched off before the width is set, since 333 is more than the byte
    // used for percentages can hold.
    f.cbPercent->setChecked(false);
    f.Ewidth->SetValue(333);
    f.BOk->click();
    EXPECT_EQ(p.fields().BorderWidth(), 0);
    EXPECT_EQ(p.fields().CellMargin(), 255);
    EXPECT_EQ(p.fields().CellSpacing(), 7);
    EXPECT_EQ(p.fields().ColumnKind(0), 1);
    EXPECT_EQ(p.fields().ColumnWidth(0), 120);
    EXPECT_EQ(p.fields().WidthMode(), 0);
    EXPECT_EQ(p.fields().FixedWidth(), 333);
    // In percent the width is a byte too.
    p.open(0, 0);
    p.form->cbPercent->setChecked(true);
    p.form->Ewidth->setText(QStringLiteral("400"));
    p.form->BOk->click();
    EXPECT_EQ(p.fields().WidthPercent(), 255);
}

// OK changes both the cell colours and the table's fields, yet must leave one step that restores
// the record, the cell stream and the HTML attributes together.
TEST(TFtabelle, OneUndoStepRestoresRecordCellsAndHtml)
{
    // Sixteen bytes are exactly the four cells of a 2 by 2 table, at four bytes a cell.
    Properties p(2, 2, std::vector<std::uint8_t>(16, 0x05),
                 [](TXBKoggetto& t) { t.SetAuxContent(std::vector<std::uint8_t> {'b', 'g', '=', '1'}); });
    const auto record = [&] {
        std::vector<std::uint8_t> r(220);
        std::as_const(*p.object).Record().Read(0, r);
        return r;
    };
    const std::vector<std::uint8_t> recordBefore = record();
    const std::vector<std::uint8_t> cellsBefore = p.object->ReadMainContent();
    const std::size_t steps = p.d.undo().Count();
    TFtabelle& f = p.open(1, 1);
    p.colourCell(int(CellApply::Row));
    f.EcellSpace->SetValue(9);
    f.BOk->click();
    ASSERT_EQ(p.d.undo().Count(), steps + 1);
    // Steps count from zero, so the old count is the index of the new step.
    EXPECT_EQ(p.d.undo().Step(steps).Caption(), "Modifica tabella");
    EXPECT_NE(p.object->ReadMainContent(), cellsBefore);
    // The attributes are not edited here, so they have to pass through OK unchanged as well as
    // through the undo.
    EXPECT_EQ(*p.object->AuxContent(), (std::vector<std::uint8_t> {'b', 'g', '=', '1'}));
    p.d.undo().Undo();
    views::pump();
    EXPECT_EQ(record(), recordBefore);
    EXPECT_EQ(p.object->ReadMainContent(), cellsBefore);
    ASSERT_TRUE(p.object->HasAuxContent());
    EXPECT_EQ(*p.object->AuxContent(), (std::vector<std::uint8_t> {'b', 'g', '=', '1'}));
}

// Twenty bytes hold only 5 of the 12 cells. Colouring cell (2, 3), word 2 * 4 + 3 = 11, must
// extend the stream: words 0 to 4 keep their stored 0, which is a colour and not transparency, and
// 5 to 10 are filled with -1.
TEST(TFtabelle, AShortCellStreamGrowsWithTransparentCells)
{
    Properties p(3, 4, std::vector<std::uint8_t>(20, 0));
    p.open(2, 3);
    p.colourCell(int(CellApply::Cell));
    p.form->BOk->click();
    std::vector<std::int32_t> expected(12, -1);
    for (std::size_t i = 0; i < 5; ++i)
        expected[i] = 0;
    expected[11] = TFtabelleC;
    EXPECT_EQ(p.words(), expected);
}

// With no table set, showing the form gives a message, and OK must still close it without touching
// a table.
TEST(TFtabelle, WithoutATableTellsAndLoadsNothing)
{
    test::ScriptedDialogServices dialogs;
    TFtabelle form(dialogs, TableDialogsHost {});
    form.show();
    EXPECT_EQ(dialogs.boxes.texts(), std::vector<std::string> {"OggettoTabella NIL"});
    form.BOk->click();
    EXPECT_FALSE(form.isVisible());
}

// Typed counts are brought into 1 to 20 at either end: 25 becomes 20 and 0 becomes 1, so the
// result can be used as a number of rows or columns without a further check.
TEST(TFaggInTab, CountsStopAtTwentyAndStartAfterOneRow)
{
    test::ScriptedDialogServices dialogs;
    TFaggInTab form(dialogs);
    EXPECT_EQ(form.RGtipo->ItemIndex(), 0);
    EXPECT_EQ(form.RGposiz->ItemIndex(), 1);
    EXPECT_EQ(form.Enum->Value(), 1);
    form.Enum->setText(QStringLiteral("25"));
    EXPECT_EQ(form.Enum->Value(), 20);
    form.Enum->setText(QStringLiteral("0"));
    EXPECT_EQ(form.Enum->Value(), 1);
}

} // namespace
} // namespace kq
