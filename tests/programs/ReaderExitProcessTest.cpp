// "Esci" ends the real reader on a virtual screen driven by xdotool, after a
// link opened a separate window: closed by the user before "Esci", or still
// on screen, when it goes with the reader. Without xvfb-run, xdotool or
// import the tests fail and name the package to install.
#include "model/ObjectRef.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TargetLinks.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/dialogs/LinkFollower.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Exit codes of the driving script.
constexpr int kNoWindow = 3;
constexpr int kNoSeparateWindow = 4;
constexpr int kStillRunning = 5;
constexpr int kWindowLeft = 6;

// "$1" the reader, "$2" the book, "$3" the folder for screenshots, "$4"
// "close" to close the separate window before "Esci". The cover is one long
// link: a click anywhere on it opens the window on the page "Finestra".
constexpr const char* kScript = R"sh(set -u
velmar="$1"; book="$2"; shots="$3"; first="$4"
"$velmar" "$book" & pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "^libro" | head -n 1)
if [ -z "$win" ]; then kill "$pid"; wait "$pid"; exit 3; fi
# The splash goes by itself after its seconds.
for _ in $(seq 100); do
  [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -le 1 ] && break
  sleep 0.1
done
xdotool windowfocus --sync "$win"; sleep 0.5
xdotool mousemove --window "$win" --sync 300 300 click 1
sep=$(timeout 10 xdotool search --sync --onlyvisible --name "^Finestra" | head -n 1)
if [ -z "$sep" ]; then kill -9 "$pid"; wait "$pid"; exit 4; fi
sleep 1
import -window root "$shots/reader-window.png"
if [ "$first" = close ]; then
  # The window's own "Esci".
  xdotool windowfocus --sync "$sep"; sleep 0.3
  xdotool key --clearmodifiers alt+x
  for _ in $(seq 50); do xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$sep" || break; sleep 0.1; done
  import -window root "$shots/reader-window-closed.png"
fi
xdotool windowfocus --sync "$win"; sleep 0.3
xdotool key --clearmodifiers alt+x
sleep 1
import -window root "$shots/reader-exit.png"
for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do echo "window: $(xdotool getwindowname "$w")"; done
if ! timeout 15 tail --pid="$pid" -f /dev/null; then
  left=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)
  kill -9 "$pid"; wait "$pid"
  [ "$left" -gt 0 ] && exit 6
  exit 5
fi
wait "$pid"
echo "exit: $?"
exit 0
)sh";

// A cover whose text is one link to a special link that shows the page
// "Finestra" in the separate window "finestra1".
void writeBook(const fs::path& file)
{
    kq::TXBKset set;
    set.New();
    kq::TXBKtesto* target = kq::views::addPage(set, kq::views::pageMarkup("Pagina della finestra"));
    target->SetName("Finestra");
    kq::TXBKoggetto* link = kq::test::addSpecialLink(set, kq::SpecialLinkStates::ToTarget,
                                                     int(kq::ShowMode::InSeparateWindow), target->GetRef(), -1,
                                                     "finestra1");
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "apri la finestra ";
    kq::TXBKtesto* cover = kq::views::addPage(
        set, kq::views::pageMarkup(kq::test::refTag(kq::MakeRef(link->Kind(), link->Index())) + text + "<%>"));
    cover->SetName("Copertina");
    set.Header().setI32(kq::XBKheader::CoverPageAt, cover->Index());
    ASSERT_TRUE(set.SaveToFile(file));
}

class ReaderExitProcess : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import"}));
        writeBook(book);
        std::ofstream(folder.path() / "drive.sh") << kScript;
        kq::test::StoreUserName(folder.path() / "config");
    }

    kq::test::TempFolder folder;
    fs::path book = folder.path() / "libro.xbk";
};

TEST_P(ReaderExitProcess, ExitEndsTheReaderAfterASeparateWindowOpened)
{
    const kq::test::DesktopRun run = kq::test::RunDesktopScript(
        folder.path(),
        {QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/velmar"), QString::fromStdString(book.string()),
         QString::fromStdString(folder.path().string()), GetParam() ? QStringLiteral("close") : QStringLiteral("keep")});
    // Kept for a look when asked.
    if (const QByteArray keep = qgetenv("KQ_SHOT"); !keep.isEmpty())
        for (const auto& shot : fs::directory_iterator(folder.path()))
            if (shot.path().extension() == ".png")
                fs::copy_file(shot.path(),
                              fs::path(keep.toStdString()) / ((GetParam() ? "close-" : "keep-") + shot.path().filename().string()),
                              fs::copy_options::overwrite_existing);
    const std::string& output = run.output;
    ASSERT_NE(run.exitCode, -1) << "the script did not end: " << output;
    ASSERT_NE(run.exitCode, kNoWindow) << output;
    ASSERT_NE(run.exitCode, kNoSeparateWindow) << "the link opened no window: " << output;
    EXPECT_NE(run.exitCode, kWindowLeft) << "a window outlived Esci: " << output;
    EXPECT_NE(run.exitCode, kStillRunning) << "the reader ran on with no window: " << output;
    EXPECT_EQ(run.exitCode, 0) << output;
}

INSTANTIATE_TEST_SUITE_P(Finestra, ReaderExitProcess, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ChiusaPrima" : "AncoraAperta");
                         });

} // namespace
