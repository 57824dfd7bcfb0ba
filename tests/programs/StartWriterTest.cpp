// The writer's start-up over its command line, through the entry main uses.
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"
#include "model/qt/ProgramServices.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "tests/support/RequirePrograms.h"
#include "writer/StartWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kq::writer::StartWriter;
using kq::writer::WriterEnvironment;

// These tests call StartWriter inside the test process with the arguments a user would type, then
// inspect the run it returns: its main form, splash, tips window and the status from Finish. The
// fixture fills a WriterEnvironment with a message box recorder and a recording launcher, and a
// test sets options and hooks before the call, because the start reads them on its way. Visible
// windows are looked for among all top-level widgets, so one that the run does not report is
// noticed too. The last test runs the real program on a virtual screen and judges it by exit code.
bool anyWindowVisible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

// Base for the tests that start the writer in this process. A test changes env first and calls
// StartWriter after.
class StartWriterTest : public testing::Test {
protected:
    StartWriterTest()
    {
        // The lambda is called on the spot, so env.services receives finished services in which
        // just the message boxes are replaced. The fixture keeps its own share of boxes and can
        // read the calls afterwards.
        env.services = [this] {
            auto services = kq::MakeProgramServices(kq::writer::kProgramName);
            services->messages = boxes;
            return services;
        }();
        env.launcher = launcher;
    }

    // A copy of the example e-book under a name with a blank, outside the examples.
    fs::path bookWithBlank()
    {
        // The blank is the point: unquoted on a command line this name arrives as two arguments,
        // "a" and "b.xbk".
        const fs::path file = config.folder() / "a b.xbk";
        fs::copy_file(kq::test::exampleBook(), file, fs::copy_options::overwrite_existing);
        return file;
    }

    // The order of these members matters: the settings folder has to exist before the user name is
    // stored and before the data path is built from it. Destruction runs the other way, so the
    // folder goes after everything that uses it.
    kq::test::TempConfig config;
    kq::test::StoredUserName userName;
    kq::test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    std::shared_ptr<kq::MessageBoxRecorder> boxes = std::make_shared<kq::MessageBoxRecorder>();
    std::shared_ptr<kq::RecordingLauncher> launcher = std::make_shared<kq::RecordingLauncher>();
    WriterEnvironment env;
};

TEST_F(StartWriterTest, UninstallEndsWithoutWindowAndRunsTheLeftProgram)
{
    bool initRan = false;
    // The assignment yields true, so the one expression both marks the call and reports success.
    env.doInit = [&] { return initRan = true; };
    // Uninstalling hands back a command instead of running it. The launcher must hold exactly this
    // program and argument once Finish has returned.
    env.doDeinst = [] { return kq::writer::DeferredCommand{"vostrun", {"/tmp/quorin"}}; };
    auto run = StartWriter({"/deinst"}, env);
    EXPECT_EQ(run->mainForm(), nullptr);
    EXPECT_EQ(run->splash(), nullptr);
    EXPECT_FALSE(anyWindowVisible());
    EXPECT_TRUE(initRan);
    EXPECT_EQ(run->Finish(), 0);
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(launcher->started[0].program, "vostrun");
    EXPECT_EQ(launcher->started[0].args, QStringList{"/tmp/quorin"});
    // Destroying the run must not start the command a second time; the launcher outlives the run,
    // so it can still be counted.
    run.reset();
    EXPECT_EQ(launcher->started.size(), 1u) << "the program left to run starts once";
}

// Three starts share one settings folder: the first closes at a known place, the second shows
// where a plain start then puts the window, and the third compares the help window with that.
TEST_F(StartWriterTest, HelpShowsTheDocumentReadOnlyAndMovedAside)
{
    const fs::path file = bookWithBlank();
    {
        // A stored place, so both runs start from the same one.
        auto placed = StartWriter({file.string()}, env);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(placed->mainForm()));
        placed->mainForm()->setGeometry(100, 100, 640, 420);
        // Gives the event loop time to deliver the move and resize before the window closes.
        QTest::qWait(20);
        ASSERT_TRUE(placed->mainForm()->close());
    }
    // Measured instead of assumed, since the platform may shift a window from where it was asked
    // to be. If the plain start opens at (100, 100), the help window is expected at (120, 120).
    QPoint normalPos;
    {
        auto normal = StartWriter({file.string()}, env);
        ASSERT_NE(normal->mainForm(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(normal->mainForm()));
        QTest::qWait(20);
        normalPos = normal->mainForm()->geometry().topLeft();
        EXPECT_FALSE(normal->mainForm()->viewerMode());
    }
    const fs::path firstPart = config.folder() / "a";
    // The name comes in two pieces after the switch, so this also covers joining them when the
    // first argument is not part of the name.
    auto run = StartWriter({"/HELP", firstPart.string(), "b.xbk"}, env);
    kq::writer::TMainForm* form = run->mainForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->viewerMode());
    EXPECT_TRUE(form->Editor().ReadOnly());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QTest::qWait(20);
    EXPECT_EQ(form->geometry().topLeft(), normalPos + QPoint(20, 20));
    EXPECT_EQ(form->currentFile(), file);
    EXPECT_EQ(run->splash(), nullptr);
}

