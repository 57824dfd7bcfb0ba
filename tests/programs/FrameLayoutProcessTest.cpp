// A page split into two frames with the real writer on a virtual screen
// driven by xdotool: Formato > "Gestione avanzata disposizione cornici...",
// the top creation bar dragged down, each frame clicked and given a page
// and a name, the book saved; then the real reader opens it and both frames
// show their pages. Without xvfb-run, xdotool or ImageMagick the test fails
// and names the package to install.
#include "model/FrameLayoutStream.h"
#include "model/ObjectRef.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Exit codes of the driving script.
constexpr int kNoWindow = 3;
// Shared by both programs: the writer after saving and the reader after its screenshot each get
// ten seconds to end after Alt+X.
constexpr int kStillOpen = 4;
// The menu item is reached by pressing Up twice from the open menu, so a changed item order can
// also lead to this code. The menu.png screenshot shows what was open.
constexpr int kNoDialog = 6;
// By this point the writer has already ended with status 0, so the code concerns only the reader's
// start on the saved book.
constexpr int kNoReader = 8;

// "$1" the writer, "$2" the reader, "$3" the book, "$4" the screenshots.
// Places inside the dialog are taken from its own window, which opens at
// its default size with fresh settings.
constexpr const char* kScript = R"sh(set -u
quorin="$1"; velmar="$2"; book="$3"; shots="$4"
"$quorin" "$book" & pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name cornici | head -n 1)
if [ -z "$win" ]; then kill "$pid"; wait "$pid"; exit 3; fi
. "$(dirname "$0")/desktop.sh" # settle
# The menus follow the caret: it is placed in the text first.
xdotool windowfocus --sync "$win"; sleep 0.5
xdotool mousemove --window "$win" --sync 200 230 click 1
settle "$win"
# Formato, then its item second from the bottom.
xdotool mousemove --window "$win" --sync 247 9 click 1; sleep 0.7
import -window root "$shots/menu.png"
xdotool key Up Up Return
d=$(timeout 20 xdotool search --sync --onlyvisible --name "insieme cornici" | head -n 1)
[ -n "$d" ] || { kill "$pid"; wait "$pid"; exit 6; }
xdotool windowfocus --sync "$d"; sleep 1
import -window root "$shots/frames-empty.png"
# The top creation bar dragged half-way down: two frames.
xdotool mousemove --window "$d" --sync 280 71; sleep 0.3
xdotool mousedown 1; sleep 0.2
for step in 1 2 3 4 5 6; do xdotool mousemove --window "$d" --sync 280 $((71 + step * 30)); sleep 0.15; done
xdotool mouseup 1; sleep 0.8
import -window root "$shots/frames-split.png"
# A frame clicked, given a page by its icon in the list ("$4": its x) and a name.
frame() {
  xdotool mousemove --window "$d" --sync 280 "$1" click 1; sleep 1
  import -window root "$shots/frame-$3.png"
  # A new frame shows a new page and the other keeps the page being edited
  # ("master"): each is given one of the pages by "scegli fra esistenti".
  xdotool mousemove --window "$d" --sync 564 106 click 1; sleep 0.8
  xdotool mousemove --window "$d" --sync "$4" 405 click 1; sleep 0.8
  xdotool mousemove --window "$d" --sync 760 312 click 1; sleep 0.3
  xdotool key --clearmodifiers ctrl+a; xdotool type --delay 30 "$3"; sleep 0.5
  import -window root "$shots/frame-$3-given.png"
}
frame 150 Verde Alto 571
frame 430 Rosso Basso 612
# Ok by its button, at the dialog's bottom right.
xdotool mousemove --window "$d" --sync 762 657 click 1; sleep 1
for _ in $(seq 50); do xdotool search --onlyvisible --pid "$pid" | grep -qx "$d" || break; sleep 0.1; done
xdotool windowfocus --sync "$win"; sleep 0.5
import -window root "$shots/writer.png"
xdotool key --clearmodifiers ctrl+s; sleep 1.5
xdotool key --clearmodifiers alt+x
if ! timeout 10 tail --pid="$pid" -f /dev/null; then kill -9 "$pid"; wait "$pid"; exit 4; fi
wait "$pid" || exit 5
# The reader: each colour's box on the screen, as "name w h x y".
"$velmar" "$book" & rpid=$!
r=$(timeout 30 xdotool search --sync --onlyvisible --name cornici | head -n 1)
if [ -z "$r" ]; then kill "$rpid"; wait "$rpid"; exit 8; fi
xdotool windowfocus --sync "$r"; sleep 3
import -window root "$shots/reader.png"
for colour in "verde rgb(0,160,0)" "rosso rgb(200,0,0)"; do
  set -- $colour
  echo "$1 $(convert "$shots/reader.png" -fill black +opaque "$2" -trim -format "%w %h %X %Y" info: 2>/dev/null)"
