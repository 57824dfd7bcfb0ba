// The caret path over the real frame set and page view, through a stand-in
// table whose cells answer by row and column and through the editor's own
// table views, also in a named frame of a layout.
#include "TableTestSupport.h"

#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "platform/qt/PostedMessage.h"
#include "tests/editor_qt/UndoStandIns.h"

#include <QPointer>

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

// Paragraph and character both count from 0, and a character position lies between letters: at(1,
// 2) to at(1, 7) over "seconda riga" covers "conda".
TXBKPos at(std::int32_t paragraph, std::int32_t character)
{
    TXBKPos pos;
    pos.paragraph = paragraph;
    pos.character = character;
    return pos;
}

std::pair<std::int32_t, std::int32_t> pair(std::int32_t a, std::int32_t b) { return {a, b}; }

// Stands in for a table view with cell lookup in both directions: from a cell's box to its row and
// column when a path is saved, and from row and column back to the box when it is restored.
class CaretTable : public kq::testing::TableViewStandIn {
public:
    using TableViewStandIn::TableViewStandIn;
    QObject* ViewObject() const override { return const_cast<CaretTable*>(this); }
    // Matches cells by address, not by content. When no cell matches, row and column keep the
    // values the caller gave them, so the result must be tested first.
    bool FindCell(const TXBKbox& box, int& row, int& column) const override
    {
        for (int r = 0; r < Rows(); ++r)
            for (int c = 0; c < Columns(); ++c)
                if (cell(r, c) == &box) {
                    row = r;
                    column = c;
                    return true;
                }
        return false;
    }
    TXBKbox* GetCell(int row, int column) const override
    {
        // An index outside the table gives null instead of reaching into cell(): in the 2 x 2
        // table, row 5 is refused by the row < Rows() test.
        return row >= 0 && row < Rows() && column >= 0 && column < Columns() ? cell(row, column) : nullptr;
    }
};

// Puts a 2 x 2 table as the second paragraph of the shown page's box, as
// the page's text would when it is shown.
struct TableOnPage {
    // A page must already be shown, because the view and its box are used here without a null
    // check. The box's whole paragraph list is replaced, so a page that is rebuilt needs a new
    // TableOnPage.
    explicit TableOnPage(ShownDocument& d) : services {&canvas, &styles, d.boxes.get()}
    {
        TXBKpage* page = d.view();
        TXBKbox* box = d.box();
        auto object = d.doc.MakeObjectOfKind(tabellaHtml);
        object->SetSet(&d.doc);
        // The view has to exist before the markup is put together, since the tag in the second
        // paragraph is made from the view's inline index.
        table = new CaretTable(box, *page, page->ControlRegistry(), std::move(object), services, 2, 2);
        // Cell texts follow the table's tag row by row, divided by <T>. "uvw" is the third, so it
        // lands in row 1, column 0, and is long enough for a selection from 1 to 3.
        const std::string markup = "<Z S0 >prima<Z S0 >" + kq::testing::UndoWorld::tag(table->InlineIndex())
                                   + "<Z S0 >x<T><Z S0 >y<T><Z S0 >uvw<T><Z S0 >z<T><Z S0 >dopo";
        Paragraphs read;
        MarkupStream stream(markup);
        ReadParagraphBlock(*box, read, stream, false);
        box->SetParagraphs(std::move(read));
        // Not painted yet: the view waits where unplaced views wait.
        table->move(kViewParkedLeft, 0);
    }

    FixedWidthMeasurer canvas {10};
    StyleValuesCatalog styles;
    BoxTextServices services;
    // Made with new and handed to the page's box; this struct does not delete it.
    CaretTable* table = nullptr;
};

