// Links that act on windows, on a virtual screen driven by xdotool: a word
// made a link that shows the keyword search window, followed in the
// writer's preview; a window command made in the writer, saved and followed
// in the real reader, which opens the named window on one page and closes
// it on another. Without xvfb-run, xdotool or import the tests fail and
// name the package to install.
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Exit codes of the driving script.
constexpr int kNoWindow = 3;
// Given for the writer and for the reader alike: Alt+X was sent, ten seconds passed, and the
// program had to be killed before the script could end.
constexpr int kStillOpen = 4;
// One of the three dialogs the scenarios go through did not appear within ten seconds; in that
// case the script prints the names of the program's visible windows first, so they stand in the
// failure message.
constexpr int kNoDialog = 6;
// After Alt+O a window of the writer other than the main one was still visible.
constexpr int kUnexpectedBox = 7;
// Only the "search" scenario ends with this, when no window whose name begins with "Cerca" shows
// after the click in the preview.
constexpr int kNoSearch = 8;
// Only the "window" scenario ends with this, once the writer has saved and closed and the reader
// is running.
constexpr int kNoOpenedWindow = 9;

// "$1" the scenario, "$2" the writer, "$3" the book, "$4" the folder for
// screenshots, "$5" the reader. The example's cover shows "Questo piccolo
// libro..." where the window's text begins. Places inside a dialog are
// taken from its own window, which opens at its default size.
constexpr const char* kScript = R"sh(set -u
scenario="$1"; quorin="$2"; book="$3"; shots="$4"; velmar="${5:-}"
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
  xdotool mousemove --window "$win" --sync 95 286 click --repeat 2 1; sleep 0.5
  xdotool key F5; sleep 1
  d=$(named "Collegamenti speciali")
  [ -n "$d" ] || { windows; kill "$pid"; wait "$pid"; exit 6; }
  xdotool windowfocus --sync "$d"; sleep 0.5
  import -window root "$shots/dialog.png"
  # "Chiudi finestra" chosen (the six tabs side by side), then Ctrl+Tab
  # from inside its page moves on to "Varie".
  # (Clicks in place: a move to where the pointer already is waits for motion.)
  xdotool mousemove --window "$d" --sync 770 80 click 1; sleep 0.5
  xdotool mousemove --window "$d" --sync 400 146 click 1; sleep 0.3
  xdotool key ctrl+Tab; sleep 0.5
  xdotool mousemove --window "$d" --sync 52 175 click 1; sleep 0.3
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
window)
  . "$(dirname "$0")/desktop.sh" # settle
  # Inserisci, its seventh item "Funzioni di pagina", then "&Lancia/chiudi
  # finestre...". The menus follow the caret: it is placed in the text first.
  command() {
    xdotool mousemove --window "$win" --sync 200 230 click 1
    settle "$win"
    xdotool mousemove --window "$win" --sync 183 9 click 1; sleep 0.7
    xdotool key Down Down Down Down Down Down Down Right; sleep 0.5; xdotool key l
    d=$(named "Inserisci oggetto")
    [ -n "$d" ] || { windows; kill "$pid"; wait "$pid"; exit 6; }
    xdotool windowfocus --sync "$d"; sleep 0.5
  }
  accept() {
    xdotool key --clearmodifiers alt+o; sleep 1
    for _ in $(seq 50); do xdotool search --onlyvisible --pid "$pid" | grep -qx "$d" || break; sleep 0.1; done
    if others | grep -q .; then windows; kill -9 "$pid"; wait "$pid"; exit 7; fi
    xdotool windowfocus --sync "$win"; sleep 0.5
  }
  command
  # "Pagina che appare in finestra-cornice...": the page found by its title.
  xdotool mousemove --window "$d" --sync 143 56 click 1; sleep 1
  c=$(named "Collega a")
  [ -n "$c" ] || { windows; kill "$pid"; wait "$pid"; exit 6; }
  xdotool windowfocus --sync "$c"; sleep 0.3
  xdotool mousemove --window "$c" --sync 106 129 click 1; sleep 0.3
  xdotool type --delay 20 "Finestra mostrata"; xdotool key Return; sleep 1
  import -window root "$shots/window-page.png"
  xdotool key --clearmodifiers alt+o; sleep 1
  xdotool windowfocus --sync "$d"; sleep 0.3
  # A separate window by default; its name.
  xdotool mousemove --window "$d" --sync 480 274 click 1; xdotool type --delay 20 "Altra"; sleep 0.3
  import -window root "$shots/window-open.png"
  accept
  # The next page closes it: "Chiudi finestra", the same name.
  xdotool key --clearmodifiers ctrl+plus; sleep 1
  command
  xdotool mousemove --window "$d" --sync 223 140 click 1; sleep 0.5
  xdotool mousemove --window "$d" --sync 420 172 click 1; xdotool type --delay 20 "Altra"; sleep 0.3
  import -window root "$shots/window-close.png"
  accept
  xdotool key --clearmodifiers ctrl+s; sleep 1
  finish
  # The reader opens on the cover, whose command opens the window; its
  # toolbar's contents button goes to the page that closes it.
  "$velmar" "$book" & rpid=$!
  r=$(timeout 30 xdotool search --sync --onlyvisible --name esempio | head -n 1)
  if [ -z "$r" ]; then kill "$rpid"; wait "$rpid"; exit 3; fi
  sleep 2
  import -window root "$shots/reader-open.png"
  o=$(timeout 10 xdotool search --sync --onlyvisible --name "Finestra mostrata" | head -n 1)
  [ -n "$o" ] || { kill "$rpid"; wait "$rpid"; exit 9; }
  echo "opened: $(xdotool getwindowname "$o")"
  # The window opens over the reader's toolbar: the reader is raised first.
  xdotool windowraise "$r"; xdotool windowfocus --sync "$r"; sleep 0.5
  xdotool mousemove --window "$r" --sync 194 38 click 1; sleep 2
  import -window root "$shots/reader-closed.png"
  if xdotool search --onlyvisible --name "Finestra mostrata" >/dev/null 2>&1; then echo "still open"; fi
  xdotool windowraise "$r"; xdotool windowfocus --sync "$r"; sleep 0.3
  xdotool key --clearmodifiers alt+x
  if ! timeout 10 tail --pid="$rpid" -f /dev/null; then kill -9 "$rpid"; wait "$rpid"; exit 4; fi
  wait "$rpid" || exit 5 ;;
