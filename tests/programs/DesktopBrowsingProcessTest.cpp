// The real programs on a virtual screen, driven by xdotool: a "cddrive:" link
// followed in the writer with no CD folder stored asks for the folder, and
// opening an e-book in the writer and then the reader leaves one entry in the
// desktop's recent documents naming both. Without xvfb-run or xdotool (or
// xmllint, for the recent list) the test fails and names the package to
// install.
#include "model/DocLinks.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "model/u3UtilsOptions.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/OneLinkBook.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/views/ViewsTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;

// Runs a driving script under xvfb-run with the settings and per-user data
// folders of the run; the script's exit code and its output.
struct ScriptRun {
    // Stays -1 when xvfb-run did not start or did not end in time, which keeps that case apart
    // from the scripts' own codes.
    int code = -1;
    std::string output;
};

// Writes the script into the folder, runs it with bash on a virtual display and waits for it. The
// arguments become the script's "$1" onwards, so their order must match its first line.
ScriptRun runScript(const fs::path& folder, const char* script, const QStringList& arguments)
{
    std::ofstream(folder / "drive.sh") << script;
    kq::test::StoreUserName(folder / "config");
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // If the caller had chosen a platform such as offscreen, the programs would open no X windows
    // and xdotool would find none.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The same folder in which the user name was just stored, so the started programs read that
    // setting.
    environment.insert(QStringLiteral("KQ_CONFIG_ROOT"), QString::fromStdString((folder / "config").string()));
    // Keeps the recent documents list of the run inside its folder, away from the user's own,
    // where the test can read it.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((folder / "data").string()));
    run.setProcessEnvironment(environment);
    // Errors and normal output arrive as one text, which the failure messages then show together.
    run.setProcessChannelMode(QProcess::MergedChannels);
    // With -a a free display number is picked, so runs can go side by side; -s passes the options
    // on to the X server.
    run.start(QStringLiteral("xvfb-run"), QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                                      kq::test::XvfbServerOptions(), QStringLiteral("bash"),
                                                      QString::fromStdString((folder / "drive.sh").string())}
                                              + arguments);
    ScriptRun out;
    // The whole script has 50 seconds, whatever waits it contains. Past that the run is killed,
    // and what it had printed so far is returned with the code -1.
    if (!run.waitForStarted(10000) || !run.waitForFinished(50000)) {
        run.kill();
        run.waitForFinished(5000);
        out.output = run.readAll().toStdString();
        return out;
    }
    out.code = run.exitCode();
    out.output = run.readAll().toStdString();
    return out;
}

std::string failure(const std::map<int, const char*>& failures, const ScriptRun& run)
{
    // A code without an entry, such as -1 or a program's own error, gets the general message; the
    // output is added in both cases.
    const auto it = failures.find(run.code);
    return std::string(it != failures.end() ? it->second : "the script failed") + ": " + run.output;
}

// The writer (editing) follows the link its caret was clicked into on F2,
// shows the folder dialog by its prompt, and Escape cancels it.
const std::map<int, const char*> kCdFailures = {
    {10, "quorin showed no window for the document"},
    {11, "the click on the link showed no folder dialog with the prompt"},
    {12, "Escape left the folder dialog open"},
    {13, "quorin did not end after Alt+X"},
};

// The click and F2 are tried up to eight times, with two seconds for the dialog each time, before
// the script gives up with 11. A third argument names a file for a screenshot of the dialog, or of
// the screen when none came. The last wait makes the writer's own exit code that of the script, so
// an error while closing fails the test too.
constexpr const char* kCdScript = R"sh(set -u
quorin="$1"; book="$2"; shot="${3:-}"
stop() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; exit "$2"; }
"$quorin" "$book" & pid=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name "^$(basename "$book")" | head -n 1)
[ -n "$win" ] || stop $pid 10
dialog=""
for try in 1 2 3 4 5 6 7 8; do # the splash may still stand over the page
  xdotool mousemove --window "$win" 400 300 click 1; xdotool key F2 # the caret in the link, F2 follows it
  dialog=$(timeout 2 xdotool search --sync --onlyvisible --name '^Selezionare percorso per il CD:' | head -n 1)
  [ -n "$dialog" ] && break
