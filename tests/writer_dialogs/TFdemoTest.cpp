// The examples and presentation viewer: the speed bar's slide unit, the
// player's pause and play, links naming the viewer, and Stop ending a
// modal presentation.
#include "model/ObjectStates.h"
#include "model/XBKheader.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/TFseparato.h"
#include "writer/dialogs/user/TFdemo.h"

#include <QAction>
#include <QElapsedTimer>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;
namespace fs = std::filesystem;

namespace {

// Five pages chained as a slide show, each shown delaySeconds; their indices.
std::vector<std::int32_t> writeSlideShow(const fs::path& file, int delaySeconds)
{
    // This document lives just long enough to be saved; the viewer later reads the file. The delay
    // is kept in one byte, so it must be between 0 and 255.
    TXBKset set;
    set.New();
    std::vector<std::int32_t> pages;
    for (int i = 0; i < 5; ++i)
        pages.push_back(addPage(set, pageMarkup("Diapositiva " + std::to_string(i)))->Index());
    // Page i leads to page i + 1, so the last page gets neither a next slide nor a delay and the
    // show ends there. Written as i + 1 < size, the test is also right for an empty list, where
    // size - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < pages.size(); ++i) {
        set.GetObject(testoHtml, pages[i])->Record().Page().SetNextSlide(MakeRef(testoHtml, pages[i + 1]));
        set.GetObject(testoHtml, pages[i])->Record().Page().SetSlideDelay(std::uint8_t(delaySeconds));
    }
    // The cover is page 0 of the chain, the page the Inizio button is expected to show.
    set.Header().setI32(XBKheader::CoverPageAt, pages[0]);
    EXPECT_TRUE(set.SaveToFile(file));
    return pages;
}

// A main window without an editor, for the secondary windows to work with. Followed links and
// program links are ignored, and message boxes are recorded so that tests can read them.
class TFdemoFakeHost final : public SecondaryWindowHost {
public:
    TFdemoFakeHost()
    {
        doc.New();
        // Shared between the document's services and this host, so what the document reports can
        // be read here.
        boxes = std::make_shared<MessageBoxRecorder>();
        test::changeServices(doc, [&](DocumentServices& s) {
            s.messages = boxes;
            InstallEditorPageViews(s);
        });
        main.resize(640, 480);
    }
    TXBKset& MainDocument() override { return doc; }
    QWidget* MainWindow() override { return &main; }
    TXBKCustomFrameSet* MainEditor() override { return nullptr; }
    void FollowLink(TXBKoggetto*, const LinkClick&) override {}
    void RunProgramLink(const std::string&, TXBKoggetto*) override {}
    Launcher& LinkLauncher() override { return launcher; }
    DialogServices& HostDialogs() override { return dialogs; }

    TXBKset doc;
    std::shared_ptr<MessageBoxRecorder> boxes;
    QWidget main;
    RecordingLauncher launcher;
    test::ScriptedDialogServices dialogs;
    // Declared last because it is given this host: the members before it are already built then,
    // and it is destroyed before them.
    SecondaryWindows windows{*this};
};

