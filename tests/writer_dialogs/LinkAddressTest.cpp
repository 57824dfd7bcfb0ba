// Addresses and program links through a recording launcher: programs get
// argument lists and the document's folder, nothing passes through a shell.
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"
#include "platform/Cp1252.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/model/ModelTestSupport.h"
#include "writer/dialogs/LinkAddress.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace kq;
namespace fs = std::filesystem;

namespace {

// Every test gets its own temporary folder standing for the document's folder, a new document
// holding one internet link, and recorders that note starts, openings and messages in place of
// doing them. The recorders begin empty each time, so a test can compare whole lists.
struct ProgramLinks : ::testing::Test {
    ProgramLinks()
    {
        doc.New();
        folder = fs::path(dir.path().toStdString());
        link = test::addObject(doc, internetLink, 1);
        // Gives the link an attribute to write, so the parameter file tests compare real text and
        // not two empty strings.
        link->SetHtmlAttr("target", "_blank");
    }
    // The two callbacks capture this, so the result must not outlive the fixture. The first asks
    // the document for a temporary file name after turning the UTF-8 name into code page 1252; the
    // second ignores its argument and answers with a "cd" path that is never created here.
    ProgramLinkServices services()
    {
        return {launcher, boxes, folder, [this](std::string_view name) { return doc.TempFileName(utf8ToCp1252(name)); },
                [this](std::string_view) { return (folder / "cd").string(); }};
    }
    // The stream is a temporary, closed at the end of its statement, so the file exists before its
    // permissions change. The owner's execute bit is added to the others, not put in their place.
    void makeFile(const std::string& name, bool executable)
    {
        std::ofstream(folder / name) << "#!/bin/sh\n";
        if (executable)
            fs::permissions(folder / name, fs::perms::owner_exec, fs::perm_options::add);
    }
    // Reads bytes unchanged, with no newline translation. A file that cannot be opened gives an
    // empty string, so the expected text must not be empty for a comparison to prove anything.
    static std::string fileText(const QString& path)
    {
        std::ifstream in(fs::path(path.toStdString()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Deletes the folder when destroyed. As the first member it goes last, after the document and
    // the recorders.
    QTemporaryDir dir;
    fs::path folder;
    TXBKset doc;
    // Points to the object added to doc in the constructor; the fixture never deletes it.
    TXBKoggetto* link = nullptr;
    RecordingLauncher launcher;
    MessageBoxRecorder boxes;
};

TEST(LinkAddress, ClassifiedByTheirFirstCharacters)
{
    EXPECT_EQ(ClassifyLinkAddress("quil:a.xbk|2"), LinkAddressKind::Quil);
    EXPECT_EQ(ClassifyLinkAddress("run:a.sh"), LinkAddressKind::Run);
    EXPECT_EQ(ClassifyLinkAddress("prog:\\a"), LinkAddressKind::Prog);
    // A prefix counts only at the very start: "quil:" inside a web address, or a blank before
    // "run:", leaves the address in the Other kind.
    EXPECT_EQ(ClassifyLinkAddress("http://quil:x"), LinkAddressKind::Other);
    EXPECT_EQ(ClassifyLinkAddress(" run:a"), LinkAddressKind::Other);
}

TEST_F(ProgramLinks, AddressesGoToTheDesktopOpenerAsOneArgument)
{
    OpenLinkAddress("http://www.example.org/", launcher, boxes);
    OpenLinkAddress("file:///tmp/a b.txt", launcher, boxes);
    // The blank in "a b.txt" must survive: the address arrives as one string, neither split nor
    // escaped.
    EXPECT_EQ(launcher.opened, (std::vector<QString>{"http://www.example.org/", "file:///tmp/a b.txt"}));
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(ProgramLinks, AFailedOpeningIsTold)
{
    // The first failure is immediate: the launcher answers false and the message quotes the
    // address as given.
    launcher.openResult = false;
    OpenLinkAddress("mailto:a@example.org", launcher, boxes);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Errore nell'apertura file: mailto:a@example.org"});
    // The opener started, and later found nothing to open the address with.
    boxes.clear();
    launcher.openResult = true;
    OpenLinkAddress("http://www.example.org/", launcher, boxes);
    EXPECT_TRUE(boxes.calls().empty());
    // The recorder keeps the callback for a late failure. Nothing is told until the test runs it,
    // and it is checked first because an empty one could not be called.
    ASSERT_TRUE(launcher.openFailures.back());
    launcher.openFailures.back()();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Errore nell'apertura file: http://www.example.org/"});
}

// The execute bit decides, not the address: both links use "run:". The script starts with no
// arguments and with the document's folder as its working folder, while the text file goes to the
// opener by its full path.
TEST_F(ProgramLinks, AnExecutableBesideTheDocumentStartsThereAnythingElseIsOpened)
{
    makeFile("prova.sh", true);
    makeFile("nota.txt", false);
    RunProgramLink("run:prova.sh", link, services());
    RunProgramLink("run:nota.txt", link, services());
    const QString where = QString::fromStdString(folder.string());
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0], (RecordingLauncher::Start{where + "/prova.sh", {}, where}));
    EXPECT_EQ(launcher.opened, std::vector<QString>{where + "/nota.txt"});
    EXPECT_TRUE(boxes.calls().empty());
}

// Quoted or not, the text is never split into commands. Each link leaves one message and reaches
// neither the launcher's start nor its opener. Searching backwards from position 0 for the
// message's opening words is a "starts with" test.
TEST_F(ProgramLinks, ShellTextInARunLinkStartsNothing)
{
    RunProgramLink("run:\"a; rm -rf x\"", link, services());
    RunProgramLink("run:a && b", link, services());
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_TRUE(launcher.opened.empty());
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.texts()[0].rfind("Errore nell'apertura file: ", 0), 0u);
}

TEST_F(ProgramLinks, AFailedStartIsTold)
{
    makeFile("prova.sh", true);
    // The file exists and is executable, so only the launcher's answer fails. The message then
    // names the full path, not the "run:" address.
    launcher.startResult = false;
    RunProgramLink("run:prova.sh", link, services());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Errore nell'apertura file: " + (folder / "prova.sh").string()});
}

TEST_F(ProgramLinks, ARegistryProgramGetsTheTailAndTheParameterFile)
{
    // The part after the last backslash of the address is the value's name and what precedes it is
    // the key: "app" under "\Software\KQ\Prova\". The text after "?" is split at the blank, so "-x
    // -y" becomes two arguments and the parameter file follows as the third.
    WriteRegString("\\Software\\KQ\\Prova\\", "app", "/usr/bin/true");
    RunProgramLink("prog:\\Software\\KQ\\Prova\\app?-x -y", link, services());
    ASSERT_EQ(launcher.started.size(), 1u);
    const RecordingLauncher::Start& s = launcher.started[0];
    EXPECT_EQ(s.program, "/usr/bin/true");
    ASSERT_EQ(s.args.size(), 3);
    EXPECT_EQ(s.args[0], "-x");
    EXPECT_EQ(s.args[1], "-y");
    EXPECT_TRUE(s.args[2].endsWith("/params.txt"));
    EXPECT_EQ(s.folder, QString::fromStdString(folder.string()));
    std::string attrs;
    link->WriteHtmlAttrs(attrs);
    EXPECT_FALSE(attrs.empty());
    // The parameter file holds exactly what the link writes as its HTML attributes.
    EXPECT_EQ(fileText(s.args[2]), attrs);
}

TEST_F(ProgramLinks, AnEmptyRegistryValueStartsNothing)
{
    // The value is written but empty, so no program is known and the arguments do not matter. The
    // message quotes the whole address, "?-x" included.
    WriteRegString("\\Software\\KQ\\Prova\\", "vuoto", "");
    RunProgramLink("prog:\\Software\\KQ\\Prova\\vuoto?-x", link, services());
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{
                                 "La chiave di registro indicata risulta vuota! (prog:\\Software\\KQ\\Prova\\vuoto?-x)"});
}

TEST_F(ProgramLinks, AProgramPathWithADriveFallsBackToTheDocumentFolder)
{
    makeFile("app.exe", true);
    // Only the last name of the drive path is kept: "c:\programmi\app.exe" becomes app.exe in the
    // document's folder, and "uno" after the "?" stays its first argument.
    RunProgramLink("prog:c:\\programmi\\app.exe?uno", link, services());
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, QString::fromStdString((folder / "app.exe").string()));
    EXPECT_EQ(launcher.started[0].args.front(), "uno");
}

} // namespace

