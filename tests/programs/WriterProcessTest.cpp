// The real writer program on a virtual screen, driven by xdotool as a
// person drives it: a click in the cover's text, Ctrl+End, the sentence
// typed, Ctrl+S, Alt+X. Without xvfb-run or xdotool the test fails and
// names the package to install. The sentence is ASCII: xdotool types
// other characters through a key it remaps for the moment, which a loaded
// server may read after it was given back; accented typing is covered
// in-process by the writer's end-to-end test.
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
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

const char* const kWriterProcessSentence = "Questa frase fu scritta durante la prova.";

// Exit codes of the driving script.
constexpr int kWriterProcessNoWindow = 3;
constexpr int kWriterProcessStillOpen = 4;

// Starts the writer, waits for its window, types and ends it; the writer
// is stopped when it does not end by itself.
constexpr const char* kWriterProcessScript = R"(set -u
quorin="$1"; book="$2"; sentence="$3"
"$quorin" "$book" &
pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name 'esempio' | head -n 1)
if [ -z "$win" ]; then kill "$pid"; wait "$pid"; exit 3; fi
xdotool windowfocus --sync "$win"
xdotool mousemove --window "$win" --sync 200 230 click 1
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 30 "$sentence"
xdotool key --clearmodifiers ctrl+s
xdotool key --clearmodifiers alt+x
if ! timeout 10 tail --pid="$pid" -f /dev/null; then kill "$pid"; wait "$pid"; exit 4; fi
wait "$pid"
)";

std::string coverMarkupWriterProcess(const fs::path& file)
{
    auto services = std::make_shared<kq::DocumentServices>();
    services->messages = std::make_shared<kq::MessageBoxRecorder>();
    kq::TXBKset document(services);
    if (!document.LoadFromFile(file))
        return {};
    const std::vector<std::uint8_t> bytes =
        document.GetObject(kq::testoHtml, document.GetCoverPage())->ReadMainContent();
    return std::string(bytes.begin(), bytes.end());
}

TEST(WriterProcess, TypesSavesAndClosesOnAVirtualScreen)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool"}));
    kq::test::TempFolder folder;
    const fs::path book = folder.path() / "esempio.xbk";
    fs::copy_file(kq::test::exampleBook(), book);
    const fs::path script = folder.path() / "drive.sh";
    std::ofstream(script) << kWriterProcessScript;

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    kq::test::StoreUserName(folder.path() / "config");
    environment.insert(QStringLiteral("KQ_CONFIG_ROOT"), QString::fromStdString((folder.path() / "config").string()));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((folder.path() / "data").string()));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("xvfb-run"),
              {QStringLiteral("-a"), QStringLiteral("-s"), kq::test::XvfbServerOptions(),
               QStringLiteral("bash"), QString::fromStdString(script.string()),
               QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/quorin"), QString::fromStdString(book.string()),
               QString::fromUtf8(kWriterProcessSentence)});
    ASSERT_TRUE(run.waitForStarted(10000));
    ASSERT_TRUE(run.waitForFinished(120000));
    const std::string output = run.readAll().toStdString();
    ASSERT_NE(run.exitCode(), kWriterProcessNoWindow) << "the writer showed no window: " << output;

    EXPECT_NE(run.exitCode(), kWriterProcessStillOpen) << "Alt+X leaves the writer open: " << output;
    EXPECT_EQ(run.exitCode(), 0) << output;
    EXPECT_NE(coverMarkupWriterProcess(book).find(kWriterProcessSentence), std::string::npos) << "the typed sentence is in the cover's text";
}

} // namespace
