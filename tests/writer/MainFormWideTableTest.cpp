// Typing into a wide table made through the main window's "Inserisci
// tabella" dialog: a key breaks the lines of the cell it went into and of no
// other cell; the rows and columns are placed again only when that cell's
// size changed.
#include "components/qt/CommandTable.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "editor/TableStreams.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/HostilePages.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/tables/TFnewTab.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

constexpr int kRows = 10;
constexpr int kColumns = 41;

struct WideTable : ::testing::Test {
    void open(const fs::path& book)
    {
        form.reset();
        form = test::MakeScriptedWriter(boxes, dialogs);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_TRUE(form->OpenFile(book));
        pump();
    }
    ~WideTable() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The 41 x 10 table the dialog made at the start of the example's
    // contents page.
    TMyyTable* insertWideTable()
    {
        const fs::path book = config.folder() / "esempio.xbk";
        fs::copy_file(test::exampleBook(), book, fs::copy_options::overwrite_existing);
        open(book);
        form->Editor().SetMainPageNumber(form->mainXBKset().GetContentsPage());
        pump();
        TXBKbox* box = form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr;
        if (!box)
            return nullptr;
        box->SetSelection(TXBKPos {1, 0, 0}, TXBKPos {1, 0, 0});
        box->setFocus();
        form->Editor().SelectionChanged(box);
        pump();
        test::WhenModalShows<TFnewTab> fill([](TFnewTab& d) {
            d.Erighe->SetValue(kRows);
            d.Ecolonne->SetValue(kColumns);
            d.ListBox1->setCurrentRow(0);
            d.BOk->click();
        });
        CommandAction(*form, "Tabella1")->trigger();
        pump();
        EXPECT_TRUE(fill.came());
        // The keys go to the main window again once the dialog is gone.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return shownTable();
    }

    // A book whose cover holds a 41 x 10 table of one letter a cell but the
    // one at (4, 20), each
    // column of the kind and width `column` gives it, opened.
    template <class Column>
    TMyyTable* openWideTable(Column&& column)
    {
        const fs::path book = config.folder() / "larga.xbk";
        {
            views::HostileDocument d;
            TXBKoggetto* t = d.table(kRows, kColumns);
            auto f = t->Record().Table();
            for (int c = 0; c < kColumns; ++c) {
                const auto [kind, width] = column(c);
                f.SetColumnKind(size_t(c), kind);
                f.SetColumnWidth(size_t(c), width);
            }
            std::vector<std::string> cells(size_t(kRows * kColumns), "x");
            cells[size_t(4 * kColumns + 20)].clear();
            const TXBKtesto* page = d.page("prima<Z S0 >" + views::HostileDocument::tableMarkup(t, cells) + "<Z S0 >dopo");
            d.doc.Header().setI32(XBKheader::CoverPageAt, page->Index());
            EXPECT_TRUE(d.doc.SaveToFile(book));
        }
        open(book);
        form->Editor().SetMainPageNumber(0);
        pump();
        return shownTable();
    }

    TMyyTable* shownTable() const
    {
        for (TMyyTable* t : form->Editor().findChildren<TMyyTable*>())
            if (t->ColumnCount() == kColumns && t->RowCount() == kRows)
                return t;
        return nullptr;
    }

    // The caret at the end of the cell's text, the keys in the cell.
    void enter(TXBKbox& cell)
    {
        const TXBKPos end = cell.TextEndPos();
        cell.SetSelection(end, end);
        cell.setFocus();
        form->Editor().SelectionChanged(&cell);
        pump();
    }

    void countFromHere(const TMyyTable& table)
    {
        before.clear();
        for (int r = 0; r < table.RowCount(); ++r)
            for (int c = 0; c < table.ColumnCount(); ++c)
                before[table.GetCell(r, c)] = table.GetCell(r, c)->TextLayouts();
    }
    // The cells whose lines were broken anew since countFromHere.
    std::vector<const TXBKbox*> cellsLaidOut(const TMyyTable& table) const
    {
        std::vector<const TXBKbox*> out;
        for (int r = 0; r < table.RowCount(); ++r)
            for (int c = 0; c < table.ColumnCount(); ++c)
                if (const TXBKbox* cell = table.GetCell(r, c); cell->TextLayouts() != before.at(cell))
                    out.push_back(cell);
        return out;
    }