namespace {

// The reader's rule: a book's "prog:" link names no program and no
// argument; only the user's own setting names the program.
struct ReaderProgramCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string address;
    std::string setting;   // the value at \Software\KQ\Prova\app, when not empty
    std::string bookFile;  // an executable placed in the book's folder
    QString started;       // the program started; empty: none
    // When this is false and started is empty, the link must do nothing at all, without a message.
    bool toldEmpty = false;
};

// The test library finds this by the argument's type and prints the case's name in place of its
// raw bytes.
void PrintTo(const ReaderProgramCase& c, std::ostream* os) { *os << c.name; }

class ReaderProgramLinks : public ProgramLinks, public testing::WithParamInterface<ReaderProgramCase> {};

// One body serves all the cases: it writes the setting and the book's file if the case has them,
// follows the link, then checks the start and the message. The desktop opener must stay unused in
// each case.
TEST_P(ReaderProgramLinks, OnlyTheUsersSettingNamesTheProgram)
{
    const ReaderProgramCase& c = GetParam();
    if (!c.setting.empty())
        WriteRegString("\\Software\\KQ\\Prova\\", "app", c.setting);
    if (!c.bookFile.empty())
        makeFile(c.bookFile, true);
    RunReaderProgramLink(c.address, link, services());
    EXPECT_TRUE(launcher.opened.empty());
    if (c.started.isEmpty()) {
        // The text after << is evaluated only when the check fails, so an empty list is never
        // indexed. The message check at the end relies on the same.
        EXPECT_TRUE(launcher.started.empty()) << launcher.started[0].program.toStdString();
    } else {
        ASSERT_EQ(launcher.started.size(), 1u);
        EXPECT_EQ(launcher.started[0].program, c.started);
        // The parameter file alone, with the link's attributes.
        ASSERT_EQ(launcher.started[0].args.size(), 1);
        EXPECT_TRUE(launcher.started[0].args[0].endsWith("/params.txt"));
        std::string attrs;
        link->WriteHtmlAttrs(attrs);
        EXPECT_EQ(fileText(launcher.started[0].args[0]), attrs);
    }
    if (c.toldEmpty) {
        ASSERT_FALSE(boxes.calls().empty());
        EXPECT_EQ(boxes.calls().back().text, "La chiave di registro indicata risulta vuota! (" + c.address + ")");
        EXPECT_EQ(boxes.calls().back().icon, MessageIcon::Information);
    }
    else
        EXPECT_TRUE(boxes.calls().empty()) << boxes.texts()[0];
}