// Round trip for plain text: save the path, rebuild the page so that its box is a new one, then
// restore the same range there.
TEST(FrameSetCaretPath, ASelectionComesBackAfterThePageIsRebuilt)
{
    ShownDocument d;
    addPage(d.doc, pageMarkup("prima riga") + pageMarkup("seconda riga"));
    d.set.SetMainPageNumber(0);
    TXBKbox* box = d.box();
    ASSERT_NE(box, nullptr);
    box->SetSelection(at(1, 2), at(1, 7));
    // Saving starts from the active control, so the set has to be told which box holds the
    // selection.
    d.set.SelectionChanged(box);

    std::vector<TPosListEl> path;
    d.set.SaveCaretPath(path);
    // One step is enough here, as the box stands directly on the page, in no table cell and no
    // named frame.
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0].Kind, kCaretPathInBox);
    // A row of -1 marks a step that does not lie in a table cell.
    EXPECT_EQ(path[0].CellRow, -1);

    // Page number -1 asks for the current page to be built again. The message is posted, so the
    // old box stays until pump() delivers it.
    PostWindowMessage(&d.set, kMsgGoToPage, QVariant(-1), QVariant());
    pump();
    TXBKbox* rebuilt = d.box();
    ASSERT_NE(rebuilt, nullptr);
    // Shows that the new box did not start with the old range, so the match further down can come
    // from the restore alone.
    EXPECT_NE(rebuilt->SelStartIndex(), pair(1, 2));

    d.set.RestoreCaretPath(path);
    // Restoring uses up the path it is given, so a caller who needs it again must keep a copy.
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(rebuilt->SelStartIndex(), pair(1, 2));
    EXPECT_EQ(rebuilt->SelEndIndex(), pair(1, 7));
    EXPECT_EQ(d.set.ActiveControl(), rebuilt);
}

// Paths that lead nowhere must leave the selection alone. The first half runs with no page shown,
// the second with a page but with steps that cannot be followed.
TEST(FrameSetCaretPath, EmptyPathsAndMissingParagraphsStopQuietly)
{
    ShownDocument d;
    addPage(d.doc, pageMarkup("una riga"));
    // Starts with one element, so that finding it empty afterwards proves that saving clears old
    // content even when there is nothing to save.
    std::vector<TPosListEl> path(1);
    // No active control, or no page: nothing is saved.
    d.set.SaveCaretPath(path);
    EXPECT_TRUE(path.empty());
    d.set.RestoreCaretPath(path);

    d.set.SetMainPageNumber(0);
    TXBKbox* box = d.box();
    ASSERT_NE(box, nullptr);
    box->SetSelection(at(0, 1), at(0, 1));
    TPosListEl gone;
    // The page holds a single line, so paragraph 5 is past its end.
    gone.StartParagraph = gone.EndParagraph = 5;
    TPosListEl inner;
    inner.CellRow = 1;
    inner.CellColumn = 0;
    // Steps run from the innermost outwards. The first path names a missing paragraph, the second
    // a cell whose table would stand in that missing paragraph, the third a cell under a default
    // outer step. Each is held by value because restoring changes its argument.
    for (std::vector<TPosListEl> bad : {std::vector<TPosListEl> {gone}, std::vector<TPosListEl> {inner, gone},
                                         std::vector<TPosListEl> {inner, TPosListEl {}}}) {
        d.set.RestoreCaretPath(bad);
        EXPECT_EQ(box->SelStartIndex(), pair(0, 1));
    }
}

