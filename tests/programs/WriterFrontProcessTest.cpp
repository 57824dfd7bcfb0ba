// What the real writer puts in front of the user, on a virtual screen driven
// by xdotool: after a damaged file is refused, a new document to type in;
// and the question of a replace-all above the search window that stays on
// top. Without xvfb-run, xdotool, import or xwininfo the tests fail and name
// the package to install.
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/FileText.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/views/ViewsTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// Exit codes of the driving script.
constexpr int kNoWindow = 3;
constexpr int kStillOpen = 4;
constexpr int kNoDialog = 6;
constexpr int kNoQuestion = 7;
constexpr int kQuestionBeneath = 8;

// "$1" the scenario, "$2" the writer, "$3" the book, "$4" the folder for
// screenshots, "$5" the damaged file, "$6" where the new document is saved.
// Without a window manager nobody hands the focus back when a box closes:
// the script gives it to the main window, as a desktop does.
constexpr const char* kScript = R"sh(set -u
scenario="$1"; quorin="$2"; book="$3"; shots="$4"; damaged="$5"; saved="$6"
"$quorin" "$book" & pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "^libro" | head -n 1)
if [ -z "$win" ]; then kill "$pid"; wait "$pid"; exit 3; fi
xdotool windowfocus --sync "$win"; sleep 1
keys() { for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.3; done; }
windows() { for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do echo "window: $(xdotool getwindowname "$w")"; done; }
# The program's visible window that is none of those named, polled for up to 10 s.
another() {
  for _ in $(seq 100); do
    d=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$win" | grep -vx "${1:-x}" | head -n 1)
    if [ -n "$d" ]; then echo "$d"; return; fi
    sleep 0.1
  done
}
gone() { for _ in $(seq 50); do xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$1" || break; sleep 0.1; done; }
finish() {
  xdotool windowfocus --sync "$win"; sleep 0.3
  xdotool key --clearmodifiers alt+x
  if ! timeout 10 tail --pid="$pid" -f /dev/null; then windows; kill -9 "$pid"; wait "$pid"; exit 4; fi
  wait "$pid" || exit 5
}
case "$scenario" in
damaged)
  keys ctrl+o
  d=$(another); [ -n "$d" ] || { windows; kill "$pid"; wait "$pid"; exit 6; }
  xdotool windowfocus --sync "$d"; sleep 0.5
  xdotool type --delay 20 "$damaged"; keys Return
  gone "$d"
  # The name's completion list, when it opens late, takes the Return: the
  # dialog then still waits for one.
  for _ in 1 2 3; do
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$d" || break
    xdotool windowfocus --sync "$d" 2>/dev/null && keys Return
    gone "$d"
  done
  b=$(another "$d"); [ -n "$b" ] || { windows; kill "$pid"; wait "$pid"; exit 7; }
  echo "box: $(xdotool getwindowname "$b")"
  import -window root "$shots/damaged-box.png"
  xdotool windowfocus --sync "$b"; sleep 0.3; keys Return
  gone "$b"
  xdotool windowfocus --sync "$win"; sleep 1
  echo "title: $(xdotool getwindowname "$win")"
  import -window root "$shots/damaged-after.png"
  xdotool type --delay 30 "zqz nuovo"; sleep 0.5
  import -window root "$shots/damaged-typed.png"
  keys ctrl+s
  d=$(another); [ -n "$d" ] || { windows; kill "$pid"; wait "$pid"; exit 6; }
  xdotool windowfocus --sync "$d"; sleep 0.5
  keys ctrl+a; xdotool type --delay 20 "$saved"; keys Return
  gone "$d"
  finish ;;
