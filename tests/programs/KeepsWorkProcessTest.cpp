// The writer keeps what the author does and types, on a virtual screen
// driven by xdotool: a floating frame saved and opened again, typing right
// after the symbol dialog and after a new page, and Ctrl+Z after a page
// change. Without xvfb-run or xdotool the tests fail and name the package
// to install.
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/support/XbkFileWalk.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Exit codes of the driving script.
constexpr int kKeepsWorkProcessNoWindow = 3;
constexpr int kKeepsWorkProcessStillOpen = 4;
constexpr int kNoDialog = 6;
constexpr int kUnexpectedBox = 7;

// One scenario per call: "$1" the scenario, "$2" the writer, "$3" the book.
// Without a window manager nobody hands the focus back when a dialog
// closes: the script gives it to the main window, as a desktop does, and
// the keys must then land in the text.
constexpr const char* kKeepsWorkProcessScript = R"sh(set -u
scenario="$1"; quorin="$2"; book="$3"
start() {
  "$quorin" "$1" & pid=$!
  win=$(timeout 30 xdotool search --sync --onlyvisible --name "$2" | head -n 1)
  if [ -z "$win" ]; then kill "$pid"; wait "$pid"; exit 3; fi
  xdotool windowfocus --sync "$win"; sleep 0.5
}
finish() {
  xdotool key --clearmodifiers alt+x
  if ! timeout 10 tail --pid="$pid" -f /dev/null; then kill -9 "$pid"; wait "$pid"; exit 4; fi
  wait "$pid" || exit 5
}
keys() { for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.3; done; }
# The program's second visible window, polled for up to 10 s.
dialog() {
  for _ in $(seq 100); do
    d=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$win" | head -n 1)
    if [ -n "$d" ]; then echo "$d"; return; fi
    sleep 0.1
  done
}
# A dialog's OK by its Enter key, the focus back on the main window.
accept() {
  box=$(dialog); [ -n "$box" ] || { kill "$pid"; wait "$pid"; exit 6; }
  xdotool windowfocus --sync "$box"; sleep 0.3; keys Return
  for _ in $(seq 50); do xdotool search --onlyvisible --pid "$pid" | grep -qx "$box" || break; sleep 0.1; done
  xdotool windowfocus --sync "$win"; sleep 0.5
}
# No other window may be open (an error box would be).
alone() {
  sleep 0.5
  if xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qvx "$win"; then kill "$pid"; wait "$pid"; exit 7; fi
}
intoText() { xdotool mousemove --window "$win" --sync 200 230 click 1; keys ctrl+End; }
case "$scenario" in
floating)
  start "$book" esempio
  intoText
  # Inserisci, its fifth item: "Cornice indipendente..."
  xdotool mousemove --window "$win" --sync 183 10 click 1; sleep 0.5
  keys Down Down Down Down Down Return; accept
  keys ctrl+s; alone
  finish
  start "$book" esempio
  finish ;;
symbol)
  start "$book" esempio
  intoText
  keys shift+F2; accept
  xdotool type --delay 30 "zqz"; keys ctrl+s
  finish ;;
newpage)
  start "$book" esempio
  intoText
  keys ctrl+shift+n; accept
  xdotool type --delay 30 "Nuova qwq"; keys ctrl+s
  finish ;;
undo)
  start "$book" esempio
  intoText
  xdotool type --delay 30 " kjk"
  # The toolbar's contents button shows another page; Ctrl+Z there has nothing to undo.
  xdotool mousemove --window "$win" --sync 299 40 click 1; sleep 1
  keys ctrl+z; alone
  keys ctrl+s
  finish ;;
esac
)sh";

std::vector<std::uint8_t> fileBytesKeepsWorkProcess(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every page's markup, one after the other.
std::string allPages(const fs::path& file)
{
    auto services = std::make_shared<kq::DocumentServices>();
    services->messages = std::make_shared<kq::MessageBoxRecorder>();
    kq::TXBKset document(services);
    if (!document.LoadFromFile(file))
        return {};
    std::string all;
    for (std::int32_t i = 0; i < document.ObjectCount(kq::testoHtml); ++i)
        if (const kq::TXBKoggetto* page = document.GetObject(kq::testoHtml, i); page && !page->IsFree()) {
            const std::vector<std::uint8_t> bytes = page->ReadMainContent();
            all.append(bytes.begin(), bytes.end());
        }
    return all;
}

class KeepsWorkProcess : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool"}));
        fs::copy_file(kq::test::exampleBook(), book);
        std::ofstream(folder.path() / "drive.sh") << kKeepsWorkProcessScript;
        kq::test::StoreUserName(folder.path() / "config");
    }

    // The script's exit code; its output goes to `output`.
    int drive(const char* scenario)
    {
        const kq::test::DesktopRun run = kq::test::RunDesktopScript(folder.path(),
            {QString::fromLatin1(scenario), QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/quorin"),
             QString::fromStdString(book.string())});
        output = run.output;
        return run.exitCode;
    }
    void expectRan(int code)
    {
        ASSERT_NE(code, kKeepsWorkProcessNoWindow) << output;
        ASSERT_NE(code, kNoDialog) << "the dialog never showed: " << output;
        EXPECT_NE(code, kUnexpectedBox) << "a box showed: " << output;
        EXPECT_NE(code, kKeepsWorkProcessStillOpen) << "a question kept the writer open: " << output;
        EXPECT_EQ(code, 0) << output;
    }

    kq::test::TempFolder folder;
    fs::path book = folder.path() / "esempio.xbk";
    std::string output;
};

TEST_F(KeepsWorkProcess, AFloatingFrameIsSavedAndTheBookOpensAgain)
{
    expectRan(drive("floating"));
    const kq::test::XbkFileWalk walk(fileBytesKeepsWorkProcess(book));
    EXPECT_TRUE(walk.problems().empty()) << walk.problems().front();
    int frames = 0;
    for (std::int32_t i = 0; i < walk.count(20); ++i)
        if (walk.live(20, i) && (walk.i16(walk.recordAt(20, i) + 4) & 0xFF) == 18)
            ++frames;
    EXPECT_EQ(frames, 1);
}

TEST_F(KeepsWorkProcess, KeysTypedRightAfterTheSymbolDialogAreInThePage)
{
    expectRan(drive("symbol"));
    EXPECT_NE(allPages(book).find("zqz"), std::string::npos);
}

TEST_F(KeepsWorkProcess, KeysTypedRightAfterANewPageAreInIt)
{
    expectRan(drive("newpage"));
    EXPECT_NE(allPages(book).find("Nuova qwq"), std::string::npos);
}

TEST_F(KeepsWorkProcess, CtrlZAfterAPageChangeUndoesNothingAndSaysNothing)
{
    expectRan(drive("undo"));
    EXPECT_NE(allPages(book).find(" kjk"), std::string::npos);
}

} // namespace
