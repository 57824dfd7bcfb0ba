// A picture dragged with the mouse into a table cell, or from one cell to
// another place, through the writer's main window: the pointer's events go
// through the window, the drop moves the picture's character into the cell
// as one undo step, and the saved file passes the walker.
#include "editor/DocumentUndo.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKcursor.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/PictureTableBook.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

struct CellDrag : ::testing::Test {
    void open(bool pictureInCell)
    {
        form.reset();
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "cella.xbk";
        fs::remove(book);
        test::PictureTableLayout layout;
        layout.pictureInCell = pictureInCell;
        test::writePictureTableBook(book, layout);
        ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    }
    void TearDown() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKbox* box() const
    {
        TXBKpage* page = form->Editor().MainPageView();
        return page ? page->Box() : nullptr;
    }
    TMyyTable* table() const { return form->Editor().findChild<TMyyTable*>(); }
    TMyyImage* picture() const
    {
        const QList<TMyyImage*> found = form->Editor().findChildren<TMyyImage*>();
        return found.size() == 1 ? found.front() : nullptr;
    }
    // Row -1 is the page's first paragraph; else that cell's.
    TXBKbox* holder(int row, int column) const { return row < 0 ? box() : table()->GetCell(row, column); }
    // The page's first paragraph alone; a cell's whole text.
    std::string markup(int row, int column) const
    {
        std::string out;
        holder(row, column)->WriteParagraphs(out);
        if (row < 0)
            out = out.substr(0, out.find(test::kPictureTablePageText) + test::kPictureTablePageText.size());
        return out;
    }
    QPoint inWindow(const QWidget& w, QPoint p) const { return form->mapFromGlobal(w.mapToGlobal(p)); }
    void press(QPoint p) { QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, p); }
    void move(QPoint p) { QTest::mouseMove(form->windowHandle(), p); }
    void release(QPoint p) { QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, p); }
    std::string savedMarkup()
    {
        std::ifstream in(book, std::ios::binary);
        const test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
        EXPECT_TRUE(walk.problems().empty()) << walk.problems().front();
        for (std::int32_t i = 0; i < walk.count(test::XbkFileWalk::kPage); ++i)
            if (walk.live(test::XbkFileWalk::kPage, i) &&
                walk.pageMarkup(i).find(test::kPictureTablePageText) != std::string::npos)
                return walk.pageMarkup(i);
        return {};
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

// The drop lands where the author lets go inside a cell: below its text
// too, where a cell made tall by its row or its margin shows no line; in
// the spacing just above a cell, in that cell. The pointer may rest on the
// cell while the drop caret blinks there: the caret takes no focus from the
// picture being dragged.
TEST_F(CellDrag, APictureDroppedInACellMovesThereAsOneUndoStep)
{
    enum class At { LastRow, SpacingAbove };
    struct Case {
        const char* what;
        bool pictureInCell;
        int toRow;
        int toColumn;
        const char* text;
        At at = At::LastRow;
        bool rests = false;
    };
    const Case cases[] = {
        {"from the text into a cell", false, 1, 0, "tre"},
        {"within its cell", true, 0, 0, "uno"},
        {"from one cell into the next of its row", true, 0, 1, "due"},
        {"from one cell into another row", true, 1, 1, "quattro"},
        {"from the text into a cell, resting there", false, 1, 0, "tre", At::LastRow, true},
        {"from one cell into another, resting there", true, 1, 1, "quattro", At::LastRow, true},
        {"from the text into the spacing above a cell", false, 1, 0, "tre", At::SpacingAbove},
        {"from one cell into the spacing above another", true, 1, 1, "quattro", At::SpacingAbove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.pictureInCell);
        ASSERT_TRUE(table());
        ASSERT_TRUE(picture());
        const int fromRow = c.pictureInCell ? 0 : -1;
        const std::string sourceBefore = markup(fromRow, 0);
        const std::string targetBefore = markup(c.toRow, c.toColumn);
        TXBKundoList& undo = DocumentUndo::Of(*box()->Document()).List();
        const std::size_t steps = undo.Count();

        // A click selects the picture; five down and two right start its drag.
        const QPoint on = inWindow(*picture(), picture()->rect().center());
        press(on);
        release(on);
        pump();
        ASSERT_TRUE(picture()->hasFocus());
        press(on);
        move(on + QPoint(2, 5));
        ASSERT_TRUE(holder(fromRow, 0)->InputState().dragging);
        TXBKbox* cell = holder(c.toRow, c.toColumn);
        // Right of the text, on the cell's last row of pixels; or in the
        // table, one pixel above the cell.
        const QPoint target = c.at == At::LastRow ? inWindow(*cell, QPoint(cell->width() - 4, cell->height() - 1))
                                                  : inWindow(*cell, QPoint(cell->width() / 2, -1));
        if (c.at == At::SpacingAbove) {
            ASSERT_EQ(QApplication::widgetAt(form->mapToGlobal(target)), table()) << "no spacing there";
        }
        move(target);
        if (c.rests) {
            // The caret timer's ticks while the pointer rests there.
            CaretBlinkTimer* blink = CaretBlinkTimer::Find();
            ASSERT_TRUE(blink && blink->isActive());
            for (int tick = 0; tick < 4; ++tick) {
                blink->Fire();
                pump();
            }
            EXPECT_TRUE(holder(fromRow, 0)->InputState().dragging);
        }
        release(target);
        pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pump();

        ASSERT_EQ(undo.Count(), steps + 1) << "one step for the drag";
        EXPECT_EQ(undo.Step(undo.Count() - 1).Caption(), "Inserimento tramite trascina selezione");
        const std::string targetAfter = markup(c.toRow, c.toColumn);
        const std::size_t text = targetAfter.find(c.text);
        const std::size_t reference = targetAfter.rfind("<$");
        ASSERT_NE(text, std::string::npos) << targetAfter;
        ASSERT_NE(reference, std::string::npos) << targetAfter;
        EXPECT_LT(text, reference) << "the picture follows the cell's text: " << targetAfter;
        if (c.toRow != fromRow || c.toColumn != 0) {
            EXPECT_EQ(markup(fromRow, 0).find("<$"), std::string::npos) << "moved, not copied";
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return picture() && picture()->isVisible(); }, 10000));
        ASSERT_TRUE(picture());
        EXPECT_EQ(picture()->parentWidget(), cell) << "shown by the cell";

        // The window's undo puts it back in one step.
        ASSERT_TRUE(form->action("EditUndoItem")->isEnabled());
        form->action("EditUndoItem")->trigger();
        pump();
        EXPECT_EQ(markup(fromRow, 0), sourceBefore);
        EXPECT_EQ(markup(c.toRow, c.toColumn), targetBefore);
        EXPECT_EQ(undo.Count(), steps);

        form->action("FileSaveItem")->trigger();
        pump();
        EXPECT_FALSE(savedMarkup().empty());
        EXPECT_TRUE(boxes->texts().empty());
    }
}