done
xdotool key --clearmodifiers alt+x
if ! timeout 10 tail --pid="$rpid" -f /dev/null; then kill -9 "$rpid"; wait "$rpid"; exit 4; fi
)sh";

using kq::test::Box;
using kq::test::boxOf;

// Builds a book with one plain page and two pages that each hold a picture of a single colour. The
// colours let the script find each page again in a screenshot of the reader, without knowing where
// the frames were drawn.
class FrameLayoutProcess : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import", "convert"}));
        kq::TXBKset set;
        set.New();
        kq::views::addPage(set, kq::views::pageMarkup("Pagina con cornici"))->SetName("Cornici");
        // Each frame's page is a coloured picture, found again on the screen.
        struct Coloured {
            // Becomes the page's name, which the test later expects as the title of the page given
            // to a frame.
            const char* title;
            const char* file;
            // Must equal the rgb() value in the script exactly: everything of another colour is
            // painted black before the box is measured. Verde is 0,160,0 in both places.
            std::uint32_t colour;
        };
        // The order of the pages matters: the script picks them by fixed positions in the dialog's
        // list, x 571 for Verde and x 612 for Rosso.
        for (const Coloured& c : {Coloured{"Verde", "verde.bmp", kq::rgba(0, 160, 0)},
                                  Coloured{"Rosso", "rosso.bmp", kq::rgba(200, 0, 0)}}) {
            const fs::path file = folder.path() / c.file;
            // The picture is 120 pixels wide, which is where the test's minimum width of 100 on
            // the screen comes from.
            kq::writeFileAtomically(file, kq::encodeBmp(kq::RgbaImage(120, 60, c.colour)));
            kq::TXBKoggetto* picture = set.AddImageFile(file.string());
            // The picture is first added to the set, then placed through AddImmagineNew. The
            // page's markup refers to the placed object by its kind and index, not to the picture
            // itself.
            kq::TXBKoggetto* placed = kq::TXBKoggetto::Register(set.AddImmagineNew(picture));
            kq::views::addPage(set, kq::views::pageMarkup(kq::test::refTag(kq::MakeRef(placed->Kind(), placed->Index()))))
                ->SetName(c.title);
        }
        ASSERT_TRUE(set.SaveToFile(book));
        std::ofstream(folder.path() / "drive.sh") << kScript;
        kq::test::StoreUserName(folder.path() / "config");
        // An existing folder is no error here, so KQ_SHOTS can name the same one run after run.
        // The script writes its screenshots there and needs the folder to exist.
        fs::create_directories(shots);
    }

    int drive()
    {
        const QString bin = QString::fromLatin1(KQ_BIN_DIR);
        // The order of the list fixes the script's "$1" to "$4": writer, reader, book,
        // screenshots.
        const kq::test::DesktopRun run = kq::test::RunDesktopScript(
            folder.path(),
            {bin + QStringLiteral("/quorin"), bin + QStringLiteral("/velmar"), QString::fromStdString(book.string()),
             QString::fromStdString(shots.string())},
            180000);
        // Holds more than messages for a failed check: the script prints each colour's box here,
        // and the test reads them back with boxOf.
        output = run.output;
        return run.exitCode;
    }

    kq::test::TempFolder folder;
    // The script finds the windows of both programs by "cornici" in their titles, so the file name
    // and those searches belong together.
    fs::path book = folder.path() / "cornici.xbk";
    // KQ_SHOTS keeps the screenshots where a person can look at them.
    fs::path shots = qEnvironmentVariableIsSet("KQ_SHOTS") ? fs::path(qgetenv("KQ_SHOTS").toStdString())
                                                           : folder.path() / "shots";
    std::string output;
};