// The same round trip through a table cell: the path has to record both the place in the cell and
// the place of the table on the page.
TEST(FrameSetCaretPath, ACellSelectionComesBackThroughTheRebuiltTable)
{
    ShownDocument d;
    addPage(d.doc, pageMarkup("prima"));
    d.set.SetMainPageNumber(0);
    ASSERT_NE(d.box(), nullptr);
    {
        TableOnPage shown(d);
        ASSERT_TRUE(d.box()->IsTableParagraph(1));
        TXBKbox* cell = shown.table->cell(1, 0);
        cell->SetSelection(at(0, 1), at(0, 3));
        d.set.SelectionChanged(cell);

        std::vector<TPosListEl> path;
        d.set.SaveCaretPath(path);
        // Step 0 is the selection inside the cell, step 1 the paragraph of the page's box where
        // the table stands.
        ASSERT_EQ(path.size(), 2u);
        EXPECT_EQ(std::tie(path[0].StartParagraph, path[0].StartChar, path[0].EndParagraph, path[0].EndChar),
                  std::make_tuple(0, 1, 0, 3));
        EXPECT_EQ(std::tie(path[0].CellRow, path[0].CellColumn), std::make_tuple(1, 0));
        EXPECT_EQ(std::tie(path[1].StartParagraph, path[1].StartChar, path[1].EndChar), std::make_tuple(1, 0, 0));
        EXPECT_EQ(path[1].CellRow, -1);

        PostWindowMessage(&d.set, kMsgGoToPage, QVariant(-1), QVariant());
        pump();
        ASSERT_NE(d.box(), nullptr);
        // The page was rebuilt from its stored text, which is just "prima", so the table is put
        // back before the path can lead through it.
        TableOnPage rebuilt(d);
        d.set.RestoreCaretPath(path);
        TXBKbox* again = rebuilt.table->cell(1, 0);
        EXPECT_EQ(d.set.ActiveControl(), again);
        EXPECT_EQ(again->SelStartIndex(), pair(0, 1));
        EXPECT_EQ(again->SelEndIndex(), pair(0, 3));
        // The neighbouring cell keeps its caret at the start, which shows that the restore picked
        // the cell by its row and column.
        EXPECT_EQ(rebuilt.table->cell(0, 0)->SelStartIndex(), pair(0, 0));
    }
}

TEST(FrameSetCaretPath, ATableWithoutItsCellStopsQuietly)
{
    ShownDocument d;
    addPage(d.doc, pageMarkup("prima"));
    d.set.SetMainPageNumber(0);
    TableOnPage shown(d);
    TPosListEl cell;
    cell.CellRow = 5;
    cell.CellColumn = 0;
    TPosListEl table;
    table.StartParagraph = table.EndParagraph = 1;
    // Written by hand in the order saving uses, innermost first: the table in paragraph 1 exists,
    // but it has no row 5 to go on to.
    std::vector<TPosListEl> path {cell, table};
    d.set.RestoreCaretPath(path);
    EXPECT_NE(d.set.ActiveControl(), shown.table->cell(1, 0));
}

// Delivers one mouse event directly, before it returns. As Qt expects, a move names no button as
// its cause but reports the left one as held, and a release names the left button but reports none
// as held.
void send(QWidget* w, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// With a layout the path gets one more step, the name of the frame, so that the restore knows
// which page view to enter.
TEST(FrameSetCaretPath, InALayoutThePathNamesTheFrameOfThePage)
{
    ShownDocument d;
    addPage(d.doc, pageMarkup("zero"));
    addPage(d.doc, pageMarkup("prima riga") + pageMarkup("seconda riga"));
    d.set.SetSaveOnExit(true);
    d.set.show();
    d.set.SetMainPageNumber(1);
    TXBKFrame* root = d.set.RootFrame();
    ASSERT_NE(root, nullptr);
    root->SetBarMode(TXBKFramePanel::kBarBoth);
    // Dragging the top bar down splits the page into a new top frame and
    // the rest, which keeps the page.
    send(root->TopBar(), QEvent::MouseButtonPress, {0, 0});
    send(root->TopBar(), QEvent::MouseMove, {0, 80});
    send(root->TopBar(), QEvent::MouseButtonRelease, {0, 80});
    ASSERT_EQ(root->Children().size(), 2u);
    TXBKFrame* lower = root->Children()[1];
    // The name ties the old frame to the rebuilt one: the path stores it, and the lookup after the
    // rebuild goes by it.
    lower->Record().SetName("Sotto");
    ASSERT_NE(lower->PageView(), nullptr);
    TXBKbox* box = lower->PageView()->Box();
    ASSERT_NE(box, nullptr);
    box->SetSelection(at(1, 3), at(1, 5));
    d.set.SelectionChanged(box);

    std::vector<TPosListEl> path;
    d.set.SaveCaretPath(path);
    // The box comes first and the frame last, in keeping with the innermost-first order.
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[1].Kind, kCaretPathFrameName);
    EXPECT_EQ(path[1].FrameName, "Sotto");

    PostWindowMessage(&d.set, kMsgGoToPage, QVariant(-1), QVariant());
    pump();
    // Frame, view and box are all looked up again, because the pointers taken before the rebuild
    // may no longer hold.
    TXBKFrame* frame = TXBKCustomFrameSet::FindFrameByName(&d.set, "Sotto");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->PageView(), nullptr);
    TXBKbox* again = frame->PageView()->Box();
    ASSERT_NE(again, nullptr);
    d.set.RestoreCaretPath(path);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(d.set.ActiveControl(), again);
    EXPECT_EQ(again->SelStartIndex(), pair(1, 3));
    EXPECT_EQ(again->SelEndIndex(), pair(1, 5));
}


