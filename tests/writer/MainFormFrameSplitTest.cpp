// A page split into frames through "Gestione avanzata disposizione cornici":
// each child frame is picked by a click and given a page and a name, the
// frames get distinct names, and the layout is the page's frame map after
// save and reload; a frame given no page shows an empty page.
#include "components/qt/CommandTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKpage.h"
#include "model/FrameLayoutStream.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/pages/TFpropCorn.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

void send(QWidget* w, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Drags a frame's top creation bar down: a new frame on top.
void splitFromTop(TXBKFrame* frame, int distance)
{
    send(frame->TopBar(), QEvent::MouseButtonPress, {0, 0});
    send(frame->TopBar(), QEvent::MouseMove, {0, distance});
    send(frame->TopBar(), QEvent::MouseButtonRelease, {0, distance});
}

// A click in the middle of a frame, as a person makes it.
void clickFrame(TXBKFrame* frame)
{
    QWidget* inner = frame->InnerPanel();
    QWidget* target = inner->childAt(inner->rect().center());
    if (!target)
        target = inner;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(inner, inner->rect().center()));
}

struct FrameSplit : ::testing::Test {
    FrameSplit()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "cornici.xbk";
        TXBKset set;
        set.New();
        for (const char* text : {"Pagina zero", "Pagina indice", "Pagina testo"})
            views::addPage(set, views::pageMarkup(text));
        EXPECT_TRUE(set.SaveToFile(book));
        form->show();
        pump();
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        form->SetEditButtonDown(true);
        form->EditButtonClick();
        form->Editor().SetMainPageNumber(0);
        pump();
    }
    ~FrameSplit() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

TEST_F(FrameSplit, EachChildFrameIsSelectedGivenAPageAndANameAndShown)
{
    QAction* command = CommandAction(*form, "Gestionecorniciavanzata1");
    ASSERT_TRUE(command);
    test::WhenModalShows<TFpropCorn> act([](TFpropCorn& d) {
        TXBKFrame* root = d.InsiemeCorniciFrame->RootFrame();
        ASSERT_TRUE(root);
        splitFromTop(root, 80);
        ASSERT_EQ(root->Children().size(), 2u);
        TXBKFrame* top = root->Children()[0];
        TXBKFrame* rest = root->Children()[1];
        EXPECT_NE(top->Record().Id(), rest->Record().Id());
        EXPECT_NE(top->Record().Name(), rest->Record().Name());
        pump();
        // A table of what each frame is given: its page and its name.
        struct Given {
            TXBKFrame* frame;
            int page;
            const char* name;
        };
        for (const Given& g : {Given{top, 1, "Indice"}, Given{rest, 2, "Testo"}}) {
            SCOPED_TRACE(g.name);
            clickFrame(g.frame);
            pump();
            ASSERT_EQ(d.SelectedFrame(), g.frame);
            // The child's own controls: its page list, name and size.
            EXPECT_TRUE(d.RGnuova->isVisible());
            // A frame made just now shows a new page; it takes one of the list.
            if (d.RGnuova->ItemIndex() == TFpropCorn::kNewPage) {
                d.RGnuova->SetItemIndex(TFpropCorn::kExistingPage);
                d.ApplyRGnuova();
            }
            EXPECT_TRUE(d.PagePanel->isVisible());
            EXPECT_TRUE(d.EnomeCor->isVisible());
            EXPECT_TRUE(d.RGdim->isVisible());
            EXPECT_EQ(d.EnomeCor->text().toStdString(), g.frame->Record().Name());
            d.PagePanel->ShowPage(g.page);
            d.PageChosen(g.page);
            d.EnomeCor->selectAll();
            QTest::keyClicks(d.EnomeCor, g.name);
            EXPECT_EQ(g.frame->Record().PageNumber(), g.page);
            EXPECT_EQ(g.frame->Record().Name(), g.name);
        }
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    command->trigger();
    pump();
    ASSERT_TRUE(act.came());

    // On the screen: each frame shows its page.
    TXBKFrame* root = form->Editor().RootFrame();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->Children().size(), 2u);
    EXPECT_EQ(root->Children()[0]->PageNumber(), 1);
    EXPECT_EQ(root->Children()[1]->PageNumber(), 2);

    // In the file: the page's frame map holds both frames by name and page.
    form->SaveDocumentAs(book, writer::kSaveNative, true, false);
    TXBKset reread;
    ASSERT_TRUE(reread.LoadFromFile(book));
    TXBKoggetto* page = reread.GetObject(testoHtml, 0);
    ASSERT_TRUE(page);
    const std::int32_t mapIndex = std::as_const(*page).Record().Page().FrameLayout();
    TXBKoggetto* map = reread.GetObject(mappaFrame, mapIndex);
    ASSERT_TRUE(map);
    const FrameNode layout = ReadFrameLayoutRecords(map->ReadMainContent(), map->Record().FrameLayout().ReaderParam());
    ASSERT_EQ(layout.children.size(), 2u);
    EXPECT_EQ(layout.children[0].record.Name(), "Indice");
    EXPECT_EQ(layout.children[0].record.PageNumber(), 1);
    EXPECT_EQ(layout.children[1].record.Name(), "Testo");
    EXPECT_EQ(layout.children[1].record.PageNumber(), 2);
}

TEST_F(FrameSplit, AFrameGivenNoPageShowsAnEmptyPageAndNoName)
{
    QAction* command = CommandAction(*form, "Gestionecorniciavanzata1");
    ASSERT_TRUE(command);
    test::WhenModalShows<TFpropCorn> act([](TFpropCorn& d) {
        TXBKFrame* root = d.InsiemeCorniciFrame->RootFrame();
        ASSERT_TRUE(root);
        splitFromTop(root, 80);
        ASSERT_EQ(root->Children().size(), 2u);
        clickFrame(root->Children()[0]);
        pump();
        ASSERT_EQ(d.SelectedFrame(), root->Children()[0]);
        d.RGnuova->SetItemIndex(TFpropCorn::kNewPage);
        d.ApplyRGnuova();
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    command->trigger();
    pump();
    ASSERT_TRUE(act.came());
    TXBKFrame* root = form->Editor().RootFrame();
    ASSERT_TRUE(root && root->Children().size() == 2u);
    TXBKFrame* empty = root->Children()[0];
    ASSERT_TRUE(empty->PageView());
    EXPECT_TRUE(empty->PageView()->isVisible());
    // Its page covers the frame: the frame's name is nowhere to be read.
    const QRect covered = empty->PageView()->geometry();
    EXPECT_TRUE(covered.contains(empty->InnerPanel()->rect().center()));
}

} // namespace
