// The table commands of the main window on the example e-book: a new table
// at the caret (Ctrl+T), the properties of the selected table and cell, and
// adding rows or columns after a cell.
#include "components/qt/CommandTable.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKbackup.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TableCellBackgrounds.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/tables/TFaggInTab.h"
#include "writer/dialogs/tables/TFnewTab.h"
#include "writer/dialogs/tables/TFtabelle.h"

#include <QAction>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Runs the table commands in a real main window on a copy of the example book, and checks each
// result in both the table widget and the record behind it. Helpers find tables by their size: the
// example's has 3 rows and 4 columns, the one made here 2 and 4. A test places the caret with
// focus(), arms WhenModalShows, then triggers the command, and the lambda closes the form before
// the command returns. Widgets are looked up again after a reload or a deletion, because the old
// pointers may no longer be valid.
struct MainFormTables : ::testing::Test {
    MainFormTables()
    {
        // Both members already have their initial values here, so the recorder exists when it is
        // handed over, and the pointer to the scripted services set by this call is not
        // overwritten later.
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "esempio.xbk";
        fs::copy_file(test::exampleBook(), book);
        form->show();
        pump();
        EXPECT_TRUE(form->OpenFile(book));
        pump();
    }
    ~MainFormTables() override
    {
        // The window is destroyed before the recorder and the temporary folder it works with;
        // pending deleteLater() calls are then carried out by hand, since no event loop follows.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKset& doc() { return form->mainXBKset(); }
    TXBKundoList& undo() { return DocumentUndo::Of(doc()).List(); }
    // Null when no main page is shown, so callers check the result before they use it.
    TXBKbox* mainBox() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    void focus(QWidget* control)
    {
        control->setFocus();
        // Setting the focus in a window that is not active brings no focus event, so the editor is
        // also told directly which control now has the selection.
        form->Editor().SelectionChanged(control);
        pump();
    }
    // The first page of the example showing a table, shown.
    TMyyTable* exampleTable()
    {
        // Pages are turned one by one, and the page of the table found stays shown for the test.
        // On each page just the first table that findChild gives is looked at, and it must have
        // three rows.
        for (int page = 0; page < doc().ObjectCount(testoHtml); ++page) {
            form->Editor().SetMainPageNumber(page);
            pump();
            if (auto* table = form->Editor().findChild<TMyyTable*>(); table && table->RowCount() == 3)
                return table;
        }
        return nullptr;
    }

    // The example's 3 x 4 table on the page shown, if any.
    TMyyTable* exampleTableShown()
    {
        // Unlike exampleTable() this turns no page, so it can tell whether the table is gone from
        // the page or has come back as a new widget.
        for (TMyyTable* t : form->Editor().findChildren<TMyyTable*>())
            if (t->RowCount() == 3 && t->ColumnCount() == 4)
                return t;
        return nullptr;
    }

    // The 2 x 4 table in the editor, if any.
    TMyyTable* madeTable()
    {
        for (TMyyTable* t : form->Editor().findChildren<TMyyTable*>())
            if (t->RowCount() == 2 && t->ColumnCount() == 4)
                return t;
        return nullptr;
    }
    // Ctrl+T's dialog filled with 2 x 4 cells, style 7 and a yellow
    // background; the table made.
    TMyyTable* insertYellowTopRowTable()
    {
        // The colour is queued before the form opens, because the click on BcoloreSfondo inside
        // the lambda asks the scripted services for it.
        dialogs->colours.push_back(QColor(255, 255, 0));
        test::WhenModalShows<TFnewTab> fill([](TFnewTab& d) {
            d.Erighe->SetValue(2);
            d.Ecolonne->SetValue(4);
            d.ListBox1->setCurrentRow(7);
            d.BcoloreSfondo->click();
            d.BOk->click();
        });
        CommandAction(*form, "Tabella1")->trigger();
        pump();
        EXPECT_TRUE(fill.came());
        return madeTable();
    }
    static void expectYellowTopRow(TMyyTable& made)
    {
        // Colours are stored with red in the lowest byte, so yellow (255, 255, 0) reads 0x00FFFF.
        const std::int32_t Y = 0x00FFFF;
        // The list runs row by row, cell (r, c) at r * 4 + c. Entry 4 is cell (1, 0), so this
        // style colours the first column as well as the top row. Entry 6, cell (1, 2), is -1: it
        // has no colour of its own and must be transparent.
        EXPECT_EQ(ReadCellBackgrounds(*made.GetTableObject()), (std::vector<std::int32_t> {Y, Y, Y, Y, Y, -1, -1, -1}));
        EXPECT_FALSE(made.GetCell(0, 2)->Transparent());
        EXPECT_EQ(made.GetCell(0, 2)->BackgroundColour & 0xFFFFFF, Y);
        EXPECT_TRUE(made.GetCell(1, 2)->Transparent());
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
};

TEST_F(MainFormTables, CtrlTInsertsTheTableOfTheDialogAtTheCaretInOneStep)
{
    form->Editor().SetMainPageNumber(doc().GetContentsPage());
    pump();
    TXBKbox* box = mainBox();
    ASSERT_TRUE(box);
    box->SetSelection(TXBKPos {1, 0, 0}, TXBKPos {1, 0, 0});
    focus(box);
    QAction* insert = CommandAction(*form, "Tabella1");
    ASSERT_TRUE(insert);
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_EQ(insert->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    // Steps and tables are counted beforehand, so the test does not depend on what opening the
    // book left in the undo list or on tables already on the page.
    const std::size_t steps = undo().Count();
    const auto before = form->Editor().findChildren<TMyyTable*>().size();
    TMyyTable* made = insertYellowTopRowTable();
    ASSERT_EQ(form->Editor().findChildren<TMyyTable*>().size(), before + 1);
    ASSERT_TRUE(made);
    expectYellowTopRow(*made);
    // The table takes a paragraph of its own in the same step.
    ASSERT_EQ(undo().Count(), steps + 1);
    EXPECT_EQ(undo().Step(undo().Count() - 1).Caption(), "Inserimento oggetti");
}

// 200 rows of 50 columns do not fit the cells' 16-bit background size: the
// user is told what will be made before it is, and exactly that is made.
TEST_F(MainFormTables, CtrlTWithMoreRowsThanTheColumnsAllowTellsWhatItMakesThenMakesIt)
{
    // The keys are really pressed in this test, and Qt runs a shortcut only in the active window,
    // so the test waits for that first.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Editor().SetMainPageNumber(doc().GetContentsPage());
    pump();
    TXBKbox* box = mainBox();
    ASSERT_TRUE(box);
    box->SetSelection(TXBKPos {1, 0, 0}, TXBKPos {1, 0, 0});
    focus(box);
    const auto tables = [this] { return form->Editor().findChildren<TMyyTable*>().size(); };
    const auto before = tables();
    std::vector<std::string> toldAtOk;
    std::size_t tablesAtOk = 0;
    test::WhenModalShows<TFnewTab> fill([&](TFnewTab& d) {
        d.Erighe->SetValue(200);
        d.Ecolonne->SetValue(50);
        d.ListBox1->setCurrentRow(1);
        d.BOk->click();
        // Read right after the click on OK, while the form's lambda is still running: the message
        // must be there already and the number of tables unchanged. This form's message is found
        // in the recorder of the dialog services, not in the fixture's own.
        toldAtOk = dialogs->boxes.texts();
        tablesAtOk = tables();
    });
    QTest::keyClick(box, Qt::Key_T, Qt::ControlModifier);
    pump();
    ASSERT_TRUE(fill.came());
    // A background takes 4 bytes, so 163 rows of 50 need 163 * 50 * 4 = 32600 bytes, which a
    // signed 16-bit size can hold (up to 32767); 164 rows would need 32800.
    const std::string told = "Il numero massimo di righe è limitato: con 50 colonne una tabella può avere al massimo "
                             "163 righe, non 200. Verrà creata una tabella di 163 righe e 50 colonne.";
    ASSERT_EQ(toldAtOk, std::vector<std::string> {told});
    EXPECT_EQ(tablesAtOk, before);
    EXPECT_EQ(dialogs->boxes.calls().front().icon, MessageIcon::Information);

    ASSERT_EQ(tables(), before + 1);
    TMyyTable* made = nullptr;
    for (TMyyTable* t : form->Editor().findChildren<TMyyTable*>())
        if (t->ColumnCount() == 50)
            made = t;
    ASSERT_TRUE(made);
    EXPECT_EQ(made->RowCount(), 163);
    EXPECT_EQ(ReadCellBackgrounds(*made->GetTableObject()).size(), 163u * 50u);

    // Saving over the copy and opening it again shows that the reduced size is what the file
    // holds, in the table record as well as in the widget.
    form->SaveDocumentAs(book, writer::kSaveNative, true, false);
    pump();
    ASSERT_TRUE(form->OpenFile(book));
    pump();
    form->Editor().SetMainPageNumber(doc().GetContentsPage());
    pump();
    TMyyTable* read = nullptr;
    for (TMyyTable* t : form->Editor().findChildren<TMyyTable*>())
        if (t->ColumnCount() == 50)
            read = t;
    ASSERT_TRUE(read);
    EXPECT_EQ(read->RowCount(), 163);
    EXPECT_EQ(read->GetTableObject()->Record().Table().Rows(), 163);
}

TEST_F(MainFormTables, ANewTableInsideAParagraphIsUndoneInOneStepAndSavedWithItsCellBackgrounds)
{
    form->Editor().SetMainPageNumber(doc().GetContentsPage());
    pump();
    TXBKbox* box = mainBox();
    ASSERT_TRUE(box);
    // The box is asked for anew at each call, so the texts are those of the page shown at that
    // moment.
    const auto texts = [this] {
        std::vector<std::string> out;
        for (const auto& p : mainBox()->ParagraphList())
            out.push_back(p->text);
        return out;
    };
    const std::vector<std::string> before = texts();
    // The caret goes after the second character of the second paragraph. It needs more than three
    // characters there, so that both halves of the split have text.
    ASSERT_GT(before.size(), 1u);
    ASSERT_GT(before[1].size(), 3u);
    const auto insertInSecondParagraph = [&] {
        box->SetSelection(TXBKPos {1, 0, 2}, TXBKPos {1, 0, 2});
        focus(box);
        return insertYellowTopRowTable();
    };
    const std::size_t steps = undo().Count();
    TMyyTable* made = insertInSecondParagraph();
    ASSERT_TRUE(made);
    expectYellowTopRow(*made);
    EXPECT_TRUE(made->isVisible());
    EXPECT_GT(made->width(), 0);
    // Typing goes on in its first cell.
    EXPECT_EQ(form->Editor().ActiveControl(), made->GetCell(0, 0));
    // Split at the caret: head, the table, tail.
    ASSERT_EQ(box->ParagraphList().size(), before.size() + 2);
    // One paragraph becomes three, hence the two more above. A text "Corpo" would leave "Co" in
    // paragraph 1, the table in 2 and "rpo" in 3.
    EXPECT_EQ(box->ParagraphList()[1]->text, before[1].substr(0, 2));
    EXPECT_TRUE(box->ParagraphList()[2]->IsTableParagraph());
    EXPECT_EQ(box->ParagraphList()[3]->text, before[1].substr(2));
    ASSERT_EQ(undo().Count(), steps + 1);
    // One undo must join the halves again as well as remove the table; comparing all the texts
    // would show a paragraph left split.
    undo().UndoOne();
    pump();
    EXPECT_EQ(texts(), before);
    EXPECT_FALSE(madeTable());

    // The same insertion is made again on the restored text, this time to be saved. It also shows
    // that the undo left the paragraph fit for a new table.
    ASSERT_TRUE(insertInSecondParagraph());
    form->SaveDocumentAs(book, writer::kSaveNative, true, false);
    pump();
    ASSERT_TRUE(form->OpenFile(book));
    pump();
    form->Editor().SetMainPageNumber(doc().GetContentsPage());
    pump();
    // From here the box comes from mainBox() and the table from madeTable(), as the pointers taken
    // before belong to the document that was open until now.
    ASSERT_TRUE(mainBox());
    ASSERT_EQ(mainBox()->ParagraphList().size(), before.size() + 2);
    EXPECT_TRUE(mainBox()->ParagraphList()[2]->IsTableParagraph());
    TMyyTable* read = madeTable();
    ASSERT_TRUE(read);
    expectYellowTopRow(*read);
}

// The column-width strip shown over a table being edited sits in room the
// layout leaves for it: the line of text above the table stays readable.
TEST_F(MainFormTables, TheColumnStripLeavesTheLineAboveTheTableVisible)
{
    // A line of plain text with nothing between it and the table below;
    // its letters reach down ("p", "g").
    const fs::path plain = config.folder() / "riga.xbk";
    {
        // The book is built and saved in a block of its own, so this set is gone before the window
        // opens the file.
        TXBKset set;
        set.New();
        views::addPage(set, views::pageMarkup("Una riga qualunque, poi la griglia pigiata sotto") +
                                views::pageMarkup("fine"));
        ASSERT_TRUE(set.SaveToFile(plain));
    }
    ASSERT_TRUE(form->OpenFile(plain));
    pump();
    form->Editor().SetMainPageNumber(0);
    pump();
    TXBKbox* box = mainBox();
    ASSERT_TRUE(box);
    // The page's own text starts after HeaderCount paragraphs, so the index of the line is taken
    // from there; the next check makes sure it is the right one.
    const std::int32_t text = box->HeaderCount;
    ASSERT_EQ(box->ParagraphList()[std::size_t(text)]->text.rfind("Una riga", 0), 0u);
    const auto lineEnd = std::int32_t(box->ParagraphList()[std::size_t(text)]->text.size());
    // With the caret at the very end of the line, the table becomes the next paragraph and no tail
    // of the text comes between them.
    const TXBKPos end = box->ResolvePosition(TXBKPos {text, 0, lineEnd});
    box->SetSelection(end, end);
    focus(box);
    TMyyTable* made = insertYellowTopRowTable();
    ASSERT_TRUE(made);
    ASSERT_TRUE(box->ParagraphList()[std::size_t(text) + 1]->IsTableParagraph());

    // The last row of the line above the table, in the box.
    const TXBKparag& above = *box->ParagraphList()[std::size_t(text)];
    ASSERT_FALSE(above.lines.empty());
    const TXBKline& line = above.lines.back();
    // The strip of the box that the line takes up, over the full width, in the coordinates of the
    // box. Both the picture and the overlap check use it.
    const QRect row(0, line.top, box->width(), line.height);
    // Counts the dark pixels of the line as drawn. grab() also paints child widgets, so a column
    // strip lying over the text would change the number. Events are handled first, so that a
    // pending layout is finished.
    const auto darkPixels = [&] {
        pump();
        const QImage shot = box->grab(row).toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += qGray(shot.pixel(x, y)) < 100;
        return n;
    };
    // The dialog gone, the window is active again and takes the caret.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The caret away in the last paragraph: the strip is hidden.
    const auto last = std::int32_t(box->ParagraphList().size()) - 1;
    const TXBKPos away = box->ResolvePosition(TXBKPos {last, 0, 0});
    box->SetSelection(away, away);
    focus(box);
    ASSERT_FALSE(made->Header() && made->Header()->isVisible());
    const int alone = darkPixels();
    // Without this lower limit an empty picture would give 0 both times and the comparison at the
    // end would pass without any text.
    ASSERT_GT(alone, 20) << "the line's text is drawn";

    focus(made->GetCell(0, 0));
    ASSERT_TRUE(made->Header() && made->Header()->isVisible()) << "the caret in a cell shows the strip";
    // geometry() is relative to the strip's parent widget, and it is compared here with positions
    // in the box; the check holds as long as the box is that parent.
    const QRect strip = made->Header()->geometry();
    EXPECT_FALSE(strip.intersects(row)) << "the strip lies over the line above";
    EXPECT_LE(strip.bottom(), made->mapTo(box, QPoint(0, 0)).y()) << "nor over the table";
    EXPECT_EQ(darkPixels(), alone) << "the text of the line above is hidden";
    // With KQ_SHOT set to a file name, the window is saved there as a picture to look at; the
    // result of the test does not depend on it.
    if (const QByteArray shot = qgetenv("KQ_SHOT"); !shot.isEmpty())
        form->grab().save(QString::fromLocal8Bit(shot));
}

TEST_F(MainFormTables, PropertiesColourTheRowOfTheSelectedCell)
{
    TMyyTable* table = exampleTable();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->ColumnCount(), 4);
    // The caret is in cell (1, 2), so the command has a cell to offer and the form must show its
    // cell page.
    focus(table->GetCell(1, 2));
    const std::size_t steps = undo().Count();
    // Blue (0, 0, 255) is stored as 0xFF0000, since blue is the highest of the three colour bytes.
    dialogs->colours.push_back(QColor(0, 0, 255));
    test::WhenModalShows<TFtabelle> colour([](TFtabelle& d) {
        EXPECT_TRUE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TScasella)));
        d.PageControl1->setCurrentWidget(d.TScasella);
        d.BColoreSfondoC->click();
        // Choice 2 applies the colour to the whole row of the cell, and not just to the cell
        // itself.
        d.RGapplica->SetItemIndex(2);
        d.BOk->click();
    });
    CommandAction(*form, "Propriet1")->trigger();
    pump();
    ASSERT_TRUE(colour.came());
    const std::vector<std::int32_t> words = ReadCellBackgrounds(*table->GetTableObject());
    ASSERT_GE(words.size(), 12u);
    // Row 1 of a table with four columns is entries 4 to 7. Cell (1, 0) is then checked in the
    // widget too: it is not the selected one, so its colour must come from the row.
    for (std::size_t c = 0; c < 4; ++c)
        EXPECT_EQ(words[4 + c], 0xFF0000) << c;
    EXPECT_EQ(table->GetCell(1, 0)->BackgroundColour & 0xFFFFFF, 0xFF0000);
    ASSERT_EQ(undo().Count(), steps + 1);
    // There were steps entries before, so the new one has exactly that index.
    EXPECT_EQ(undo().Step(steps).Caption(), "Modifica tabella");
}