question)
  keys ctrl+r
  s=$(timeout 10 xdotool search --sync --onlyvisible --name "^Cerca" | head -n 1)
  [ -n "$s" ] || { windows; kill "$pid"; wait "$pid"; exit 6; }
  xdotool windowfocus --sync "$s"; sleep 0.5
  xdotool type --delay 30 "Lago"; keys Return
  xdotool type --delay 30 "Mare"; keys alt+i
  b=$(another "$s"); [ -n "$b" ] || { windows; kill "$pid"; wait "$pid"; exit 7; }
  sleep 1
  echo "box: $(xdotool getwindowname "$b")"
  import -window root "$shots/question.png"
  # The search window, given the focus, must not cover the question.
  xdotool windowfocus "$s" 2>/dev/null; sleep 1
  import -window root "$shots/question-focused.png"
  # The stacking of the screen's windows, top first: the box above the search window.
  order=$(xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+' | tr -d ' ' | while read -r id; do echo $((id)); done)
  top=$(echo "$order" | grep -nxE "$b|$s" | head -n 1 | cut -d: -f2)
  echo "top: $top box: $b search: $s"
  xdotool windowfocus --sync "$b"; sleep 0.3; keys Escape
  gone "$b"
  [ "$top" = "$b" ] || { kill -9 "$pid"; wait "$pid"; exit 8; }
  finish ;;
esac
)sh";

class WriterFrontProcess : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import", "xwininfo"}));
        kq::TXBKset set;
        set.New();
        for (const char* text : {"niente", "Lago blu", "un Lago"})
            kq::views::addPage(set, kq::views::pageMarkup(text));
        ASSERT_TRUE(set.SaveToFile(book));
        std::ofstream(folder.path() / "drive.sh") << kScript;
        kq::test::StoreUserName(folder.path() / "config");
    }

    int drive(const char* scenario)
    {
        const kq::test::DesktopRun run = kq::test::RunDesktopScript(
            folder.path(), {QString::fromLatin1(scenario), QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/quorin"),
                            QString::fromStdString(book.string()), QString::fromStdString(folder.path().string()),
                            QString::fromStdString(damaged.string()), QString::fromStdString(saved.string())});
        output = run.output;
        // Kept for a look when asked.
        if (const QByteArray keep = qgetenv("KQ_SHOT"); !keep.isEmpty())
            for (const auto& shot : fs::directory_iterator(folder.path()))
                if (shot.path().extension() == ".png")
                    fs::copy_file(shot.path(), fs::path(keep.toStdString()) / shot.path().filename(),
                                  fs::copy_options::overwrite_existing);
        return run.exitCode;
    }

    kq::test::TempFolder folder;
    fs::path book = folder.path() / "libro.xbk";
    fs::path damaged = folder.path() / "rotto.xbk";
    fs::path saved = folder.path() / "nuovo.xbk";
    std::string output;
};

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

TEST_F(WriterFrontProcess, ADamagedFileLeavesANewDocumentThatTakesTheKeys)
{
    std::string bytes(4096, '\0');
    std::mt19937 random(94);
    for (char& c : bytes)
        c = char(random());
    std::ofstream(damaged, std::ios::binary) << bytes;
    const int code = drive("damaged");
    ASSERT_NE(code, kNoWindow) << output;
    ASSERT_NE(code, kNoDialog) << "a file dialog never showed: " << output;
    ASSERT_NE(code, kNoQuestion) << "no box said why: " << output;
    EXPECT_NE(code, kStillOpen) << output;
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("box: Errore!"), std::string::npos) << output;
    EXPECT_NE(output.find("title: Senza titolo"), std::string::npos) << output;
    EXPECT_EQ(kq::test::readFile(damaged), bytes);
    EXPECT_NE(allPages(saved).find("zqz nuovo"), std::string::npos) << "the keys went nowhere";
}

TEST_F(WriterFrontProcess, TheReplaceAllQuestionShowsAboveTheSearchWindow)
{
    {
        // "Cerca in primo piano": the search window stays on top.
        kq::test::ScopedEnv root("KQ_CONFIG_ROOT", (folder.path() / "config").string());
        kq::WriteOption("CercaTop", "1");
    }
    const int code = drive("question");
    ASSERT_NE(code, kNoWindow) << output;
    ASSERT_NE(code, kNoDialog) << "the search window never showed: " << output;
    ASSERT_NE(code, kNoQuestion) << "no question came: " << output;
    EXPECT_NE(code, kQuestionBeneath) << "the question is under the search window: " << output;
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("box: "), std::string::npos) << output;
}

} // namespace
