// Authors' commands of the writer on a virtual screen driven by xdotool:
// Ctrl+F7 through the example with one word corrected in the dialog, then
// saved; Formato > Carattere... underlining a word; File > "Nuovo da..."
// with the presentation template; a new page from a shipped page template.
// Without xvfb-run, xdotool or import the tests fail and name the package
// to install.
#include "tests/support/DesktopScript.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/support/XbkFileWalk.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Exit codes of the driving script.
constexpr int kNoWindow = 3;
// The script's finish step gives the writer ten seconds after Alt+X, then kills it and ends with
// this code.
constexpr int kStillOpen = 4;
// Used when a scenario's dialog does not appear in time; the writer is then stopped before
// anything is saved. Code 5, for a writer that ends with an error of its own, has no constant here
// and is caught by the last check of expectRan.
constexpr int kNoDialog = 6;
// The spelling and new page scenarios end with this when another window of the writer is still
// shown around their saving.
constexpr int kUnexpectedBox = 7;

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
case "$scenario" in
spell)
  xdotool mousemove --window "$win" --sync 200 276 click 1; sleep 0.3; xdotool key ctrl+End; sleep 0.3
  xdotool type --delay 30 " Una parola sbagliatta."; sleep 0.5
  xdotool key ctrl+F7; sleep 1
  d=$(named "Controllo ortografico")
  [ -n "$d" ] || { kill "$pid"; wait "$pid"; exit 6; }
  xdotool windowfocus --sync "$d"; sleep 1
  import -window root "$shots/spell.png"
  # "Cambia" takes the first suggestion; every later word of the book is
  # ignored ("Ignora Tutto") until the box that says the check is over.
  xdotool key alt+c; sleep 1
  import -window root "$shots/changed.png"
  for i in $(seq 40); do
    names=$(for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do xdotool getwindowname "$w"; echo; done)
    echo "$names" | grep -q "^Controllo ortografico" || break
    box=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | while read -r w; do
      n=$(xdotool getwindowname "$w"); case "$n" in *Quorin*|Controllo*|"") ;; *) echo "$w" ;; esac; done | head -n 1)
    if [ -n "$box" ]; then
      echo "end: $(xdotool getwindowname "$box")"
      xdotool key Return; sleep 0.5; continue
    fi
    echo "ignored $i"
    xdotool key alt+g; sleep 0.7
  done
  import -window root "$shots/walked.png"
  # The box that says the check is over, by its Enter.
  for _ in $(seq 20); do others | grep -q . || break; xdotool key Return; sleep 0.5; done
  if others | grep -q .; then kill -9 "$pid"; wait "$pid"; exit 7; fi
  xdotool windowfocus "$win"; sleep 0.3; xdotool key ctrl+s; sleep 1
  if others | grep -q .; then kill -9 "$pid"; wait "$pid"; exit 7; fi
  finish ;;
underline)
  # "piccolo", double-clicked, then Formato's first item. The page lies
  # beside the frame-creation bars along its top and left edges.
  xdotool mousemove --window "$win" --sync 120 286 click --repeat 2 1; sleep 0.5
  xdotool mousemove --window "$win" --sync 247 8 click 1; sleep 0.7
  xdotool key Down Return; sleep 1
  d=$(named "Seleziona carattere")
  [ -n "$d" ] || { kill "$pid"; wait "$pid"; exit 6; }
  xdotool windowfocus --sync "$d"; sleep 0.3
  import -window root "$shots/opened.png"
  xdotool key alt+o; sleep 0.5; xdotool key Return; sleep 1
  # The caret elsewhere, so that no highlight covers the word.
  xdotool mousemove --window "$win" --sync 400 450 click 1; sleep 1
  import -window root "$shots/underlined.png"
  xdotool key ctrl+s; sleep 1
  finish ;;
newfrom)
  # File > "Nuovo da...": the icon view lists Libro then Presentazione.
  xdotool key alt+f; sleep 0.5; xdotool key u; sleep 1
  d=$(named "Nuovo ipertesto")
  [ -n "$d" ] || { kill "$pid"; wait "$pid"; exit 6; }
  sleep 1
  xdotool mousemove --sync 185 130 click 1; sleep 1.5
  import -window root "$shots/chooser.png"
  xdotool mousemove --sync 762 537 click 1; sleep 2
  import -window root "$shots/presentation.png"
  for w in $(xdotool search --onlyvisible --pid "$pid"); do echo "window: $(xdotool getwindowname "$w")"; done
  finish ;;