TEST_F(MainFormTables, AddRowsAndColumnsAfterTheCellAndRefuseTheFiftyFirstColumn)
{
    TMyyTable* table = exampleTable();
    ASSERT_TRUE(table);
    // The type of addition is left as the form proposes it, which is rows: 3 and 2 more make 5.
    focus(table->GetCell(2, 2));
    test::WhenModalShows<TFaggInTab> rows([](TFaggInTab& d) {
        d.Enum->SetValue(2);
        d.BOk->click();
    });
    CommandAction(*form, "Aggiungi3")->trigger();
    pump();
    ASSERT_TRUE(rows.came());
    EXPECT_EQ(table->RowCount(), 5);
    EXPECT_EQ(table->GetTableObject()->Record().Table().Rows(), 5);
    // The new rows come after row 2: row 2 keeps its cell.
    EXPECT_EQ(table->GetCell(2, 2)->ParagraphList()[0]->text.empty(), false);

    // The second choice of RGtipo switches to columns: 4 and 3 more make 7.
    focus(table->GetCell(0, 2));
    test::WhenModalShows<TFaggInTab> columns([](TFaggInTab& d) {
        d.RGtipo->Item(1)->click();
        d.Enum->SetValue(3);
        d.BOk->click();
    });
    CommandAction(*form, "Aggiungi3")->trigger();
    pump();
    ASSERT_TRUE(columns.came());
    EXPECT_EQ(table->ColumnCount(), 7);

    const std::size_t shown = boxes->calls().size();
    focus(table->GetCell(0, 0));
    // The table is brought from 7 to 50 columns directly, without 43 visits to the form. The loop
    // relies on each call adding a column; if one added none, it would not end.
    while (table->ColumnCount() < 50)
        table->AddColumns(0, 1);
    test::WhenModalShows<TFaggInTab> more([](TFaggInTab& d) {
        d.RGtipo->Item(1)->click();
        d.BOk->click();
    });
    CommandAction(*form, "Aggiungi3")->trigger();
    pump();
    ASSERT_TRUE(more.came());
    // At 50 columns the request is refused: the count stays and a message is added. The number of
    // messages was taken beforehand, so an earlier one cannot pass for this.
    EXPECT_EQ(table->ColumnCount(), 50);
    ASSERT_GT(boxes->calls().size(), shown);
    EXPECT_EQ(boxes->calls().back().text, "Il numero massimo di colonne è limitato.");
}

