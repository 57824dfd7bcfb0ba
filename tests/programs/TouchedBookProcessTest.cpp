// Another program leaves its mark on the open book while the author types:
// a touch (a new time, the same bytes) is no rewrite and Ctrl+S saves; a
// picture's bytes written over in place, with the time put back, are a
// rewrite and the save is refused with the file left as it is. Driven on a
// virtual screen with xdotool, as the author would.
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/support/XbkFileWalk.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Exit codes of the driving script.
constexpr int kTouchedNoWindow = 3;
// Both scenarios use this code, when the program is still running 10 s after Alt+X. Code 5, a
// program that ended with a status other than 0, has no constant and is caught by the comparison
// with 0.
constexpr int kTouchedStillOpen = 4;
// Only in "touched": after Ctrl+S the program shows a visible window besides its main one.
constexpr int kTouchedUnexpectedBox = 7;
// Only in "rewritten": the window "Salvataggio non riuscito" did not appear within 10 s.
constexpr int kTouchedNoRefusal = 8;

// "$1" the scenario, "$2" the writer, "$3" the book, "$4" where the
// pictures go, "$5" the offset of a picture's bytes in the book.
constexpr const char* kTouchedBookScript = R"sh(set -u
. "$(dirname "$0")/desktop.sh"
scenario="$1"; quorin="$2"; book="$3"; shots="$4"; picture="$5"
"$quorin" "$book" & pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name esempio | head -n 1)
if [ -z "$win" ]; then kill "$pid"; wait "$pid"; exit 3; fi
xdotool windowfocus --sync "$win"; settle "$win"
keys() { for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.3; done; }
xdotool mousemove --window "$win" --sync 200 230 click 1; keys ctrl+End
case "$scenario" in
touched)
  touch "$book"
  xdotool type --delay 30 " toccato"; keys ctrl+s
  sleep 1
  import -window root "$shots/touched.png"
  # The error list would be the program's second window; with the edits
  # unsaved, only a kill ends the program then.
  if xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qvx "$win"; then kill -9 "$pid"; wait "$pid"; exit 7; fi
  xdotool key --clearmodifiers alt+x
  if ! timeout 10 tail --pid="$pid" -f /dev/null; then kill -9 "$pid"; wait "$pid"; exit 4; fi
  wait "$pid" || exit 5 ;;
rewritten)
  cp -p "$book" "$shots/time"
  printf 'ZZZZZZZZ' | dd of="$book" bs=1 seek="$picture" conv=notrunc status=none
  touch -r "$shots/time" "$book"
  xdotool type --delay 30 " riscritto"; keys ctrl+s
  list=$(timeout 10 xdotool search --sync --onlyvisible --name "Salvataggio non riuscito" | head -n 1)
  if [ -z "$list" ]; then kill -9 "$pid"; wait "$pid"; exit 8; fi
  sleep 0.5
  import -window root "$shots/rewritten.png"
  xdotool windowfocus --sync "$list"; keys Return
  # Closing asks whether to save the edits the file could not take: No.
  xdotool windowfocus --sync "$win"; keys alt+x
  for _ in $(seq 100); do
    ask=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$win" | head -n 1)
    [ -z "$ask" ] || break; sleep 0.1
  done
  [ -z "$ask" ] || { xdotool windowfocus --sync "$ask"; keys alt+n; }
  if ! timeout 10 tail --pid="$pid" -f /dev/null; then kill -9 "$pid"; wait "$pid"; exit 4; fi
  wait "$pid" || exit 5 ;;
esac
exit 0
)sh";

// The whole file as bytes; a file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> touchedBookBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Loads the book in the test process, with message boxes recorded so that none can block the run.
// Returns null when loading fails.
std::unique_ptr<kq::TXBKset> touchedBookLoaded(const fs::path& file)
{
    auto services = std::make_shared<kq::DocumentServices>();
    services->messages = std::make_shared<kq::MessageBoxRecorder>();
    auto document = std::make_unique<kq::TXBKset>(services);
    if (!document->LoadFromFile(file))
        return nullptr;
    return document;
}

