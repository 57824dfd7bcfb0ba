// The table view on real pages: made by the editor's factory from page
// markup with its cell block, laid out by column kinds, painted with its
// cell backgrounds, edited by rows and columns with undo, resized through
// its header, searched cells first, and damaged records shown safely.
#include "TableTestSupport.h"

#include "editor/DocumentUndo.h"
#include "editor/TableStreams.h"
#include "editor/qt/ObjectViewFactories.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectRef.h"
#include "platform/BmpCodec.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

// Texts numbered in reading order, "c0", "c1" and so on, so a cell's text tells where it was
// before rows or columns moved.
std::vector<std::string> names(int n, const char* stem = "c")
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(stem + std::to_string(i));
    return out;
}

// --- layout

struct LayoutCase {
    // Becomes part of the test's name, with blanks replaced.
    const char* name;
    std::vector<Column> columns;
    // The width offered to the table, from which the gaps between cells still go.
    std::int32_t width;
    // One cell width per column, left to right.
    std::vector<int> expected;
};

class TableLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TableLayout, CellsTakeTheWidthsOfTheirColumnKinds)
{
    const LayoutCase& c = GetParam();
    TableDocument d;
    TXBKoggetto* t = d.table(1, int(c.columns.size()), c.columns);
    // The cells are empty, so the widths come from the column kinds and not from any text.
    d.show(d.page(t, std::vector<std::string>(c.columns.size(), "")));
    TMyyTable* view = d.view();
    ASSERT_NE(view, nullptr);
    // Lays the cells out again for the width of the case, whatever width the page had given the
    // table.
    view->LayoutCells(c.width, true);
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(view->GetCell(0, int(i))->width(), c.expected[i]) << c.name << " column " << i;
}

// With spacing 2 the gaps take 3 pixels per column in these cases. Three columns share 403 - 9 =
// 394: half is 197, and the two quarters of 98.5 become 99 and 98. Two columns share 403 - 6 =
// 397, so a pixel column of 100 leaves 297 to the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableLayout,
    ::testing::Values(
        LayoutCase {"weights", {{kColumnWeight, 50}, {kColumnWeight, 25}, {kColumnWeight, 25}}, 403, {197, 99, 98}},
        // Any percentage weight keeps the "*" column at its natural width.
        LayoutCase {"weight and star", {{kColumnWeight, 50}, {kColumnRest, 0}}, 403, {367, 30}},
        LayoutCase {"zero weights", {{kColumnWeight, 0}, {kColumnWeight, 0}}, 403, {199, 198}},
        LayoutCase {"pixels", {{kColumnPixels, 100}, {kColumnWeight, 10}}, 403, {100, 297}}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in a parameter's name, so the blanks
        // must go.
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST(TableView, IsReadFromItsCellBlockAndTheTextAfterStaysWhole)
{
    TableDocument d;
    TXBKoggetto* t = d.table(2, 2);
    d.show(d.page(t, {"a", "b", "c", "d"}));
    TMyyTable* view = d.view();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->RowCount(), 2);
    ASSERT_EQ(view->ColumnCount(), 2);
    EXPECT_EQ(d.text(view, 1, 0), "c");
    const Paragraphs& ps = d.box()->ParagraphList();
    // The page has three paragraphs: the line before, the one holding the table, and the line
    // after. The cell texts belong to the cells' own boxes.
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(ps[2]->text, "dopo");
    EXPECT_TRUE(view->isVisible());
    EXPECT_GT(view->width(), 300);
    // A wider line fits the table again; the same width again changes nothing.
    const int before = view->width();
    view->FitToWidth(view->LastAvailableWidth() + 200);
    EXPECT_EQ(view->width(), before + 200);
    // The cell is put out of place by hand. A new layout would move it back, so finding it still
    // at (3, 3) proves that none took place.
    view->GetCell(0, 0)->move(3, 3);
    view->FitToWidth(view->LastAvailableWidth());
    EXPECT_EQ(view->GetCell(0, 0)->pos(), QPoint(3, 3));
    // Cells are found by their boxes and not otherwise.
    int r = -1, c = -1;
    EXPECT_TRUE(view->FindCell(view->GetCell(1, 0), r, c));
    EXPECT_EQ(std::make_pair(r, c), std::make_pair(1, 0));
    EXPECT_FALSE(view->FindCell(d.box(), r, c));
    for (auto [row, col] : {std::pair {-1, 0}, {0, -1}, {2, 0}, {0, 2}})
        EXPECT_EQ(view->GetCell(row, col), nullptr);
}