struct Demo : ::testing::Test {
    Demo()
    {
        show = config.folder() / "demo.xbk";
        pages = writeSlideShow(show, 1);
        viewer = std::make_unique<TFdemo>(host.windows, dialogs);
        viewer->OpenDocument(show);
    }
    ~Demo() override
    {
        // The pause is static, one switch for all frame sets, so a test ending while paused would
        // hold the slides of the next one.
        TXBKCustomFrameSet::SetSlidePause(false);
        // The viewer goes first, while the host it refers to still exists, and then the deletions
        // Qt has put off are carried out before the host is destroyed.
        viewer.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QAction* button(const char* name) { return viewer->findChild<QAction*>(QString::fromLatin1(name)); }
    int shownPage() { return viewer->Preview().MainPageNumber(); }

    test::TempConfig config;
    TFdemoFakeHost host;
    test::ScriptedDialogServices dialogs;
    fs::path show;
    std::vector<std::int32_t> pages;
    std::unique_ptr<TFdemo> viewer;
};

TEST_F(Demo, TheSpeedBarSetsMillisecondsPerSecondOfDelay)
{
    // Until the bar is moved the frame set's own second holds.
    viewer->Preview().SetMainPageNumber(pages[0]);
    // At 3000 the bar would stand for 1250 ms, but the interval is still 1000: its starting
    // position is not applied.
    EXPECT_EQ(viewer->TrackBar1()->value(), 3000);
    EXPECT_EQ(viewer->Preview().SlideInterval(), 1000);

    struct Case {
        int position;
        int unit;
    };
    // The unit is 4250 minus the position, so moving the bar up makes the show faster: 4000 gives
    // 250 ms and 250 gives 4000 ms. With the delay of 1 second in the file, the interval equals
    // the unit.
    for (const Case c : {Case{3000, 1250}, Case{4000, 250}, Case{250, 4000}, Case{1000, 3250}}) {
        SCOPED_TRACE(c.position);
        // Qt sends no valueChanged when a slider is set to the value it already has, so the bar is
        // first moved elsewhere. For position 1000 that other place is 1250.
        viewer->TrackBar1()->setValue(c.position == 1000 ? 1250 : 1000);
        viewer->TrackBar1()->setValue(c.position);
        EXPECT_EQ(viewer->Preview().SlideUnit(), c.unit);
        // The interval is worked out when a page is shown, so the page is left and another shown
        // to make the new unit count.
        viewer->Preview().SetMainPageNumber(-1);
        viewer->Preview().SetMainPageNumber(pages[1]);
        EXPECT_EQ(viewer->Preview().SlideInterval(), c.unit);
    }
    // Another frame set keeps its own unit.
    TXBKframeSet other;
    EXPECT_EQ(other.SlideUnit(), 1000);
}

TEST_F(Demo, ThePlayersButtonsCarryTheirNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Bplay", "Play"}, {"Bpause", "Pause"}, {"BStop", "Stop"}, {"Bback", "Indietro"}, {"Binizio", "Inizio"}};
    for (const auto& [name, text] : cases) {
        ASSERT_NE(button(name), nullptr) << name;
        EXPECT_EQ(button(name)->text(), QString::fromLatin1(text));
    }
}

TEST_F(Demo, PauseHoldsThePagePastItsDelayAndPlayResumes)
{
    viewer->show();
    viewer->TrackBar1()->setValue(4000); // 250 ms a slide
    viewer->Preview().SetMainPageNumber(pages[0]);
    button("Bpause")->trigger();
    EXPECT_TRUE(TXBKCustomFrameSet::SlidePaused());
    // More than twice the 250 ms delay, so without the pause the page would have changed.
    pump(700);
    EXPECT_EQ(shownPage(), pages[0]);

    button("Bplay")->trigger();
    EXPECT_FALSE(TXBKCustomFrameSet::SlidePaused());
    EXPECT_FALSE(button("Bpause")->isChecked());
    QElapsedTimer clock;
    clock.start();
    // Waits in short steps until the page changes, for 3 seconds at most, so a slow machine does
    // not fail the test.
    while (shownPage() == pages[0] && clock.elapsed() < 3000)
        pump(5);
    EXPECT_EQ(shownPage(), pages[1]);
    // Play starts a wait instead of turning the page at once. The bound is a little under 250 ms
    // to allow for timer tolerance.
    EXPECT_GE(clock.elapsed(), 200);

    // "Indietro" walks back the visited pages; "Inizio" shows the cover.
    button("Bback")->trigger();
    EXPECT_EQ(shownPage(), pages[0]);
    // Paused on a page far from the cover, so Inizio has to do two things: clear the pause and go
    // back to page 0 of the show.
    viewer->Preview().SetMainPageNumber(pages[3]);
    button("Bpause")->trigger();
    button("Binizio")->trigger();
    EXPECT_FALSE(TXBKCustomFrameSet::SlidePaused());
    EXPECT_EQ(shownPage(), pages[0]);
}

TEST_F(Demo, ClosingWhilePausedLeavesOtherSlideShowsRunning)
{
    // Closing has to undo the shared pause itself, or slide shows in other windows would stay
    // held. It also leaves no page shown and empties the document.
    viewer->show();
    button("Bpause")->trigger();
    viewer->close();
    EXPECT_FALSE(TXBKCustomFrameSet::SlidePaused());
    EXPECT_EQ(shownPage(), -1);
    EXPECT_TRUE(viewer->XBKset1().XBKFileName().empty());
}

TEST_F(Demo, ALinkNamingDemoWindowShowsInTheOpenViewer)
{
    for (int i = 0; i < 4; ++i)
        addPage(host.doc, pageMarkup("Pagina " + std::to_string(i)));
    const fs::path book = config.folder() / "libro.xbk";
    // The viewer opens the linked document from its file, so the document must be saved before a
    // link can lead into it.
    ASSERT_TRUE(host.doc.SaveToFile(book));
    viewer->show();
    viewer->Preview().SetMainPageNumber(pages[0]);

    EXPECT_EQ(viewer->FindTarget("DemoWindow"), &viewer->Preview());
    EXPECT_EQ(viewer->FindTarget("demowindow"), nullptr);

    // The open viewer answers to this name, so no window is added to the list. It drops the slide
    // show it was showing, loads the book and goes to page 2.
    host.windows.ShowInNamedWindow("DemoWindow", host.doc.GetObject(testoHtml, 2), -1, -1);
    EXPECT_TRUE(host.windows.Windows().empty());
    EXPECT_EQ(viewer->XBKset1().XBKFileName(), book);
    EXPECT_EQ(shownPage(), 2);
    EXPECT_TRUE(host.boxes->calls().empty());

    // The name is matched exactly: another case makes a window of its own.
    host.windows.ShowInNamedWindow("demowindow", host.doc.GetObject(testoHtml, 3), -1, -1);
    ASSERT_EQ(host.windows.Windows().size(), 1u);
    EXPECT_EQ(host.windows.Windows()[0]->Preview().MainPageNumber(), 3);
    EXPECT_EQ(shownPage(), 2);
}

TEST_F(Demo, APageOfAnUnsavedDocumentCannotBeShown)
{
    TXBKoggetto* page = addPage(host.doc, pageMarkup("Nuova"));
    viewer->Preview().SetMainPageNumber(pages[0]);
    // The result is true although nothing new is shown: the link counts as dealt with, the user
    // gets one message, and the page shown before stays.
    EXPECT_TRUE(viewer->ShowLinkTarget(nullptr, page, -1, -1));
    EXPECT_EQ(host.boxes->texts(), std::vector<std::string>{"u3demo"});
    EXPECT_EQ(shownPage(), pages[0]);
}

TEST_F(Demo, StopEndsAModalPresentationWithOne)
{
    viewer->Preview().GoCoverPage();
    bool wasShowing = false;
    // exec() does not return until the viewer closes, so this is set up beforehand and presses
    // Stop from inside the modal loop. The page is checked there too, because closing empties the
    // viewer.
    test::WhenModalShows<TFdemo> stop([&](TFdemo& w) {
        wasShowing = w.Preview().MainPageNumber() >= 0;
        w.findChild<QAction*>(QStringLiteral("BStop"))->trigger();
    });
    EXPECT_EQ(viewer->exec(), 1);
    // Makes sure that the callback really ran, so that the result 1 came from Stop.
    EXPECT_TRUE(stop.came());
    EXPECT_TRUE(wasShowing);
    // Closed: nothing shown, the document emptied.
    EXPECT_EQ(shownPage(), -1);
    EXPECT_TRUE(viewer->XBKset1().XBKFileName().empty());
    // Stop does nothing to a modeless viewer.
    viewer->show();
    button("BStop")->trigger();
    EXPECT_TRUE(viewer->isVisible());
}

} // namespace