// Each test gets its own copy of the book and one run of the script. The outcome is judged twice:
// by the exit code, and by the bytes the writer left on disk.
class TouchedBookProcess : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so the script is not
        // driven without its programs.
        ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import"}));
        fs::copy_file(kq::test::exampleBook(), book);
        // RunDesktopScript is given the folder but no script name, so "drive.sh" must stay as it
        // is. The script also reads desktop.sh from its own folder.
        std::ofstream(folder.path() / "drive.sh") << kTouchedBookScript;
        kq::test::StoreUserName(folder.path() / "config");
    }

    // The list becomes "$1" to "$5" of the script. The offset is used by "rewritten" alone, hence
    // the default of 0. The script's output is kept in a member so that the assertions can print
    // it.
    int drive(const char* scenario, std::int64_t picture = 0)
    {
        const kq::test::DesktopRun run = kq::test::RunDesktopScript(
            folder.path(), {QString::fromLatin1(scenario), QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/quorin"),
                            QString::fromStdString(book.string()), QString::fromStdString(folder.path().string()),
                            QString::number(picture)});
        output = run.output;
        return run.exitCode;
    }

    // Must stay before book, whose initial value is built from it.
    kq::test::TempFolder folder;
    fs::path book = folder.path() / "esempio.xbk";
    std::string output;
};

TEST_F(TouchedBookProcess, ATouchedBookIsSaved)
{
    const int code = drive("touched");
    // The codes with a known meaning are checked first, so a failure says what happened; the
    // comparison with 0 takes in the rest.
    ASSERT_NE(code, kTouchedNoWindow) << output;
    EXPECT_NE(code, kTouchedUnexpectedBox) << "a box showed instead of the save: " << output;
    EXPECT_NE(code, kTouchedStillOpen) << "a question kept the writer open: " << output;
    EXPECT_EQ(code, 0) << output;
    const kq::test::XbkFileWalk walk(touchedBookBytes(book));
    EXPECT_EQ(walk.problems(), std::vector<std::string>{});
    // The markup of the live pages is joined, so the test need not know on which page the cursor
    // stood. Records that are not live are skipped, as text found there would not prove a save.
    std::string pages;
    for (std::int32_t i = 0; i < walk.count(kq::test::XbkFileWalk::kPage); ++i)
        if (walk.live(kq::test::XbkFileWalk::kPage, i))
            pages += walk.pageMarkup(i);
    EXPECT_NE(pages.find(" toccato"), std::string::npos);
}

TEST_F(TouchedBookProcess, ABookRewrittenInPlaceIsNotSavedOver)
{
    // Stays -1 when no picture fits, which the assertion after the block reports.
    std::int64_t picture = -1;
    {
        // The block ends the document's life before the writer opens the same file.
        const auto loaded = touchedBookLoaded(book);
        ASSERT_NE(loaded, nullptr);
        loaded->ForEachLive(kq::immagine, [&](kq::TXBKoggetto& o) {
            // Takes the first picture whose bytes lie in the book file, since only then is the
            // position an offset into it. With a size above 16, bytes 8 to 15 are inside the
            // picture: a position of 1000 gives 1008, and the script writes 1008 to 1015. The file
            // keeps its length and its time is put back, so only the bytes differ.
            if (picture < 0 && o.MainContentInFile() && o.GetMainBlob().size > 16)
                picture = o.GetMainBlob().position + 8;
        });
    }
    ASSERT_GE(picture, 0) << "the example holds no picture in its file";
    std::vector<std::uint8_t> rewritten = touchedBookBytes(book);
    // The same change the script makes with dd, worked out beforehand: eight times 'Z' at the same
    // offset. The file must equal this exactly at the end, so neither the typed text nor any other
    // change may have reached it.
    std::fill_n(rewritten.begin() + picture, 8, std::uint8_t('Z'));
    const int code = drive("rewritten", picture);
    ASSERT_NE(code, kTouchedNoWindow) << output;
    EXPECT_NE(code, kTouchedNoRefusal) << "no refusal showed: " << output;
    EXPECT_EQ(code, 0) << output;
    EXPECT_TRUE(touchedBookBytes(book) == rewritten) << "the rewritten book was written over";
}

} // namespace
