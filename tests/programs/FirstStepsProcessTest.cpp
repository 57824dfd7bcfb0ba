// The writer's first minutes on a virtual screen, driven by xdotool as a
// person drives it: undo and typing after undo, browsing pages and closing,
// a new document typed, saved and opened again. Without xvfb-run or xdotool
// the tests fail and name the package to install.
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/support/FileText.h"
#include "tests/support/RequirePrograms.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Exit codes of the driving script.
constexpr int kNoWindow = 3;
// Returned when the writer is still running ten seconds after Alt+X; the script then kills it, so
// no process outlives the test. The script holds these codes as plain digits, so a change here
// must be made there too.
constexpr int kStillOpen = 4;
// Only the "new" scenario returns this, when no second window appears after Ctrl+S. The script's
// code 5, a writer that ended with a non-zero status, has no constant and shows up in the checks
// against 0.
constexpr int kNoSaveBox = 6;

// One scenario per call: "$1" the scenario, "$2" the writer, "$3" the book,
// "$4" a file to save to. Alt+X must end the writer without a question.
constexpr const char* kScript = R"sh(set -u
scenario="$1"; quorin="$2"; book="$3"; saved="${4:-}"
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
case "$scenario" in
browse)
  start "$book" esempio
  keys alt+t s alt+Left alt+Right alt+Left
  finish ;;
undo)
  start "$book" esempio
  xdotool mousemove --window "$win" --sync 200 230 click 1; keys ctrl+End
  xdotool type --delay 30 " aaa"; keys ctrl+z
  xdotool type --delay 30 " bbb"; keys ctrl+z ctrl+z ctrl+s
  finish ;;
new)
  start "$book" esempio
  keys ctrl+n
  xdotool mousemove --window "$win" --sync 300 450 click 1
  xdotool type --delay 30 "Primo ebook"; keys ctrl+s
  box=$(dialog); [ -n "$box" ] || { kill "$pid"; wait "$pid"; exit 6; }
  xdotool windowfocus --sync "$box"
  xdotool type --delay 20 "$saved"; keys Return
  timeout 10 xdotool search --sync --onlyvisible --name "^$(basename "$saved")" >/dev/null
  # Without a window manager nobody hands the focus back when the box closes.
  xdotool windowfocus --sync "$win"
  finish
  start "$saved" nuovo
  finish ;;
esac
)sh";

// Reads the cover page's markup through the document model, with no writer involved. A book that
// fails to load gives an empty string, so callers must tell that apart from a real result.
std::string coverMarkup(const fs::path& file)
{
    auto services = std::make_shared<kq::DocumentServices>();
    services->messages = std::make_shared<kq::MessageBoxRecorder>();
    kq::TXBKset document(services);
    if (!document.LoadFromFile(file))
        return {};
    // Kept in a local so that begin() and end() below belong to the same vector.
    const std::vector<std::uint8_t> bytes =
        document.GetObject(kq::testoHtml, document.GetCoverPage())->ReadMainContent();
    return std::string(bytes.begin(), bytes.end());
}

// googletest builds a new fixture for each test, so every scenario works in its own folder on its
// own copy of the book.
class FirstStepsProcess : public testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so a missing program is reported once
    // and nothing is launched.
    void SetUp() override
    {
        ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool"}));
        fs::copy_file(kq::test::exampleBook(), book);
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before drive() runs. drive() passes on only the folder, not this file name.
        std::ofstream(folder.path() / "drive.sh") << kScript;
        kq::test::StoreUserName(folder.path() / "config");
    }

    // The script's exit code; its output goes to `output`.
    int drive(const char* scenario)
    {
        // The arguments become the script's "$1" to "$4" in this order. The save path is passed
        // every time, though only "new" uses it.
        const kq::test::DesktopRun run = kq::test::RunDesktopScript(folder.path(),
            {QString::fromLatin1(scenario), QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/quorin"),
             QString::fromStdString(book.string()), QString::fromStdString(saved.string())});
        output = run.output;
        return run.exitCode;
    }

    kq::test::TempFolder folder;
    // Initialised from `folder`, which must therefore stay declared above both paths.
    fs::path book = folder.path() / "esempio.xbk";
    fs::path saved = folder.path() / "nuovo.xbk";
    std::string output;
};

TEST_F(FirstStepsProcess, BrowsingPagesThenAltXAsksNothingAndChangesNothing)
{
    // Read before the writer starts, since the writer opens this same file. The "browse" scenario
    // never saves, which is why whole bytes can be compared.
    const std::string before = kq::test::readFile(book);
    const int code = drive("browse");
    ASSERT_NE(code, kNoWindow) << output;
    // Not fatal, so the comparison of the file below still runs and shows whether it was changed
    // as well.
    EXPECT_NE(code, kStillOpen) << "a question kept the writer open: " << output;
    EXPECT_EQ(code, 0) << output;
    EXPECT_EQ(kq::test::readFile(book), before) << "the file is byte-identical";
}

TEST_F(FirstStepsProcess, UndoTypingAfterUndoAndUndoAgain)
{
    const std::string before = coverMarkup(book);
    // Without this check, a book that cannot be loaded would give "" before and after, and the
    // final comparison would pass.
    ASSERT_FALSE(before.empty());
    const int code = drive("undo");
    ASSERT_NE(code, kNoWindow) << output;
    EXPECT_EQ(code, 0) << output;
    // This scenario ends with Ctrl+S, so the markup is compared and not the file's bytes. One undo
    // follows " aaa" and two follow " bbb"; together they must leave neither text behind nor
    // remove anything that was there before.
    EXPECT_EQ(coverMarkup(book), before) << "the cover is as it was before \" aaa\"";
}

TEST_F(FirstStepsProcess, NewDocumentTypedSavedAndOpenedAgain)
{
    const int code = drive("new");
    // The script starts the writer twice here, first on the example and then on the saved file, so
    // this code can also mean that the new book did not open again.
    ASSERT_NE(code, kNoWindow) << output;
    ASSERT_NE(code, kNoSaveBox) << "Ctrl+S showed no save box: " << output;
    EXPECT_EQ(code, 0) << output;
    // A file that is missing or does not load gives empty markup, in which the search finds
    // nothing, so that case fails here too.
    EXPECT_NE(coverMarkup(saved).find("Primo ebook"), std::string::npos);
}

} // namespace