templatepage)
  # Inserisci > Nuova pagina (Ctrl+Shift+N): the tab strip scrolled to its
  # start, "Nuova pagina da modello" opens on the shipped templates with the
  # chapter page chosen.
  xdotool mousemove --window "$win" --sync 200 276 click 1; sleep 0.3
  xdotool key ctrl+shift+n; sleep 1
  d=$(named "Nuova")
  [ -n "$d" ] || { kill "$pid"; wait "$pid"; exit 6; }
  sleep 1
  # Found from the dialog's edges, whatever its width: the strip's left
  # scroll arrow sits at its right end, its first tab at its left end, the
  # Ok button left of Annulla in the bottom right corner.
  # (Clicks in place: a move to where the pointer already is waits for motion.)
  eval "$(xdotool getwindowgeometry --shell "$d")"
  xdotool mousemove --sync $((X + WIDTH - 34)) $((Y + 38)) click --repeat 6 --delay 300 1; sleep 0.3
  xdotool mousemove --sync $((X + 175)) $((Y + 39)) click 1; sleep 2
  import -window root "$shots/templates.png"
  xdotool mousemove --sync $((X + WIDTH - 138)) $((Y + HEIGHT - 23)) click 1; sleep 2
  import -window root "$shots/templatepage.png"
  xdotool windowfocus "$win"; sleep 0.3; xdotool key ctrl+s; sleep 1
  if others | grep -q .; then kill -9 "$pid"; wait "$pid"; exit 7; fi
  finish ;;
esac
)sh";

// Gives each test its own folder with a copy of the book, the script and the settings. A test
// calls drive with a scenario, passes the exit code to expectRan, and then judges the saved bytes,
// the output or the screenshots.
class AuthorToolsProcess : public testing::Test {
protected:
    void SetUp() override
    {
        // A failure here ends SetUp, and the test body is then not run.
        ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import"}));
        // Scenarios save over the book they opened with Ctrl+S, so they work on a copy and the
        // shipped example stays as it was.
        fs::copy_file(kq::test::exampleBook(), book);
        // The stream is a temporary, closed at the end of the statement, so the script is fully
        // written before drive starts it.
        std::ofstream(folder.path() / "drive.sh") << kScript;
        kq::test::StoreUserName(folder.path() / "config");
    }

