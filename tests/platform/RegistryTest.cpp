/*
 * Runs RegKey against real hive files in a temporary settings folder, with a separate file for
 * each root written. Looking up a missing key creates nothing, while writing creates the folder,
 * the hive and the keys on the path. Child processes and threads show that changes made elsewhere
 * are seen and not lost. Damaged or unusual files are planted to check that they are moved aside,
 * and the tests that install a problem reporter put the earlier one back.
 */
#include "platform/Registry.h"

#include "tests/support/TempConfig.h"
#include "tests/support/FileText.h"

#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kq {
namespace {

namespace fs = std::filesystem;

// Runs body in a child process; its result is the child's exit status.
template <typename Body>
int inChild(Body body)
{
    // Checks made in the child do not reach the parent's test result, so body reports through a
    // number: 99 stands for an exception, 100 for a child that did not exit normally, such as one
    // killed by a signal. The child leaves through _exit, which skips destructors and exit
    // handlers inherited from the parent.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 1;
        try {
            status = body();
        } catch (...) {
            status = 99;
        }
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

class Registry : public ::testing::Test {
protected:
    // googletest creates a new fixture object for each test, so no settings carry over. The root
    // folder does not exist yet; ReadingNeverCreates depends on that, and tests that plant files
    // there create it first.
    test::TempConfig config{test::TempConfig::Seed::Nothing};
};

TEST_F(Registry, KeysAndValuesIgnoreCaseAndKeepSpelling)
{
    RegKey key = RegKey::create(RegRoot::CurrentUser, "\\SOFTWARE\\KQ\\Quorin_\\options\\");
    EXPECT_EQ(key.path(), "SOFTWARE\\KQ\\Quorin_\\options");
    key.writeString("TipOfTheDay", "1");
    key.writeInteger("Count", 42);

    auto again = RegKey::open(RegRoot::CurrentUser, "software\\kq\\QUORIN_\\Options");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->readString("tipoftheday"), "1");
    EXPECT_EQ(again->readInteger("COUNT"), 42);
    EXPECT_EQ(again->valueNames(), (std::vector<std::string>{"Count", "TipOfTheDay"}));
    EXPECT_EQ(RegKey::open(RegRoot::CurrentUser, "SOFTWARE\\KQ")->subkeyNames(),
              (std::vector<std::string>{"Quorin_"}));
    // A missing string reads as empty, so valueExists is the way to tell it from a stored empty
    // text. A missing integer throws instead.
    EXPECT_EQ(again->readString("missing"), "");
    EXPECT_FALSE(again->valueExists("missing"));

    // The hives are separate files.
    EXPECT_FALSE(RegKey::exists(RegRoot::LocalMachine, "SOFTWARE\\KQ"));
    EXPECT_TRUE(fs::exists(config.root() / "HKCU.hive"));
    EXPECT_FALSE(fs::exists(config.root() / "HKLM.hive"));
}

TEST_F(Registry, SubkeysListInCaseInsensitiveOrder)
{
    // Plain byte order would put the capitals .Doc and .HTM before .avi.
    for (const char* name : {".zip", ".HTM", ".Doc", ".avi"})
        RegKey::create(RegRoot::CurrentUser, std::string("Soft\\ext\\") + name);
    EXPECT_EQ(RegKey::open(RegRoot::CurrentUser, "Soft\\ext")->subkeyNames(),
              (std::vector<std::string>{".avi", ".Doc", ".HTM", ".zip"}));
}

TEST_F(Registry, ReadingNeverCreates)
{
    EXPECT_FALSE(RegKey::open(RegRoot::CurrentUser, "A\\B"));
    EXPECT_FALSE(RegKey::exists(RegRoot::CurrentUser, "A"));
    EXPECT_FALSE(fs::exists(config.root()));
}

// A value of the other type reads by its plain meaning where it has one
// (a hand edit, an older version): the programs read their settings at
// every start and must not stop there.
TEST_F(Registry, WrongTypeReadsByItsPlainMeaningAndMissingIntegerRaises)
{
    RegKey key = RegKey::create(RegRoot::CurrentUser, "T");
    key.writeInteger("n", 5);
    key.writeInteger("neg", -12);
    key.writeString("s", "5");
    key.writeString("big", "2147483647");
    EXPECT_EQ(key.readString("n"), "5");
    EXPECT_EQ(key.readString("neg"), "-12");
    EXPECT_EQ(key.readInteger("s"), 5);
    EXPECT_EQ(key.readInteger("big"), 2147483647);
    // A text that is no number is no integer.
    for (const char* text : {"", "testo", "5x", " 5", "2147483648"}) {
        key.writeString("t", text);
        try {
            key.readInteger("t");
            FAIL() << text;
        } catch (const RegistryError& e) {
            EXPECT_STREQ(e.what(), "Invalid data type for 't'") << text;
        }
    }
    try {
        key.readInteger("none");
        FAIL();
    } catch (const RegistryError& e) {
        EXPECT_STREQ(e.what(), "Failed to get data for 'none'");
    }
    // Writing another type replaces the value.
    key.writeString("n", "text");
    EXPECT_EQ(key.readString("n"), "text");
    EXPECT_EQ(key.valueType("n"), RegValueType::String);
}

TEST_F(Registry, DeleteValueAndTree)
{
    RegKey key = RegKey::create(RegRoot::CurrentUser, "P\\forms\\Main");
    key.writeString("Left", "10");
    RegKey::create(RegRoot::CurrentUser, "P\\forms\\Find\\Deep");
    RegKey::create(RegRoot::CurrentUser, "P\\options").writeString("keep", "yes");

    EXPECT_TRUE(key.deleteValue("LEFT"));
    EXPECT_FALSE(key.deleteValue("LEFT"));
    // Other case and a trailing backslash still match, as in create and open. The whole subtree
    // goes, Find\Deep included, while the sibling options stays.
    EXPECT_TRUE(RegKey::deleteTree(RegRoot::CurrentUser, "p\\FORMS\\"));
    EXPECT_FALSE(RegKey::exists(RegRoot::CurrentUser, "P\\forms\\Find\\Deep"));
    EXPECT_FALSE(RegKey::deleteTree(RegRoot::CurrentUser, "P\\forms"));
    // A path naming the root itself is refused, which keeps one careless call from emptying the
    // hive.
    EXPECT_FALSE(RegKey::deleteTree(RegRoot::CurrentUser, "\\"));
    EXPECT_EQ(RegKey::open(RegRoot::CurrentUser, "P\\options")->readString("keep"), "yes");

    // A handle whose key went away reads nothing and recreates it on write.
    EXPECT_EQ(key.readString("Left"), "");
    EXPECT_TRUE(key.subkeyNames().empty());
    key.writeString("Top", "3");
    EXPECT_EQ(RegKey::open(RegRoot::CurrentUser, "P\\forms\\Main")->readString("Top"), "3");
}

TEST_F(Registry, SavedFileIsReplacedWholeAndPrivate)
{
    RegKey::create(RegRoot::CurrentUser, "K").writeString("v", "line1\nline2");
    const fs::path hive = config.root() / "HKCU.hive";
    EXPECT_EQ(parseHive(kq::test::readFile(hive)).findChild("k")->findValue("V")->text, "line1\nline2");
    EXPECT_FALSE(fs::exists(hive.string() + ".tmp"));
    EXPECT_EQ(fs::status(hive).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(Registry, WhatOneProcessWritesAnotherReads)
{
    // Read first so this process holds the old hive in its cache.
    RegKey::create(RegRoot::CurrentUser, "Shared").writeString("from", "parent");
    EXPECT_EQ(RegKey::open(RegRoot::CurrentUser, "Shared")->readString("from"), "parent");

    // The child inherits the parent's memory through fork, then writes without the parent's
    // knowledge. The reads after it pass only if the parent notices that its copy is out of date.
    // Exit status 2 means the child did not see the parent's value.
    EXPECT_EQ(inChild([] {
                  auto key = RegKey::open(RegRoot::CurrentUser, "shared");
                  if (!key || key->readString("FROM") != "parent")
                      return 2;
                  key->writeString("from", "child");
                  key->writeInteger("pid", static_cast<std::int32_t>(::getpid()));
                  return 0;
              }),
              0);
    auto key = RegKey::open(RegRoot::CurrentUser, "Shared");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readString("from"), "child");
    EXPECT_TRUE(key->valueExists("pid"));
}

TEST_F(Registry, ConcurrentWritersLoseNothing)
{
    constexpr int kProcesses = 4;
    constexpr int kThreads = 3;
    constexpr int kWrites = 20;
    auto writeMany = [](const std::string& who) {
        for (int i = 0; i < kWrites; ++i)
            RegKey::create(RegRoot::CurrentUser, "SOFTWARE\\KQ\\Quorin_\\options")
                .writeString(who + "-" + std::to_string(i), std::to_string(i));
    };

    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int status = 0;
            try {
                // The threads must be joined before _exit, which would end them in the middle of a
                // write. An exception inside a thread ends the child through std::terminate, which
                // the parent sees as an abnormal exit.
                std::vector<std::thread> threads;
                for (int t = 0; t < kThreads; ++t)
                    threads.emplace_back(writeMany, "p" + std::to_string(p) + "t" + std::to_string(t));
                for (auto& t : threads)
                    t.join();
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    writeMany("parent");
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    auto key = RegKey::open(RegRoot::CurrentUser, "SOFTWARE\\KQ\\Quorin_\\options");
    ASSERT_TRUE(key);
    // The writers share one key in one hive file, so a save that overwrote another writer's change
    // would lower the count: 4 * 3 * 20 from the children plus 20 from the parent is 260.
    EXPECT_EQ(key->valueNames().size(), std::size_t(kProcesses * kThreads * kWrites + kWrites));
    for (int p = 0; p < kProcesses; ++p)
        for (int t = 0; t < kThreads; ++t)
            for (int i = 0; i < kWrites; ++i)
                EXPECT_EQ(key->readString("p" + std::to_string(p) + "t" + std::to_string(t) + "-" + std::to_string(i)),
                          std::to_string(i));
}

TEST_F(Registry, DamagedHiveIsSetAsideAndReportedOnce)
{
    fs::create_directories(config.root());
    const fs::path hive = config.root() / "HKCU.hive";
    const std::string garbage = "KQREG 1\nK SOFTWARE\nS name=%ZZ\nEND\n";
    std::ofstream(hive, std::ios::binary) << garbage;

    std::vector<std::string> reports;
    auto previous = setRegistryProblemReporter([&](const std::string& m) { reports.push_back(m); });

    EXPECT_FALSE(RegKey::exists(RegRoot::CurrentUser, "SOFTWARE"));
    EXPECT_FALSE(RegKey::exists(RegRoot::CurrentUser, "SOFTWARE"));
    RegKey::create(RegRoot::CurrentUser, "SOFTWARE").writeString("fresh", "1");
    // Restored before the assertions, because a failing ASSERT returns at once and would leave a
    // reporter that refers to the destroyed vector.
    setRegistryProblemReporter(previous);

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("danneggiato"), std::string::npos);
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(config.root()))
        if (entry.path().filename().string().starts_with("HKCU.hive.damaged-"))
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    // The damaged bytes survive unchanged, so they can still be rescued by hand, and the report
    // names the file that holds them.
    EXPECT_EQ(kq::test::readFile(aside[0]), garbage);
    EXPECT_NE(reports[0].find(aside[0].string()), std::string::npos);
    EXPECT_EQ(RegKey::open(RegRoot::CurrentUser, "SOFTWARE")->readString("fresh"), "1");
}

TEST_F(Registry, HivesThatAreNoRegularFilesAreSetAside)
{
    // A plain open of a FIFO for reading would wait for a writer that does not come, and a folder
    // can be neither read as a file nor replaced by renaming a file over it.
    struct Case {
        const char* what;
        void (*make)(const fs::path& hive);
    } cases[] = {
        {"a FIFO", [](const fs::path& hive) { ASSERT_EQ(::mkfifo(hive.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& hive) { fs::create_directories(hive / "dentro"); }},
        {"over 64 MB", [](const fs::path& hive) {
             std::ofstream(hive, std::ios::binary) << "KQREG 1\n";
             // Extends the file without writing the data out, to 64 * 1048576 + 1 = 67108865
             // bytes, one past the limit.
             fs::resize_file(hive, (std::uintmax_t(64) << 20) + 1);
         }},
    };
    auto previous = setRegistryProblemReporter([](const std::string&) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(config.root());
        fs::create_directories(config.root());
        const fs::path hive = config.root() / "HKCU.hive";
        c.make(hive);
        // Reading neither blocks nor fails; writing starts from nothing.
        EXPECT_FALSE(RegKey::exists(RegRoot::CurrentUser, "SOFTWARE"));
        RegKey::create(RegRoot::CurrentUser, "SOFTWARE").writeString("nuovo", "1");
        EXPECT_TRUE(fs::is_regular_file(hive));
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(config.root()))
            aside += entry.path().filename().string().starts_with("HKCU.hive.damaged-");
        EXPECT_EQ(aside, 1);
    }
    setRegistryProblemReporter(previous);
}

TEST_F(Registry, AHiveThatIsALinkStaysALink)
{
    fs::create_directories(config.root());
    // The target does not exist yet, so the first write has to create it through the link.
    // Renaming a finished file over HKCU.hive itself would turn the link into a regular file; the
    // second write checks this again with the target in place.
    const fs::path real = config.folder() / "altrove.hive";
    fs::create_symlink(real, config.root() / "HKCU.hive");
    RegKey::create(RegRoot::CurrentUser, "SOFTWARE").writeString("a", "1");
    RegKey::create(RegRoot::CurrentUser, "SOFTWARE").writeString("b", "2");
    EXPECT_TRUE(fs::is_symlink(config.root() / "HKCU.hive"));
    EXPECT_NE(kq::test::readFile(real).find("b=2"), std::string::npos);
    EXPECT_EQ(RegKey::open(RegRoot::CurrentUser, "SOFTWARE")->readString("a"), "1");
}

TEST_F(Registry, UnwritableFolderRaisesAccessErrorAndKeepsReading)
{
    // The settings root below a plain file can never be created, not even by root.
    std::ofstream(config.folder() / "plain") << "x";
    // Points the settings at the impossible folder for this test. Creating a key throws, but open
    // just finds no key, so a program can still start and read.
    test::ScopedEnv env("KQ_CONFIG_ROOT", (config.folder() / "plain" / "KQ").string());
    EXPECT_THROW(RegKey::create(RegRoot::CurrentUser, "A"), RegistryAccessError);
    EXPECT_FALSE(RegKey::open(RegRoot::CurrentUser, "A"));
}

TEST(RegistryFolder, EnvironmentDecides)
{
    test::ScopedEnv root("KQ_CONFIG_ROOT", "/some/where");
    EXPECT_EQ(hiveFilePath(RegRoot::LocalMachine), fs::path("/some/where/HKLM.hive"));
    // Hides the first override for the rest of the test, so the folder comes from XDG_CONFIG_HOME
    // with KQ added to it, whereas KQ_CONFIG_ROOT is used as it stands.
    test::ScopedEnv none("KQ_CONFIG_ROOT", "");
    test::ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(hiveFilePath(RegRoot::ClassesRoot), fs::path("/cfg/KQ/HKCR.hive"));
}

} // namespace
} // namespace kq
