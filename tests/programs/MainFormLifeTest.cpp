// The writer's main window remembers what it should between runs, and
// applies the stored options to what it owns.
#include "components/qt/TPageSetupDialog.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "model/u3UtilsOptions.h"
#include "platform/Registry.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "writer/SilentAbort.h"
#include "writer/StartWriter.h"

#include <QElapsedTimer>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using kq::writer::StartWriter;
using kq::writer::TMainForm;

// A new fixture object serves each test, so options, data folder and message recorder do not carry
// over from one test to the next. Runs started inside one test do share them, which is how a
// second StartWriter sees what the first one stored.
class MainFormLife : public testing::Test {
protected:
    // The recorder replaces the messages member before the services go into env, since env is what
    // every StartWriter call here is given. The members below are already built when this body
    // runs, so boxes is not null.
    MainFormLife()
    {
        auto services = kq::MakeProgramServices(kq::writer::kProgramName);
        services->messages = boxes;
        env.services = services;
        env.launcher = std::make_shared<kq::RecordingLauncher>();
    }

    // Copies the example book into the test's own folder and returns the full path, so a test can
    // open or save it without touching the shared example. Asking twice for the same name puts a
    // fresh copy over the first.
    fs::path book(const std::string& name)
    {
        const fs::path file = config.folder() / name;
        fs::copy_file(kq::test::exampleBook(), file, fs::copy_options::overwrite_existing);
        return file;
    }

    // Starts, lets the test act on the window, closes it and ends the run.
    template <typename Act>
    void runAndClose(std::vector<std::string> args, Act act)
    {
        auto run = StartWriter(args, env);
        // A failed ASSERT here leaves this helper alone; the calling test goes on with its own
        // checks. The same holds for an ASSERT inside act, which ends just that lambda.
        ASSERT_NE(run->mainForm(), nullptr);
        // Part of the start-up work waits for the first paint, so act gets a window that has been
        // exposed. Tests about the time before that call StartWriter themselves.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(run->mainForm()));
        act(*run->mainForm());
        EXPECT_TRUE(run->mainForm()->close());
        // Finish comes after the close and before the caller reads the stored options, so the
        // checks that follow see what a complete run leaves behind.
        run->Finish();
    }

    // Declared first because data below is initialised from config.folder(); members are built in
    // the order of declaration and destroyed in reverse.
    kq::test::TempConfig config;
    kq::test::StoredUserName userName;
    kq::test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    std::shared_ptr<kq::MessageBoxRecorder> boxes = std::make_shared<kq::MessageBoxRecorder>();
    kq::writer::WriterEnvironment env;
};

// The stored slots 0 and 4 load as a list without the gap, and the newest document stands last.
// With b opened the list is a, y, b; opening a again moves it to the end without a duplicate,
// which gives y, b, a.
TEST_F(MainFormLife, LastFileAndRecentListSurviveTheRun)
{
    const fs::path a = book("a.xbk");
    const fs::path b = book("b.xbk");
    kq::WriteSubOption("RecentFile", "0", a.string());
    // The slot number leaves a gap after 0 and the path names no real file; the entry is expected
    // to stay in the list all the same.
    kq::WriteSubOption("RecentFile", "4", "/gone/y.xbk");
    runAndClose({b.string()}, [&](TMainForm& form) {
        EXPECT_EQ(form.recentFiles().files(), (std::vector<std::string>{a.string(), "/gone/y.xbk", b.string()}));
        ASSERT_TRUE(form.OpenFile(a));
    });
    EXPECT_EQ(kq::ReadOption("LastFile"), a.string());
    EXPECT_EQ(kq::ReadSubOption("RecentFile", "0"), "/gone/y.xbk");
    EXPECT_EQ(kq::ReadSubOption("RecentFile", "1"), b.string());
    EXPECT_EQ(kq::ReadSubOption("RecentFile", "2"), a.string());
    // The values are counted as well as read, since reading slots 0 to 2 would not show that the
    // old slot 4 is still there.
    auto key = kq::RegKey::open(kq::RegRoot::CurrentUser, kq::OptionsProgramKey() + "RecentFile");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->valueNames().size(), 3u) << "entries past the list do not come back";

    // Without a document named, the last one opens again.
    auto run = StartWriter({}, env);
    EXPECT_EQ(run->mainForm()->currentFile(), a);
}

