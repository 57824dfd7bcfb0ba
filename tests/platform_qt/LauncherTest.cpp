/*
 * Drives DesktopLauncher with real processes and checks what reaches them: a program with its
 * arguments, or one file or address handed to the desktop's opener. A small shell script stands in
 * for the opener and appends its argument to a text file, which the tests poll because openers run
 * apart from the test. An opener's failure comes back through a callback once the event loop
 * turns, so the tests wait on Qt events before they count. The last test covers RecordingLauncher,
 * which starts nothing.
 */
#include "platform/qt/Launcher.h"
#include "platform/qt/RecordingLauncher.h"

#include "tests/support/TempConfig.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kq {
namespace {

// A stand-in for the desktop's opener: writes its one argument on a line of
// "opened.txt" beside it and ends with the status given.
QString fakeOpener(const std::filesystem::path& folder, int status)
{
    const std::filesystem::path script = folder / "opener.sh";
    // The temporary stream is closed at the end of this statement, so the script is complete
    // before it is made executable and run. It finds its folder from $0, so the current folder
    // does not matter, and >> keeps the lines of earlier openers.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened.txt\"\nexit " << status << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    return QString::fromStdString(script.string());
}

// Gives an empty list while the file does not exist yet, so it can be polled before the first
// opener has written.
std::vector<std::string> openedLines(const std::filesystem::path& folder)
{
    std::ifstream in(folder / "opened.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(Launcher, StartsProgramWithArgumentsAsTheyAre)
{
    test::TempFolder folder;
    const QString dir = QString::fromStdString(folder.path().string());
    // Would be three commands and a substitution to a shell.
    const QString name = QStringLiteral("a b;touch x $(echo y)|z");
    DesktopLauncher launcher;
    ASSERT_TRUE(launcher.startProgram(QStringLiteral("touch"), {name}, dir));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir + '/' + name), 5000);
    // A shell would have run "touch x y" after the semicolon and left both files behind.
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/x")));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/y")));
}

TEST(Launcher, RefusesWhatCannotStart)
{
    DesktopLauncher launcher;
    EXPECT_FALSE(launcher.startProgram(QString(), {}, QString()));
    EXPECT_FALSE(launcher.startProgram(QStringLiteral("/nonexistent/kq-program"), {}, QString()));
    EXPECT_FALSE(launcher.openWithDesktop(QString()));
    EXPECT_FALSE(launcher.openWithDesktop(QStringLiteral("/nonexistent/kq file.xbk")));
}

TEST(Launcher, HandsFilesAndAddressesToTheDesktopWhole)
{
    test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "libro con spazi;$x.xbk";
    const std::filesystem::path colon = folder.path() / "note:2024.txt";
    QFile(QString::fromStdString(colon.string())).open(QIODevice::WriteOnly);
    // The files are created first, since a path that does not exist is refused.
    QFile(QString::fromStdString(file.string())).open(QIODevice::WriteOnly);
    DesktopLauncher launcher(fakeOpener(folder.path(), 0));
    int failures = 0;
    const auto failed = [&failures] { ++failures; };
    EXPECT_TRUE(launcher.openWithDesktop(QString::fromStdString(file.string()), failed));
    // The space arrives as %20, while the ?, = and & of the query stay as they are.
    EXPECT_TRUE(launcher.openWithDesktop(QStringLiteral("https://example.org/a b?x=1&y=2"), failed));
    EXPECT_TRUE(launcher.openWithDesktop(QStringLiteral("mailto:posta@example.org"), failed));
    // One letter before a colon is a drive, not a scheme: a missing file.
    EXPECT_FALSE(launcher.openWithDesktop(QStringLiteral("C:\\manca.xbk")));
    {
        // A name with a colon, given relative to the current folder, is a file.
        const QString old = QDir::currentPath();
        // The current folder belongs to the whole process, so it is put back for later tests. The
        // opener is expected to get the full path, not the relative name.
        QDir::setCurrent(QString::fromStdString(folder.path().string()));
        EXPECT_TRUE(launcher.openWithDesktop(QStringLiteral("note:2024.txt")));
        QDir::setCurrent(old);
    }
    // Four accepted calls make four lines; the refused drive path must add none.
    QTRY_COMPARE_WITH_TIMEOUT(openedLines(folder.path()).size(), size_t(4), 5000);
    const std::vector<std::string> opened = openedLines(folder.path());
    // Openers run side by side: the order they wrote in is theirs.
    for (const std::string& expected : {file.string(), std::string("https://example.org/a%20b?x=1&y=2"),
                                        std::string("mailto:posta@example.org"), colon.string()})
        EXPECT_EQ(std::count(opened.begin(), opened.end(), expected), 1) << expected;
    // Lets a late failure report arrive before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(failures, 0);
}

TEST(Launcher, AnOpenerEndingInErrorIsReportedFromTheEventLoop)
{
    test::TempFolder folder;
    // Declared outside the launcher's scope, as the callbacks hold a reference to it and the wait
    // below runs after the launcher is gone.
    int failures = 0;
    {
        DesktopLauncher launcher(fakeOpener(folder.path(), 4));
        EXPECT_TRUE(launcher.openWithDesktop(QStringLiteral("http://example.org/"), [&failures] { ++failures; }));
        EXPECT_EQ(failures, 0) << "the call returns without waiting for the opener";
        QTRY_COMPARE_WITH_TIMEOUT(failures, 1, 5000);
        // Gone with the launcher: a late report reaches nobody.
        EXPECT_TRUE(launcher.openWithDesktop(QStringLiteral("http://example.org/"), [&failures] { ++failures; }));
    }
    // Long enough for the second opener to end; a report from it would raise the count to 2.
    QTest::qWait(300);
    EXPECT_EQ(failures, 1);
    DesktopLauncher missing(QString::fromStdString((folder.path() / "no-opener").string()));
    // The address is a good one, so the refusal comes from the opener that cannot be started.
    EXPECT_FALSE(missing.openWithDesktop(QStringLiteral("http://example.org/"))) << "no opener to start";
}

TEST(Launcher, RecordingDoubleRecordsAndAnswers)
{
    RecordingLauncher launcher;
    // Sets the answer for startProgram alone: openWithDesktop still answers true, and the refused
    // start is recorded all the same.
    launcher.startResult = false;
    EXPECT_FALSE(launcher.startProgram("prog", {"a b", "c"}, "/tmp"));
    EXPECT_TRUE(launcher.openWithDesktop("/tmp/a b.xbk"));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0], (RecordingLauncher::Start{"prog", {"a b", "c"}, "/tmp"}));
    EXPECT_EQ(launcher.opened, std::vector<QString>{"/tmp/a b.xbk"});
}

} // namespace
} // namespace kq

