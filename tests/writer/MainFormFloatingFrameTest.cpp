// A floating frame through the writer's main window: "Edita..." still
// reaches the frame after "Proprietà..." > Ok, and its pop-up menu opens on
// the right button only; a left click inside it opens nothing.
#include "components/qt/CommandTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/objects/TFFloat.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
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

// Page 1 gets a frame showing page 0 back: in a view of page 0 the inner
// frame stays empty. The link dialog's preview of page 0 goes as another
// page is shown, the plain preview's and the copy of the page being edited;
// the empty frame going with it takes no focus from the button that has it
// (the dialog, looking for its default button, met the half-freed page).
TEST_F(FloatingFrame, APreviewedEmptyFrameGoesWithoutTakingTheFocus)
{
    form->Editor().SetMainPageNumber(1);
    pump();
    TXBKbox* b = box();
    ASSERT_TRUE(b);
    b->SetSelection(b->TextEndPos(), b->TextEndPos());
    form->Editor().SelectionChanged(b);
    test::WhenModalShows<TFFloat> back([](TFFloat& d) {
        d.Preview->SetMainPageNumber(0);
        pump();
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    trigger("Corniceindipendente1");
    ASSERT_TRUE(back.came());
    ASSERT_TRUE(frame());
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited);
        form->Editor().SetMainPageNumber(edited ? 0 : 2);
        pump();
        b = box();
        ASSERT_TRUE(b);
        b->SetSelection(b->TextStartPos(), b->TextEndPos());
        form->Editor().SelectionChanged(b);
        pump();
        int empty = 0;
        bool kept = true;
        test::WhenModalShows<TFCollega> act([&](TFCollega& d) {
            TInsiemeCornici* preview = edited ? d.PreviewTmp : d.Pages->Preview;
            d.Pages->ShowPage(0);
            pump();
            for (TMyyFloating* f : preview->findChildren<TMyyFloating*>())
                if (f->NestedSet()->MainPageNumber() == -1 && f->NestedSet()->isVisible())
                    ++empty;
            d.BOk->setFocus();
            pump();
            // The nested frame sets going take no focus on the way.
            struct FocusWatch : QObject {
                bool& kept;
                explicit FocusWatch(bool& k) : kept(k) {}
                bool eventFilter(QObject* o, QEvent* e) override
                {
                    if (e->type() == QEvent::FocusIn && o->parent() && qobject_cast<TMyyFloating*>(o->parent()))
                        kept = false;
                    return false;
                }
            } watch(kept);
            qApp->installEventFilter(&watch);
            // Page 0 again: the edited page's copy is made anew.
            d.Pages->ShowPage(edited ? 0 : 1);
            qApp->removeEventFilter(&watch);
            pump();
            d.BokNotChange->click();
        });
        trigger("Collegamento1");
        ASSERT_TRUE(act.came());
        EXPECT_EQ(empty, 1);
        EXPECT_TRUE(kept);
        EXPECT_EQ(form->Editor().MainPageNumber(), edited ? 0 : 2);
    }
    EXPECT_TRUE(boxes->texts().empty());
}

} // namespace

// The selected frame names the page it shows and itself in the last panel,
// and its stored size in the first.
TEST_F(FloatingFrame, TheSelectedFrameIsNamedInTheStatusBar)
{
    ASSERT_TRUE(frame());
    form->Editor().SelectionChanged(frame());
    pump();
    const std::string shown = form->mainXBKset().GetObject(testoHtml, 1)->GetName();
    const std::string own = frame()->Object()->GetName();
    EXPECT_EQ(form->StatusPanel(3)->text().toStdString(),
              "Cornice indipendente. Testo: \"" + shown + "\" ; \"" + own + "\" ");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+x\\d+( %)?$")).match(form->StatusPanel(0)->text()).hasMatch())
        << form->StatusPanel(0)->text().toStdString();
}