// The document is named relative to the working folder, yet both stored entries must hold the full
// path, or a later run started from another folder could not find it.
TEST_F(MainFormLife, LastFileIsKeptWhole)
{
    book("a.xbk");
    const fs::path previous = fs::current_path();
    // The working folder belongs to the whole process, so it is put back right after the run,
    // before the checks and the tests that follow.
    fs::current_path(config.folder());
    runAndClose({"a.xbk"}, [](TMainForm&) {});
    fs::current_path(previous);
    EXPECT_EQ(kq::ReadOption("LastFile"), (config.folder() / "a.xbk").string());
    EXPECT_EQ(kq::ReadSubOption("RecentFile", "0"), (config.folder() / "a.xbk").string());
}

// Two cases keep the list as it was: a viewer run, whose own list stays empty, and an ordinary run
// that opens the example from its original place. A copy made by book() would not do here, because
// copies are listed like other documents.
TEST_F(MainFormLife, ExamplesAndViewerRunsLeaveTheListAlone)
{
    const fs::path a = book("a.xbk");
    kq::WriteSubOption("RecentFile", "0", a.string());
    runAndClose({"/HELP", kq::test::exampleBook().string()}, [](TMainForm& form) {
        EXPECT_TRUE(form.recentFiles().files().empty());
    });
    EXPECT_EQ(kq::ReadSubOption("RecentFile", "0"), a.string());
    runAndClose({kq::test::exampleBook().string()}, [&](TMainForm& form) {
        EXPECT_EQ(form.recentFiles().files(), std::vector<std::string>{a.string()});
    });
}

TEST_F(MainFormLife, GeometryAndToolbarLayoutReturn)
{
    // With this option at 0 the toolbar layout comes back in the next run.
    // LayoutIsLoadedOnlyWhenAsked leaves it unset and finds the toolbar where it was created.
    kq::WriteOption("NotSaveTool", "0");
    runAndClose({}, [](TMainForm& form) {
        form.resize(640, 420);
        form.addToolBar(Qt::LeftToolBarArea, form.toolbar("ToolbarTable"));
    });
    EXPECT_FALSE(kq::ReadSubOption("forms", "TMainForm").empty());
    EXPECT_FALSE(kq::ReadSubOption("toolbar", "TMainForm").empty());
    auto run = StartWriter({}, env);
    TMainForm& form = *run->mainForm();
    EXPECT_EQ(form.size(), QSize(640, 420));
    EXPECT_EQ(form.toolBarArea(form.toolbar("ToolbarTable")), Qt::LeftToolBarArea);
    EXPECT_FALSE(form.toolbar("ToolbarTable")->isVisible()) << "object toolbars wait for a selection";
}

TEST_F(MainFormLife, AViewerRunLeavesTheWritersPlaceAndToolbarsAsTheyWere)
{
    kq::WriteOption("NotSaveTool", "0");
    QRect placed;
    runAndClose({}, [&](TMainForm& form) {
        // The geometry is read back into placed after it is set, so later runs are compared with
        // what the window really took. For a corner at 60,50 the viewer is expected at 80,70, and
        // the third run at 60,50 again.
        form.setGeometry(QRect(QPoint(60, 50), QSize(640, 420)));
        EXPECT_TRUE(form.toolbar("ToolbarHistory")->isVisible());
        placed = form.geometry();
    });
    // The viewer hides the history and moves itself aside; neither is the user's choice.
    runAndClose({"/HELP", book("a.xbk").string()}, [&](TMainForm& form) {
        QCoreApplication::processEvents();
        EXPECT_EQ(form.geometry().topLeft(), placed.topLeft() + QPoint(20, 20));
        EXPECT_FALSE(form.toolbar("ToolbarHistory")->isVisible());
    });
    auto run = StartWriter({}, env);
    TMainForm& form = *run->mainForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.geometry(), placed);
    EXPECT_TRUE(form.toolbar("ToolbarHistory")->isVisible());
}

