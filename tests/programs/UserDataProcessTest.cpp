// Both real programs at their first start on a virtual screen, driven by
// xdotool: the user-data form comes first; the reader signs up with a small
// Python server on 127.0.0.1 and shows the stored data from its Help menu;
// the writer ends when the form is closed empty. Without xvfb-run, xdotool
// or python3 the test fails and names the package to install.
#include "model/u3UtilsOptions.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

// Logs each request's line and user agent, answers 200; ends by itself.
constexpr const char* kServer = R"(import http.server, os, sys, threading
port_file, log_file, limit = sys.argv[1], sys.argv[2], float(sys.argv[3])
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_GET(self):
        with open(log_file, "a") as log:
            log.write(self.requestline + "\n" + str(self.headers.get("User-Agent")) + "\n")
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".tmp", port_file)
threading.Timer(limit, server.shutdown).start()
server.serve_forever()
)";

// Exit codes of the driving script.
const std::map<int, const char*> kFailures = {
    {10, "velmar showed no user-data form"},
    {11, "velmar's main window did not open after Ok"},
    {12, "the server logged no reader request"},
    {13, "\"&Dati utente...\" showed no form"},
    {14, "the form from the Help menu did not accept Ok: it was not filled in"},
    {15, "velmar did not end after Alt+X"},
    {20, "quorin showed no user-data form"},
    {21, "quorin did not end after its form was closed empty"},
    {22, "quorin showed a main window without a user name"},
    {23, "quorin showed no user-data form at its second start"},
    {24, "quorin's main window did not open after Ok"},
    {25, "quorin did not end after Alt+X"},
};

// Exit codes are the keys of kFailures: 10 to 15 for the reader, 20 to 25 for the writer, so a new
// code needs its text there. gone waits at most the given seconds, since tail --pid returns when
// the process has ended and timeout gives up otherwise. stop kills the program, waits for it and
// leaves with the code. fill types three fields with Tab between them and accepts with Return.
constexpr const char* kUserDataProcessScript = R"sh(set -u
velmar="$1"; quorin="$2"; log="$3"; readerConfig="$4"; writerConfig="$5"
gone() { timeout "$2" tail --pid="$1" -f /dev/null; }
stop() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; exit "$2"; }
form() { timeout 30 xdotool search --sync --onlyvisible --name '^Dati utente$' | head -n 1; }
fill() {
  xdotool windowfocus --sync "$1"
  xdotool type --delay 20 "$2"; xdotool key Tab
  xdotool type --delay 20 "$3"; xdotool key Tab
  xdotool type --delay 20 "$4"; xdotool key Return
}

KQ_CONFIG_ROOT="$readerConfig" "$velmar" & pid=$!
win=$(form); [ -n "$win" ] || stop $pid 10
fill "$win" "Mario" "Rossi" "mario.rossi@example.it"
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Senza titolo' | head -n 1); [ -n "$main" ] || stop $pid 11
for i in $(seq 100); do grep -q ml_r.dll "$log" 2>/dev/null && break; sleep 0.1; done
grep -q ml_r.dll "$log" 2>/dev/null || stop $pid 12
sleep 3 # the splash closes
win=""
for try in 1 2 3; do # a loaded machine may open the menu after the key that chooses in it
  xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers alt+question; sleep 1; xdotool key d
  win=$(timeout 10 xdotool search --sync --onlyvisible --name '^Dati utente$' | head -n 1)
  [ -n "$win" ] && break
  xdotool key Escape
done
[ -n "$win" ] || stop $pid 13
xdotool windowfocus --sync "$win"; xdotool key Return
for i in $(seq 50); do [ -z "$(xdotool search --onlyvisible --name '^Dati utente$')" ] && break; sleep 0.2; done
[ -z "$(xdotool search --onlyvisible --name '^Dati utente$')" ] || stop $pid 14
xdotool windowfocus --sync "$main"; xdotool key --clearmodifiers alt+x
gone $pid 10 || stop $pid 15

KQ_CONFIG_ROOT="$writerConfig" "$quorin" & pid=$!
win=$(form); [ -n "$win" ] || stop $pid 20
xdotool windowfocus --sync "$win"; xdotool key Escape
gone $pid 10 || stop $pid 21
wait $pid
[ -z "$(xdotool search --onlyvisible --name 'Quorin' 2>/dev/null)" ] || exit 22

KQ_CONFIG_ROOT="$writerConfig" "$quorin" & pid=$!
win=$(form); [ -n "$win" ] || stop $pid 23
# ASCII only: xdotool types other letters through a borrowed key that a loaded
# server may read after it was given back (accents are covered by the form's own tests)
fill "$win" "Niccolo" "d'Angelo" "n.dangelo@example.it"
main=$(timeout 30 xdotool search --sync --onlyvisible --name 'Quorin FREE' | head -n 1); [ -n "$main" ] || stop $pid 24
sleep 2
xdotool windowfocus --sync "$main"; xdotool key --clearmodifiers alt+x
gone $pid 10 || stop $pid 25
wait $pid
)sh";