// --- the editor's table views

TMyyTable* tableIn(const TXBKbox* box, std::size_t paragraph)
{
    // A missing box or a paragraph past the end gives null, so callers can pass on a result they
    // have not tested.
    if (!box || paragraph >= box->ParagraphList().size())
        return nullptr;
    return dynamic_cast<TMyyTable*>(box->ParagraphList()[paragraph]->TableView());
}

struct RealTableCase {
    const char* name;
    bool nested; // the 2 x 2 table stands in cell (0,0) of a 1 x 2 table
    // Expected length of the saved path: cell and page box make 2, and the outer table's cell adds
    // a third.
    std::size_t steps;
};

// A page whose second paragraph is a table; the 2 x 2 table's cells hold
// "a", "b", "uvw", "d".
TXBKtesto* realTablePage(TableDocument& d, bool nested)
{
    const std::string cells = cellBlock({"a", "b", "uvw", "d"});
    if (!nested)
        return d.page(d.table(2, 2), {"a", "b", "uvw", "d"});
    TXBKoggetto* outer = d.table(1, 2);
    TXBKoggetto* inner = d.table(2, 2);
    // The outer table's cell texts follow its tag. The inner tag with its own four cells therefore
    // fills cell (0,0), and "fuori" after the <T> fills cell (0,1).
    return addPage(d.doc, pageMarkup("prima") + "<Z S0 >" + d.tag(outer) + "<Z S0 >" + d.tag(inner) + cells + "<T>"
                              + cellBlock({"fuori"}) + pageMarkup("dopo"));
}

// The 2 x 2 table of that page box.
TMyyTable* innerTable(const TXBKbox* pageBox, bool nested)
{
    // Paragraph 1 of the page holds the outermost table. For the nested case the search goes one
    // level down, to paragraph 0 of that table's cell (0,0).
    TMyyTable* table = tableIn(pageBox, 1);
    if (nested)
        table = table ? tableIn(table->GetCell(0, 0), 0) : nullptr;
    return table;
}

class RealTableCaretPath : public ::testing::TestWithParam<RealTableCase> {};

// Runs once for the plain and once for the nested table. The selection from 1 to 3 in cell (1,0)
// covers "vw" of "uvw".
TEST_P(RealTableCaretPath, ACellSelectionComesBackAfterTheRebuild)
{
    const RealTableCase& c = GetParam();
    TableDocument d;
    d.show(realTablePage(d, c.nested));
    TMyyTable* table = innerTable(d.box(), c.nested);
    ASSERT_NE(table, nullptr);
    TXBKbox* cell = table->GetCell(1, 0);
    ASSERT_NE(cell, nullptr);
    cell->SetSelection(at(0, 1), at(0, 3));
    d.set.SelectionChanged(cell);

    std::vector<TPosListEl> path;
    d.set.SaveCaretPath(path);
    ASSERT_EQ(path.size(), c.steps);
    EXPECT_EQ(std::tie(path[0].StartParagraph, path[0].StartChar, path[0].EndParagraph, path[0].EndChar),
              std::make_tuple(0, 1, 0, 3));
    EXPECT_EQ(std::tie(path[0].CellRow, path[0].CellColumn), std::make_tuple(1, 0));
    if (c.nested) {
        // The inner table is the first paragraph of the outer cell (0,0).
        EXPECT_EQ(std::tie(path[1].StartParagraph, path[1].StartChar, path[1].EndChar), std::make_tuple(0, 0, 0));
        EXPECT_EQ(std::tie(path[1].CellRow, path[1].CellColumn), std::make_tuple(0, 0));
    }
    // The last step belongs to the page's own box: the table is its paragraph 1, and no cell
    // surrounds it.
    EXPECT_EQ(std::tie(path.back().StartParagraph, path.back().CellRow), std::make_tuple(1, -1));

    // A QPointer turns null when its object is destroyed, which a plain pointer could not show.
    QPointer<TMyyTable> old(table);
    PostWindowMessage(&d.set, kMsgGoToPage, QVariant(-1), QVariant());
    pump();
    EXPECT_TRUE(old.isNull()) << "the page was rebuilt with new views";
    TMyyTable* rebuilt = innerTable(d.box(), c.nested);
    ASSERT_NE(rebuilt, nullptr);
    TXBKbox* again = rebuilt->GetCell(1, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->SelEndIndex(), pair(0, 3));

    d.set.RestoreCaretPath(path);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(d.set.ActiveControl(), again);
    EXPECT_EQ(again->SelStartIndex(), pair(0, 1));
    EXPECT_EQ(again->SelEndIndex(), pair(0, 3));
    EXPECT_EQ(rebuilt->GetCell(0, 0)->SelEndIndex(), pair(0, 0));
}

