// The virtual screen the desktop tests drive the programs on: a key held
// while a loaded machine pauses xdotool types nothing more into the real
// writer, and a run that runs out of time leaves no process behind.
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// "$1" the writer, "$2" the book. ctrl+s as xdotool sends it (Ctrl let go
// before the s), with the pause a loaded machine puts between the two
// releases; then Alt+X, which ends an unchanged book without a question.
// Exit codes: 3 no window, 4 the writer asked to save.
constexpr const char* kHeldKeyScript = R"sh(set -u
quorin="$1"; book="$2"
"$quorin" "$book" & pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^esempio' | head -n 1)
[ -n "$win" ] || { kill "$pid"; exit 3; }
xdotool windowfocus --sync "$win"
xdotool mousemove --window "$win" --sync 200 230 click 1
xdotool keydown ctrl+s; xdotool keyup ctrl; sleep 1.5; xdotool keyup s
xdotool key --clearmodifiers alt+x
timeout 10 tail --pid="$pid" -f /dev/null || { kill -9 "$pid"; exit 4; }
wait "$pid"
)sh";

std::string coverMarkup(const fs::path& file)
{
    auto services = std::make_shared<kq::DocumentServices>();
    services->messages = std::make_shared<kq::MessageBoxRecorder>();
    kq::TXBKset document(services);
    if (!document.LoadFromFile(file))
        return {};
    const std::vector<std::uint8_t> bytes = document.GetObject(kq::testoHtml, document.GetCoverPage())->ReadMainContent();
    return std::string(bytes.begin(), bytes.end());
}

TEST(DesktopRunnerProcess, AKeyHeldAfterItsCtrlIsLetGoTypesNothing)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool"}));
    kq::test::TempFolder folder;
    const fs::path book = folder.path() / "esempio.xbk";
    fs::copy_file(kq::test::exampleBook(), book);
    kq::test::StoreUserName(folder.path() / "config");
    std::ofstream(folder.path() / "drive.sh") << kHeldKeyScript;
    const kq::test::DesktopRun run = kq::test::RunDesktopScript(
        folder.path(),
        {QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/quorin"), QString::fromStdString(book.string())});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(coverMarkup(book), coverMarkup(kq::test::exampleBook()));
}

// The script names its server, leaves a program of its own running and
// does not end itself.
constexpr const char* kOutOfTimeScript = R"sh(
cat "/tmp/.X${DISPLAY#:}-lock" > "$1/server"
sleep 600 & echo $! > "$1/left"
exec sleep 600
)sh";

bool alive(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string skip, state;
    return status >> skip >> skip >> state && state != "Z";
}

TEST(DesktopRunnerProcess, ARunOutOfTimeEndsTheServerTheScriptAndItsPrograms)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run"}));
    kq::test::TempFolder folder;
    std::ofstream(folder.path() / "drive.sh") << kOutOfTimeScript;
    const kq::test::DesktopRun run =
        kq::test::RunDesktopScript(folder.path(), {QString::fromStdString(folder.path().string())}, 10000);
    EXPECT_EQ(run.exitCode, -1);
    pid_t server = 0, left = 0;
    ASSERT_TRUE(std::ifstream(folder.path() / "server") >> server) << "the script did not start";
    ASSERT_TRUE(std::ifstream(folder.path() / "left") >> left) << "the script did not start";
    EXPECT_FALSE(alive(server)) << "the virtual screen is still running";
    EXPECT_FALSE(alive(left)) << "the script's program is still running";
}

} // namespace
