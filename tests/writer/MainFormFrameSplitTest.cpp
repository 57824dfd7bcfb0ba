// A page split into frames through "Gestione avanzata disposizione cornici":
// each child frame is picked by a click and given a page and a name, the
// frames get distinct names, and the layout is the page's frame map after
// save and reload; a frame given no page shows an empty page; the frame that
// keeps the rest keeps the page being edited; the pages made for new frames
// are saved with titles, in a file every record of which holds.
#include "components/qt/CommandTable.h"
#include "components/qt/TOzFileListView.h"
#include "components/qt/TOzRuler.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKSplit.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/FrameLayoutStream.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/pages/TFpropCorn.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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

// Drags a frame's left creation bar right: a new frame on the left.
void splitFromLeft(TXBKFrame* frame, int distance)
{
    send(frame->LeftBar(), QEvent::MouseButtonPress, {0, 0});
    send(frame->LeftBar(), QEvent::MouseMove, {distance, 0});
    send(frame->LeftBar(), QEvent::MouseButtonRelease, {distance, 0});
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

// A child frame of a layout made by hand: its kind, the page it shows and
// its size.
struct HandMadeChildFrame {
    std::uint8_t kind;
    std::int32_t page;
    std::uint8_t sizeKind;
    std::int32_t pixels;
};

// Page `page` of the document laid out as one split into these children.
void layOutFramedPage(TXBKset& doc, std::int32_t page, std::uint8_t rootKind, const std::vector<HandMadeChildFrame>& children)
{
    FrameNode layout {FrameRecord::Defaults(1), {}};
    layout.record.SetKind(rootKind);
    layout.record.SetHasChildren(true);
    std::int32_t id = 1;
    for (const HandMadeChildFrame& c : children) {
        FrameRecord child = FrameRecord::Defaults(++id);
        child.SetParentId(1);
        child.SetKind(c.kind);
        child.SetPageNumber(c.page);
        child.SetSizeKind(c.sizeKind);
        child.SetPixels(c.pixels);
        layout.children.push_back({child, {}});
    }
    auto made = doc.MakeObjectOfKind(mappaFrame);
    made->Clear();
    made->SetInUse();
    made->Record().FrameLayout().SetReaderParam(std::int32_t(kFrameRecordSize));
    made->SetMainContent(WriteFrameLayoutRecords(layout));
    const std::int32_t mapIndex = TXBKoggetto::Register(std::move(made))->Index();
    doc.GetObject(testoHtml, page)->Record().Page().SetFrameLayout(mapIndex);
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
    // The book as saved, walked record by record.
    test::XbkFileWalk walkSaved() const
    {
        std::ifstream in(book, std::ios::binary);
        return test::XbkFileWalk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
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

// Pages made for frames, by a layout file and by a split with "nuova":
// Ctrl+S stores each with a title as any new page has, the file holds, and
// the book shows itself saved.
TEST_F(FrameSplit, PagesMadeForNewFramesAreSavedWithTitles)
{
    struct Road {
        const char* name;
        const char* command;
        std::function<void(TFpropCorn&)> act;
    };
    const fs::path templates = form->FrameLayoutFolder();
    const Road roads[] = {
        {"three frames from a layout file", "Caricadisposizionecornici3",
         [&](TFpropCorn& d) {
             FrameNode root{FrameRecord::Defaults(0), {}};
             root.record.SetKind(kFrameLeft);
             for (const std::uint8_t kind : {kFrameTop, kFrameTop, kFrameRestBelow}) {
                 FrameNode child{FrameRecord::Defaults(0), {}};
                 child.record.SetKind(kind);
                 child.record.SetPercent(30);
                 if (kind == kFrameRestBelow)
                     child.record.SetSizeKind(kFrameSizeRest);
                 root.children.push_back(child);
             }
             fs::create_directories(templates);
             const std::vector<std::uint8_t> bytes = WriteFrameLayoutStream(root);
             std::ofstream(templates / "tre.frm", std::ios::binary)
                 .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
             TOzFileListView& files = *d.Templates->OzFileListView1;
             files.Reload();
             for (std::size_t row = 0; row < files.Entries().size(); ++row)
                 if (files.Entries()[row].caption == QStringLiteral("tre.frm"))
                     files.SelectRow(int(row));
             ASSERT_FALSE(d.Templates->SelectedFile().isEmpty());
             QTest::mouseClick(d.SpeedButton4, Qt::LeftButton);
             ASSERT_EQ(d.InsiemeCorniciFrame->RootFrame()->Children().size(), 3u);
             QTest::mouseClick(d.BOk, Qt::LeftButton);
         }},
        {"a split whose new frame takes a new page", "Gestionecorniciavanzata1",
         [](TFpropCorn& d) {
             TXBKFrame* root = d.InsiemeCorniciFrame->RootFrame();
             splitFromTop(root, 80);
             ASSERT_EQ(root->Children().size(), 2u);
             clickFrame(root->Children()[0]);
             pump();
             d.RGnuova->SetItemIndex(TFpropCorn::kNewPage);
             d.ApplyRGnuova();
             QTest::mouseClick(d.BOk, Qt::LeftButton);
         }},
    };
    // Each road starts from the book as made.
    const fs::path made = config.folder() / "fatto.xbk";
    fs::copy_file(book, made);
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        fs::copy_file(made, book, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(0);
        pump();
        test::WhenModalShows<TFpropCorn> act(road.act);
        CommandAction(*form, road.command)->trigger();
        pump();
        ASSERT_TRUE(act.came());
        ASSERT_TRUE(form->Editor().RootFrame() && form->Editor().RootFrame()->HasChildren());
        CommandAction(*form, "FileSaveItem")->trigger();
        pump();
        // Saved is saved: nothing the frames do afterwards changes the book.
        EXPECT_FALSE(form->mainXBKset().Modified());
        EXPECT_FALSE(form->IsModified());
        EXPECT_TRUE(form->StatusPanel(1)->text().isEmpty()) << form->StatusPanel(1)->text().toStdString();
        EXPECT_TRUE(form->StatusPanel(2)->text().isEmpty()) << form->StatusPanel(2)->text().toStdString();

        const test::XbkFileWalk walk = walkSaved();
        EXPECT_TRUE(walk.problems().empty()) << walk.problems().front();
        int made = 0;
        for (std::int32_t i = 3; i < walk.count(test::XbkFileWalk::kPage); ++i)
            if (walk.live(test::XbkFileWalk::kPage, i)) {
                ++made;
                EXPECT_TRUE(walk.pageTitle(i).starts_with("Senza titolo")) << walk.pageTitle(i);
            }
        EXPECT_GE(made, 1) << "no page was made for a new frame";
        // The writer shows the same titles.
        TXBKset reread;
        ASSERT_TRUE(reread.LoadFromFile(book));
        for (std::int32_t i = 3; i < walk.count(test::XbkFileWalk::kPage); ++i) {
            TXBKoggetto* page = reread.GetObject(testoHtml, i);
            if (page && !page->IsFree()) {
                EXPECT_FALSE(page->GetName().empty()) << i;
            }
        }
    }
}

// Page 2 of three, in one frame: the left creation bar dragged to the right
// makes a new frame on the left, and the frame that keeps the rest keeps
// page 2, in the layout editor and on the page after Ok; page 1 shows nowhere.
TEST_F(FrameSplit, TheFrameThatKeepsTheRestKeepsThePageBeingEdited)
{
    form->Editor().SetMainPageNumber(2);
    pump();
    test::WhenModalShows<TFpropCorn> act([](TFpropCorn& d) {
        TXBKFrame* root = d.InsiemeCorniciFrame->RootFrame();
        ASSERT_TRUE(root);
        splitFromLeft(root, 90);
        ASSERT_EQ(root->Children().size(), 2u);
        pump();
        TXBKFrame* rest = root->Children()[1];
        EXPECT_EQ(rest->Record().PageNumber(), 2);
        clickFrame(rest);
        pump();
        ASSERT_EQ(d.SelectedFrame(), rest);
        EXPECT_EQ(d.RGnuova->ItemIndex(), TFpropCorn::kMasterPage);
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    CommandAction(*form, "Gestionecorniciavanzata1")->trigger();
    pump();
    ASSERT_TRUE(act.came());

    TXBKFrame* root = form->Editor().RootFrame();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->Children().size(), 2u);
    TXBKFrame* left = root->Children()[0];
    TXBKFrame* rest = root->Children()[1];
    EXPECT_EQ(rest->PageNumber(), 2);
    ASSERT_TRUE(rest->PageView() && rest->PageView()->ShownPage());
    EXPECT_EQ(rest->PageView()->ShownPage()->Index(), 2);
    ASSERT_TRUE(left->PageView());
    EXPECT_TRUE(left->PageView()->TemporaryPage());
    // The saved map holds the same, and the file holds.
    CommandAction(*form, "FileSaveItem")->trigger();
    pump();
    const test::XbkFileWalk walk = walkSaved();
    EXPECT_TRUE(walk.problems().empty()) << walk.problems().front();
    TXBKset reread;
    ASSERT_TRUE(reread.LoadFromFile(book));
    TXBKoggetto* map = reread.GetObject(mappaFrame, std::as_const(*reread.GetObject(testoHtml, 2)).Record().Page().FrameLayout());
    ASSERT_TRUE(map);
    const FrameNode layout = ReadFrameLayoutRecords(map->ReadMainContent(), map->Record().FrameLayout().ReaderParam());
    ASSERT_EQ(layout.children.size(), 2u);
    EXPECT_EQ(layout.children[1].record.PageNumber(), 2);
    EXPECT_NE(layout.children[0].record.PageNumber(), 1);
}

// Two frames, neither showing the page being edited, each given a page of
// the list: the layout is the page's after Ok and in the saved book, also
// on a page whose edits were never saved, and no frame map is saved that no
// page uses.
TEST_F(FrameSplit, ALayoutWithoutTheEditedPageStaysOnAPageNeverSaved)
{
    struct Start {
        const char* name;
        std::function<void()> make;
    };
    const fs::path made = config.folder() / "fatto.xbk";
    fs::copy_file(book, made);
    const Start starts[] = {
        {"the page as saved", [] {}},
        {"the page with edits not saved yet",
         [&] {
             TXBKbox* box = form->Editor().MainPageView()->Box();
             ASSERT_TRUE(box);
             box->setFocus();
             QTest::keyClicks(box, "nuovo testo ");
             pump();
         }},
        {"a page made in this sitting",
         [&] {
             test::WhenModalShows<TFCollega> blank([](TFCollega& d) {
                 d.PageControl1->setCurrentWidget(d.TSvuota);
                 QTest::mouseClick(d.BOk, Qt::LeftButton);
             });
             CommandAction(*form, "Nuovapagina1")->trigger();
             pump();
             ASSERT_TRUE(blank.came());
             ASSERT_EQ(form->Editor().MainPageNumber(), 3);
         }},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        boxes->clear();
        fs::copy_file(made, book, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(0);
        pump();
        start.make();
        const int edited = form->Editor().MainPageNumber();

        test::WhenModalShows<TFpropCorn> act([](TFpropCorn& d) {
            TXBKFrame* root = d.InsiemeCorniciFrame->RootFrame();
            ASSERT_TRUE(root);
            splitFromLeft(root, 90);
            ASSERT_EQ(root->Children().size(), 2u);
            pump();
            for (const int page : {1, 2}) {
                TXBKFrame* frame = root->Children()[std::size_t(page - 1)];
                clickFrame(frame);
                pump();
                ASSERT_EQ(d.SelectedFrame(), frame);
                d.RGnuova->SetItemIndex(TFpropCorn::kExistingPage);
                d.ApplyRGnuova();
                d.PagePanel->ShowPage(page);
                d.PageChosen(page);
                EXPECT_EQ(frame->Record().PageNumber(), page);
            }
            QTest::mouseClick(d.BOk, Qt::LeftButton);
        });
        CommandAction(*form, "Gestionecorniciavanzata1")->trigger();
        pump();
        ASSERT_TRUE(act.came());

        // On the screen: the page shows in its two frames.
        ASSERT_EQ(form->Editor().MainPageNumber(), edited);
        TXBKFrame* root = form->Editor().RootFrame();
        ASSERT_TRUE(root);
        ASSERT_EQ(root->Children().size(), 2u) << "the layout was dropped";
        EXPECT_EQ(root->Children()[0]->PageNumber(), 1);
        EXPECT_EQ(root->Children()[1]->PageNumber(), 2);

        // In the file: the page's map, and no map that no page uses.
        CommandAction(*form, "FileSaveItem")->trigger();
        pump();
        const test::XbkFileWalk walk = walkSaved();
        EXPECT_TRUE(walk.problems().empty()) << walk.problems().front();
        std::set<std::int32_t> used;
        for (std::int32_t i = 0; i < walk.count(test::XbkFileWalk::kPage); ++i)
            if (walk.live(test::XbkFileWalk::kPage, i))
                used.insert(walk.i32(walk.recordAt(test::XbkFileWalk::kPage, i) + 81));
        for (std::int32_t i = 0; i < walk.count(test::XbkFileWalk::kFrames); ++i)
            if (walk.live(test::XbkFileWalk::kFrames, i)) {
                EXPECT_TRUE(used.contains(i)) << "frame map " << i << " belongs to no page";
            }
        TXBKset reread;
        ASSERT_TRUE(reread.LoadFromFile(book));
        TXBKoggetto* page = reread.GetObject(testoHtml, edited);
        ASSERT_TRUE(page);
        TXBKoggetto* map = reread.GetObject(mappaFrame, std::as_const(*page).Record().Page().FrameLayout());
        ASSERT_TRUE(map) << "the page has no frame map";
        const FrameNode layout = ReadFrameLayoutRecords(map->ReadMainContent(), map->Record().FrameLayout().ReaderParam());
        ASSERT_EQ(layout.children.size(), 2u);
        EXPECT_EQ(layout.children[0].record.PageNumber(), 1);
        EXPECT_EQ(layout.children[1].record.PageNumber(), 2);
        EXPECT_TRUE(boxes->texts().empty()) << boxes->texts().front();
    }
}

} // namespace

// The page being edited offers the creation bars along its top and left
// edges, with the hint that says what they do: the top one dragged down
// splits the page, whose text stays in the rest frame and whose layout stays
// with it when it is left; without "Mostra cornici" the bars are gone.
TEST_F(FrameSplit, TheEditedPageOffersCreationBarsThatSplitIt)
{
    TXBKFrame* root = form->Editor().RootFrame();
    ASSERT_TRUE(root);
    for (QWidget* bar : {static_cast<QWidget*>(root->TopBar()), static_cast<QWidget*>(root->LeftBar())}) {
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->toolTip(), "Muovi per creare cornici");
    }
    ASSERT_TRUE(root->PageView());
    const QPoint pageAt = root->PageView()->mapTo(root, QPoint(0, 0));
    EXPECT_GE(pageAt.y(), root->BarWidth());
    EXPECT_GE(pageAt.x(), root->BarWidth());

    splitFromTop(root, 60);
    pump();
    ASSERT_EQ(root->Children().size(), 2u);
    TXBKFrame* top = root->Children()[0];
    TXBKFrame* rest = root->Children()[1];
    EXPECT_EQ(top->height(), 60);
    ASSERT_TRUE(rest->PageView() && rest->PageView()->ShownPage());
    EXPECT_EQ(rest->PageView()->ShownPage()->Index(), 0);
    EXPECT_TRUE(top->LeftBar()->isVisible());
    EXPECT_EQ(top->LeftBar()->toolTip(), "Muovi per creare cornici");

    // Leaving the page keeps its layout; back on it, the layout shows.
    form->Editor().SetMainPageNumber(1);
    pump();
    EXPECT_GE(std::as_const(*form->mainXBKset().GetObject(testoHtml, 0)).Record().Page().FrameLayout(), 0);
    form->Editor().SetMainPageNumber(0);
    pump();
    ASSERT_TRUE(form->Editor().RootFrame());
    EXPECT_EQ(form->Editor().RootFrame()->Children().size(), 2u);

    // "Mostra cornici" released: one frame, no bars.
    CommandAction(*form, "NestedButton")->trigger();
    pump();
    root = form->Editor().RootFrame();
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->HasChildren());
    EXPECT_FALSE(root->TopBar()->isVisible());
    EXPECT_FALSE(root->LeftBar()->isVisible());
}

// Page 0 laid out as a top frame showing page 1 over a rest frame showing
// page 2: the top frame's splitter dragged up until the frame is thinner
// than the bars deletes it, and the one frame left shows page 0 itself, the
// page the window edits, not page 2 under page 0's number.
TEST_F(FrameSplit, ALayoutBroughtBackToOneFrameShowsItsOwnPage)
{
    form->Editor().SetMainPageNumber(1);
    pump();
    layOutFramedPage(form->mainXBKset(), 0, kFrameLeft,
           {{kFrameTop, 1, kFrameSizePixels, 80}, {kFrameRestBelow, 2, kFrameSizeRest, 0}});
    form->Editor().SetMainPageNumber(0);
    pump();
    TXBKFrame* root = form->Editor().RootFrame();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->Children().size(), 2u);
    TXBKFrame* top = root->Children()[0];
    ASSERT_TRUE(top->Splitter());
    ASSERT_EQ(top->height(), 80);

    send(top->Splitter(), QEvent::MouseButtonPress, {0, 0});
    send(top->Splitter(), QEvent::MouseMove, {0, -75});
    send(top->Splitter(), QEvent::MouseButtonRelease, {0, -75});
    pump();

    root = form->Editor().RootFrame();
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->HasChildren());
    ASSERT_TRUE(root->PageView() && root->PageView()->ShownPage());
    EXPECT_EQ(root->PageView()->ShownPage()->Index(), 0);
    EXPECT_EQ(form->Editor().MainPageNumber(), 0);
}