INSTANTIATE_TEST_SUITE_P(
    Links, ReaderProgramLinks,
    testing::Values(
        ReaderProgramCase{"ShellInTheAddress", "prog:/bin/sh?-c touch${IFS}PWNED;exit;\\", "", "", {}, true},
        ReaderProgramCase{"PathBesideTheBook", "prog:sub\\app.sh?x", "", "app.sh", {}, true},
        ReaderProgramCase{"TheSetting", "prog:\\Software\\KQ\\Prova\\app", "/usr/bin/true", "", "/usr/bin/true"},
        // What follows "?" belongs to the value's name: no arguments.
        ReaderProgramCase{"ArgumentsAfterTheName", "prog:\\Software\\KQ\\Prova\\app?-c x", "/usr/bin/true", "", {},
                          true},
        ReaderProgramCase{"BareNameOnTheSearchPath", "prog:\\Software\\KQ\\Prova\\app", "true", "",
                          QStandardPaths::findExecutable(QStringLiteral("true"))},
        // Never resolved against the book's folder.
        ReaderProgramCase{"WindowsPathOfTheSetting", "prog:\\Software\\KQ\\Prova\\app", "c:\\programmi\\app.exe",
                          "app.exe", {}},
        ReaderProgramCase{"RelativePathOfTheSetting", "prog:\\Software\\KQ\\Prova\\app", "bin/app", "app", {}}),
    [](const testing::TestParamInfo<ReaderProgramCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramLinks, AReaderRunLinkStartsOnlyAnExecutableInsideTheBooksFolder)
{
    makeFile("prova.sh", true);
    RunReaderProgramLink("run:prova.sh", link, services());
    RunReaderProgramLink("run:/bin/sh", link, services());
    // This path leaves the folder and comes back into it by name, so it counts as inside and
    // starts under the plain path, without "..". The absolute /bin/sh lies outside and is handed
    // to the opener, not started.
    RunReaderProgramLink("run:../" + folder.filename().string() + "/prova.sh", link, services());
    const QString where = QString::fromStdString(folder.string());
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[0], (RecordingLauncher::Start{where + "/prova.sh", {}, where}));
    EXPECT_EQ(launcher.started[1].program, where + "/prova.sh");
    EXPECT_EQ(launcher.opened, std::vector<QString>{"/bin/sh"});
    EXPECT_TRUE(boxes.calls().empty());
}

} // namespace