TEST_F(StartWriterTest, SplitNameIsJoinedWithBlanks)
{
    // Only "a b.xbk" exists in the folder; there is no file "a", so the first argument alone names
    // nothing that could be opened.
    const fs::path file = bookWithBlank();
    auto run = StartWriter({(config.folder() / "a").string(), "b.xbk"}, env);
    ASSERT_NE(run->mainForm(), nullptr);
    EXPECT_EQ(run->mainForm()->currentFile(), file);
    EXPECT_EQ(run->mainForm()->windowTitle(), "a b.xbk - Quorin FREE!");
    EXPECT_FALSE(run->mainForm()->viewerMode());
    EXPECT_EQ(run->splash(), nullptr) << "no splash with parameters";
}

TEST_F(StartWriterTest, ATextFileOnTheCommandLineOpensAsANewDocument)
{
    const fs::path file = config.folder() / "versi.txt";
    std::ofstream(file) << "Nel mezzo del cammin\n";
    auto run = StartWriter({file.string()}, env);
    ASSERT_NE(run->mainForm(), nullptr);
    EXPECT_TRUE(boxes->calls().empty()) << "read as text, not as a native file";
    const kq::TXBKoggetto* page = run->mainForm()->mainXBKset().GetObject(kq::testoHtml, 0);
    ASSERT_NE(page, nullptr);
    // The page's content may hold markup around the line, so the test searches for the text
    // instead of comparing the whole.
    const std::vector<std::uint8_t> text = page->ReadMainContent();
    EXPECT_NE(std::string(text.begin(), text.end()).find("Nel mezzo del cammin"), std::string::npos);
}

TEST_F(StartWriterTest, WithoutParametersTheSplashShowsForAMoment)
{
    auto run = StartWriter({}, env);
    ASSERT_NE(run->mainForm(), nullptr);
    EXPECT_EQ(run->mainForm()->windowTitle(), "Senza titolo - Quorin FREE!");
    ASSERT_NE(run->splash(), nullptr);
    EXPECT_TRUE(run->splash()->isVisible());
    EXPECT_EQ(run->mainForm()->deferred().splashTimer().interval(), 1500);
    EXPECT_TRUE(run->mainForm()->deferred().splashTimer().isActive());
    // The clock starts after StartWriter has returned, when the splash timer is already running.
    QElapsedTimer clock;
    clock.start();
    // QTest::qWait runs the event loop, without which the timer could not fire. The 5 s limit ends
    // the loop if the splash stays.
    while (run->splash() && clock.elapsed() < 5000)
        QTest::qWait(50);
    EXPECT_EQ(run->splash(), nullptr);
    // Lower than the 1500 ms interval because part of it is gone before the clock starts: 200 ms
    // spent earlier would leave about 1300 to measure.
    EXPECT_GE(clock.elapsed(), 1000);
}

TEST_F(StartWriterTest, TipOfTheDayLoadsInTheTipsWindowAndKeepsIt)
{
    kq::WriteOption("tipOfTheDay", "1");
    QString whileLoading;
    // This hook runs in the middle of the start, the one moment the test can see the loading
    // title. If it is not called, or the tips window is not visible yet, whileLoading stays empty
    // and the comparison below fails.
    env.hooks.setupMenus = [&](kq::writer::TMainForm&) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("TipForm"))
                whileLoading = w->windowTitle();
    };
    auto run = StartWriter({}, env);
    ASSERT_NE(run->mainForm(), nullptr);
    EXPECT_EQ(run->splash(), nullptr) << "the tips window takes the about box's place";
    EXPECT_EQ(whileLoading, QStringLiteral("Caricamento in corso"));
    ASSERT_NE(run->tipWindow(), nullptr);
    EXPECT_EQ(run->tipWindow()->windowTitle(), QStringLiteral("Suggerimenti"));
    EXPECT_TRUE(run->tipWindow()->isVisible());
}

TEST_F(StartWriterTest, AutoHideTipFreesTheTipsWindowOnceOpen)
{
    kq::WriteOption("tipOfTheDay", "1");
    // The test above finds the window with tipOfTheDay alone, so its absence here comes from this
    // second option.
    kq::WriteOption("autoHideTip", "1");
    auto run = StartWriter({}, env);
    ASSERT_NE(run->mainForm(), nullptr);
    EXPECT_EQ(run->tipWindow(), nullptr);
}

