// Frames made in the real writer on a virtual screen driven by xdotool, each
// book saved with Ctrl+S and read back record by record: a one-frame page
// split with the left creation bar keeps its own page in the frame that keeps
// the rest, the new frame's page is stored with a title; three frames loaded
// from a layout file with "Copia layout" store their pages with titles too.
// Without xvfb-run, xdotool or ImageMagick the test fails and names the
// package to install.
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
constexpr int kStillOpen = 4;
constexpr int kNoDialog = 6;

// "$1" the writer, "$2" the book to split, "$3" the book to load a layout
// into, "$4" the screenshots. Places inside the dialog are taken from its
// own window, which opens at its default size with fresh settings.
constexpr const char* kScript = R"sh(set -u
quorin="$1"; split="$2"; loaded="$3"; shots="$4"
. "$(dirname "$0")/desktop.sh" # settle
# Opens a book, puts the caret in its text and opens Formato's item $3 from
# the bottom; the dialog's window is left in $d.
open() {
  "$quorin" "$1" & pid=$!
  win=$(timeout 30 xdotool search --sync --onlyvisible --name "$2" | head -n 1)
  if [ -z "$win" ]; then kill "$pid"; wait "$pid"; exit 3; fi
  settle "$win"
  xdotool windowfocus --sync "$win"; sleep 0.5
  xdotool mousemove --window "$win" --sync 200 230 click 1
  settle "$win"
  xdotool mousemove --window "$win" --sync 247 9 click 1; sleep 0.7
  for _ in $(seq "$3"); do xdotool key Up; done
  xdotool key Return
  d=$(timeout 20 xdotool search --sync --onlyvisible --name "insieme cornici" | head -n 1)
  [ -n "$d" ] || { kill "$pid"; wait "$pid"; exit 6; }
  xdotool windowfocus --sync "$d"; sleep 1
}
# Ok by its button, then Ctrl+S and Alt+X; the writer is seen before saving.
finish() {
  xdotool mousemove --window "$d" --sync 762 657 click 1; sleep 1
  for _ in $(seq 50); do xdotool search --onlyvisible --pid "$pid" | grep -qx "$d" || break; sleep 0.1; done
  xdotool windowfocus --sync "$win"; sleep 1
  import -window root "$shots/$1.png"
  xdotool key --clearmodifiers ctrl+s; sleep 1.5
  xdotool key --clearmodifiers alt+x
  if ! timeout 10 tail --pid="$pid" -f /dev/null; then kill -9 "$pid"; wait "$pid"; exit 4; fi
  wait "$pid" || exit 5
}

# The one-frame page split: the left creation bar dragged to the right.
open "$split" dividi 2
import -window root "$shots/split-dialog.png"
xdotool mousemove --window "$d" --sync 27 340; sleep 0.3
xdotool mousedown 1; sleep 0.2
for step in 1 2 3 4 5 6; do xdotool mousemove --window "$d" --sync $((27 + step * 25)) 340; sleep 0.15; done
xdotool mouseup 1; sleep 0.8
import -window root "$shots/split-dragged.png"
# The frame that keeps the rest, clicked: its page is the one being edited.
xdotool mousemove --window "$d" --sync 380 340 click 1; sleep 1
import -window root "$shots/split-rest.png"
finish split-writer
# The writer after Ok: the page's own picture, not another page's.
echo "rest $(convert "$shots/split-writer.png" -fill black +opaque "rgb(0,160,0)" -trim -format "%w %h %X %Y" info: 2>/dev/null)"
echo "other $(convert "$shots/split-writer.png" -fill black +opaque "rgb(200,0,0)" -trim -format "%w %h %X %Y" info: 2>/dev/null)"

# Three frames from a layout file: the templates tab, the file, "Copia layout".
open "$loaded" carica 3
xdotool mousemove --window "$d" --sync 68 130 click 1; sleep 1
import -window root "$shots/load-template.png"
xdotool mousemove --window "$d" --sync 831 619 click 1; sleep 1
import -window root "$shots/load-copied.png"
finish load-writer
)sh";

using kq::test::Box;
using kq::test::boxOf;