// Undo steps must find their cell by its place in the document, because the widget in which the
// typing was done is destroyed before that typing is undone.
TEST_F(MainFormTables, TypingInACellIsUndoneAfterTheDeletedTableCameBack)
{
    TMyyTable* table = exampleTable();
    ASSERT_TRUE(table);
    TXBKbox* cell = table->GetCell(1, 1);
    ASSERT_TRUE(cell);
    const std::string before = cell->ParagraphList()[0]->text;
    focus(cell);
    cell->SetSelection(TXBKPos {0, 0, 0}, TXBKPos {0, 0, 0});
    QTest::keyClick(cell, Qt::Key_Z);
    pump();
    ASSERT_EQ(cell->ParagraphList()[0]->text, "z" + before);

    // The table goes as the one character of its paragraph, then comes back.
    table->SelectInParentBox(table);
    TXBKbox* box = mainBox();
    ASSERT_TRUE(box);
    focus(box);
    // This pointer turns null when the widget is destroyed. The deletion is completed by
    // sendPostedEvents below, so the undo has to build a new table and cannot just show the old
    // one again.
    QPointer<TMyyTable> gone(table);
    QTest::keyClick(box, Qt::Key_Delete);
    pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(gone);
    ASSERT_FALSE(exampleTableShown());
    CommandAction(*form, "EditUndoItem")->trigger();
    pump();
    TMyyTable* back = exampleTableShown();
    ASSERT_TRUE(back);
    // The first undo brings back the table with the "z" still in its cell, since the deletion is
    // the latest step and the typing the one before it.
    ASSERT_EQ(back->GetCell(1, 1)->ParagraphList()[0]->text, "z" + before);

    // The typing before it is undone in the cell that came back.
    CommandAction(*form, "EditUndoItem")->trigger();
    pump();
    // The table is looked up once more, as undoing the typing may have replaced the widget.
    back = exampleTableShown();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetCell(1, 1)->ParagraphList()[0]->text, before);
}

} // namespace
