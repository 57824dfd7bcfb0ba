// Pictures with the real writer on a virtual screen driven by xdotool. A
// picture chosen by a click in the image chooser's "Da disco" tab previews,
// enables Ok and lands on the page. Zones: a right click in the middle of the
// picture, "Aggiungi zona" from its pop-up, the new zone's corner handle
// dragged; the book saved holds the zone where it was made, at its new size.
// Without xvfb-run, xdotool or ImageMagick the tests fail and name the
// package to install.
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

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

constexpr int kNoWindow = 3;
constexpr int kNoPicture = 8;

// "$1" the writer, "$2" the book, "$3" where the screenshots go. The picture
// is found on the screen by its colour (ImageMagick), as a person finds it
// by eye; its top-left corner and size are printed for the test.
constexpr const char* kScript = R"sh(set -u
quorin="$1"; book="$2"; shots="$3"
"$quorin" "$book" & pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name zone | head -n 1)
if [ -z "$win" ]; then kill "$pid"; wait "$pid"; exit 3; fi
xdotool windowfocus --sync "$win"; sleep 1
picture() {
  import -window root "$shots/$1.png"
  convert "$shots/$1.png" -fill black +opaque "rgb(0,160,0)" -trim -format "%w %h %X %Y" info: 2>/dev/null
}
# The toolbars settle after the window shows: the place is taken once it stays.
last=""
for _ in $(seq 20); do
  sleep 0.5
  now=$(picture before)
  [ -n "$now" ] && [ "$now" = "$last" ] && break
  last="$now"