// A number stored where the program reads a text (a hand edit, an older
// version) is read by its meaning; the program starts.
TEST_F(StartWriterTest, SettingsStoredAsNumbersStillLetItStart)
{
    struct Stored {
        const char* section;
        const char* name;
        int value;
    };
    // Each row stores a number in a different section and goes through a complete start of its
    // own.
    for (const auto& [section, name, value] :
         {Stored{"options", "demoShown", 1}, Stored{"forms", "TMainForm", 12}, Stored{"reg", "nome", 7}}) {
        SCOPED_TRACE(name);
        kq::RegKey::create(kq::RegRoot::CurrentUser, kq::OptionsProgramKey() + section).writeInteger(name, value);
        int asked = 0;
        // The hook refers to this round's counter, so it is assigned anew in each round.
        env.askUserData = [&] { ++asked; };
        auto run = StartWriter({}, env);
        ASSERT_NE(run->mainForm(), nullptr);
        EXPECT_TRUE(run->mainForm()->isVisible());
        // The number reads back as its decimal text, 12 as "12", and the start has not replaced
        // it.
        EXPECT_EQ(kq::ReadSubOption(section, name), std::to_string(value));
        EXPECT_EQ(asked, 0) << "a name is stored";
        // The run ends before its settings are deleted, so the next round starts without this
        // row's value or a window left over.
        run.reset();
        kq::DeleteOptionKey(section + std::string("\\"));
        // Deleting the "reg" section takes the user name with it. It is stored again so that a
        // later start finds one and does not ask.
        kq::test::StoreUserName();
    }
    EXPECT_TRUE(boxes->calls().empty());
}

struct LowResourceCase {
    std::vector<std::string> args;
    std::string message;
};

// StartWriterTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LowResources : public StartWriterTest, public testing::WithParamInterface<LowResourceCase> {};

TEST_P(LowResources, EndBeforeAnythingIsInstalled)
{
    kq::SystemInfo info;
    info.majorVersion = 4;
    info.freeResourcesPercent = 10;
    // Has to be in place before StartWriter is called, and stays in force for the rest of the
    // test.
    kq::SystemInfoOverride system(info);
    bool initRan = false;
    env.doInit = [&] { return initRan = true; };
    auto run = StartWriter(GetParam().args, env);
    EXPECT_EQ(run->mainForm(), nullptr);
    // The check on resources comes before the doInit step, even when the argument asks for an
    // installation.
    EXPECT_FALSE(initRan);
    ASSERT_EQ(boxes->calls().size(), 1u);
    EXPECT_EQ(boxes->calls()[0].text, GetParam().message);
    // Refusing to start still counts as an orderly end with status 0.
    EXPECT_EQ(run->Finish(), 0);
}

// The message depends on the arguments: with /INIT it adds that a reinstallation is needed. The
// last lambda names the cases, and googletest wants unique names, so another case with arguments
// needs a change there, or it too would be called "Install".
INSTANTIATE_TEST_SUITE_P(
    StartWriter, LowResources,
    testing::Values(LowResourceCase{{"/INIT"},
                                    "Poche risorse di sistema disponibili. Chiudere qualche applicazione. Occorre "
                                    "reinstallare."},
                    LowResourceCase{{}, "Poche risorse di sistema disponibili. Chiudere qualche applicazione."}),
    [](const testing::TestParamInfo<LowResourceCase>& info) { return info.param.args.empty() ? "Plain" : "Install"; });

TEST(StartWriterProcess, UninstallExitsAtOnce)
{
    // The question comes first: answered No (Escape) on a virtual screen, the
    // program ends at once without a window, in a home of its own.
    ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool"}));
    kq::test::TempFolder home;
    // The script exits with 3 when no window shows within 20 s and with 4 when the program still
    // runs 5 s after Escape; otherwise the final wait passes on the program's own status. `tail
    // --pid` supplies the time limit, which the shell's wait lacks.
    const std::string script = "export HOME='" + home.path().string() + "' XDG_DATA_HOME='" + home.path().string()
                               + "/data' XDG_CONFIG_HOME='" + home.path().string() + "/config' KQ_CONFIG_ROOT='"
                               + home.path().string() + "/config/KQ'; unset QT_QPA_PLATFORM\n"
                               "\"$1\" /DEINST & pid=$!\n"
                               "w=$(timeout 20 xdotool search --sync --onlyvisible --pid $pid | head -n 1)\n"
                               "[ -n \"$w\" ] || { kill $pid; exit 3; }\n"
                               "sleep 0.5; xdotool windowfocus --sync $w; xdotool key Escape\n"
                               "timeout 5 tail --pid=$pid -f /dev/null || { kill $pid; exit 4; }\n"
                               "wait $pid\n";
    std::ofstream(home.path() / "run.sh") << script;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("bash"), QString::fromStdString((home.path() / "run.sh").string()),
             QString::fromLatin1(KQ_BIN_DIR) + "/quorin"});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    EXPECT_FALSE(fs::exists(home.path() / "data" / "applications")) << "answered No, nothing is touched";
}

} // namespace