// The generator names the two runs "table" and "nested" instead of numbering them; such names must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, RealTableCaretPath,
                         ::testing::Values(RealTableCase {"table", false, 2}, RealTableCase {"nested", true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Joins the two longer paths, a cell of a real table inside a named frame, so the restore has to
// find the frame first, then the table, then the cell.
TEST(FrameSetCaretPath, ACellOfARealTableInANamedFrameComesBack)
{
    TableDocument d;
    addPage(d.doc, pageMarkup("zero"));
    const TXBKtesto* page = realTablePage(d, false);
    d.set.SetSaveOnExit(true);
    d.show(page);
    TXBKFrame* root = d.set.RootFrame();
    ASSERT_NE(root, nullptr);
    root->SetBarMode(TXBKFramePanel::kBarBoth);
    send(root->TopBar(), QEvent::MouseButtonPress, {0, 0});
    send(root->TopBar(), QEvent::MouseMove, {0, 80});
    send(root->TopBar(), QEvent::MouseButtonRelease, {0, 80});
    ASSERT_EQ(root->Children().size(), 2u);
    TXBKFrame* lower = root->Children()[1];
    lower->Record().SetName("Sotto");
    ASSERT_NE(lower->PageView(), nullptr);
    TMyyTable* table = tableIn(lower->PageView()->Box(), 1);
    ASSERT_NE(table, nullptr);
    TXBKbox* cell = table->GetCell(1, 0);
    cell->SetSelection(at(0, 1), at(0, 2));
    d.set.SelectionChanged(cell);

    std::vector<TPosListEl> path;
    d.set.SaveCaretPath(path);
    // From the inside out: the cell (1,0), the page's box, then the frame "Sotto".
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(std::tie(path[0].CellRow, path[0].CellColumn), std::make_tuple(1, 0));
    EXPECT_EQ(path[2].Kind, kCaretPathFrameName);
    EXPECT_EQ(path[2].FrameName, "Sotto");

    QPointer<TMyyTable> old(table);
    PostWindowMessage(&d.set, kMsgGoToPage, QVariant(-1), QVariant());
    pump();
    EXPECT_TRUE(old.isNull());
    TXBKFrame* frame = TXBKCustomFrameSet::FindFrameByName(&d.set, "Sotto");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->PageView(), nullptr);
    TMyyTable* rebuilt = tableIn(frame->PageView()->Box(), 1);
    ASSERT_NE(rebuilt, nullptr);
    d.set.RestoreCaretPath(path);
    EXPECT_TRUE(path.empty());
    TXBKbox* again = rebuilt->GetCell(1, 0);
    EXPECT_EQ(d.set.ActiveControl(), again);
    EXPECT_EQ(again->SelStartIndex(), pair(0, 1));
    EXPECT_EQ(again->SelEndIndex(), pair(0, 2));
}

} // namespace
