// The real writer on a virtual screen, on a copy of the example e-book,
// driven by xdotool: the hypertext's properties take a new title, 3 + Enter
// in the page box shows the second chapter, the page properties (Ctrl+F11)
// give it a new background colour, and both are in the file after saving.
// Screenshots stay in the test's folder (copied to $KQ_SHOTS when set).
// Without xvfb-run, xdotool or import the test fails and names the package
// to install.
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// "$1" the writer, "$2" the book, "$3" the folder for screenshots. Exit
// codes: 3 no window, 4-12 the step that failed, 90 Alt+X left it open.
// Traced, so a run that fails or hangs shows the step it was at.
constexpr const char* kPagePropertiesProcessScript = R"sh(set -ux
quorin="$1"; book="$2"; out="$3"
# Window-relative points of the page box and the title field, a screen
# pixel of the editor's page.
pagebox="425 558"; pagepixel="15 400"; title="300 78"
"$quorin" "$book" & pid=$!
stop() { import -window root "$out/failed.png"; kill "$pid"; wait "$pid"; exit "$1"; }
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n '2s/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p'; }
waitpixel() { for i in $(seq 25); do p=$(pixel "$1" "$2"); [ "$p" "$3" "$4" ] && return 0; sleep 0.2; done; return 1; }
find() { timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
gone() { for i in $(seq 50); do [ -z "$(xdotool search --onlyvisible --name "$1")" ] && return 0; sleep 0.2; done; return 1; }
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^esempio' | head -n 1); [ -n "$main" ] || stop 3
sleep 1
import -window root "$out/start.png"
# Ipertesto > Proprieta' dell'ipertesto corrente...: a new title.
xdotool windowfocus --sync "$main"; xdotool key --clearmodifiers alt+t p
d=$(find "^Opzioni dell'ipertesto$"); [ -n "$d" ] || stop 4
sleep 0.5
import -window root "$out/hypertext.png"
xdotool windowfocus --sync "$d"; xdotool mousemove --window "$d" --sync $title click 1; xdotool key ctrl+a; xdotool type --delay 20 "Titolo nuovo"; xdotool key Return
gone "^Opzioni dell'ipertesto$" || stop 5
# The page box: 3 and Enter show the second chapter on its cream background.
xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" --sync $pagebox click --repeat 2 1
xdotool key ctrl+a; xdotool type --delay 20 3; xdotool key Return
waitpixel $pagepixel = FFF5E6 || stop 6
import -window root "$out/chapter.png"
# Formato > Proprieta' pagina... (Ctrl+F11): "..." of the background colour.
xdotool key --clearmodifiers ctrl+F11
d=$(find '^Propriet.+ pagina$'); [ -n "$d" ] || stop 7
sleep 0.5
import -window root "$out/page.png"
# The colour's "..." by the keyboard, as it follows the page title and the
# revision number: the title field has the focus as the dialog opens.
xdotool windowfocus --sync "$d"; xdotool key Tab Tab space
c=$(find '^Selezion|^Select'); [ -n "$c" ] || stop 8
xdotool windowfocus --sync "$c"; xdotool key alt+h ctrl+a; xdotool type --delay 20 "#336699"
import -window root "$out/chooser.png"
# The colour dialog's OK, left of Annulla in its bottom right corner
# (Return stays in its HTML field).
eval "$(xdotool getwindowgeometry --shell "$c")"
xdotool mousemove --sync $((X + WIDTH - 130)) $((Y + HEIGHT - 22)) click 1
gone '^Selezion|^Select' || stop 9
sleep 0.5
xdotool windowfocus --sync "$d"
import -window root "$out/colour.png"
# Its Ok by its letter (Return would press the focused "...").
xdotool key --clearmodifiers alt+o
gone '^Propriet.+ pagina$' || stop 10
sleep 0.5
import -window root "$out/coloured.png"
xdotool windowfocus --sync "$main"; xdotool key --clearmodifiers ctrl+s
sleep 1
xdotool key --clearmodifiers alt+x
for i in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$pid" 2>/dev/null && stop 90
wait "$pid"
exit 0
)sh";

class PagePropertiesProcess : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import"}));
        fs::copy_file(kq::test::exampleBook(), book);
        kq::test::StoreUserName(config);
    }
    void TearDown() override
    {
        if (const char* shots = std::getenv("KQ_SHOTS"); shots && *shots)
            for (const auto& entry : fs::directory_iterator(folder.path()))
                if (entry.path().extension() == ".png")
                    fs::copy_file(entry.path(), fs::path(shots) / entry.path().filename(),
                                  fs::copy_options::overwrite_existing);
    }

    int drive()
    {
        std::ofstream(folder.path() / "drive.sh") << kPagePropertiesProcessScript;
        const kq::test::DesktopRun run = kq::test::RunDesktopScript(
            folder.path(),
            {QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/quorin"), QString::fromStdString(book.string()),
             QString::fromStdString(folder.path().string())},
            180000);
        output = run.output;
        return run.exitCode;
    }

    kq::test::TempFolder folder;
    fs::path book = folder.path() / "esempio.xbk";
    fs::path config = folder.path() / "config";
    std::string output;
};

TEST_F(PagePropertiesProcess, ATitleAndAPageColourAreSavedAndTheBoxShowsTheSecondChapter)
{
    ASSERT_EQ(drive(), 0) << output;
    auto services = std::make_shared<kq::DocumentServices>();
    services->messages = std::make_shared<kq::MessageBoxRecorder>();
    kq::TXBKset saved(services);
    ASSERT_TRUE(saved.LoadFromFile(book));
    EXPECT_EQ(saved.Header().shortString(kq::XBKheader::TitleAt, kq::XBKheader::TitleMax), "Titolo nuovo");
    kq::TXBKoggetto* chapter = saved.GetObject(kq::testoHtml, 3);
    ASSERT_TRUE(chapter);
    // #336699 on screen, stored blue-green-red with the top byte clear.
    EXPECT_EQ(chapter->Record().view().i32(101), 0x996633);
    EXPECT_EQ(saved.GetObject(kq::testoHtml, 2)->Record().view().i32(101), 0xE6F5FF) << "the first chapter keeps its";
}

} // namespace
