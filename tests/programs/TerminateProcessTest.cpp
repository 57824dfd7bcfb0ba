// A desktop session's end reaches the writer while it shows a modal box:
// the real program, on a virtual screen, opened on a damaged book, gets
// SIGTERM while the error box is up and must be gone within seconds, as a
// logout expects. Without xvfb-run or xdotool the test fails and names the
// package to install.
#include "tests/support/DesktopScript.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Exit codes of the driving script.
constexpr int kNoBox = 3;
constexpr int kStillRunning = 4;

// "$1" the writer, "$2" the damaged book. The box is the window titled
// "Errore!"; the windows shown instead go to the output.
constexpr const char* kScript = R"sh(set -u
quorin="$1"; book="$2"
"$quorin" "$book" & pid=$!
box=""
for _ in $(seq 300); do
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    name=$(xdotool getwindowname "$w" 2>/dev/null)
    case "$name" in Errore*) box="$w"; echo "box: $name" ;; esac
  done
  [ -n "$box" ] && break
  sleep 0.1
done
if [ -z "$box" ]; then
  xdotool search --onlyvisible --pid "$pid" getwindowname %@ 2>/dev/null
  kill -9 "$pid"; wait "$pid"; exit 3
fi
sleep 0.5
kill -TERM "$pid"
if ! timeout 5 tail --pid="$pid" -f /dev/null; then kill -9 "$pid"; wait "$pid"; exit 4; fi
wait "$pid"
echo "exit: $?"
exit 0
)sh";

TEST(TerminateProcess, SigtermWhileTheDamagedFilesBoxIsUpEndsTheWriter)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool"}));
    kq::test::TempFolder folder;
    const fs::path book = folder.path() / "rotto.xbk";
    std::ofstream(book, std::ios::binary) << std::string(100, 'x');
    std::ofstream(folder.path() / "drive.sh") << kScript;
    kq::test::StoreUserName(folder.path() / "config");

    const kq::test::DesktopRun run = kq::test::RunDesktopScript(
        folder.path(), {QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/quorin"), QString::fromStdString(book.string())});
    ASSERT_NE(run.exitCode, -1) << "the script did not end: " << run.output;
    const std::string& output = run.output;
    ASSERT_NE(run.exitCode, kNoBox) << "no box showed: " << output;
    EXPECT_NE(run.exitCode, kStillRunning) << "the writer outlived SIGTERM: " << output;
    EXPECT_EQ(run.exitCode, 0) << output;
}

} // namespace