// Page 0 laid out in three columns, itself in the middle one: with the caret
// in it, the splitter after the first column dragged 50 pixels right moves
// the middle column, and the ruler moves over its text with it.
TEST_F(FrameSplit, TheRulerFollowsTheEditedFrameWhenASplitterMovesIt)
{
    form->Editor().SetMainPageNumber(1);
    pump();
    layOutFramedPage(form->mainXBKset(), 0, kFrameTop,
           {{kFrameLeft, 1, kFrameSizePixels, 150}, {kFrameLeft, 0, kFrameSizePixels, 200},
            {kFrameRestRight, 2, kFrameSizeRest, 0}});
    form->Editor().SetMainPageNumber(0);
    pump();
    TXBKFrame* root = form->Editor().RootFrame();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->Children().size(), 3u);
    TXBKFrame* middle = root->Children()[1];
    ASSERT_TRUE(middle->PageView() && middle->PageView()->Box());
    TXBKbox* box = middle->PageView()->Box();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 5));
    pump();
    ASSERT_EQ(form->Editor().ActiveControl(), box);
    TOzRuler& ruler = *form->Ruler();
    auto boxOnRuler = [&] { return ruler.mapFrom(form.get(), box->mapTo(form.get(), QPoint(box->HorzScrollPos(), 0))).x(); };
    ASSERT_EQ(ruler.WindowStartOfs(), boxOnRuler());
    const int before = ruler.WindowStartOfs();
    const int width = middle->width();

    TXBKSplit* splitter = root->Children()[0]->Splitter();
    ASSERT_TRUE(splitter);
    send(splitter, QEvent::MouseButtonPress, {0, 0});
    send(splitter, QEvent::MouseMove, {50, 0});
    send(splitter, QEvent::MouseButtonRelease, {50, 0});
    pump();

    EXPECT_EQ(middle->width(), width);
    EXPECT_EQ(ruler.WindowStartOfs(), before + 50);
    EXPECT_EQ(ruler.WindowStartOfs(), boxOnRuler());
}