kq::test::XbkFileWalk walkFile(const fs::path& book)
{
    std::ifstream in(book, std::ios::binary);
    return kq::test::XbkFileWalk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

// The titles of the pages the leaves of page 0's frame map show, top or
// left first; "(none)" for a leaf without a page.
std::vector<std::string> leafTitles(const kq::test::XbkFileWalk& walk)
{
    using Walk = kq::test::XbkFileWalk;
    std::vector<std::string> titles;
    const std::int32_t map = walk.i32(walk.recordAt(Walk::kPage, 0) + 81);
    if (map < 0)
        return titles;
    const auto [at, size] = walk.content(Walk::kFrames, map);
    for (std::size_t r = walk.contentAt() + std::size_t(at); r + kq::kFrameRecordSize <= walk.contentAt() + std::size_t(at + size);
         r += kq::kFrameRecordSize)
        if (walk.u8(r + kq::FrameRecordOffset::HasChildren) == 0) {
            const std::int32_t page = walk.i32(r + kq::FrameRecordOffset::PageNumber);
            titles.push_back(walk.live(Walk::kPage, page) ? walk.pageTitle(page) : std::string("(none)"));
        }
    return titles;
}

class FramePagesProcess : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import", "convert"}));
        kq::TXBKset set;
        set.New();
        // Each page holds a coloured picture, found again on the screen.
        struct Coloured {
            const char* title;
            const char* file;
            std::uint32_t colour;
        };
        for (const Coloured& c : {Coloured{"Per concludere", "verde.bmp", kq::rgba(0, 160, 0)},
                                  Coloured{"Indice", "rosso.bmp", kq::rgba(200, 0, 0)}}) {
            const fs::path file = folder.path() / c.file;
            kq::writeFileAtomically(file, kq::encodeBmp(kq::RgbaImage(120, 60, c.colour)));
            kq::TXBKoggetto* picture = set.AddImageFile(file.string());
            kq::TXBKoggetto* placed = kq::TXBKoggetto::Register(set.AddImmagineNew(picture));
            kq::views::addPage(set, kq::views::pageMarkup(kq::test::refTag(kq::MakeRef(placed->Kind(), placed->Index()))))
                ->SetName(c.title);
        }
        ASSERT_TRUE(set.SaveToFile(split));
        fs::copy_file(split, loaded);
        // A layout file of three frames one above the other, in the
        // templates folder the writer opens.
        const fs::path templates = folder.path() / "data" / "KQ" / "quorin" / "ModelliCornici";
        fs::create_directories(templates);
        kq::FrameNode root{kq::FrameRecord::Defaults(0), {}};
        root.record.SetKind(kq::kFrameLeft);
        for (const std::uint8_t kind : {kq::kFrameTop, kq::kFrameTop, kq::kFrameRestBelow}) {
            kq::FrameNode child{kq::FrameRecord::Defaults(0), {}};
            child.record.SetKind(kind);
            child.record.SetPercent(30);
            if (kind == kq::kFrameRestBelow)
                child.record.SetSizeKind(kq::kFrameSizeRest);
            root.children.push_back(child);
        }
        kq::writeFileAtomically(templates / "tre.frm", kq::WriteFrameLayoutStream(root));
        std::ofstream(folder.path() / "drive.sh") << kScript;
        kq::test::StoreUserName(folder.path() / "config");
        fs::create_directories(shots);
    }

    int drive()
    {
        const QString bin = QString::fromLatin1(KQ_BIN_DIR);
        const kq::test::DesktopRun run = kq::test::RunDesktopScript(
            folder.path(),
            {bin + QStringLiteral("/quorin"), QString::fromStdString(split.string()),
             QString::fromStdString(loaded.string()), QString::fromStdString(shots.string())},
            240000);
        output = run.output;
        return run.exitCode;
    }

    kq::test::TempFolder folder;
    fs::path split = folder.path() / "dividi.xbk";
    fs::path loaded = folder.path() / "carica.xbk";
    // KQ_SHOTS keeps the screenshots where a person can look at them.
    fs::path shots = qEnvironmentVariableIsSet("KQ_SHOTS") ? fs::path(qgetenv("KQ_SHOTS").toStdString())
                                                           : folder.path() / "shots";
    std::string output;
};

TEST_F(FramePagesProcess, ASplitPageKeepsItsTextAndEveryPageMadeForAFrameIsSavedWithATitle)
{
    const int code = drive();
    ASSERT_NE(code, kNoWindow) << output;
    ASSERT_NE(code, kNoDialog) << "the frame-layout dialog never showed: " << output;
    EXPECT_NE(code, kStillOpen) << "the writer did not close: " << output;
    ASSERT_EQ(code, 0) << output;

    // The split page: a new page on the left, its own page in the rest.
    const kq::test::XbkFileWalk cut = walkFile(split);
    EXPECT_TRUE(cut.problems().empty()) << cut.problems().front();
    const std::vector<std::string> halves = leafTitles(cut);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_TRUE(halves[0].starts_with("Senza titolo")) << halves[0];
    EXPECT_EQ(halves[1], "Per concludere");
    // On the screen the frame shows the page's own picture, not the index's.
    EXPECT_GE(boxOf(output, "rest").w, 100) << "the page's own picture is not on the screen: " << output;
    EXPECT_LT(boxOf(output, "other").w, 100) << "another page shows in the frame: " << output;

    // Three frames from the layout file: three new pages, each with a title.
    const kq::test::XbkFileWalk three = walkFile(loaded);
    EXPECT_TRUE(three.problems().empty()) << three.problems().front();
    const std::vector<std::string> thirds = leafTitles(three);
    ASSERT_EQ(thirds.size(), 3u);
    for (const std::string& title : thirds)
        EXPECT_TRUE(title.starts_with("Senza titolo")) << title;
}

} // namespace