esac
)sh";

// Gives each test a folder of its own with a book, the script and the settings. A test calls
// drive() first, hands its code to expectRan(), and only then looks at `output` and saved(), which
// mean nothing before the script has run.
class LinkWindowsProcess : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a machine without the programs
    // reports the missing package and no later failures.
    void SetUp() override
    {
        ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import"}));
        // The writer saves over the book it opens, so it works on a copy and the shared example
        // stays as it is.
        fs::copy_file(kq::test::exampleBook(), book);
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // script is complete on disk before drive() runs it.
        std::ofstream(folder.path() / "drive.sh") << kScript;
        kq::test::StoreUserName(folder.path() / "config");
    }

    // The arguments must stay in the order the script reads them, "$1" to "$5". The screenshots go
    // straight into the temporary folder, and the reader is passed to both scenarios although only
    // "window" starts it. A folder named by KQ_SHOT has to exist already: copy_file does not
    // create it and throws.
    int drive(const char* scenario)
    {
        const kq::test::DesktopRun run = kq::test::RunDesktopScript(folder.path(),
            {QString::fromLatin1(scenario), QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/quorin"),
             QString::fromStdString(book.string()), QString::fromStdString(folder.path().string()),
             QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/velmar")}, 180000);
        // Stored before the code is returned, so in expectRan(drive(...)) the messages already
        // show this run's output.
        output = run.output;
        // Kept for a look when asked.
        if (const QByteArray keep = qgetenv("KQ_SHOT"); !keep.isEmpty())
            for (const auto& shot : fs::directory_iterator(folder.path()))
                if (shot.path().extension() == ".png")
                    fs::copy_file(shot.path(), fs::path(keep.toStdString()) / shot.path().filename(),
                                  fs::copy_options::overwrite_existing);
        return run.exitCode;
    }
    // The ASSERT_ checks need a function returning void, and a failed one leaves only this
    // function: the calling test still goes on to its own checks.
    void expectRan(int code)
    {
        ASSERT_NE(code, kNoWindow) << output;
        ASSERT_NE(code, kNoDialog) << "the dialog never showed: " << output;
        ASSERT_NE(code, kNoSearch) << "the search window never showed: " << output;
        ASSERT_NE(code, kNoOpenedWindow) << "the reader opened no window: " << output;
        EXPECT_NE(code, kUnexpectedBox) << "a box stayed: " << output;
        EXPECT_NE(code, kStillOpen) << "a question kept the writer open: " << output;
        // Also catches the codes without a constant, such as 5, with which the script reports that
        // the writer or the reader ended by itself with an error status.
        EXPECT_EQ(code, 0) << output;
    }
    // Reads the book from disk anew at each call, byte for byte; a file that cannot be opened
    // gives an empty vector.
    std::vector<std::uint8_t> saved() const
    {
        std::ifstream in(book, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Must be declared before `book`, whose initializer asks it for the path.
    kq::test::TempFolder folder;
    // The script waits for windows by the word "esempio", for the example and for the book made by
    // writeWindowBook() alike, so the file name has to keep it.
    fs::path book = folder.path() / "esempio.xbk";
    // Holds what the script echoes, including the "search:", "opened:" and "still open" lines the
    // tests look for.
    std::string output;
};

TEST_F(LinkWindowsProcess, AWordLinkedToTheKeywordSearchOpensItInThePreview)
{
    expectRan(drive("search"));
    // The script prints this line only after the click on the linked word has brought the window
    // up.
    EXPECT_NE(output.find("search: Cerca"), std::string::npos) << output;
    const kq::test::XbkFileWalk walk(saved());
    // front() is evaluated only when the check fails, so it is not called on an empty list.
    ASSERT_TRUE(walk.problems().empty()) << walk.problems().front();
}

// The cover opens the window, the contents page closes it.
void writeWindowBook(const fs::path& file)
{
    kq::TXBKset set;
    set.New();
    // The order counts: the script puts the opening command on the first page, moves one page on
    // with Ctrl+Plus and puts the closing command there. The third title is typed in the link
    // dialog to find the page and is later the name of the window searched for.
    for (const char* title : {"Apre", "Chiude", "Finestra mostrata"})
        kq::views::addPage(set, kq::views::pageMarkup(std::string("Pagina ") + title))->SetName(title);
    // Pages count from 0, so 1 is "Chiude"; the reader's contents button then leads to the page
    // with the closing command.
    set.Header().setI32(kq::XBKheader::ContentsPageAt, 1);
    ASSERT_TRUE(set.SaveToFile(file));
}

TEST_F(LinkWindowsProcess, AWindowCommandMadeInTheWriterOpensAndClosesItsWindowInTheReader)
{
    // drive() passes the path in `book`, so the example copied by SetUp() makes way for the
    // three-page book under the same name.
    fs::remove(book);
    writeWindowBook(book);
    expectRan(drive("window"));
    EXPECT_NE(output.find("opened: Finestra mostrata"), std::string::npos) << output;
    // The script echoes "still open" without ending in error, so its exit code stays 0 and this
    // check alone notices a window that was not closed.
    EXPECT_EQ(output.find("still open"), std::string::npos) << output;
    // Each command keeps its special link: one opens, one closes.
    const kq::test::XbkFileWalk walk(saved());
    ASSERT_TRUE(walk.problems().empty()) << walk.problems().front();
    int links = 0;
    // count() takes in records that are not live, so each one is tested before it is added.
    for (std::int32_t i = 0; i < walk.count(kq::test::XbkFileWalk::kSpecial); ++i)
        links += walk.live(kq::test::XbkFileWalk::kSpecial, i) ? 1 : 0;
    EXPECT_EQ(links, 2);
}

} // namespace