done
if [ -z "$dialog" ]; then
  echo "shown windows:"; xdotool search --onlyvisible --name . getwindowname %@
  [ -n "$shot" ] && import -window root "$shot"
  stop $pid 11
fi
if [ -n "$shot" ]; then sleep 0.5; import -window root "$shot"; fi
xdotool windowfocus --sync "$dialog"; xdotool key --clearmodifiers Escape
for i in $(seq 50); do [ -z "$(xdotool search --onlyvisible --name '^Selezionare percorso per il CD:')" ] && break; sleep 0.1; done
[ -z "$(xdotool search --onlyvisible --name '^Selezionare percorso per il CD:')" ] || stop $pid 12
xdotool windowfocus --sync "$win"; xdotool key --clearmodifiers alt+x
timeout 10 tail --pid=$pid -f /dev/null || stop $pid 13
wait $pid
)sh";

// A document whose cover is one long link to "cddrive:altro.xbk", filling
// the page wherever it is clicked.
void saveCdLinkBook(const fs::path& file)
{
    kq::TXBKset doc(std::make_shared<kq::DocumentServices>());
    doc.New();
    // The link is an object of the document; the page refers to it by a tag made from its kind and
    // index, so it has to exist before the markup is built.
    kq::TXBKoggetto* link = kq::test::addObject(doc, kq::internetLink, 1);
    link->Record().Link().SetAddress("quil:cddrive:altro.xbk|");
    std::string text;
    // 600 repeats of ten characters give 6000 characters of link text, so that the script's click
    // at 400, 300 lands on it.
    for (int i = 0; i < 600; ++i)
        text += "altro.xbk ";
    kq::TXBKtesto* cover = kq::views::addPage(
        doc, kq::views::pageMarkup(kq::test::refTag(kq::MakeRef(link->Kind(), link->Index())) + text + "<%>"));
    // The page's index is known only once the page has been added; as the cover it is the page the
    // script clicks on.
    doc.Header().setI32(kq::XBKheader::CoverPageAt, cover->Index());
    // ASSERT leaves only this function, so the caller has to ask for a fatal failure itself before
    // going on.
    ASSERT_TRUE(doc.SaveToFile(file)) << ::testing::PrintToString(doc.ErrorList());
}

TEST(DesktopBrowsingProcess, ACdDriveLinkAsksForTheFolderAndCancelStoresNone)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool"}));
    kq::test::TempFolder folder;
    const fs::path book = folder.path() / "cd.xbk";
    saveCdLinkBook(book);
    ASSERT_FALSE(HasFatalFailure());

    // KQ_SHOT is passed on as the name of the picture file; when it is not set the argument is
    // empty and the script takes no screenshot.
    const ScriptRun run = runScript(folder.path(), kCdScript,
                                    {QString::fromLatin1(KQ_BIN_DIR) + "/quorin", QString::fromStdString(book.string()),
                                     QString::fromLocal8Bit(qgetenv("KQ_SHOT"))});
    EXPECT_EQ(run.code, 0) << failure(kCdFailures, run);
    // Points this process at the settings the writer used, so that the read below sees what the
    // run left there.
    kq::test::ScopedEnv root("KQ_CONFIG_ROOT", (folder.path() / "config").string());
    // The script's code 0 already tells that the dialog appeared and closed; this adds that
    // cancelling it left no path behind.
    EXPECT_EQ(kq::ReadRegString("\\SOFTWARE\\KQ\\QuilRD\\", "cddrive"), "") << "Cancel stores no folder";
}

// Each program opens the e-book from its command line and ends on Alt+X.
const std::map<int, const char*> kRecentFailures = {
    {10, "quorin showed no window for the e-book"},
    {11, "quorin did not end after Alt+X"},
    {20, "velmar showed no window for the e-book"},
    {21, "velmar did not end after Alt+X"},
};

