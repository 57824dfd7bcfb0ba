// A floating frame through the writer's main window: "Edita..." still
// reaches the frame after "Proprietà..." > Ok, and its pop-up menu opens on
// the right button only; a left click inside it opens nothing.
#include "components/qt/CommandTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/objects/TFFloat.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Page 0 holds a floating frame that shows page 1.
struct FloatingFrame : ::testing::Test {
    FloatingFrame()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "cornice.xbk";
        TXBKset set;
        set.New();
        for (int i = 0; i < 3; ++i)
            views::addPage(set, views::pageMarkup("Pagina numero " + std::to_string(i)));
        EXPECT_TRUE(set.SaveToFile(book));
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(0);
        pump();
        TXBKbox* b = box();
        b->setFocus();
        b->SetSelection(b->TextEndPos(), b->TextEndPos());
        form->Editor().SelectionChanged(b);
        pump();
        test::WhenModalShows<TFFloat> ok([](TFFloat& d) {
            d.Preview->SetMainPageNumber(1);
            pump();
            QTest::mouseClick(d.BOk, Qt::LeftButton);
        });
        form->action("Corniceindipendente1")->trigger();
        pump();
        EXPECT_TRUE(ok.came());
    }
    ~FloatingFrame() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    TMyyFloating* frame() { return box() ? box()->findChild<TMyyFloating*>() : nullptr; }
    // The text box of the page the frame shows.
    TXBKbox* inner()
    {
        TMyyFloating* f = frame();
        return f && f->NestedSet() && f->NestedSet()->MainPageView() ? f->NestedSet()->MainPageView()->Box() : nullptr;
    }
    void trigger(const char* name)
    {
        QAction* a = form->action(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        pump();
    }
    static QMenu* openMenu()
    {
        pump();
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

TEST_F(FloatingFrame, EditaAfterProprietaOkShowsTheFramesPage)
{
    ASSERT_TRUE(frame());
    ASSERT_TRUE(inner());
    ASSERT_EQ(frame()->NestedSet()->MainPageNumber(), 1);
    // The frame becomes the target as the author right-clicks it.
    QTest::mouseClick(inner(), Qt::RightButton, {}, QPoint(10, 10));
    QMenu* menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu, CommandMenu(*form, "PopupMenuFloating"));
    menu->close();
    pump();

    test::WhenModalShows<TFFloat> ok([](TFFloat& d) { QTest::mouseClick(d.BOk, Qt::LeftButton); });
    trigger("ProprietaFloating1");
    ASSERT_TRUE(ok.came());
    trigger("EditaFloating1");
    pump();
    EXPECT_EQ(form->Editor().MainPageNumber(), 1);
    EXPECT_TRUE(boxes->texts().empty());
}

TEST_F(FloatingFrame, ALeftClickInsideOpensNoMenuTheRightOneDoes)
{
    TXBKbox* nested = inner();
    ASSERT_TRUE(nested);
    QTest::mouseClick(nested, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(openMenu(), nullptr);
    QTest::mouseClick(nested, Qt::RightButton, {}, QPoint(10, 10));
    QMenu* menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu, CommandMenu(*form, "PopupMenuFloating"));
    menu->close();
    pump();
}

} // namespace