// The whole page's text, table included, dragged into one of its own cells:
// the cell goes with what it would move, so the drop is refused, as a drop
// inside the selection is, and the page keeps all it had.
TEST_F(CellDrag, ASelectionDroppedIntoACellItHoldsLeavesThePageAsItWas)
{
    open(false);
    ASSERT_TRUE(table());
    TXBKbox* page = box();
    page->setFocus();
    page->SelectAll();
    form->Editor().SelectionChanged(page);
    pump();
    const std::string before = markup(1, 0);
    std::string all;
    page->WriteParagraphs(all);
    TXBKundoList& undo = DocumentUndo::Of(*page->Document()).List();
    const std::size_t steps = undo.Count();

    TXBKPos inText = page->TextStartPos();
    inText.character += 3;
    const TXBKPos at = page->ResolvePosition(inText);
    const QPoint on = inWindow(*page, QPoint(at.x + 1, at.y + std::max(at.lineHeight, 2) / 2));
    press(on);
    move(on + QPoint(2, 5));
    ASSERT_TRUE(page->InputState().dragging);
    TXBKbox* cell = holder(1, 0);
    const QPoint target = inWindow(*cell, QPoint(cell->width() - 4, cell->height() - 1));
    move(target);
    release(target);
    pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pump();

    ASSERT_EQ(box(), page);
    EXPECT_FALSE(page->InputState().dragging);
    std::string after;
    page->WriteParagraphs(after);
    EXPECT_EQ(after, all);
    EXPECT_EQ(markup(1, 0), before);
    EXPECT_EQ(undo.Count(), steps);
    form->action("FileSaveItem")->trigger();
    pump();
    EXPECT_FALSE(savedMarkup().empty());
    EXPECT_TRUE(boxes->texts().empty());
}

} // namespace