// Checks the result twice, in the saved file's records and on the reader's screen. In the script
// the creation bar is dragged from y 71 in six steps of 30 to y 251, so the later clicks at 150
// and 430 fall on either side of it, in the top and the bottom frame.
TEST_F(FrameLayoutProcess, APageSplitIntoTwoNamedFramesShowsBothPagesInTheReader)
{
    const int code = drive();
    ASSERT_NE(code, kNoWindow) << output;
    ASSERT_NE(code, kNoDialog) << "the frame-layout dialog never showed: " << output;
    ASSERT_NE(code, kNoReader) << "the reader never showed: " << output;
    // The check against 0 below would stop the test anyway; this one adds a message that says what
    // went wrong.
    EXPECT_NE(code, kStillOpen) << "a program did not close: " << output;
    ASSERT_EQ(code, 0) << output;

    std::ifstream in(book, std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the whole file is read. A file that
    // cannot be opened gives an empty vector.
    const kq::test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    ASSERT_TRUE(walk.problems().empty()) << walk.problems().front();
    const std::int32_t cover = walk.pageNamed("Cornici");
    ASSERT_GE(cover, 0);
    // The page's record holds the number of its frame map as a 32-bit value at byte 81; a negative
    // value means the page has none.
    const std::int32_t map = walk.i32(walk.recordAt(kq::test::XbkFileWalk::kPage, cover) + 81);
    ASSERT_GE(map, 0) << "the page has no frame map";
    // `at` counts from the start of the content area, so contentAt() is added wherever a record is
    // read.
    const auto [at, size] = walk.content(kq::test::XbkFileWalk::kFrames, map);
    ASSERT_GT(size, 0);
    // Whole records only: with a remainder, the loop below would read its last record past the end
    // of the map. A size of 0 would pass this check, hence the one before it.
    ASSERT_EQ(std::size_t(size) % kq::kFrameRecordSize, 0u);
    // The leaves in order, top first: each its page and its own name.
    std::vector<std::pair<std::string, std::string>> leaves;
    // Steps through the map one record at a time in file order. A record with children only
    // divides the space and is skipped; the others are the frames that show a page.
    for (std::size_t r = walk.contentAt() + std::size_t(at); r < walk.contentAt() + std::size_t(at + size);
         r += kq::kFrameRecordSize)
        if (walk.u8(r + kq::FrameRecordOffset::HasChildren) == 0) {
            const std::int32_t page = walk.i32(r + kq::FrameRecordOffset::PageNumber);
            // The page number is checked against the page count before its title is looked up. A
            // frame without a valid page is listed as "(none)", so the comparison fails with a
            // readable value.
            const bool named = page >= 0 && page < walk.count(kq::test::XbkFileWalk::kPage);
            leaves.emplace_back(named ? walk.pageTitle(page) : std::string("(none)"),
                                walk.shortString(r + kq::FrameRecordOffset::Name));
        }
    // These are the pairs the script gives its frame function, upper click first. Comparing whole
    // vectors also catches a missing, extra or swapped frame.
    const std::vector<std::pair<std::string, std::string>> expected = {{"Verde", "Alto"}, {"Rosso", "Basso"}};
    EXPECT_EQ(leaves, expected);

    // In the reader both pages show, the top frame's above the other's.
    const Box green = boxOf(output, "verde");
    const Box red = boxOf(output, "rosso");
    // Checked before the positions, because a box that was not found says nothing about which
    // frame is on top.
    ASSERT_GE(green.w, 100) << "the top frame's page is not on the screen: " << output;
    ASSERT_GE(red.w, 100) << "the bottom frame's page is not on the screen: " << output;
    // y + h is the first row below the green box, and red must start lower still: with green at y
    // 100 and 60 high, red has to begin at 161 or more. Horizontal positions are not compared.
    EXPECT_LT(green.y + green.h, red.y) << output;
}

} // namespace
