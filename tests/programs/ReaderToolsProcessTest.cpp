// The real reader on a virtual screen, on a copy of the example e-book:
// "&Cerca..." opens the search window, "Stam&pa..." the print dialog, and a
// second program (Python's socket module) makes it show another book's
// page. Screenshots are kept in the test's folder while it runs. Without
// xvfb-run, xdotool, import or python3 the test fails and names the package
// to install.
#include "tests/support/DesktopScript.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// One shell script drives the real program from outside, while the C++ test only prepares its
// surroundings and judges the result. The test copies the example book under two names, gives the
// program its own settings, data and runtime folders, and runs the script under xvfb-run. The
// script finds windows by their titles, sends keys and takes a screenshot once a window has
// appeared. A checked step that fails exits through `stop` with its own number, so those numbers
// and the list beside the exit code assertion have to change together.
constexpr const char* kReaderToolsProcessScript = R"sh(set -u
velmar="$1"; book="$2"; other="$3"; out="$4"
"$velmar" "$book" & pid=$!
stop() { import -window root "$out/failed.png"; kill "$pid"; wait "$pid"; exit "$1"; }
find() { timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
gone() { for i in $(seq 50); do [ -z "$(xdotool search --onlyvisible --name "$1")" ] && return 0; sleep 0.2; done; return 1; }
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^esempio' | head -n 1); [ -n "$main" ] || stop 3
sleep 3 # the splash closes
xdotool windowfocus --sync "$main"; xdotool key --clearmodifiers ctrl+f
w=$(find '^Cerca:$'); [ -n "$w" ] || stop 4
import -window root "$out/search.png"
xdotool windowfocus --sync "$w"; xdotool key Escape; gone '^Cerca:$' || stop 5
xdotool windowfocus --sync "$main"; xdotool key --clearmodifiers alt+f; sleep 0.5; xdotool key p
w=$(find '^Stampa$'); [ -n "$w" ] || stop 6
import -window root "$out/print.png"
xdotool windowfocus --sync "$w"; xdotool key Escape; gone '^Stampa$' || stop 7
python3 -c 'import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall(sys.argv[2].encode())
s.close()' "$XDG_RUNTIME_DIR/velmar" "show $other 3" || stop 8
m=$(find '^secondo'); [ -n "$m" ] || stop 9
import -window root "$out/macro.png"
xdotool windowfocus --sync "$m"; xdotool key --clearmodifiers alt+x
for i in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$pid" 2>/dev/null && stop 90; wait "$pid"
)sh";

TEST(ReaderToolsProcess, SearchAndPrintOpenFromTheMenusAndAMacroTurnsThePage)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import", "python3"}));
    kq::test::TempFolder folder;
    const fs::path book = folder.path() / "esempio.xbk";
    // Same bytes as the first book: the script tells the two apart by window title, '^esempio'
    // against '^secondo', so the file names matter.
    const fs::path other = folder.path() / "secondo.xbk";
    const fs::path config = folder.path() / "config";
    const fs::path runtime = folder.path() / "run";
    fs::copy_file(kq::test::exampleBook(), book);
    fs::copy_file(kq::test::exampleBook(), other);
    // The script connects to the socket "velmar" in this folder. The mode is set afterwards
    // because create_directories leaves it to the umask.
    fs::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    kq::test::StoreUserName(config);
    // The temporary stream closes at the end of the statement, so the whole script is on disk
    // before bash reads it.
    std::ofstream(folder.path() / "drive.sh") << kReaderToolsProcessScript;

    // Declared after the folder, so it is destroyed first and a process still running is killed
    // before its files go.
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited platform such as offscreen would keep the windows off the X screen, where
    // xdotool could not find them.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("KQ_CONFIG_ROOT"), QString::fromStdString(config.string()));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((folder.path() / "data").string()));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("xvfb-run"),
              {QStringLiteral("-a"), QStringLiteral("-s"), kq::test::XvfbServerOptions(),
               QStringLiteral("bash"), QString::fromStdString((folder.path() / "drive.sh").string()),
               QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/velmar"), QString::fromStdString(book.string()),
               QString::fromStdString(other.string()), QString::fromStdString(folder.path().string())});
    ASSERT_TRUE(run.waitForStarted(10000));
    // The script waits at most 30 s for the first window and 10 s for a later one, so a missing
    // window normally reports its own code first.
    ASSERT_TRUE(run.waitForFinished(60000));
    // 3: no window; 4-9: the step that failed; 90: Alt+X left it open.
    ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    for (const char* shot : {"search.png", "print.png", "macro.png"})
        EXPECT_FALSE(QImage(QString::fromStdString((folder.path() / shot).string())).isNull()) << shot;
}

} // namespace