done
read -r w h x y <<< "$now" || true
if [ -z "${x:-}" ] || [ "${w:-0}" -lt 100 ]; then kill "$pid"; wait "$pid"; exit 8; fi
# Selected, the picture brings its own menu and toolbars and the page moves:
# it is selected first and found again.
xdotool mousemove --sync $((${x#+} + 10)) $((${y#+} + 10)) click 1; sleep 1
read -r w h x y <<< "$(picture selected)" || true
x=${x#+}; y=${y#+}
echo "picture $w $h $x $y"
cx=$((x + w / 2)); cy=$((y + h / 2))
xdotool mousemove --sync "$cx" "$cy" click 3; sleep 0.7
import -window root "$shots/popup.png"
# "&Aggiungi zona"
xdotool key --clearmodifiers a; sleep 0.7
import -window root "$shots/zone.png"
# The new zone's bottom-right handle, dragged 20 right and 15 down.
hx=$((cx + 30)); hy=$((cy + 30))
xdotool mousemove --sync "$hx" "$hy"; sleep 0.3
xdotool mousedown 1; sleep 0.2
for step in 1 2 3 4 5; do xdotool mousemove --sync $((hx + step * 4)) $((hy + step * 3)); sleep 0.1; done
xdotool mouseup 1; sleep 0.7
import -window root "$shots/resized.png"
xdotool key --clearmodifiers ctrl+s; sleep 1
xdotool key --clearmodifiers alt+x
if ! timeout 10 tail --pid="$pid" -f /dev/null; then kill -9 "$pid"; wait "$pid"; exit 4; fi
wait "$pid" || exit 5
)sh";

// "$1" the writer, "$2" the book, "$3" the screenshots, "$4" the folder of
// pictures. Places inside the chooser are taken from its own window, which
// opens at its default size with fresh settings.
constexpr const char* kChooserScript = R"sh(set -u
quorin="$1"; book="$2"; shots="$3"; pictures="$4"
"$quorin" "$book" & pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name scelta | head -n 1)
if [ -z "$win" ]; then kill "$pid"; wait "$pid"; exit 3; fi
. "$(dirname "$0")/desktop.sh" # settle
settle "$win"
xdotool windowfocus --sync "$win"; sleep 0.5
xdotool mousemove --window "$win" --sync 200 230 click 1; sleep 0.5
xdotool key --clearmodifiers ctrl+i
d=$(timeout 20 xdotool search --sync --onlyvisible --name "Inserisci immagine" | head -n 1)
[ -n "$d" ] || { kill "$pid"; wait "$pid"; exit 6; }
xdotool windowfocus --sync "$d"; sleep 1
import -window root "$shots/chooser.png"
# The album is empty: "Da disco" is up. Its search field opens the folder,
# whose first file is then previewed.
xdotool mousemove --window "$d" --sync 230 86 click 1; sleep 0.3
xdotool type --delay 20 "$pictures/"; xdotool key Return; sleep 1.5
import -window root "$shots/chooser-folder.png"
# The second file of the list, clicked.
xdotool mousemove --window "$d" --sync 156 113 click 1; sleep 1.5
import -window root "$shots/chooser-clicked.png"
echo "preview $(convert "$shots/chooser-clicked.png" -fill black +opaque "rgb(200,0,0)" -trim -format "%w %h %X %Y" info: 2>/dev/null)"
xdotool key --clearmodifiers alt+o; sleep 1
for _ in $(seq 50); do xdotool search --onlyvisible --pid "$pid" | grep -qx "$d" || break; sleep 0.1; done
xdotool windowfocus --sync "$win"; sleep 0.5
import -window root "$shots/placed.png"
echo "page $(convert "$shots/placed.png" -fill black +opaque "rgb(200,0,0)" -trim -format "%w %h %X %Y" info: 2>/dev/null)"
xdotool key --clearmodifiers ctrl+s; sleep 1
xdotool key --clearmodifiers alt+x
if ! timeout 10 tail --pid="$pid" -f /dev/null; then kill -9 "$pid"; wait "$pid"; exit 4; fi
wait "$pid" || exit 5
)sh";

// The width of the box the script printed after label; 0 when none was found.
int boxWidth(const std::string& output, const std::string& label)
{
    const std::size_t at = output.find(label + " ");
    if (at == std::string::npos)
        return 0;
    try {
        return std::stoi(output.substr(at + label.size() + 1));
    } catch (const std::exception&) {
        return 0;
    }
}

std::vector<std::uint8_t> fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class PictureZonesProcess : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import", "convert"}));
        kq::TXBKset set;
        set.New();
        const fs::path file = folder.path() / "verde.bmp";
        kq::writeFileAtomically(file, kq::encodeBmp(kq::RgbaImage(200, 120, kq::rgba(0, 160, 0))));
        kq::TXBKoggetto* picture = set.AddImageFile(file.string());
        kq::TXBKoggetto* placed = kq::TXBKoggetto::Register(set.AddImmagineNew(picture));
        kq::views::addPage(set, kq::views::pageMarkup("Zone " + kq::test::refTag(kq::MakeRef(placed->Kind(), placed->Index()))));
        ASSERT_TRUE(set.SaveToFile(book));
        std::ofstream(folder.path() / "drive.sh") << kScript;
        kq::test::StoreUserName(folder.path() / "config");
        fs::create_directories(shots);
    }

    int drive()
    {
        const kq::test::DesktopRun run = kq::test::RunDesktopScript(folder.path(),
            {QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/quorin"), QString::fromStdString(book.string()),
             QString::fromStdString(shots.string())});
        output = run.output;
        return run.exitCode;
    }

    kq::test::TempFolder folder;
    fs::path book = folder.path() / "zone.xbk";
    // KQ_SHOTS keeps the screenshots where a person can look at them.
    fs::path shots = qEnvironmentVariableIsSet("KQ_SHOTS") ? fs::path(qgetenv("KQ_SHOTS").toStdString())
                                                           : folder.path() / "shots";
    std::string output;
};

