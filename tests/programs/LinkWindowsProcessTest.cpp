// Links that act on windows, on a virtual screen driven by xdotool: a word
// made a link that shows the keyword search window, followed in the
// writer's preview. Without xvfb-run, xdotool or import the test is skipped
// and names the missing program.
#include "tests/support/DesktopScript.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/support/XbkFileWalk.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Exit codes of the driving script.
constexpr int kNoWindow = 3;
constexpr int kStillOpen = 4;
constexpr int kNoDialog = 6;
constexpr int kUnexpectedBox = 7;
constexpr int kNoSearch = 8;

// "$1" the scenario, "$2" the writer, "$3" the book, "$4" the folder for
// screenshots. The example's cover shows "Questo piccolo libro..." where the
// window's text begins.
constexpr const char* kScript = R"sh(set -u
scenario="$1"; quorin="$2"; book="$3"; shots="$4"
"$quorin" "$book" & pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name esempio | head -n 1)
if [ -z "$win" ]; then kill "$pid"; wait "$pid"; exit 3; fi
xdotool windowfocus --sync "$win"; sleep 1
finish() {
  xdotool windowfocus --sync "$win"; sleep 0.3
  xdotool key --clearmodifiers alt+x
  if ! timeout 10 tail --pid="$pid" -f /dev/null; then kill -9 "$pid"; wait "$pid"; exit 4; fi
  wait "$pid" || exit 5
}
named() { timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
others() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$win" | grep -vx "${1:-x}"; }
windows() { for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do echo "window: $(xdotool getwindowname "$w")"; done; }
case "$scenario" in
search)
  # "piccolo", double-clicked, then F5.
  import -window root "$shots/start.png"
  xdotool mousemove --window "$win" --sync 110 276 click --repeat 2 1; sleep 0.5
  xdotool key F5; sleep 1
  d=$(named "Collegamenti speciali")
  [ -n "$d" ] || { windows; kill "$pid"; wait "$pid"; exit 6; }
  xdotool windowfocus --sync "$d"; sleep 0.5
  import -window root "$shots/dialog.png"
  # The tab strip scrolled to its end, "Chiudi finestra" chosen, then
  # Ctrl+Tab from inside its page moves on to "Varie".
  for _ in 1 2 3 4 5 6; do xdotool mousemove --window "$d" --sync 786 94 click 1; sleep 0.3; done
  xdotool mousemove --window "$d" --sync 705 94 click 1; sleep 0.5
  xdotool mousemove --window "$d" --sync 400 160 click 1; sleep 0.3
  xdotool key ctrl+Tab; sleep 0.5
  xdotool mousemove --window "$d" --sync 52 189 click 1; sleep 0.3
  import -window root "$shots/varie.png"
  xdotool key alt+o; sleep 1
  if others | grep -q .; then windows; kill -9 "$pid"; wait "$pid"; exit 7; fi
  xdotool windowfocus --sync "$win"; sleep 0.3; xdotool key ctrl+s; sleep 1
  # The toolbar's edit/preview toggle, then the word.
  xdotool mousemove --window "$win" --sync 233 38 click 1; sleep 1
  import -window root "$shots/preview.png"
  # The preview drops the ruler and two toolbars: the word is higher up.
  xdotool mousemove --window "$win" --sync 85 249 click 1; sleep 1.5
  import -window root "$shots/search.png"
  windows
  s=$(timeout 10 xdotool search --sync --onlyvisible --name "^Cerca" | head -n 1)
  [ -n "$s" ] || { kill -9 "$pid"; wait "$pid"; exit 8; }
  echo "search: $(xdotool getwindowname "$s")"
  finish ;;
esac
)sh";

class LinkWindowsProcess : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"xvfb-run", "xdotool", "import"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                GTEST_SKIP() << program << " is not installed";
        fs::copy_file(kq::test::exampleBook(), book);
        std::ofstream(folder.path() / "drive.sh") << kScript;
        kq::test::StoreUserName(folder.path() / "config");
    }

    int drive(const char* scenario)
    {
        const kq::test::DesktopRun run = kq::test::RunDesktopScript(folder.path(),
            {QString::fromLatin1(scenario), QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/quorin"),
             QString::fromStdString(book.string()), QString::fromStdString(folder.path().string())}, 180000);
        output = run.output;
        // Kept for a look when asked.
        if (const QByteArray keep = qgetenv("KQ_SHOT"); !keep.isEmpty())
            for (const auto& shot : fs::directory_iterator(folder.path()))
                if (shot.path().extension() == ".png")
                    fs::copy_file(shot.path(), fs::path(keep.toStdString()) / shot.path().filename(),
                                  fs::copy_options::overwrite_existing);
        return run.exitCode;
    }
    void expectRan(int code)
    {
        ASSERT_NE(code, kNoWindow) << output;
        ASSERT_NE(code, kNoDialog) << "the dialog never showed: " << output;
        ASSERT_NE(code, kNoSearch) << "the search window never showed: " << output;
        EXPECT_NE(code, kUnexpectedBox) << "a box stayed: " << output;
        EXPECT_NE(code, kStillOpen) << "a question kept the writer open: " << output;
        EXPECT_EQ(code, 0) << output;
    }
    std::vector<std::uint8_t> saved() const
    {
        std::ifstream in(book, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    kq::test::TempFolder folder;
    fs::path book = folder.path() / "esempio.xbk";
    std::string output;
};

TEST_F(LinkWindowsProcess, AWordLinkedToTheKeywordSearchOpensItInThePreview)
{
    expectRan(drive("search"));
    EXPECT_NE(output.find("search: Cerca"), std::string::npos) << output;
    const kq::test::XbkFileWalk walk(saved());
    ASSERT_TRUE(walk.problems().empty()) << walk.problems().front();
}

} // namespace