    // Typing into the cell at (4, 20), after its text: a letter, then
    // words until the cell takes a second line.
    void typeIntoTheMiddleCell(TMyyTable& table)
    {
        TXBKbox* cell = table.GetCell(4, 20);
        enter(*cell);
        ASSERT_EQ(QApplication::focusWidget(), cell);
        const QRect placed = cell->geometry();
        const int tableHeight = table.height();
        std::string typed = cell->ParagraphList().front()->text;

        countFromHere(table);
        const std::uint64_t tableLayouts = table.CellLayouts();
        QTest::keyClick(cell, Qt::Key_I);
        pump();
        typed += "i";
        ASSERT_EQ(cell->ParagraphList().front()->text, typed);
        ASSERT_EQ(cell->geometry(), placed) << "the letter was to leave the cell's size alone";
        EXPECT_EQ(cellsLaidOut(table), std::vector<const TXBKbox*> {cell});
        EXPECT_EQ(table.CellLayouts(), tableLayouts) << "the table placed its cells again for nothing";
        EXPECT_EQ(table.height(), tableHeight);

        // The row grows, the column keeps its width, and still no other
        // cell's text is broken again.
        const int lineHeight = cell->height();
        for (int word = 0; word < 20 && cell->height() == lineHeight; ++word) {
            countFromHere(table);
            QTest::keyClicks(cell, QStringLiteral(" i"));
            typed += " i";
            pump();
            ASSERT_EQ(cell->ParagraphList().front()->text, typed);
            ASSERT_EQ(cell->width(), placed.width()) << "the words were to wrap, not to widen the column";
            EXPECT_EQ(cellsLaidOut(table), std::vector<const TXBKbox*> {cell}) << typed;
        }
        ASSERT_GT(cell->height(), lineHeight) << "the cell never took a second line";
        // The row took the cell's new height, the rows below moved down, and
        // the table grew by the same.
        const int grown = cell->height() - lineHeight;
        const int spacing = table.GetCell(0, 0)->y();
        for (int c = 0; c < kColumns; ++c) {
            EXPECT_EQ(table.GetCell(4, c)->height(), cell->height()) << c;
            EXPECT_EQ(table.GetCell(4, c)->y(), placed.y()) << c;
            EXPECT_EQ(table.GetCell(5, c)->y(), placed.bottom() + 1 + grown + spacing) << c;
        }
        EXPECT_EQ(table.height(), tableHeight + grown);
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
    std::map<const TXBKbox*, std::uint64_t> before;
};

// Every key laid the whole table out again, every cell's text with it: 410
// cells for one letter.
TEST_F(WideTable, AKeyInACellOfTheDialogsTableBreaksTheLinesOfThatCellAlone)
{
    TMyyTable* table = insertWideTable();
    ASSERT_TRUE(table);
    typeIntoTheMiddleCell(*table);
}

TEST_F(WideTable, AKeyInACellBreaksTheLinesOfThatCellAloneWhateverItsColumns)
{
    using Column = std::pair<std::uint8_t, std::int16_t>;
    const std::vector<std::pair<const char*, std::function<Column(int)>>> shapes = {
        {"pixels", [](int) { return Column {kColumnPixels, 24}; }},
        {"pixels, \"*\" and weights",
         [](int c) { return c == 0 ? Column {kColumnPixels, 40} : c == 1 ? Column {kColumnRest, 10} : Column {kColumnWeight, 10}; }},
        {"weights", [](int) { return Column {kColumnWeight, 10}; }},
    };
    for (const auto& [name, column] : shapes) {
        SCOPED_TRACE(name);
        TMyyTable* table = openWideTable(column);
        ASSERT_TRUE(table);
        typeIntoTheMiddleCell(*table);
    }
}

} // namespace