TEST_F(MainFormLife, LayoutIsLoadedOnlyWhenAsked)
{
    runAndClose({}, [](TMainForm& form) { form.addToolBar(Qt::LeftToolBarArea, form.toolbar("ToolbarTable")); });
    auto run = StartWriter({}, env);
    TMainForm& form = *run->mainForm();
    EXPECT_EQ(form.toolBarArea(form.toolbar("ToolbarTable")), Qt::BottomToolBarArea) << "where it docks at creation";
}

TEST_F(MainFormLife, ComponentLibraryAndFrameLayoutsLiveWithTheUser)
{
    runAndClose({}, [](TMainForm&) {});
    const fs::path user = config.folder() / "data" / "KQ" / "quorin";
    EXPECT_TRUE(fs::is_regular_file(user / "Custom" / "default.cus"));
    EXPECT_TRUE(fs::is_directory(user / "ModelliCornici"));
}

TEST_F(MainFormLife, AComponentLibraryThatDoesNotLoadIsNotWrittenOver)
{
    const fs::path library = config.folder() / "data" / "KQ" / "quorin" / "Custom" / "default.cus";
    fs::create_directories(library.parent_path());
    const std::string damaged = "not a library, but the only copy of it";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the run starts.
    std::ofstream(library, std::ios::binary) << damaged;
    runAndClose({}, [](TMainForm&) {});
    std::ifstream in(library, std::ios::binary);
    const std::string kept(std::istreambuf_iterator<char>(in), {});
    // Compared with == inside EXPECT_TRUE so that a failure prints the size and not the whole
    // binary content.
    EXPECT_TRUE(kept == damaged) << "the library holds " << kept.size() << " bytes now";
    EXPECT_FALSE(boxes->texts().empty()) << "the user is told it did not load";
}

TEST_F(MainFormLife, PageIsPaintedBeforeTheLibraryAndThePrinterAreMade)
{
    const fs::path library = config.folder() / "data" / "KQ" / "quorin" / "Custom" / "default.cus";
    auto run = StartWriter({book("a.xbk").string()}, env);
    TMainForm& form = *run->mainForm();
    // This has to be checked before events are processed; the wait for exposure further down lets
    // the deferred work begin.
    EXPECT_FALSE(fs::exists(library)) << "made after the first paint";
    EXPECT_NE(form.Editor().MainPageView(), nullptr) << "the cover page is shown at once";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QElapsedTimer waited;
    waited.start();
    // Polls for up to five seconds. QTest::qWait runs the event loop, without which the deferred
    // work could not happen while the test waits.
    while (!fs::is_regular_file(library) && waited.elapsed() < 5000)
        QTest::qWait(10);
    EXPECT_TRUE(fs::is_regular_file(library));
}

TEST_F(MainFormLife, PageSetupAskedBeforeTheFirstPaintIsMadeThen)
{
    auto run = StartWriter({}, env);
    TMainForm& form = *run->mainForm();
    // Asking for the dialog early forces it to be made ahead of the deferred step. The address is
    // compared after that step has had time to run, so a second dialog made there would show.
    kq::TPageSetupDialog& setup = form.PageSetupDialog1();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(50);
    EXPECT_EQ(&form.PageSetupDialog1(), &setup) << "made once";
}

