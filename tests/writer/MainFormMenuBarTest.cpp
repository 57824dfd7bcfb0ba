// The menu bar of a fresh window on the example e-book, before the author has
// placed the caret: the object menus wait for their object, as they do after.
#include "components/qt/CommandTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Checks which object menus the menu bar shows at three moments: an empty window, the example book
// just opened, and the caret placed in a table cell. shownObjectMenus goes through this list and
// returns the names now visible, so each moment is one comparison with an expected list.
constexpr const char* kObjectMenus[] = {"Immagine2", "Tabella2", "Cornicelibera1", "Bottone2"};

// Names come back in the order of kObjectMenus, so the expected lists must follow it too. A menu
// that isn't found fails the test but doesn't end the loop.
std::vector<std::string> shownObjectMenus(writer::TMainForm& form)
{
    std::vector<std::string> shown;
    for (const char* name : kObjectMenus) {
        QMenu* menu = CommandMenu(form, name);
        EXPECT_NE(menu, nullptr) << name;
        if (menu && menu->menuAction()->isVisible())
            shown.push_back(name);
    }
    return shown;
}

TEST(MenuBar, ObjectMenusStayHiddenFromTheFirstPaintUntilTheirObjectIsCurrent)
{
    test::ScriptedWriterOnExample example;
    // These names refer to the members of example itself, so resetting form at the end destroys
    // its window.
    auto& [config, boxes, dialogs, form, book] = example;
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    pump();
    EXPECT_EQ(shownObjectMenus(*form), std::vector<std::string>{}) << "an empty window";
    ASSERT_TRUE(form->OpenFile(book));
    pump();
    EXPECT_EQ(shownObjectMenus(*form), std::vector<std::string>{}) << "the book open, no caret placed";
    EXPECT_TRUE(CommandMenu(*form, "Inserisci1")->menuAction()->isVisible());

    // The caret in a table's cell brings the table's menu, and only it.
    TXBKbox* cell = nullptr;
    // Shows one page after another until a box that belongs to a table turns up; the pump lets
    // each page's view settle before its boxes are searched.
    for (int i = 0; i < form->mainXBKset().ObjectCount(testoHtml) && !cell; ++i) {
        form->Editor().SetMainPageNumber(i);
        pump();
        for (TXBKbox* b : form->Editor().MainPageView()->findChildren<TXBKbox*>())
            if (b->OwnerTable() && !cell)
                cell = b;
    }
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    // Start and end are the same position, which places a caret and selects nothing.
    cell->SetSelection(cell->TextStartPos(), cell->TextStartPos());
    form->Editor().SelectionChanged(cell);
    pump();
    EXPECT_EQ(shownObjectMenus(*form), std::vector<std::string>{"Tabella2"});
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