// Runs the two programs one after the other on the same book. The second argument of open_and_quit
// is the code for a missing window, and one more is the code for a program that stays open: 10 and
// 11, then 20 and 21. Before closing, it waits up to ten seconds for the list to name the program;
// running out of time is no error there, since the test examines the list afterwards.
constexpr const char* kRecentScript = R"sh(set -u
quorin="$1"; velmar="$2"; book="$3"; shot="${4:-}"
stop() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; exit "$2"; }
open_and_quit() { # program, first exit code
  "$1" "$book" & pid=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name "^$(basename "$book")" | head -n 1)
  [ -n "$win" ] || stop $pid "$2"
  for i in $(seq 100); do grep -qi "name=\"$(basename "$1")\"" "$XDG_DATA_HOME/recently-used.xbel" 2>/dev/null && break; sleep 0.1; done
  if [ -n "$shot" ]; then sleep 1; import -window root "$shot"; fi
  xdotool windowfocus --sync "$win"; xdotool key --clearmodifiers alt+x
  timeout 10 tail --pid=$pid -f /dev/null || stop $pid $(($2 + 1))
  wait $pid
}
open_and_quit "$quorin" 10
open_and_quit "$velmar" 20
)sh";

// A file that cannot be opened gives an empty text, so this can be used in failure messages about
// a missing file.
std::string fileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// xmllint's exit code and what it prints, trimmed.
std::pair<int, std::string> xmllint(const QStringList& arguments)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), arguments);
    // No start or no end within ten seconds gives -1 and an empty text, which matches none of the
    // values expected below.
    if (!lint.waitForFinished(10000))
        return {-1, {}};
    // Trimming removes the line end after a result, so that a count can be compared with "1"
    // directly.
    return {lint.exitCode(), (lint.readAllStandardOutput() + lint.readAllStandardError()).trimmed().toStdString()};
}

TEST(DesktopBrowsingProcess, TheWriterThenTheReaderLeaveOneRecentEntryNamingBoth)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "xmllint"}));
    kq::test::TempFolder folder;
    const fs::path book = folder.path() / "esempio.xbk";
    fs::copy_file(kq::test::exampleBook(), book);

    const ScriptRun run = runScript(folder.path(), kRecentScript,
                                    {QString::fromLatin1(KQ_BIN_DIR) + "/quorin",
                                     QString::fromLatin1(KQ_BIN_DIR) + "/velmar",
                                     QString::fromStdString(book.string()), QString::fromLocal8Bit(qgetenv("KQ_SHOT"))});
    // Without a clean run of both programs the list could lack an entry for reasons the checks
    // below would not tell.
    ASSERT_EQ(run.code, 0) << failure(kRecentFailures, run);

    const QString list = QString::fromStdString((folder.path() / "data" / "recently-used.xbel").string());
    ASSERT_TRUE(QFileInfo::exists(list)) << fileText(folder.path() / "data" / "recently-used.xbel");
    // With --noout xmllint prints only its complaints; the first value is its exit code, so 0
    // means that the list parsed.
    const auto [valid, lintOutput] = xmllint({QStringLiteral("--noout"), list});
    EXPECT_EQ(valid, 0) << lintOutput;

    // The entry is looked up by its exact address, so the path is made absolute and encoded in
    // full, with a space as %20 for example.
    const QString uri = QUrl::fromLocalFile(QFileInfo(QString::fromStdString(book.string())).absoluteFilePath())
                            .toString(QUrl::FullyEncoded);
    const QString entry = QStringLiteral("/xbel/bookmark[@href='%1']").arg(uri);
    const auto query = [&](const QString& path) {
        return xmllint({QStringLiteral("--xpath"), path, list}).second;
    };
    // One entry in total and, by the next check, one for this book: the reader must have joined
    // the writer's entry instead of adding another.
    EXPECT_EQ(query(QStringLiteral("count(/xbel/bookmark)")), "1") << fileText(list.toStdString());
    EXPECT_EQ(query("count(" + entry + ")"), "1") << uri.toStdString() << "\n" << fileText(list.toStdString());
    // Matching by local-name() finds the element whatever namespace prefix it carries, so xmllint
    // needs no prefixes declared.
    EXPECT_EQ(query("string(" + entry + "//*[local-name()='mime-type']/@type)"), "application/x-xbk");
    const std::string programs = query("count(" + entry + "//*[local-name()='application'])");
    // Two in total, with each name found once below, leaves no room for a doubled or a third
    // program.
    EXPECT_EQ(programs, "2") << fileText(list.toStdString());
    for (const char* name : {"Quorin", "Velmar"})
        EXPECT_EQ(query("count(" + entry + "//*[local-name()='application'][@name='" + name + "'])"), "1")
            << name << "\n"
            << fileText(list.toStdString());
}