TEST_F(MainFormLife, StoredOptionsAreApplied)
{
    kq::WriteOption("PromemSave", "1");
    kq::WriteOption("Bak", "0");
    kq::WriteOption("BordoSx", "1");
    kq::WriteOption("FormLim", "2");
    auto run = StartWriter({}, env);
    TMainForm& form = *run->mainForm();
    EXPECT_TRUE(form.deferred().saveTimer().isActive());
    // No TimeSave is stored yet, so this is the default interval: 300000 ms, or five minutes.
    // Storing 0 later stops the timer although PromemSave is still 1.
    EXPECT_EQ(form.deferred().saveTimer().interval(), 300000);
    EXPECT_FALSE(form.mainXBKset().KeepBackup());
    EXPECT_TRUE(form.findChild<QWidget*>("PanelBordo")->isVisible());
    // The stored number and the one in use differ by one: 2 in the options gives 3 here.
    EXPECT_EQ(form.formLim(), 3);

    kq::WriteOption("TimeSave", "0");
    form.LoadOptions();
    EXPECT_FALSE(form.deferred().saveTimer().isActive());
}

TEST_F(MainFormLife, CancelInTheSaveQuestionKeepsTheWindowOpen)
{
    int asked = 0;
    // Throwing SilentAbort stands for Cancel. It must stop the close, leave the window idle and
    // put up no message, and the question must be asked just once.
    env.hooks.askSaveChanges = [&](TMainForm&) -> bool {
        ++asked;
        throw kq::writer::SilentAbort();
    };
    auto run = StartWriter({}, env);
    TMainForm& form = *run->mainForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(form.idle());
    EXPECT_TRUE(boxes->calls().empty());
    // The hook refers to the local counter, while env belongs to the fixture and outlives this
    // body, so the hook is dropped here.
    env.hooks.askSaveChanges = nullptr;
}

TEST_F(MainFormLife, PrintSwitchRunsThePrintActionAfterShow)
{
    std::vector<std::string> ran;
    env.hooks.actions.detectWord = [&] { ran.push_back("word"); };
    env.hooks.actions.print = [&] { ran.push_back("print"); };
    auto run = StartWriter({"/print", book("a.xbk").string()}, env);
    TMainForm& form = *run->mainForm();
    // The action is only scheduled when StartWriter returns; the loop below runs events for up to
    // three seconds until the state is Idle again.
    EXPECT_EQ(form.deferred().nextAction(), kq::writer::NextAction::Print);
    EXPECT_TRUE(form.deferred().nextActionTimer().isActive());
    QElapsedTimer clock;
    clock.start();
    while (form.deferred().nextAction() != kq::writer::NextAction::Idle && clock.elapsed() < 3000)
        QTest::qWait(20);
    EXPECT_EQ(form.deferred().nextAction(), kq::writer::NextAction::Idle);
    EXPECT_EQ(ran, std::vector<std::string>{"print"});
    EXPECT_TRUE(form.idle());
}

TEST_F(MainFormLife, HintsAreStatusTipsOutsideViewerMode)
{
    auto run = StartWriter({}, env);
    TMainForm& form = *run->mainForm();
    QStatusTipEvent tip(QStringLiteral("Apri un ebook"));
    QCoreApplication::sendEvent(&form, &tip);
    EXPECT_EQ(form.statusBar()->currentMessage(), "Apri un ebook");

    auto viewer = StartWriter({"/HELP", book("a.xbk").string()}, env);
    // sendEvent delivers at once and does not take ownership, so the same event on the stack can
    // serve both windows.
    QCoreApplication::sendEvent(viewer->mainForm(), &tip);
    EXPECT_TRUE(viewer->mainForm()->statusBar()->currentMessage().isEmpty());
}

} // namespace

// The desktop's recent list is written after the first paint; a window
// closed before it still tells the list about the document it opened.
TEST_F(MainFormLife, DocumentOpenedAndClosedBeforeTheFirstPaintReachesTheDesktopsRecentList)
{
    const fs::path b = book("b.xbk");
    auto run = StartWriter({b.string()}, env);
    ASSERT_NE(run->mainForm(), nullptr);
    // There is no wait for exposure before this close, which keeps the run short of its first
    // paint. Adding one would test the ordinary path instead.
    EXPECT_TRUE(run->mainForm()->close());
    run->Finish();
    std::ifstream in(config.folder() / "data" / "recently-used.xbel");
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(list.find("b.xbk"), std::string::npos) << list;
}
