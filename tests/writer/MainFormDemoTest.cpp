// The guided presentation from the main window: shown modally from the Help
// menu and at the first start, freed afterwards, counted as shown even when
// its document is missing.
#include "components/qt/TOzToolBar97.h"
#include "editor/qt/TInsiemeCornici.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "model/u3UtilsOptions.h"
#include "model/qt/ProgramServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"
#include "writer/dialogs/user/TFdemo.h"

#include <QAction>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace kq;
namespace fs = std::filesystem;

namespace {

// The tests share one examples folder, one message recorder and one window. The order of calls
// matters: a test that needs the slide show writes it before the window is shown, and one that
// simulates a first start sets demoShown to "0" before show(), because showing the window is what
// plays the presentation.
struct Presentation : ::testing::Test {
    Presentation()
    {
        examples = config.folder() / "es_xbk";
        fs::create_directories(examples);
    }
    // The window goes first, while the temporary configuration still exists. The explicit
    // DeferredDelete pass then destroys what was queued with deleteLater, as no event loop runs
    // here to do it.
    ~Presentation() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void makeForm()
    {
        auto services = MakeProgramServices(writer::kProgramName);
        services->messages = boxes;
        writer::MainFormHooks hooks;
        hooks.examplesFolders = {examples};
        form = std::make_unique<writer::TMainForm>(services, writer::StartSwitches{}, std::move(hooks));
        form->resize(800, 600);
    }
    // Five pages chained as a slide show, the first the cover.
    void writePresentation()
    {
        TXBKset set;
        set.New();
        std::vector<std::int32_t> pages;
        for (int i = 0; i < 5; ++i)
            pages.push_back(views::addPage(set, views::pageMarkup("Diapositiva " + std::to_string(i)))->Index());
        // Stopping at i + 1 < size links 0 to 1 up to 3 to 4: five pages give four links, and the
        // last page gets neither a next slide nor a delay.
        for (std::size_t i = 0; i + 1 < pages.size(); ++i) {
            set.GetObject(testoHtml, pages[i])->Record().Page().SetNextSlide(MakeRef(testoHtml, pages[i + 1]));
            set.GetObject(testoHtml, pages[i])->Record().Page().SetSlideDelay(1);
        }
        set.Header().setI32(XBKheader::CoverPageAt, pages[0]);
        cover = pages[0];
        ASSERT_TRUE(set.SaveToFile(examples / "demoQRN.xbk"));
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    fs::path examples;
    std::int32_t cover = -1;
};

TEST_F(Presentation, TheMenuItemPlaysItModallyAndFreesTheViewerAfterwards)
{
    writePresentation();
    makeForm();
    form->show();
    ASSERT_EQ(ReadOption("demoShown"), "1");
    // Back to "0", so that the "1" read at the end can only come from the menu item.
    WriteOption("demoShown", "0");

    QAction* item = form->action("Mostrademo1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text(), QStringLiteral("Mostra &presentazione veloce..."));
    // -2 differs from the initial cover of -1, so a callback that never ran cannot pass for a
    // match.
    std::int32_t shown = -2;
    bool toolbar = false;
    QString caption;
    // Set up before the trigger, which returns only once the viewer has closed. The values are
    // copied out here because the viewer no longer exists afterwards.
    test::WhenModalShows<TFdemo> watch([&](TFdemo& viewer) {
        shown = viewer.Preview().MainPageNumber();
        toolbar = viewer.ToolbarFile()->isVisible();
        caption = viewer.windowTitle();
        viewer.findChild<QAction*>(QStringLiteral("BStop"))->trigger();
    });
    item->trigger();
    EXPECT_TRUE(watch.came());
    EXPECT_EQ(shown, cover);
    EXPECT_TRUE(toolbar);
    EXPECT_EQ(caption, QStringLiteral("Demo"));
    EXPECT_EQ(form->demo(), nullptr);
    EXPECT_EQ(ReadOption("demoShown"), "1");
    EXPECT_TRUE(boxes->calls().empty());
    EXPECT_TRUE(form->idle());
}

TEST_F(Presentation, TheExamplesViewerIsReusedModallyAndKept)
{
    writePresentation();
    makeForm();
    form->show();
    // The viewer exists and is open without being modal before the presentation is asked for, so
    // the same object must turn modal and survive being stopped.
    TFdemo& kept = form->demoViewer();
    kept.show();
    test::WhenModalShows<TFdemo> watch([&](TFdemo& viewer) {
        EXPECT_EQ(&viewer, &kept);
        viewer.findChild<QAction*>(QStringLiteral("BStop"))->trigger();
    });
    form->ShowPresentation();
    EXPECT_TRUE(watch.came());
    EXPECT_EQ(form->demo(), &kept);
    EXPECT_FALSE(kept.isVisible());
}

TEST_F(Presentation, TheFirstStartShowsItOnce)
{
    writePresentation();
    WriteOption("demoShown", "0");
    makeForm();
    // The watcher must be in place before show(), which itself opens the modal viewer.
    test::WhenModalShows<TFdemo> watch([&](TFdemo& viewer) { viewer.reject(); });
    form->show();
    EXPECT_TRUE(watch.came());
    EXPECT_EQ(ReadOption("demoShown"), "1");
}

TEST_F(Presentation, AMissingPresentationWarnsAndCountsAsShown)
{
    WriteOption("demoShown", "0");
    makeForm();
    form->show();
    // writePresentation was not called, so the folder exists but the document does not.
    const std::string path = (examples / "demoQRN.xbk").string();
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{"File non trovato: " + path});
    EXPECT_EQ(ReadOption("demoShown"), "1");
    EXPECT_EQ(form->demo(), nullptr);

    // The next start says nothing.
    boxes->clear();
    // Freed first, since makeForm builds the new window before its assignment would release the
    // old one. The recorder outlives both windows, hence the clearing above.
    form.reset();
    makeForm();
    form->show();
    EXPECT_TRUE(boxes->calls().empty());
}

} // namespace
