/*
 * Checks the option functions against a registry kept in a temporary configuration, which the
 * fixture sets up anew for each test. Options are stored as text in keys below the key of the
 * current edition, and names are found whatever their case. Reading a missing value gives an empty
 * text and creates no key. AccessRegValue takes a whole path and both reads and writes, and it
 * reports a key it cannot open through the message box recorder it is given.
 */
#include "model/u3UtilsOptions.h"

#include "model/MessageBoxRecorder.h"
#include "platform/Edition.h"
#include "platform/Registry.h"
#include "tests/support/TempConfig.h"

#include <fstream>

#include <gtest/gtest.h>

namespace kq {
namespace {

constexpr const char* kOptions = "SOFTWARE\\KQ\\Quorin_\\options";

class Options : public ::testing::Test {
protected:
    test::TempConfig config{test::TempConfig::Seed::Nothing};
    MessageBoxRecorder boxes;
};

TEST_F(Options, OptionRoundTripAndDefaults)
{
    EXPECT_EQ(ReadOption("never"), "");
    EXPECT_EQ(ReadSubOption("htmlexp", "never"), "");
    // Reading never plants keys.
    EXPECT_FALSE(RegKey::exists(RegRoot::CurrentUser, kOptions));
    EXPECT_FALSE(RegKey::exists(RegRoot::CurrentUser, "SOFTWARE\\KQ\\Quorin_\\htmlexp"));

    WriteOptionInt("undoDeep", 7);
    // The key can be opened only after the first write, because that write creates it.
    auto key = RegKey::open(RegRoot::CurrentUser, kOptions);
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadOption("UNDODEEP"), "7");
    EXPECT_EQ(key->valueType("undoDeep"), RegValueType::String);
    WriteOptionInt("Bak", true);
    EXPECT_EQ(ReadOption("bak"), "1");
    WriteOption("TipOfTheDay", "0");
    EXPECT_EQ(ReadOption("tipOfTheDay"), "0");
    WriteOptionInt("max", 255);
    EXPECT_EQ(ReadOption("max"), "255");
}

TEST_F(Options, SectionsAndTheirSubkeys)
{
    WriteSubOption("htmlexp", "prefix", "pag");
    WriteSubOptionInt("ext\\.Zip", "comp", 3);
    WriteSubOption("ext\\.htm", "appPath", "/usr/bin/browser");
    EXPECT_EQ(ReadSubOption("HTMLEXP", "Prefix"), "pag");
    EXPECT_EQ(RegKey::open(RegRoot::CurrentUser, "SOFTWARE\\KQ\\Quorin_\\ext\\.zip")->readString("comp"), "3");

    std::vector<std::string> list{"kept"};
    GetSubOptionKeys("ext", list);
    // The names are added after what the list already holds and keep the case they were written
    // with. ".Zip" was written first and has the smaller byte values, so the order shown is
    // neither that of writing nor of bytes but fits a comparison without case.
    EXPECT_EQ(list, (std::vector<std::string>{"kept", ".htm", ".Zip"}));
    EXPECT_EQ(GetExtAppPath(".HTM"), "/usr/bin/browser");
    EXPECT_EQ(GetExtAppPath(".none"), "");
}

TEST_F(Options, DeleteOptionKeyRemovesTheWholeSubtree)
{
    WriteSubOption("forms\\TMainForm", "Left", "12");
    WriteSubOption("forms\\TFcerca", "Top", "40");
    WriteOption("keep", "1");
    // The closing backslash is accepted, and both subkeys go along with the key itself.
    DeleteOptionKey("forms\\");
    EXPECT_FALSE(RegKey::exists(RegRoot::CurrentUser, "SOFTWARE\\KQ\\Quorin_\\forms"));
    EXPECT_EQ(ReadOption("keep"), "1");
    DeleteOptionKey("forms\\"); // already gone: nothing happens
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Options, ExtensionCompOption)
{
    EXPECT_EQ(GetExtCompOption(".xyz", 3), 3);
    RegKey::create(RegRoot::CurrentUser, "SOFTWARE\\KQ\\Quorin_\\ext\\.XYZ");
    // The default counts only while the extension has no key. Once the key exists, a missing value
    // reads as 0.
    EXPECT_EQ(GetExtCompOption(".xyz", 3), 0);

    struct Case { const char* stored; int expected; };
    // The low byte of the number is returned: 258 - 256 = 2, and -1 becomes 255. Text that is not
    // wholly a number gives 0, even "7x".
    const Case cases[] = {{"2", 2}, {"258", 2}, {"-1", 255}, {"", 0}, {"abc", 0}, {"7x", 0}};
    for (const Case& c : cases) {
        WriteSubOption("ext\\.xyz", "comp", c.stored);
        EXPECT_EQ(GetExtCompOption(".Xyz", 3), c.expected) << c.stored;
    }
}

TEST_F(Options, RegStringAnyKey)
{
    EXPECT_EQ(ReadRegString("\\SOFTWARE\\KQ\\QuilRD\\", "cddrive"), "");
    EXPECT_FALSE(RegKey::exists(RegRoot::CurrentUser, "SOFTWARE\\KQ\\QuilRD"));
    WriteRegString("\\SOFTWARE\\KQ\\QuilRD\\", "cddrive", "/media/cd");
    // Neither the outer backslashes nor the case of key and value name matter.
    EXPECT_EQ(ReadRegString("\\software\\kq\\quilrd\\", "CDDRIVE"), "/media/cd");
}

TEST_F(Options, CannotOpenKeys)
{
    // A plain file stands where a folder would be needed, so no key can be created below it.
    std::ofstream(config.folder() / "plain") << "x";
    test::ScopedEnv env("KQ_CONFIG_ROOT", (config.folder() / "plain" / "KQ").string());
    WriteOption("a", "1"); // skipped without a word
    EXPECT_EQ(ReadOption("a"), "");
    EXPECT_EQ(ReadRegString("\\SOFTWARE\\KQ\\QuilRD\\", "cddrive"), ""); // a missing key reads empty
    std::vector<std::string> list;
    GetSubOptionKeys("ext", list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(GetExtCompOption(".doc", 4), 4);
    // With false as third argument the value is written. Here the key cannot be opened, which
    // gives exactly one box, while WriteOption above stays silent.
    EXPECT_EQ(AccessRegValue("\\SOFTWARE\\X\\prog", "/bin/true", false, boxes), "");
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Key not found in registry:\\SOFTWARE\\X\\, (string \"prog\")");
}

TEST_F(Options, AccessRegValue)
{
    // The part after the last backslash is the value name and the part before it the key. Writing
    // returns an empty text, so just the second call, with true, returns the stored path.
    EXPECT_EQ(AccessRegValue("Tools\\editor", "/usr/bin/ed", false, boxes), "");
    EXPECT_EQ(AccessRegValue("tools\\EDITOR", "", true, boxes), "/usr/bin/ed");
    EXPECT_TRUE(boxes.calls().empty());

    // Nothing to do: no backslash, or nothing before or after the last one.
    for (const char* path : {"noslash", "\\value", "Tools\\"})
        EXPECT_EQ(AccessRegValue(path, "x", false, boxes), "") << path;
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_FALSE(RegKey::exists(RegRoot::CurrentUser, "noslash"));

    // A missing key reads as empty and is not created by reading.
    EXPECT_EQ(AccessRegValue("\\SOFTWARE\\Missing\\prog", "", true, boxes), "");
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_FALSE(RegKey::exists(RegRoot::CurrentUser, "SOFTWARE\\Missing"));
}

TEST_F(Options, AnIntegerValueReadsAsItsDigits)
{
    // Writes a real integer value past the option functions, which store text. The readers must
    // all turn it into digits.
    RegKey::create(RegRoot::CurrentUser, kOptions).writeInteger("n", 1);
    EXPECT_EQ(ReadOption("n"), "1");
    RegKey::create(RegRoot::CurrentUser, "SOFTWARE\\KQ\\Quorin_\\forms").writeInteger("TMainForm", 12);
    EXPECT_EQ(ReadSubOption("forms", "TMainForm"), "12");
    EXPECT_EQ(ReadRegString("\\SOFTWARE\\KQ\\Quorin_\\forms\\", "TMainForm"), "12");
    EXPECT_EQ(AccessRegValue("\\SOFTWARE\\KQ\\Quorin_\\forms\\TMainForm", "", true, boxes), "12");
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Options, ReaderEditionUsesItsOwnKey)
{
    setReaderEdition(true);
    WriteOption("tipOfTheDay", "0");
    // The edition is a global setting and must be reset before the checks, since the next read and
    // the later tests depend on it. The option written for the reader edition is then not visible
    // here, as it lies below another key.
    setReaderEdition(false);
    EXPECT_EQ(ReadOption("tipOfTheDay"), "");
    EXPECT_EQ(RegKey::open(RegRoot::CurrentUser, "SOFTWARE\\KQ\\Velmar_\\options")->readString("tipOfTheDay"), "0");
}

} // namespace
} // namespace kq