TEST(TableView, AdjacentCellsFollowTheMoves)
{
    TableDocument d;
    d.show(d.page(d.table(2, 3), names(6)));
    TMyyTable* v = d.view();
    ASSERT_NE(v, nullptr);
    struct Case {
        // Moves 1 and 2 go to the previous and the next cell, crossing row ends: 1 from (1, 0)
        // gives (0, 2). Moves 3 and 4 go up and down. At the table's edge these four stay where
        // they are. Move 5 gives the last cell, 6 and 8 the first, and an unknown 9 stays put.
        int row, col, move, toRow, toCol;
    } cases[] = {
        {0, 1, 1, 0, 0}, {1, 0, 1, 0, 2}, {0, 0, 1, 0, 0}, {0, 2, 2, 1, 0}, {1, 2, 2, 1, 2}, {1, 1, 3, 0, 1},
        {0, 1, 3, 0, 1}, {0, 1, 4, 1, 1}, {1, 1, 4, 1, 1}, {0, 0, 5, 1, 2}, {1, 2, 6, 0, 0}, {1, 2, 8, 0, 0},
        {0, 2, 7, 1, 0}, {0, 1, 9, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(v->AdjacentCell(c.row, c.col, c.move), v->GetCell(c.toRow, c.toCol))
            << c.row << "," << c.col << " move " << c.move;
    // Through the base class the cell is named by its box instead of by row and column. A box that
    // is not one of the table's cells gives null.
    CellTable& asCells = *v;
    EXPECT_EQ(asCells.AdjacentCell(*v->GetCell(0, 2), 2), v->GetCell(1, 0));
    EXPECT_EQ(asCells.AdjacentCell(*d.box(), 2), nullptr);
    // Entering from outside, 5 and 7 land in the last cell, 6 and 8 in the first.
    EXPECT_EQ(asCells.EntryCell(5), v->GetCell(1, 2));
    EXPECT_EQ(asCells.EntryCell(7), v->GetCell(1, 2));
    EXPECT_EQ(asCells.EntryCell(6), v->GetCell(0, 0));
    EXPECT_EQ(asCells.EntryCell(8), v->GetCell(0, 0));
}

TEST(TableView, TablesNestInCellsAndAreWrittenBackWithTheirCells)
{
    TableDocument d;
    TXBKoggetto* outer = d.table(1, 2);
    TXBKoggetto* inner = d.table(1, 2);
    // The inner table's block sits within the outer table's first cell. The single <T> after "a"
    // and "b" therefore ends that outer cell, and "fuori" fills the second one.
    TXBKtesto* p = addPage(d.doc, pageMarkup("prima") + "<Z S0 >" + d.tag(outer) + "<Z S0 >" + d.tag(inner)
                                      + cellBlock({"a", "b"}) + "<T>" + cellBlock({"fuori"}) + pageMarkup("dopo"));
    d.show(p);
    const Paragraphs& ps = d.box()->ParagraphList();
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(ps[2]->text, "dopo");
    auto* outerView = dynamic_cast<TMyyTable*>(ps[1]->TableView());
    ASSERT_NE(outerView, nullptr);
    EXPECT_EQ(d.text(outerView, 0, 1), "fuori");
    const Paragraphs& cell = outerView->GetCell(0, 0)->ParagraphList();
    ASSERT_EQ(cell.size(), 1u);
    auto* innerView = dynamic_cast<TMyyTable*>(cell[0]->TableView());
    ASSERT_NE(innerView, nullptr);
    EXPECT_EQ(innerView->parentWidget(), outerView->GetCell(0, 0));
    EXPECT_EQ(d.text(innerView, 0, 1), "b");
    // The outer cell must be wider than the table inside it, so the inner layout has to fit within
    // the outer one.
    EXPECT_GT(outerView->GetCell(0, 0)->width(), innerView->width());

    std::string written;
    d.box()->WriteParagraphs(written);
    // Two <T> follow "b": the first ends the inner cell, the second the outer cell around it.
    // Losing one would shift "fuori" into the wrong cell.
    EXPECT_NE(written.find("a<T><Z S0 >b<T><T><Z S0 >fuori<T><Z S0 >dopo"), std::string::npos) << written;
}

// An editable table keeps a band above it for its column strip, a read-only
// one does not: switched either way, nested tables lie as on a page shown in
// that state, each within its cell, the text after them below them.
TEST(TableView, NestedTablesFollowTheReadOnlyState)
{
    // Shows the page in one state, switches to the other and returns the places found. Equal
    // arguments give the places of a page that was in that state from the start.
    const auto shown = [](bool before, bool after) {
        TableDocument d;
        TXBKoggetto* outer = d.table(1, 1);
        TXBKoggetto* inner = d.table(1, 1);
        TXBKtesto* p = addPage(d.doc, pageMarkup("prima") + "<Z S0 >" + d.tag(outer) + "<Z S0 >" + d.tag(inner)
                                          + cellBlock({"fondo"}) + "<T>" + pageMarkup("dopo"));
        d.set.SetReadOnly(before);
        d.show(p);
        d.set.SetReadOnly(after);
        d.set.grab();
        pump();
        // Top and bottom of each table and its cell, then the top of "dopo".
        std::vector<int> places;
        // The search is recursive, so it finds the outer table and the one nested in its cell.
        for (TMyyTable* t : d.set.findChildren<TMyyTable*>())
            for (const QRect r : {t->geometry(), t->GetCell(0, 0)->geometry()})
                places.insert(places.end(), {r.top(), r.bottom()});
        // The line after the tables is measured too, since it must move when the tables change
        // height.
        places.push_back(d.box()->ParagraphList().back()->top);
        return places;
    };
    // Coming from the other state must end in the very same places as starting there, in both
    // directions.
    EXPECT_EQ(shown(true, false), shown(false, false));
    EXPECT_EQ(shown(false, true), shown(true, true));
}

TEST(TableView, ATableInAHeaderIsInactiveWithItsCells)
{
    TableDocument d;
    TXBKoggetto* t = d.table(1, 2);
    TXBKtesto* header = addPage(d.doc, "<Z S0 >" + d.tag(t) + cellBlock({"x", "y"}));
    TXBKtesto* p = addPage(d.doc, pageMarkup("corpo"));
    p->Record().Page().SetHeaderPage(header->Index());
    d.show(p);
    ASSERT_EQ(d.box()->HeaderCount, 1);
    // The header's paragraphs come first in the page's list, so the table is in paragraph 0 and
    // the body text follows it.
    auto* v = dynamic_cast<TMyyTable*>(d.box()->ParagraphList()[0]->TableView());
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->Inactive());
    EXPECT_TRUE(v->GetCell(0, 1)->Inactive());
    EXPECT_EQ(v->GetCell(0, 1)->ParagraphList()[0]->text, "y");
}

// A click into a cell gives it the focus exactly while the page is
// editable, also when the page was read-only as its cells were made; there
// the cell keeps Tab and takes the typing.
TEST(TableView, ACellTakesTheFocusExactlyWhileThePageIsEditable)
{
    TableDocument d;
    // Read-only before the page is shown, so the cells are made in that state and must still
    // become editable later.
    d.set.SetReadOnly(true);
    d.show(d.page(d.table(1, 2), {"a", "b"}));
    TMyyTable* v = d.view();
    ASSERT_NE(v, nullptr);
    // Qt reports a focus widget just for the active window, so the set is made active first.
    QApplication::setActiveWindow(&d.set);
    // Switches each way more than once, as a cell might follow the first change and miss a later
    // one.
    for (const bool readOnly : {true, false, true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        d.set.SetReadOnly(readOnly);
        pump();
        TXBKbox* cell = v->GetCell(0, 1);
        ASSERT_NE(cell, nullptr);
        // Takes the focus away from the cell, so that a focus left from the round before cannot
        // pass for a successful click.
        d.set.setFocus();
        pump();
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(4, cell->height() / 2));
        pump();
        EXPECT_EQ(QApplication::focusWidget() == cell, !readOnly);
        if (readOnly)
            continue;
        // Keys go to the window and not to the cell, so they reach whatever widget has the focus.
        // If Tab moved the focus on, the "z" would land elsewhere.
        QTest::keyClick(d.set.windowHandle(), Qt::Key_Tab);
        QTest::keyClick(d.set.windowHandle(), Qt::Key_Z);
        pump();
        EXPECT_EQ(QApplication::focusWidget(), cell);
        EXPECT_NE(d.text(v, 0, 1).find('z'), std::string::npos) << d.text(v, 0, 1);
    }
}

// --- backgrounds

std::vector<std::uint8_t> solidBmp(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // A single colour throughout, so it does not matter how the cell scales, tiles or centres the
    // picture when its middle is probed.
    RgbaImage image(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.pixel(x, y) = rgba(r, g, b);
    return encodeBmp(image);
}

TEST(TableView, CellBackgroundsShowColourPictureAndPage)
{
    TableDocument d;
    // Pictures 0 to 6 first: the cell names picture 7.
    for (int i = 0; i < 7; ++i)
        test::addObject(d.doc, immagine);
    auto pic = test::makeObject(&d.doc, immagine);
    pic->SetInUse();
    pic->Record().Picture().SetFileName("verde.bmp");
    pic->SetMainContent(solidBmp(0, 160, 0));
    TXBKoggetto* picture = TXBKoggetto::Register(std::move(pic));
    // The background word below names the picture by number, so the test stops here if the number
    // is another.
    ASSERT_EQ(picture->Index(), 7);
    TXBKoggetto* t = d.table(2, 3);
    // In the first row, 0x1000080 is a colour with red 0x80, 0x3000007 names picture 7, and
    // 0x2000000 lets the page show through. The value -1 means no background.
    const std::vector<std::int32_t> words {0x1000080, 0x3000007, 0x2000000, -1, -1, -1};
    t->SetMainContent(WriteCellBackgrounds(words));
    d.show(d.page(t, {"", "", "", "", "", ""}));
    TMyyTable* v = d.view();
    ASSERT_NE(v, nullptr);
    const QImage shot = d.set.grab().toImage();
    const auto probe = [&](int col) {
        TXBKbox* cell = v->GetCell(0, col);
        // The cell's middle is translated into the set's coordinates, because the picture was
        // grabbed from the whole set.
        return QColor(shot.pixel(cell->mapTo(&d.set, cell->rect().center())));
    };
    EXPECT_EQ(probe(0), QColor(0x80, 0, 0));
    EXPECT_EQ(probe(1), QColor(0, 160, 0));
    // The page built by the fixture has a white background, which is what shows through a
    // transparent cell.
    EXPECT_EQ(probe(2), QColor(Qt::white));
    EXPECT_EQ(v->GetCell(0, 1)->BackgroundPicture, picture);
    EXPECT_TRUE(v->GetCell(0, 2)->Transparent());

    // Stored back as they were read.
    v->StoreCellBackgrounds();
    const auto stored = v->Object()->ReadMainContent();
    // The values come back in a simpler form with the same meaning: 0x1000080 as the bare colour
    // 0x80, and 0x2000000 as -1. The picture word is unchanged.
    EXPECT_EQ(ReadCellBackgrounds(stored, 6), (std::vector<std::int32_t> {0x80, 0x3000007, -1, -1, -1, -1}));
    EXPECT_EQ(v->Object()->Record().Table().BackgroundFormat(), 2);
    // Marked as present, so saving, export and printing see them too.
    EXPECT_EQ(ReadCellBackgrounds(*v->Object()), (std::vector<std::int32_t> {0x80, 0x3000007, -1, -1, -1, -1}));
}

// --- rows and columns

TEST(TableView, ColumnsStopAtFiftyAndRowsWhereTheCellBackgroundsFillTheirFieldWithoutAStep)
{
    TableDocument d;
    d.show(d.page(d.table(1, 49), std::vector<std::string>(49, "")));
    TMyyTable* v = d.view();
    ASSERT_NE(v, nullptr);
    const size_t steps = d.undo().Count();
    // The position equals the column count, so the new column goes after the last one. It gets
    // weight 10.
    v->AddColumns(49, 1);
    ASSERT_EQ(v->ColumnCount(), 50);
    EXPECT_EQ(d.undo().Count(), steps + 1);
    auto f = v->Object()->Record().Table();
    EXPECT_EQ(f.Columns(), 50);
    EXPECT_EQ(f.ColumnKind(49), kColumnWeight);
    EXPECT_EQ(f.ColumnWidth(49), 10);
    // One 4-byte word for each cell, so one row of 50 cells takes 200 bytes.
    EXPECT_EQ(v->Object()->ReadMainContent().size(), 50u * 4);

    // The limit is tested before anything is changed: no column, no undo step, just the message.
    v->AddColumns(0, 1);
    EXPECT_EQ(v->ColumnCount(), 50);
    EXPECT_EQ(d.undo().Count(), steps + 1);
    ASSERT_FALSE(d.boxes->calls().empty());
    EXPECT_EQ(d.boxes->calls().back().text, "Il numero massimo di colonne è limitato.");

    // Remembers how many messages came before, so that exactly one more can be expected from the
    // refused row.
    const size_t shown = d.boxes->calls().size();
    // 50 columns: the backgrounds of 163 rows are the most a 16-bit size holds.
    v->AddRows(1, 162);
    EXPECT_EQ(v->RowCount(), 163);
    EXPECT_EQ(f.Rows(), 163);
    // 163 rows of 50 cells take 32600 bytes. One more row would make 32800, past 32767, the
    // largest signed 16-bit number.
    EXPECT_EQ(v->Object()->ReadMainContent().size(), 163u * 50 * 4);
    const size_t after = d.undo().Count();
    v->AddRows(0, 1);
    EXPECT_EQ(v->RowCount(), 163);
    EXPECT_EQ(f.Rows(), 163);
    EXPECT_EQ(d.undo().Count(), after);
    ASSERT_EQ(d.boxes->calls().size(), shown + 1);
    EXPECT_EQ(d.boxes->calls().back().text, "Il numero massimo di righe è limitato.");
}

TEST(TableView, AddedRowsAndColumnsAndRecordEditsAreUndone)
{
    TableDocument d;
    d.show(d.page(d.table(2, 2), names(4)));
    TMyyTable* v = d.view();
    ASSERT_NE(v, nullptr);
    // Two rows go in before row 1, then a column before column 0. The old cell (1, 1) with "c3"
    // thus ends up at (3, 2).
    v->AddRows(1, 2);
    v->AddColumns(0, 1);
    ASSERT_EQ(v->RowCount(), 4);
    ASSERT_EQ(v->ColumnCount(), 3);
    EXPECT_EQ(d.text(v, 3, 2), "c3");
    // Must come before the record is changed, because the step keeps the state that undo will
    // bring back.
    v->BackupForEdit();
    v->Object()->Record().Table().SetCellSpacing(9);
    ASSERT_EQ(d.undo().Count(), 3u);
    EXPECT_EQ(d.undo().Step(2).Caption(), "Modifica tabella");

    // Steps come back newest first: the spacing, then the column, then the rows.
    d.undo().Undo();
    EXPECT_EQ(v->Object()->Record().Table().CellSpacing(), 2);
    d.undo().Undo();
    // Events are run before the cells are counted, since cells may be removed by a posted call, as
    // in the deletion tests.
    pump();
    EXPECT_EQ(v->ColumnCount(), 2);
    EXPECT_EQ(v->Object()->Record().Table().Columns(), 2);
    EXPECT_EQ(d.text(v, 0, 0), "c0");
    d.undo().Undo();
    pump();
    EXPECT_EQ(v->RowCount(), 2);
    EXPECT_EQ(v->Object()->Record().Table().Rows(), 2);
    EXPECT_EQ(d.text(v, 1, 1), "c3");
    // The table had no cell backgrounds before the rows came.
    EXPECT_FALSE(v->Object()->HasMainContent());
}

TEST(TableView, ANewCellHoldsOneEmptyParagraphOfStyleOne)
{
    TableDocument d;
    d.show(d.page(d.table(1, 2), {"x", "y"}));
    TMyyTable* v = d.view();
    ASSERT_NE(v, nullptr);
    // Row 1 of a table with one row means after the last. The cells read from the page use S0, so
    // the S1 found below belongs to the new cell.
    v->AddRows(1, 1);
    ASSERT_EQ(v->RowCount(), 2);
    const Paragraphs& ps = v->GetCell(1, 1)->ParagraphList();
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_TRUE(ps[0]->text.empty());
    std::string markup;
    ps[0]->WriteMarkupAll(markup, TMarkupMode::mmStore);
    EXPECT_EQ(markup.rfind("<Z S1 ", 0), 0u) << markup;
}

TEST(TableView, DeletingAColumnMovesTheFocusAndUndoBringsTheCellsBack)
{
    TableDocument d;
    d.show(d.page(d.table(2, 4), names(8)));
    TMyyTable* v = d.view();
    ASSERT_NE(v, nullptr);
    QApplication::setActiveWindow(&d.set);
    TXBKbox* caret = v->GetCell(1, 2);
    // A guarded pointer, which becomes null if the deletion wrongly takes this cell along. A plain
    // one would dangle.
    QPointer<TXBKbox> next = v->GetCell(1, 3);
    // Kept for the end of the test, where the cell made by undo must carry the same number.
    const std::int32_t index = v->GetCell(0, 2)->UndoIndex();
    caret->setFocus();
    pump();
    ASSERT_EQ(d.set.ActiveControl(), caret);

    // Both bounds are inclusive, so (2, 2) removes column 2 alone. In row 1 that is "c6", the cell
    // with the focus, and "c7" moves into its place.
    v->DeleteColumns(2, 2);
    EXPECT_EQ(v->ColumnCount(), 4); // the removal is posted
    pump();
    ASSERT_EQ(v->ColumnCount(), 3);
    EXPECT_EQ(v->Object()->Record().Table().Columns(), 3);
    EXPECT_EQ(d.text(v, 1, 2), "c7");
    EXPECT_EQ(v->window()->focusWidget(), next.data());

    // Deleting the last column moves the focus to the one before.
    next->setFocus();
    pump();
    QPointer<TXBKbox> before = v->GetCell(1, 1);
    // Three columns are left, so column 2 is the last. There is none after it, and the focus goes
    // back to column 1.
    v->DeleteColumns(2, 2);
    pump();
    EXPECT_EQ(v->ColumnCount(), 2);
    EXPECT_EQ(v->window()->focusWidget(), before.data());

    d.undo().Undo();
    d.undo().Undo();
    pump();
    ASSERT_EQ(v->ColumnCount(), 4);
    EXPECT_EQ(v->Object()->Record().Table().Columns(), 4);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(d.text(v, 0, c), "c" + std::to_string(c));
    EXPECT_EQ(d.text(v, 1, 2), "c6");
    EXPECT_EQ(v->GetCell(0, 2)->UndoIndex(), index);
    // The restored cell is registered under its old index again, so whatever names the cell by
    // that index finds the new box.
    EXPECT_EQ(d.set.MainPageView()->ControlRegistry().Get(index), v->GetCell(0, 2));
}

TEST(TableView, DeletingEverythingOrOutsideIsIgnored)
{
    TableDocument d;
    d.show(d.page(d.table(2, 2), names(4)));
    TMyyTable* v = d.view();
    ASSERT_NE(v, nullptr);
    const size_t steps = d.undo().Count();
    // In a table of two by two, (0, 1) would remove everything, (-1, 0) begins before the first
    // row and (1, 2) ends past the last column. A request is refused whole and not cut to fit.
    v->DeleteColumns(0, 1);
    v->DeleteRows(0, 1);
    v->DeleteRows(-1, 0);
    v->DeleteColumns(1, 2);
    // Removals are posted, so a check without running events would pass even if one had been
    // accepted.
    pump();
    EXPECT_EQ(v->RowCount(), 2);
    EXPECT_EQ(v->ColumnCount(), 2);
    EXPECT_EQ(d.undo().Count(), steps);
}

TEST(TableView, ARemovalPostedToAFreedTableIsDropped)
{
    TableDocument d;
    TXBKtesto* first = d.page(d.table(3, 2), names(6));
    TXBKtesto* other = addPage(d.doc, pageMarkup("altra"));
    d.show(first);
    // Turns null when the view is destroyed, which is how the test sees that the table is really
    // gone.
    QPointer<TMyyTable> v = d.view();
    ASSERT_TRUE(v);
    v->DeleteRows(1, 1);
    v->DeleteColumns(0, 0);
    // Another page frees the table, with its text, before the removals run.
    d.set.SetMainPageNumber(other->Index());
    // Runs the pending deleteLater calls at once, so the table is freed while its posted removals
    // have yet to be processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(v);
    pump();
    EXPECT_EQ(d.box()->ParagraphList()[0]->text, "altra");
}

// --- the header

void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons)
{
    // The event is sent straight to the widget and handled before the call returns. The argument
    // buttons is the state after the event, so a release passes none.
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(TableView, AHeaderDragWidensAPixelColumnByItsDistance)
{
    TableDocument d;
    TXBKoggetto* t = d.table(1, 2, {{kColumnPixels, 80}, {kColumnWeight, 10}});
    // A fixed table width of 300 keeps the page's width out of the measurements.
    t->Record().Table().SetWidthMode(0);
    t->Record().Table().SetFixedWidth(300);
    d.show(d.page(t, {"", ""}));
    TMyyTable* v = d.view();
    ASSERT_NE(v, nullptr);
    // The header strip belongs to a selected table, so without this there would be nothing to
    // drag.
    v->SetSelected(true);
    QHeaderView* header = v->Header();
    ASSERT_TRUE(header->isVisible());
    EXPECT_EQ(header->height(), 12);
    EXPECT_EQ(header->count(), 2);
    const int before = v->GetCell(0, 0)->width();
    ASSERT_EQ(before, 80);
    const size_t steps = d.undo().Count();

    QWidget* port = header->viewport();
    // The last pixel of the first section, close enough to the border to grab it for resizing.
    const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
    mouse(port, QEvent::MouseButtonPress, {edge, 5}, Qt::LeftButton);
    mouse(port, QEvent::MouseMove, {edge + 15, 5}, Qt::LeftButton);
    // The track line is drawn on the overlay, at the new border.
    EXPECT_GE(v->TrackLineX(), 0);
    mouse(port, QEvent::MouseMove, {edge + 30, 5}, Qt::LeftButton);
    mouse(port, QEvent::MouseButtonRelease, {edge + 30, 5}, Qt::NoButton);
    // With the drag over, -100 puts the line outside the table, where it is not seen.
    EXPECT_EQ(v->TrackLineX(), -100);
    EXPECT_EQ(v->GetCell(0, 0)->width(), before + 30);
    // The drag covered 30 pixels, so the stored width goes from 80 to 110, in step with the cell
    // on screen. Both moves together make one undo step.
    EXPECT_EQ(v->Object()->Record().Table().ColumnWidth(0), 110);
    EXPECT_EQ(d.undo().Count(), steps + 1);
    EXPECT_EQ(d.undo().Step(d.undo().Count() - 1).Caption(), "Dimensiona celle");
}

// --- search

TEST(TableView, AWholeWordSearchFindsTheCellBeforeTheTextAfterTheTable)
{
    TableDocument d;
    // "beta" is in the second cell and again in the line after the table, so the order of the two
    // finds shows which text is searched first.
    d.show(d.page(d.table(1, 2), {"alfa", "beta"}, "beta alfa"));
    TMyyTable* v = d.view();
    ASSERT_NE(v, nullptr);
    d.set.SearchOptions = {false, true};
    TXBKpage* page = d.set.MainPageView();
    page->BeginFind();
    ASSERT_TRUE(page->FindText("beta"));
    const SelectionState& cell = v->GetCell(0, 1)->Selection();
    EXPECT_TRUE(cell.selectionActive);
    EXPECT_EQ(cell.start.character, 0);
    EXPECT_EQ(cell.end.character, 4);

    page->BeginFind();
    // Starts the next search at the word just found in the cell. It must leave the table and reach
    // paragraph 2, the line after it.
    page->SetStartPosition(v->GetCell(0, 1), cell.start, cell.end);
    ASSERT_TRUE(page->FindText("beta"));
    const SelectionState& body = d.box()->Selection();
    EXPECT_EQ(body.start.paragraph, 2);
    EXPECT_EQ(body.start.character, 0);
}

// --- damaged records

TEST(TableView, DamagedRecordsLoadLayOutAndPaint)
{
    TableDocument d;
    // 60 columns: 50 shown, the others of the cell block read and dropped.
    TXBKoggetto* wide = d.table(1, 60);
    // A table without rows has no cells, so no cell block follows its tag in the page below.
    TXBKoggetto* empty = d.table(0, 3);
    TXBKoggetto* shortStream = d.table(2, 2);
    // One background word for four cells: the first gets its colour and the others, having none,
    // must come out transparent.
    shortStream->SetMainContent(WriteCellBackgrounds(std::vector<std::int32_t> {0x80}));
    TXBKoggetto* badPicture = d.table(1, 2);
    // Both words name pictures, but the document holds none, so neither number can be found and
    // the cells stay transparent.
    badPicture->SetMainContent(WriteCellBackgrounds(std::vector<std::int32_t> {0x3FFFFFF, 0x3000000}));
    TXBKoggetto* zeros = d.table(1, 3, {{kColumnWeight, 0}, {kColumnWeight, 0}, {kColumnWeight, 0}});
    TXBKtesto* p = addPage(d.doc, pageMarkup("inizio") + "<Z S0 >" + d.tag(wide) + cellBlock(names(60)) + "<Z S0 >"
                                      + d.tag(empty) + "<Z S0 >" + d.tag(shortStream) + cellBlock(names(4)) + "<Z S0 >"
                                      + d.tag(badPicture) + cellBlock(names(2)) + "<Z S0 >" + d.tag(zeros)
                                      + cellBlock(names(3)) + pageMarkup("fine"));
    d.show(p);
    const Paragraphs& ps = d.box()->ParagraphList();
    // The first line, five tables and the last line. A table that read too many or too few cells
    // would change this count or the text of the last paragraph.
    ASSERT_EQ(ps.size(), 7u);
    EXPECT_EQ(ps[6]->text, "fine");
    std::vector<TMyyTable*> views;
    for (const auto& para : ps)
        if (para->TableView())
            views.push_back(dynamic_cast<TMyyTable*>(para->TableView()));
    ASSERT_EQ(views.size(), 5u);
    EXPECT_EQ(views[0]->ColumnCount(), 50);
    EXPECT_EQ(d.text(views[0], 0, 49), "c49");
    EXPECT_EQ(views[1]->RowCount(), 0);
    EXPECT_EQ(views[1]->GetCell(0, 0), nullptr);
    EXPECT_FALSE(views[2]->GetCell(0, 0)->Transparent());
    EXPECT_TRUE(views[2]->GetCell(1, 1)->Transparent());
    EXPECT_TRUE(views[3]->GetCell(0, 0)->Transparent());
    EXPECT_TRUE(views[3]->GetCell(0, 1)->Transparent());
    const int w0 = views[4]->GetCell(0, 0)->width();
    EXPECT_GT(w0, 0);
    // Weights of zero share the width evenly. One pixel of difference is allowed for the remainder
    // of the division.
    EXPECT_LE(std::abs(views[4]->GetCell(0, 2)->width() - w0), 1);
    // A table that had no rows can still be given one, with the three columns of its record.
    views[1]->AddRows(0, 1);
    EXPECT_EQ(views[1]->RowCount(), 1);
    EXPECT_EQ(views[1]->ColumnCount(), 3);
    d.set.grab();
    // The page text written back keeps the cells shown, and the text after.
    std::string written;
    d.box()->WriteParagraphs(written);
    EXPECT_NE(written.find("c49<T><Z S0 >"), std::string::npos);
    // The ten cells beyond column 49 were dropped on reading, so they must not reappear in the
    // markup.
    EXPECT_EQ(written.find("c50"), std::string::npos);
    EXPECT_NE(written.find("fine"), std::string::npos);
}

} // namespace
