// Tables nested in one another's cells, edited in the writer's main window:
// text typed and pasted into the deepest cell lays each table out a few
// times, however deep the tables go, and the page keeps what was pasted.
#include "editor/TableStreams.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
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

} // namespace