// Reads one value from the configuration a program left under root. The programs get their root
// through the same variable, and env lives until the return, so the value is read while
// KQ_CONFIG_ROOT still names this root.
std::string readReg(const fs::path& root, const char* key, const char* name)
{
    kq::test::ScopedEnv env("KQ_CONFIG_ROOT", root.string());
    return kq::ReadRegString(key, name);
}

// The order of the steps matters: the server has to publish its port before the reader's
// configuration can name it, and both configurations have to be written before the script starts
// the programs. The writer's values checked at the end come from its second start, as the first
// form is closed empty.
TEST(UserDataProcess, BothProgramsAskFirstAndTheReaderSignsUp)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "python3"}));
    kq::test::TempFolder folder;
    const fs::path portFile = folder.path() / "port";
    const fs::path log = folder.path() / "requests.log";
    // Each stream is a temporary that is destroyed at the end of its statement, so both scripts
    // are flushed and closed before python3 and bash read them.
    std::ofstream(folder.path() / "server.py") << kServer;
    std::ofstream(folder.path() / "drive.sh") << kUserDataProcessScript;

    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral("python3"), {QString::fromStdString((folder.path() / "server.py").string()),
                                             QString::fromStdString(portFile.string()),
                                             QString::fromStdString(log.string()), QStringLiteral("120")});
    ASSERT_TRUE(server.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    // The server writes its port to a ".tmp" file and renames it, so once portFile exists it holds
    // the whole number. If the 30 seconds pass without it, the loop just ends, the read below
    // leaves port empty, and the assertion prints what the server said.
    while (!fs::exists(portFile) && clock.elapsed() < 30000)
        QThread::msleep(20);
    std::string port;
    std::ifstream(portFile) >> port;
    ASSERT_FALSE(port.empty()) << server.readAll().toStdString();

    const fs::path readerConfig = folder.path() / "velmar-config";
    const fs::path writerConfig = folder.path() / "quorin-config";
    {
        kq::test::ScopedEnv env("KQ_CONFIG_ROOT", readerConfig.string());
        kq::WriteRegString("\\SOFTWARE\\KQ\\Velmar_\\options\\", "NewsletterAddress", "http://127.0.0.1:" + port);
    }
    {
        // The writer's first run would end in the guided presentation.
        kq::test::ScopedEnv env("KQ_CONFIG_ROOT", writerConfig.string());
        kq::test::MarkPresentationShown();
    }

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited value such as offscreen would keep the programs off the X server, and xdotool
    // would find no window to drive.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((folder.path() / "data").string()));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // -a picks a free display number and -s hands over the options of the X server; the rest is
    // the command run on that screen. The five arguments after drive.sh arrive as $1 to $5, so
    // their order has to match the script's first assignments: velmar, quorin, log, readerConfig,
    // writerConfig.
    run.start(QStringLiteral("xvfb-run"),
              {QStringLiteral("-a"), QStringLiteral("-s"), kq::test::XvfbServerOptions(),
               QStringLiteral("bash"), QString::fromStdString((folder.path() / "drive.sh").string()),
               QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/velmar"),
               QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/quorin"), QString::fromStdString(log.string()),
               QString::fromStdString(readerConfig.string()), QString::fromStdString(writerConfig.string())});
    ASSERT_TRUE(run.waitForStarted(10000));
    ASSERT_TRUE(run.waitForFinished(150000));
    const std::string output = run.readAll().toStdString();
    // The handler opens, writes and closes the log before it answers, so killing the server here
    // loses no line of a request that was answered.
    server.kill();
    server.waitForFinished(5000);
    // The script ends with wait on the second writer, so that program's own exit code becomes the
    // script's. A code that is not in the map still fails the test, with an empty text in front of
    // the collected output.
    const auto failure = kFailures.find(run.exitCode());
    ASSERT_EQ(run.exitCode(), 0) << (failure != kFailures.end() ? failure->second : "") << "\n" << output;

    std::ifstream in(log);
    std::string line, agent;
    std::getline(in, line);
    std::getline(in, agent);
    // The log's first two lines belong to the first request: its request line, then its user
    // agent. The script typed "Mario" and "Rossi", and the names are expected in capitals while
    // the address stays as typed.
    EXPECT_EQ(line, "GET /1r/ml_r.dll?ac=1&si=7&ml=mario.rossi@example.it&fname=MARIO&lname=ROSSI HTTP/1.1");
    EXPECT_EQ(agent, "Quorin");
    const char* velmarReg = "\\SOFTWARE\\KQ\\Velmar_\\reg\\";
    EXPECT_EQ(readReg(readerConfig, velmarReg, "prereg"), "1212");
    EXPECT_EQ(readReg(readerConfig, velmarReg, "cognome"), "ROSSI");
    const char* quorinReg = "\\SOFTWARE\\KQ\\Quorin_\\reg\\";
    EXPECT_EQ(readReg(writerConfig, quorinReg, "nome"), "NICCOLO");
    // "d'Angelo" was typed: the name is stored in capitals with a space in place of the
    // apostrophe, while the e-mail address checked below keeps its small letters.
    EXPECT_EQ(readReg(writerConfig, quorinReg, "cognome"), "D ANGELO");
    EXPECT_EQ(readReg(writerConfig, quorinReg, "email"), "n.dangelo@example.it");
}

} // namespace
