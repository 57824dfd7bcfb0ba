// Tables nested in one another's cells, edited in the writer's main window:
// text typed and pasted into the deepest cell lays each table out a few
// times, however deep the tables go, and the page keeps what was pasted.
#include "editor/Markup.h"
#include "editor/TableStreams.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/PageMarkup.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/HostilePages.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

struct NestedTables : ::testing::Test {
    ~NestedTables() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // depth tables, each in the one cell of the one around it after a word;
    // the columns of the kind given.
    void open(int depth, std::uint8_t columnKind)
    {
        const fs::path book = config.folder() / "annidate.xbk";
        {
            views::HostileDocument d;
            std::vector<TXBKoggetto*> tables;
            for (int i = 0; i < depth; ++i) {
                TXBKoggetto* t = d.table(1, 1);
                auto f = t->Record().Table();
                f.SetColumnKind(0, columnKind);
                f.SetColumnWidth(0, columnKind == kColumnPixels ? 50 : 10);
                tables.push_back(t);
            }
            std::string inner = "fondo";
            for (int i = depth - 1; i >= 0; --i)
                inner = views::HostileDocument::tableMarkup(tables[size_t(i)], {"livello " + inner});
            const TXBKtesto* page = d.page("prima<Z S0 >" + inner + "<Z S0 >dopo");
            d.doc.Header().setI32(XBKheader::CoverPageAt, page->Index());
            ASSERT_TRUE(d.doc.SaveToFile(book));
        }
        form = test::MakeScriptedWriter(boxes, dialogs);
        ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
        for (TMyyTable* t : form->Editor().findChildren<TMyyTable*>()) {
            const auto& cell = t->GetCell(0, 0)->ParagraphList();
            if (!cell.empty() && cell.back()->text.find("fondo") != std::string::npos)
                deepest = t->GetCell(0, 0);
        }
        ASSERT_NE(deepest, nullptr);
        // Into the deepest cell, after its text, as the author clicks.
        TXBKPos at;
        at.character = 13;
        const TXBKPos end = deepest->ResolvePosition(at);
        QTest::mouseClick(deepest, Qt::LeftButton, {}, QPoint(end.x + 1, end.y + end.lineHeight / 2));
        pump();
        ASSERT_EQ(QApplication::focusWidget(), deepest);
    }

    void countFromHere()
    {
        before.clear();
        for (TMyyTable* t : form->Editor().findChildren<TMyyTable*>())
            before[t] = t->CellLayouts();
    }
    // The most layouts one table took since countFromHere.
    std::uint64_t mostLayouts() const
    {
        std::uint64_t most = 0;
        for (TMyyTable* t : form->Editor().findChildren<TMyyTable*>())
            most = std::max(most, t->CellLayouts() - before.at(t));
        return most;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
    TXBKbox* deepest = nullptr;
    std::map<TMyyTable*, std::uint64_t> before;
};

// Each level laid its tables out again at every level below it (a paste at
// the bottom of 16 levels laid the outermost out some 80 times).
TEST_F(NestedTables, AnEditInTheDeepestCellLaysEachTableOutAFewTimes)
{
    for (const std::uint8_t kind : {kColumnWeight, kColumnPixels, kColumnRest}) {
        SCOPED_TRACE(int(kind));
        open(16, kind);
        if (!deepest)
            return;
        countFromHere();
        QTest::keyClicks(deepest, "x");
        pump();
        EXPECT_LE(mostLayouts(), 4u) << "typing";
        QGuiApplication::clipboard()->setText(QStringLiteral("incollato"));
        countFromHere();
        form->action("EditPasteItem")->trigger();
        pump();
        EXPECT_LE(mostLayouts(), 4u) << "pasting";
        EXPECT_EQ(deepest->ParagraphList().back()->text, "livello fondoxincollato");
        form.reset();
        deepest = nullptr;
    }
}

// One table named again in its own cell, 1,000 deep: views only for the
// levels shown as tables. Each deeper level, read as text of the deepest
// cell shown, made a table view with its cells that nothing ever showed
// (a second to open 10,000 levels). Saving keeps every level, and the
// shown ones are edited and undone as before.
TEST_F(NestedTables, ATableInItsOwnCellAThousandDeepMakesViewsOnlyForTheLevelsShown)
{
    const int depth = 1000;
    const fs::path book = config.folder() / "una.xbk";
    {
        views::HostileDocument d;
        const TXBKtesto* page = views::OneTableInItsOwnCell(d, depth);
        d.doc.Header().setI32(XBKheader::CoverPageAt, page->Index());
        ASSERT_TRUE(d.doc.SaveToFile(book));
    }
    form = test::MakeScriptedWriter(boxes, dialogs);
    ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    // The views the window holds, each laid out, and the deepest cell shown.
    const auto shownViews = [&] {
        const views::LiveTableViews live = views::liveTableViews();
        EXPECT_EQ(live.tables.size(), kMaxTableNesting);
        for (const TMyyTable* t : live.tables)
            EXPECT_GE(t->LastAvailableWidth(), 0) << "a view never laid out";
        deepest = live.deepest;
    };
    shownViews();
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->ParagraphList().back()->text, "fondo");
    const TXBKpage* view = form->Editor().MainPageView();
    ASSERT_TRUE(view && view->Box() && !view->Box()->ParagraphList().empty());
    EXPECT_EQ(view->Box()->ParagraphList().back()->text, "dopo");

    // Saved as it was read, every level stays in the page.
    form->action("FileSaveItem")->trigger();
    pump();
    EXPECT_TRUE(boxes->calls().empty());
    {
        TXBKset saved;
        ASSERT_TRUE(saved.LoadFromFile(book));
        const TXBKoggetto* cover = saved.GetObject(testoHtml, saved.GetCoverPage());
        ASSERT_NE(cover, nullptr);
        const std::vector<std::uint8_t> bytes = cover->ReadMainContent();
        const std::string markup(bytes.begin(), bytes.end());
        std::size_t levels = 0;
        for (const PageMarkupRef& tag : PageMarkupRefs(markup))
            levels += RefKind(tag.ref) == tabellaHtml ? 1 : 0;
        EXPECT_EQ(levels, std::size_t(depth));
        EXPECT_NE(markup.find("fondo"), std::string::npos);
    }

    // The page shown again after the save: its deepest cell shown takes
    // keys, and undo takes them back.
    shownViews();
    ASSERT_NE(deepest, nullptr);
    TXBKPos at;
    at.character = 5;
    const TXBKPos end = deepest->ResolvePosition(at);
    QTest::mouseClick(deepest, Qt::LeftButton, {}, QPoint(end.x + 1, end.y + end.lineHeight / 2));
    pump();
    ASSERT_EQ(QApplication::focusWidget(), deepest);
    QTest::keyClicks(deepest, "xy");
    pump();
    EXPECT_EQ(deepest->ParagraphList().back()->text, "fondoxy");
    form->action("EditUndoItem")->trigger();
    pump();
    EXPECT_EQ(deepest->ParagraphList().back()->text, "fondo");
}

} // namespace
