// Floating frames inserted through the writer's main window, some inside the
// pages the others show, and the window made narrower or wider: every frame
// lays out the page it shows once per change of the window's width. A change
// of the height alone gives the frames their share of the new height and
// lays out none of the pages they show, unless the page's width changed.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "components/qt/TOzSpinEdit.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/objects/TFFloat.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// How often the page set inside each floating frame changed its width.
struct NestedWidths : QObject {
    std::map<const QObject*, int> changes;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize && o->parent() && qobject_cast<TMyyFloating*>(o->parent())) {
            const auto* r = static_cast<QResizeEvent*>(e);
            if (r->size().width() != r->oldSize().width())
                ++changes[o];
        }
        return false;
    }
};

using WidthChanges = std::map<const QObject*, int>;

int most(const WidthChanges& changes)
{
    int n = 0;
    for (const auto& [set, count] : changes)
        n = std::max(n, count);
    return n;
}

std::string manyLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<Z S0 >Riga " + std::to_string(i) + " di un testo che torna a capo quando la pagina si stringe.";
    return text;
}

struct FloatingWidth : ::testing::Test {
    FloatingWidth()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "cornici.xbk";
        TXBKset set;
        set.New();
        for (int i = 0; i < 4; ++i)
            views::addPage(set, views::pageMarkup("Pagina " + std::to_string(i)) + manyLines(6));
        EXPECT_TRUE(set.SaveToFile(book));
        form->resize(1000, 600);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_TRUE(form->OpenFile(book));
        pump();
    }
    ~FloatingWidth() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }

    // Inserts count frames at the end of page `on`, each showing page `shows` at
    // the given share of the page's width and height.
    void insertFrames(int on, int shows, int count, int percent)
    {
        form->Editor().SetMainPageNumber(on);
        pump();
        for (int k = 0; k < count; ++k) {
            TXBKbox* b = box();
            ASSERT_TRUE(b);
            b->setFocus();
            b->SetSelection(b->TextEndPos(), b->TextEndPos());
            form->Editor().SelectionChanged(b);
            pump();
            test::WhenModalShows<TFFloat> ok([&](TFFloat& d) {
                d.EditX->SetValue(percent);
                d.EditY->SetValue(percent);
                d.Preview->SetMainPageNumber(shows);
                pump();
                QTest::mouseClick(d.BOk, Qt::LeftButton);
            });
            form->action("Corniceindipendente1")->trigger();
            pump();
            ASSERT_TRUE(ok.came());
        }
    }
    // The nested sets' width changes as the window takes that size.
    WidthChanges resizeTo(int w, int h)
    {
        NestedWidths widths;
        qApp->installEventFilter(&widths);
        form->resize(w, h);
        pump();
        qApp->removeEventFilter(&widths);
        return widths.changes;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

TEST_F(FloatingWidth, EachFrameLaysOutItsPageOncePerWidth)
{
    // Pages 2 and 1 first: the frames on page 0 show frames in frames.
    insertFrames(2, 3, 2, 40);
    insertFrames(1, 2, 2, 40);
    insertFrames(0, 1, 3, 40);
    form->Editor().SetMainPageNumber(0);
    pump();
    const auto frames = form->Editor().findChildren<TMyyFloating*>();
    ASSERT_GE(frames.size(), 3 + 3 * 2 + 3 * 2 * 2);
    EXPECT_TRUE(boxes->texts().empty());
    // Narrower and wider, the text taller or shorter than the page: the
    // page's bar comes and goes.
    for (const int w : {520, 1000, 380, 1200, 250, 10, 700}) {
        SCOPED_TRACE(w);
        const WidthChanges changes = resizeTo(w, 600);
        EXPECT_GE(changes.size(), w > 200 ? 3u : 0u);
        EXPECT_LE(most(changes), 1);
    }
    // A taller or shorter window: only a bar that came or went changes the
    // page's width.
    for (const int h : {450, 800, 300, 600}) {
        SCOPED_TRACE(h);
        const int before = form->Editor().MainPageView()->ClientSize().width();
        const WidthChanges changes = resizeTo(700, h);
        if (form->Editor().MainPageView()->ClientSize().width() == before) {
            EXPECT_EQ(changes.size(), 0u);
        }
        EXPECT_LE(most(changes), 1);
        // The frames on the page take their share of its new height.
        const int share = form->Editor().MainPageView()->ClientSize().height() * 40 / 100;
        for (TMyyFloating* frame : frames) {
            if (frame->ParentBox() == box()) {
                EXPECT_EQ(frame->height(), share);
            }
        }
    }
}

} // namespace
