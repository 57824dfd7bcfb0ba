/*
 * Starts real shell scripts through the launcher and checks which program ran, in which folder and
 * with which arguments. The fixture points the settings and the XDG folders into a temporary
 * folder, so each test decides what the desktop default and the configured program are. Each
 * script writes a record file that the test reads after the process has ended. That end arrives
 * through a callback, so the tests pump the Qt event loop while they wait. The last tests need no
 * process: they cover the empty process record, the open dialog and the parsing of Exec lines.
 */
#include "writer/dialogs/base/ExternalPrograms.h"

#include "model/u3UtilsOptions.h"
#include "platform/DesktopDefaultApp.h"
#include "platform/qt/Launcher.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/FileText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kq {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempConfig;

// Asks done() once more after the loop, so a condition that turns true in the last pass before the
// time limit still counts.
template <class Done>
bool runUntil(Done done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The stream is a temporary and closes at the end of its statement, so the file is complete before
// a caller makes it executable or starts it.
void writeFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A settings hive and XDG folders of our own, a picture with a blank in its
// name, and fake programs that write their folder and arguments down.
class ExternalPrograms : public ::testing::Test {
protected:
    // The environment values are built from m_config.folder(), so m_config has to stay declared
    // before the ScopedEnv members. /usr/share remains on the data path because the shared MIME
    // database, which ties .gif to image/gif, normally lives there.
    ExternalPrograms()
        : m_configHome("XDG_CONFIG_HOME", (m_config.folder() / "config").string()),
          m_dataHome("XDG_DATA_HOME", (m_config.folder() / "data").string()),
          m_configDirs("XDG_CONFIG_DIRS", (m_config.folder() / "etc").string()),
          m_dataDirs("XDG_DATA_DIRS", (m_config.folder() / "share").string() + ":/usr/share")
    {
        picture = m_config.folder() / "pics" / "a b.gif";
        writeFile(picture, "GIF89a");
        editor = makeProgram("editor", "edited");
        configured = makeProgram("configured", "configured");
    }

    // The script's first redirection truncates the record and later ones append, so each run
    // leaves only its own lines. The brackets show argument borders: "a b" passed whole gives [a
    // b], passed split it gives [a] and [b].
    fs::path makeProgram(const std::string& name, const std::string& record)
    {
        const fs::path program = m_config.folder() / "bin" / name;
        writeFile(program, "#!/bin/sh\npwd > \"" + (m_config.folder() / record).string() +
                               "\"\nfor a in \"$@\"; do echo \"[$a]\" >> \"" + (m_config.folder() / record).string() +
                               "\"; done\n");
        fs::permissions(program, fs::perms::owner_all);
        return program;
    }

    // exec goes into the entry unchanged, so the caller adds any quoting that a path needs.
    void setDefaultEditor(const std::string& exec)
    {
        writeFile(m_config.folder() / "data" / "applications" / "fake-editor.desktop",
                  "[Desktop Entry]\nType=Application\nName=Fake\nExec=" + exec + "\n");
        writeFile(m_config.folder() / "config" / "mimeapps.list",
                  "[Default Applications]\nimage/gif=fake-editor.desktop\n");
    }

    // Runs the file's program and waits for its end; what it wrote down.
    std::string runAssociated(const std::string& record, int* asked = nullptr)
    {
        // The callbacks capture these locals by reference, so the wait for the end has to happen
        // before this function returns.
        QObject receiver;
        bool ended = false;
        ProcessInformation info;
        int questions = 0;
        auto watcher = RunAssociatedAndWait(
            launcher, QString::fromStdString(picture.string()), info, &receiver, [&] { ended = true; },
            [&]() -> std::optional<QString> {
                ++questions;
                return answer;
            });
        // Taken before the early return below, so a test can tell a cancelled question from no
        // question at all.
        if (asked)
            *asked = questions;
        if (!watcher)
            return "not started";
        EXPECT_GT(info.pid, 0);
        // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(runUntil([&] { return ended; }, 5000));
        return kq::test::readFile(m_config.folder() / record);
    }

    TempConfig m_config;
    ScopedEnv m_configHome, m_dataHome, m_configDirs, m_dataDirs;
    DesktopLauncher launcher;
    fs::path picture, editor, configured;
    // What the question callback returns; left empty it stands for a cancelled question.
    std::optional<QString> answer;
};

TEST_F(ExternalPrograms, NoSubkeyUsesTheDesktopDefaultWithTheFileAsOneArgument)
{
    setDefaultEditor("\"" + editor.string() + "\" --edit %f");
    EXPECT_EQ(runAssociated("edited"), picture.parent_path().string() + "\n[--edit]\n[" + picture.string() + "]\n");
}

// A picture whose name is a shell command, and a default entry that hands
// the file to a shell inside quotes: the entry is unusable, nothing runs.
TEST_F(ExternalPrograms, AFileCodeInsideQuotesStartsNothing)
{
    // The name has no blank or slash, so it is a valid file name, yet pasted into a shell's
    // command it would run touch and leave PWNED in the temporary folder.
    picture = m_config.folder() / "pics" / "x;touch${IFS}PWNED;.gif";
    writeFile(picture, "GIF89a");
    setDefaultEditor("sh -c \"cd " + m_config.folder().string() + " && : %f\"");
    int asked = 0;
    EXPECT_EQ(runAssociated("edited", &asked), "not started");
    EXPECT_EQ(asked, 0);
    // The condition is never true, so this spends the full 300 ms and gives a wrongly started
    // process time to leave its trace.
    runUntil([] { return false; }, 300);
    EXPECT_FALSE(fs::exists(m_config.folder() / "PWNED"));
}

TEST_F(ExternalPrograms, ConfiguredProgramOfTheExtension)
{
    // A working default is set too, so the "configured" record proves that the extension's own
    // setting wins over it.
    setDefaultEditor(editor.string() + " %f");
    WriteSubOptionInt("ext\\.gif", "comp", 3);
    WriteSubOption("ext\\.gif", "appPath", configured.string());
    EXPECT_EQ(runAssociated("configured"), picture.parent_path().string() + "\n[" + picture.string() + "]\n");
}

TEST_F(ExternalPrograms, AskingCancelledStartsNothing)
{
    setDefaultEditor(editor.string() + " %f");
    // With 0 the question comes even though a usable default exists.
    WriteSubOptionInt("ext\\.gif", "comp", 0);
    int asked = 0;
    EXPECT_EQ(runAssociated("edited", &asked), "not started");
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(fs::exists(m_config.folder() / "edited"));
}

TEST_F(ExternalPrograms, NoDefaultApplicationAsks)
{
    answer = QString::fromStdString(configured.string());
    int asked = 0;
    EXPECT_EQ(runAssociated("configured", &asked), picture.parent_path().string() + "\n[" + picture.string() + "]\n");
    EXPECT_EQ(asked, 1);
}

TEST_F(ExternalPrograms, UnusableDefaultGivesNoProgramAndNoQuestion)
{
    // A default that names a missing entry differs from having no default: it fails without
    // asking.
    writeFile(m_config.folder() / "config" / "mimeapps.list", "[Default Applications]\nimage/gif=missing.desktop\n");
    int asked = 0;
    EXPECT_EQ(runAssociated("edited", &asked), "not started");
    EXPECT_EQ(asked, 0);
}

TEST_F(ExternalPrograms, PluginWithoutParametersStartsAloneInItsFolder)
{
    QObject receiver;
    bool ended = false;
    ProcessInformation info;
    auto watcher = RunProgramAndWait(launcher, QString::fromStdString(configured.string()), QString(),
                                     QString::fromStdString(picture.string()), info, &receiver, [&] { ended = true; });
    ASSERT_TRUE(watcher);
    ASSERT_TRUE(runUntil([&] { return ended; }, 5000));
    EXPECT_EQ(kq::test::readFile(m_config.folder() / "configured"), configured.parent_path().string() + "\n");

    // The second callback sets the same flag; without this reset the next wait would end at once
    // and read the first run's record.
    ended = false;
    watcher = RunProgramAndWait(launcher, QString::fromStdString(configured.string()), QStringLiteral("-x \"a b\""),
                                QString::fromStdString(picture.string()), info, &receiver, [&] { ended = true; });
    ASSERT_TRUE(runUntil([&] { return ended; }, 5000));
    EXPECT_EQ(kq::test::readFile(m_config.folder() / "configured"),
              picture.parent_path().string() + "\n[-x]\n[a b]\n[" + picture.string() + "]\n");
}

TEST_F(ExternalPrograms, MissingProgramStartsNothing)
{
    QObject receiver;
    // Starts from 42 so that the 0 below shows the failed start clearing the field.
    ProcessInformation info{42};
    EXPECT_FALSE(RunProgramAndWait(launcher, QStringLiteral("/no/such/program"), QString(), QString(), info,
                                   &receiver, [] {}));
    EXPECT_EQ(info.pid, 0);
}

TEST(StopProcessWait, NothingStartedAnswersTrue)
{
    ProcessInformation info;
    EXPECT_TRUE(StopProcessWait(info, nullptr));
}

TEST(AskProgramForFile, UsesTheOpenDialog)
{
    test::ScriptedDialogServices services;
    // One scripted answer for two calls: the second finds the queue empty and gets nullopt, as
    // from a cancelled dialog.
    services.files.push_back("/usr/bin/gimp");
    EXPECT_EQ(AskProgramForFile(services, nullptr), QStringLiteral("/usr/bin/gimp"));
    EXPECT_EQ(AskProgramForFile(services, nullptr), std::nullopt);
}

TEST(ParseDesktopExec, Cases)
{
    using Args = std::vector<std::string>;
    struct Case {
        const char* exec;
        std::optional<Args> args;
    };
    // The file's blank shows whether it stays one argument. Without a field code it is appended,
    // so "gimp" gives the same result as "gimp %U"; %i and %c vanish, and %% becomes a single
    // percent sign.
    const Case cases[] = {
        {"gimp %U", Args{"gimp", "/p/a b.gif"}},
        {"gimp", Args{"gimp", "/p/a b.gif"}},
        {"\"/opt/my editor/run\" -n %f", Args{"/opt/my editor/run", "-n", "/p/a b.gif"}},
        {"ed --file=%f %i %c 100%%", Args{"ed", "--file=/p/a b.gif", "100%"}},
        {"ed \"say \\\"hi\\\"\" %F", Args{"ed", "say \"hi\"", "/p/a b.gif"}},
        {"ed \"open", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"ed 5%", std::nullopt},
        // A field code inside quotes, or joined to a quoted part, would put
        // the file into a shell's command.
        {"sh -c \"convert %f out.png\"", std::nullopt},
        {"sh -c \"cat \"%f", std::nullopt},
        {"ed \"100%%\" %f", Args{"ed", "100%", "/p/a b.gif"}},
        // The string escapes come first.
        {"ed\\s-n %f", Args{"ed", "-n", "/p/a b.gif"}},
        {"ed a\\\\b %f", Args{"ed", "a\\b", "/p/a b.gif"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDesktopExec(c.exec, "/p/a b.gif"), c.args) << c.exec;
}

} // namespace
} // namespace kq