TEST_F(PictureZonesProcess, AZoneMadeByARightClickInThePictureIsResizedByItsHandle)
{
    const int code = drive();
    ASSERT_NE(code, kNoWindow) << output;
    ASSERT_NE(code, kNoPicture) << "the picture was not on the screen: " << output;
    ASSERT_EQ(code, 0) << output;
    const kq::test::XbkFileWalk walk(fileBytes(book));
    ASSERT_TRUE(walk.problems().empty()) << walk.problems().front();
    ASSERT_GE(walk.count(kq::immagineNew), 1);
    const std::size_t record = walk.recordAt(kq::immagineNew, 0);
    const std::size_t zone = record + 73;
    EXPECT_NE(walk.i32(zone), -1) << "no zone was stored";
    // Made where the right button was pressed, the middle of the picture.
    EXPECT_EQ(walk.i16(zone + 8), 100);
    EXPECT_EQ(walk.i16(zone + 10), 60);
    EXPECT_EQ(walk.i16(zone + 12), 50);
    EXPECT_EQ(walk.i16(zone + 14), 45);
    EXPECT_EQ(walk.i32(zone + 16), -1) << "one zone only";
}

class PictureChooserProcess : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import", "convert"}));
        // Two pictures of different sizes: the folder opens on the blue one,
        // the red one is clicked.
        fs::create_directories(pictures);
        kq::writeFileAtomically(pictures / "blu.bmp", kq::encodeBmp(kq::RgbaImage(90, 70, kq::rgba(0, 0, 200))));
        kq::writeFileAtomically(pictures / "rosso.bmp", kq::encodeBmp(kq::RgbaImage(160, 100, kq::rgba(200, 0, 0))));
        kq::TXBKset set;
        set.New();
        kq::views::addPage(set, kq::views::pageMarkup("Immagini "));
        ASSERT_TRUE(set.SaveToFile(book));
        std::ofstream(folder.path() / "drive.sh") << kChooserScript;
        kq::test::StoreUserName(folder.path() / "config");
        fs::create_directories(shots);
    }

    kq::test::TempFolder folder;
    fs::path book = folder.path() / "scelta.xbk";
    fs::path pictures = folder.path() / "figure";
    fs::path shots = qEnvironmentVariableIsSet("KQ_SHOTS") ? fs::path(qgetenv("KQ_SHOTS").toStdString())
                                                           : folder.path() / "shots";
};

TEST_F(PictureChooserProcess, AFileClickedOnTheDiskTabIsPreviewedAndPlacedOnThePage)
{
    const kq::test::DesktopRun run = kq::test::RunDesktopScript(folder.path(),
        {QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/quorin"), QString::fromStdString(book.string()),
         QString::fromStdString(shots.string()), QString::fromStdString(pictures.string())});
    ASSERT_NE(run.exitCode, kNoWindow) << run.output;
    ASSERT_NE(run.exitCode, 6) << "the image chooser never showed: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The clicked picture was previewed, then shown on the page.
    EXPECT_GE(boxWidth(run.output, "preview"), 100) << run.output;
    EXPECT_EQ(boxWidth(run.output, "page"), 160) << run.output;

    const kq::test::XbkFileWalk walk(fileBytes(book));
    ASSERT_TRUE(walk.problems().empty()) << walk.problems().front();
    // One picture, the clicked one: a GIF of 160 x 100 made from it.
    std::vector<std::pair<int, int>> sizes;
    for (std::int32_t i = 0; i < walk.count(kq::test::XbkFileWalk::kPicture); ++i)
        if (walk.live(kq::test::XbkFileWalk::kPicture, i)) {
            const auto [at, size] = walk.content(kq::test::XbkFileWalk::kPicture, i);
            ASSERT_GE(size, 10);
            const std::size_t gif = walk.contentAt() + std::size_t(at);
            EXPECT_EQ(std::string({char(walk.u8(gif)), char(walk.u8(gif + 1)), char(walk.u8(gif + 2))}), "GIF");
            sizes.emplace_back(walk.i16(gif + 6), walk.i16(gif + 8));
        }
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>> {{160, 100}}));
    // Placed on the page.
    const std::int32_t page = 0;
    bool placed = false;
    for (const std::uint32_t ref : walk.markupReferences(page))
        placed = placed || int(ref >> 24) == kq::test::XbkFileWalk::kPlaced;
    EXPECT_TRUE(placed) << walk.pageMarkup(page);
}

} // namespace