// The edited page's creation bars lie inside its frame, the top one across
// the whole width and the left one from under it to the bottom edge, and the
// page fills the rest; in the preview the bars go and the page fills the
// frame from its corner again.
TEST_F(FrameSplit, TheCreationBarsLieInsideTheFrameAndThePageBesideThem)
{
    form->resize(700, 500);
    pump();
    TXBKFrame* root = form->Editor().RootFrame();
    ASSERT_TRUE(root && root->PageView());
    const QRect frame = root->rect();
    const int bar = root->BarWidth();
    EXPECT_EQ(root->TopBar()->geometry(), QRect(0, 0, frame.width(), bar));
    EXPECT_EQ(root->LeftBar()->geometry(), QRect(0, bar, bar, frame.height() - bar));
    const QRect page(root->PageView()->mapTo(root, QPoint(0, 0)), root->PageView()->size());
    EXPECT_EQ(page, frame.adjusted(bar, bar, 0, 0));

    form->SetEditButtonDown(false);
    form->EditButtonClick();
    pump();
    root = form->Editor().RootFrame();
    ASSERT_TRUE(root && root->PageView());
    EXPECT_FALSE(root->TopBar()->isVisible());
    EXPECT_FALSE(root->LeftBar()->isVisible());
    EXPECT_EQ(QRect(root->PageView()->mapTo(root, QPoint(0, 0)), root->PageView()->size()), root->rect());
}
