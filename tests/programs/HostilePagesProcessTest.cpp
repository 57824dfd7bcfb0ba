// Both real programs on a virtual screen open each hostile page saved as a
// document whose cover it is, show it and end on Alt+X within a few seconds.
// Without xvfb-run or xdotool the test fails and names the package to
// install.
#include "model/XBKheader.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/views/HostilePages.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using namespace kq::views;

// Exit codes of the driving script, the failing file's number added.
constexpr int kHostilePagesProcessNoWindow = 10;
constexpr int kHostilePagesProcessStillOpen = 40;

// Opens each file in turn, waits for its window, lets the page show and
// ends the program; a program that does not end by itself is stopped.
constexpr const char* kHostilePagesProcessScript = R"sh(set -u
program="$1"; shift
n=0
for book in "$@"; do
  "$program" "$book" & pid=$!
  # Searched again after an X error (a splash closing meanwhile ends xdotool).
  win=""; end=$((SECONDS + 30))
  while [ -z "$win" ] && [ "$SECONDS" -lt "$end" ]; do
    win=$(xdotool search --onlyvisible --name "^$(basename "$book")" 2>/dev/null | head -n 1)
    [ -n "$win" ] || sleep 0.2
  done
  if [ -z "$win" ]; then kill "$pid"; wait "$pid"; exit $((10 + n)); fi
  sleep 2
  xdotool windowfocus --sync "$win"; xdotool key --clearmodifiers alt+x
  if ! timeout 15 tail --pid="$pid" -f /dev/null; then kill -9 "$pid"; wait "$pid"; exit $((40 + n)); fi
  wait "$pid" || exit $((70 + n))
  n=$((n + 1))
done
)sh";

struct Fixture {
    const char* file;
    std::function<kq::TXBKtesto*(HostileDocument&)> build;
};

// The sizes at which each fault took seconds or gigabytes.
const std::vector<Fixture> kFixtures = {
    {"tabelle.xbk", [](HostileDocument& d) { return NestedTables(d, 24); }},
    {"cornici.xbk", [](HostileDocument& d) { return FloatingFan(d, 13); }},
    {"riquadri.xbk", [](HostileDocument& d) { return FrameFan(d, 255, 160 * 1024); }},
    {"celle.xbk", [](HostileDocument& d) { return ManyCells(d, 16000); }},
};

// The page saved as the cover of a document of its own.
void save(const Fixture& fixture, const fs::path& file)
{
    HostileDocument d;
    const kq::TXBKtesto* page = fixture.build(d);
    d.doc.Header().setI32(kq::XBKheader::CoverPageAt, page->Index());
    ASSERT_TRUE(d.doc.SaveToFile(file)) << ::testing::PrintToString(d.doc.ErrorList());
}

class HostilePagesProcess : public testing::TestWithParam<const char*> {};

TEST_P(HostilePagesProcess, OpensShowsAndEnds)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool"}));
    kq::test::TempFolder folder;
    QStringList arguments = {QString::fromLatin1(KQ_BIN_DIR) + "/" + QString::fromLatin1(GetParam())};
    std::ofstream(folder.path() / "drive.sh") << kHostilePagesProcessScript;
    for (const Fixture& fixture : kFixtures) {
        const fs::path file = folder.path() / fixture.file;
        save(fixture, file);
        arguments << QString::fromStdString(file.string());
    }

    kq::test::StoreUserName(folder.path() / "config");
    const kq::test::DesktopRun run = kq::test::RunDesktopScript(folder.path(), arguments, 180000);
    ASSERT_NE(run.exitCode, -1) << "the script did not end in time: " << run.output;
    const std::string& output = run.output;
    const int code = run.exitCode;
    const auto failed = [&](int base) { return code >= base && code < base + int(kFixtures.size()); };
    EXPECT_FALSE(failed(kHostilePagesProcessNoWindow)) << kFixtures[size_t(code - kHostilePagesProcessNoWindow) % kFixtures.size()].file
                                    << " showed no window: " << output;
    EXPECT_FALSE(failed(kHostilePagesProcessStillOpen)) << kFixtures[size_t(code - kHostilePagesProcessStillOpen) % kFixtures.size()].file
                                     << " left the program open after Alt+X: " << output;
    EXPECT_EQ(code, 0) << output;
}

INSTANTIATE_TEST_SUITE_P(Programs, HostilePagesProcess, testing::Values("quorin", "velmar"));

} // namespace