    // Runs one scenario to its end and returns the script's exit code; the output is kept in a
    // member because expectRan and the "Nuovo da..." test read it afterwards.
    int drive(const char* scenario)
    {
        // The order of these four arguments is the script's "$1" to "$4", so a change here needs
        // the same change in the script's first line.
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
        // The screenshots are copied before the code is judged, so a failed scenario leaves its
        // pictures too. The folder named by KQ_SHOT must exist already: nothing here creates it,
        // and copy_file throws without it.
        return run.exitCode;
    }
    // Turns the script's exit code into a readable failure. An ASSERT in here leaves only this
    // method, not the calling test, so after a missing window or dialog the test still goes on to
    // its own checks.
    void expectRan(int code)
    {
        ASSERT_NE(code, kNoWindow) << output;
        ASSERT_NE(code, kNoDialog) << "the dialog never showed: " << output;
        EXPECT_NE(code, kUnexpectedBox) << "a box stayed: " << output;
        EXPECT_NE(code, kStillOpen) << "a question kept the writer open: " << output;
        // Catches the codes without a message of their own, such as 5. A code of 4 or 7 is
        // therefore reported twice, once by name and once here.
        EXPECT_EQ(code, 0) << output;
    }
    // Reads the book from disk at the moment of the call: before drive that is the untouched copy,
    // afterwards what the writer saved. A file that cannot be opened gives an empty vector.
    std::vector<std::uint8_t> saved() const
    {
        std::ifstream in(book, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Must stay above the book's path, which is initialised from this folder.
    kq::test::TempFolder folder;
    fs::path book = folder.path() / "esempio.xbk";
    std::string output;
};

TEST_F(AuthorToolsProcess, TheBooksSpellCheckCorrectsAWordAndKeepsTheFrameLayout)
{
    expectRan(drive("spell"));
    const kq::test::XbkFileWalk walk(saved());
    // The first problem is read only when the check fails, and then the list is not empty.
    ASSERT_TRUE(walk.problems().empty()) << walk.problems().front();
    const std::int32_t cover = walk.pageNamed("Copertina");
    // The page's number is used as an index below, so a page that was not found has to end the
    // test here.
    ASSERT_GE(cover, 0);
    EXPECT_NE(walk.pageMarkup(cover).find("Una parola sbagliata"), std::string::npos) << walk.pageMarkup(cover);
    // Together with the check above this shows that the word was replaced, not that the right one
    // was added beside it.
    EXPECT_EQ(walk.pageMarkup(cover).find("sbagliatta"), std::string::npos);
    const std::int32_t framed = walk.pageNamed("Due cornici");
    ASSERT_GE(framed, 0);
    // The page's record holds the number of its frame layout as a 32-bit value at byte 81; the
    // checks below take a negative number as no layout.
    const std::int32_t layout = walk.i32(walk.recordAt(kq::test::XbkFileWalk::kPage, framed) + 81);
    ASSERT_GE(layout, 0) << "the page keeps its frame layout";
    // The number must lie inside the frames table before the next line may ask whether that entry
    // is live.
    ASSERT_LT(layout, walk.count(kq::test::XbkFileWalk::kFrames));
    EXPECT_TRUE(walk.live(kq::test::XbkFileWalk::kFrames, layout));
    for (std::int32_t i = 0; i < walk.count(kq::test::XbkFileWalk::kPage); ++i) {
        if (walk.live(kq::test::XbkFileWalk::kPage, i)) {
            // Searching backwards from position 0 can match only at the very start, so this
            // refuses titles beginning with "Senza titolo" and accepts those that have the words
            // further on.
            EXPECT_EQ(walk.pageTitle(i).rfind("Senza titolo", 0), std::string::npos) << "page " << i;
        }
    }
}

// Dark pixels on the rows just below the word's letters, across its width
// (the page beside the 10 px frame-creation bars).
int underlineRun(const QImage& shot)
{
    int best = 0;
    for (int y = 292; y < 302; ++y) {
        int run = 0;
        // Counts the dark pixels among 44 columns, whether or not they touch. The coordinates
        // belong to a screenshot of the whole screen, so they depend on where the window stands
        // and how the cover is laid out.
        for (int x = 74; x < 118; ++x)
            run += QColor(shot.pixel(x, y)).lightness() < 100;
        // The darkest single row decides: a line fills one row, while the tails of letters put a
        // few pixels in several.
        best = std::max(best, run);
    }
    return best;
}

TEST_F(AuthorToolsProcess, TheCharacterDialogUnderlinesAWord)
{
    expectRan(drive("underline"));
    const QImage after(QString::fromStdString((folder.path() / "underlined.png").string()));
    // A screenshot that was not taken loads as a null image.
    ASSERT_FALSE(after.isNull());
    // More than 36 of the 44 columns must be dark in one row, so small gaps in the line are
    // tolerated.
    EXPECT_GT(underlineRun(after), 36) << "a line under \"piccolo\"";
    const kq::test::XbkFileWalk walk(saved());
    // The saved book is only checked for being well formed; the underline itself is judged from
    // the picture.
    ASSERT_TRUE(walk.problems().empty()) << walk.problems().front();
}

// The "Nuovo da..." chooser: a template other than the first one,
// picked in the icon view, becomes the new book.
TEST_F(AuthorToolsProcess, NewFromThePresentationTemplateInTheIconView)
{
    // This scenario does not save, so the result is read from the output and a screenshot instead
    // of the book.
    expectRan(drive("newfrom"));
    // The script prints the title of each window shown after the choice, and the new book's title
    // is looked for among them.
    EXPECT_NE(output.find("Senza titolo"), std::string::npos) << output;
    const QImage shown(QString::fromStdString((folder.path() / "presentation.png").string()));
    ASSERT_FALSE(shown.isNull());
    // The presentation's cover is dark blue where the book's is white.
    const QColor page(shown.pixel(60, 420));
    EXPECT_LT(page.lightness(), 80) << page.name().toStdString();
    // Darkness alone would also accept black or grey; the blue must exceed the red as well.
    EXPECT_GT(page.blue(), page.red());
}

TEST_F(AuthorToolsProcess, ANewPageFromAShippedTemplate)
{
    // Counted before drive runs, because the scenario saves over the same file and the old number
    // could not be read afterwards.
    const std::int32_t before = [&] {
        const kq::test::XbkFileWalk walk(saved());
        std::int32_t live = 0;
        for (std::int32_t i = 0; i < walk.count(kq::test::XbkFileWalk::kPage); ++i)
            live += walk.live(kq::test::XbkFileWalk::kPage, i);
        return live;
    }();
    expectRan(drive("templatepage"));
    const kq::test::XbkFileWalk walk(saved());
    ASSERT_TRUE(walk.problems().empty()) << walk.problems().front();
    std::int32_t live = 0;
    bool chapter = false;
    for (std::int32_t i = 0; i < walk.count(kq::test::XbkFileWalk::kPage); ++i) {
        if (walk.live(kq::test::XbkFileWalk::kPage, i)) {
            ++live;
            chapter = chapter || walk.pageMarkup(i).find("Titolo del capitolo") != std::string::npos;
        }
    }
    // Live pages are compared, not the table's count, since the table can also hold entries that
    // are not live.
    EXPECT_EQ(live, before + 1);
    EXPECT_TRUE(chapter) << "the chapter template's text is in the new page";
}

} // namespace
