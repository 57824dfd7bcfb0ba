// Zones on a picture with the real writer on a virtual screen driven by
// xdotool: a right click in the middle of the picture, "Aggiungi zona" from
// its pop-up, the new zone's corner handle dragged; the book saved holds the
// zone where it was made, at its new size. Without xvfb-run, xdotool or
// ImageMagick the test is skipped and names the missing program.
#include "model/ObjectRef.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"

#include <QProcess>
#include <QStandardPaths>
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

std::vector<std::uint8_t> fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class PictureZonesProcess : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"xvfb-run", "xdotool", "import", "convert"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                GTEST_SKIP() << program << " is not installed";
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

} // namespace