// The reader on a book whose cover is one link, shown as a web address,
// that would start a shell: one click shows the information box saying the
// setting is empty, and no command runs.
const std::map<int, const char*> kProgramFailures = {
    {10, "velmar showed no window for the book"},
    {11, "the click on the link showed no information box"},
    {12, "Return left the information box open"},
    {13, "velmar did not end after Alt+X"},
};

// Unlike the CD script this one clicks a single time, so it first waits three seconds for the
// splash to go. It moves into the book's folder before starting the reader, so a command with a
// relative file name would write there. The pause after the box appears gives anything started by
// the click time to show its effect before the test looks.
constexpr const char* kProgramScript = R"sh(set -u
velmar="$1"; book="$2"; shot="${3:-}"
stop() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; exit "$2"; }
cd "$(dirname "$book")"
"$velmar" "$book" & pid=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name "^$(basename "$book")" | head -n 1)
[ -n "$win" ] || stop $pid 10
sleep 3 # the splash goes
xdotool mousemove --window "$win" 400 300 click 1
box=$(timeout 10 xdotool search --sync --onlyvisible --name '^Informazione$' | head -n 1)
if [ -z "$box" ]; then
  echo "shown windows:"; xdotool search --onlyvisible --name . getwindowname %@
  [ -n "$shot" ] && import -window root "$shot"
  stop $pid 11
fi
sleep 1 # what the click might have started has had its time
if [ -n "$shot" ]; then import -window root "$shot"; fi
xdotool windowfocus --sync "$box"; xdotool key --clearmodifiers Return
for i in $(seq 50); do [ -z "$(xdotool search --onlyvisible --name '^Informazione$')" ] && break; sleep 0.1; done
[ -z "$(xdotool search --onlyvisible --name '^Informazione$')" ] || stop $pid 12
xdotool windowfocus --sync "$win"; xdotool key --clearmodifiers alt+x
timeout 10 tail --pid=$pid -f /dev/null || stop $pid 13
wait $pid
)sh";

TEST(DesktopBrowsingProcess, AProgramLinkOfABookInTheReaderStartsNothing)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool"}));
    kq::test::TempFolder folder;
    // The book has a folder of its own below the run's, so a file left beside it can be told from
    // the script and settings.
    const fs::path book = folder.path() / "libro" / "ostile.xbk";
    fs::create_directories(book.parent_path());
    // Run by a shell, the address would create a file named PWNED: ${IFS} expands to white space
    // and so separates touch from the name.
    ASSERT_TRUE(kq::test::SaveOneLinkBook(book, "prog:/bin/sh?-c touch${IFS}PWNED;exit;\\"));

    const ScriptRun run = runScript(folder.path(), kProgramScript,
                                    {QString::fromLatin1(KQ_BIN_DIR) + "/velmar", QString::fromStdString(book.string()),
                                     QString::fromLocal8Bit(qgetenv("KQ_SHOT"))});
    // Code 0 means that the box was shown, Return closed it and the reader ended normally, so the
    // absence of the file below is not due to a click that missed.
    EXPECT_EQ(run.code, 0) << failure(kProgramFailures, run);
    // The name in the link is relative, so the file would appear in the folder the script changed
    // to, the book's own; the one above it is checked as well.
    EXPECT_FALSE(fs::exists(book.parent_path() / "PWNED")) << "the link ran a command";
    EXPECT_FALSE(fs::exists(folder.path() / "PWNED")) << "the link ran a command";
}

} // namespace
