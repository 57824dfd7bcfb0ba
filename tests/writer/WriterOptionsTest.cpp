/*
 * Writes raw option texts and checks the typed settings that the readers make of them. The store
 * helper puts each value among the general options or in a section, and LoadOptions or one of the
 * smaller readers is then called on that state. Table rows get a TempConfig of their own, so an
 * option missing from a row is really absent and not left over from the row before. Many cases
 * cover absent, unreadable and out-of-range texts, where the fallback is what matters.
 */
#include "writer/WriterOptions.h"

#include "model/u3UtilsOptions.h"
#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kq::writer {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// Writes "name" under options and "section\name" under its section.
void store(const Values& values)
{
    for (const auto& [name, value] : values) {
        // The first backslash divides the name: "orto\lang" is stored as "lang" in the section
        // "orto".
        const size_t slash = name.find('\\');
        if (slash == std::string::npos)
            WriteOption(name, value);
        else
            WriteSubOption(name.substr(0, slash), name.substr(slash + 1), value);
    }
}

TEST(WriterOptions, FormLim)
{
    // 3 is both the default and the lower limit: "2" and "-5" are raised to it, "abc" and the
    // empty text fall back to it, and "7" stays. nullopt stands for an option never written,
    // unlike "", which is stored empty.
    const std::vector<std::pair<std::optional<std::string>, int>> cases = {
        {std::nullopt, 3}, {"2", 3}, {"abc", 3}, {"7", 7}, {"-5", 3}, {"3", 3}, {"", 3}};
    for (const auto& [stored, expected] : cases) {
        test::TempConfig config;
        if (stored)
            store({{"FormLim", *stored}});
        EXPECT_EQ(ReadFormLim(), expected) << stored.value_or("(absent)");
    }
}

TEST(WriterOptions, SaveReminder)
{
    struct Case {
        Values values;
        std::optional<int> ms;
    };
    // TimeSave counts minutes and the result milliseconds, held in an int. 35791 * 60000 is
    // 2147460000 and still fits below 2147483647, but 35792 * 60000 would be 2147520000, so larger
    // intervals are held at 35791. A text too long for an int is treated as unreadable and gives
    // the default of five minutes instead.
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{{"PromemSave", "0"}, {"TimeSave", "2"}}, std::nullopt},
        {{{"PromemSave", "1"}}, 300000}, // five minutes when no interval is stored
        {{{"PromemSave", "1"}, {"TimeSave", "x"}}, 300000},
        {{{"PromemSave", "1"}, {"TimeSave", "2"}}, 120000},
        {{{"PromemSave", "1"}, {"TimeSave", "0"}}, std::nullopt}, // no interval: no reminder
        {{{"PromemSave", "1"}, {"TimeSave", "-3"}}, std::nullopt},
        {{{"PromemSave", "1"}, {"TimeSave", "35791"}}, 35791 * 60000},
        {{{"PromemSave", "1"}, {"TimeSave", "35792"}}, 35791 * 60000},
        {{{"PromemSave", "1"}, {"TimeSave", "99999999999"}}, 300000}, // no number an int holds
    };
    for (const Case& c : cases) {
        test::TempConfig config;
        store(c.values);
        EXPECT_EQ(ReadSaveReminderMs(), c.ms) << testing::PrintToString(c.values);
        // LoadOptions must carry the same result as the single reader, including the absent value
        // that means no reminder.
        EXPECT_EQ(LoadOptions(false).saveReminderMs, c.ms);
    }
}

TEST(WriterOptions, SpellChecker)
{
    struct Case {
        Values values;
        std::optional<int> language;
    };
    // Absent and unreadable differ: no stored language gives no value at all, while "x" gives the
    // fallback 1040.
    const std::vector<Case> cases = {
        {{}, std::nullopt}, // the checker keeps its language
        {{{"orto\\lang", "x"}}, 1040},
        {{{"orto\\lang", "1033"}}, 1033},
    };
    for (const Case& c : cases) {
        test::TempConfig config;
        store(c.values);
        EXPECT_EQ(LoadOptions(false).spell.language, c.language) << testing::PrintToString(c.values);
    }

    test::TempConfig config;
    // "1" puts an option's bit into setBits and "0" puts it into clearBits. The "si" of repeat is
    // neither, so that bit appears in none of the two.
    store({{"orto\\userDic", "1"}, {"orto\\roman", "1"}, {"orto\\caps", "0"}, {"orto\\repeat", "si"},
           {"orto\\rate", "0"}, {"orto\\progr", "1"}, {"orto\\auto", "0"}});
    const SpellCheckerOptions spell = LoadOptions(false).spell;
    EXPECT_EQ(spell.setBits, kSpellUserDictionary | kSpellIgnoreRoman);
    EXPECT_EQ(spell.clearBits, kSpellIgnoreCaps | kSpellRate);
    // Bits the store does not name stay as the checker had them.
    EXPECT_EQ(spell.applyTo(kSpellIgnoreCaps | kSpellRepeatedWords | kSpellSentenceStart),
              kSpellUserDictionary | kSpellIgnoreRoman | kSpellRepeatedWords | kSpellSentenceStart);
    EXPECT_EQ(spell.showProgress, std::optional<bool>(true));
    EXPECT_FALSE(spell.autoCheck);
}

TEST(WriterOptions, EditingAndWindowOptions)
{
    test::TempConfig config;
    // The language is stored so that its absence in viewer mode, further down, comes from the mode
    // and not from an empty store. The unreadable undoDeep falls back to 20.
    store({{"Bak", "0"}, {"Alt", "1"}, {"Virgolette", "1"}, {"BordoSx", "1"}, {"CercaTop", "1"},
           {"maxCacheImg", "50"}, {"undoDeep", "x"}, {"orto\\lang", "1033"}});
    const WriterOptions editing = LoadOptions(false);
    EXPECT_TRUE(editing.editing);
    EXPECT_FALSE(editing.document.keepBackup);
    EXPECT_TRUE(editing.document.copyPictureNames);
    EXPECT_TRUE(editing.typographicQuotes);
    EXPECT_TRUE(editing.leftBorder);
    EXPECT_TRUE(editing.searchOnTop);
    EXPECT_EQ(editing.document.maxCacheImg, 50);
    EXPECT_EQ(editing.document.undoDeep, 20);

    // Viewer mode: no editing options, the window's own ones still apply.
    const WriterOptions viewer = LoadOptions(true);
    EXPECT_FALSE(viewer.editing);
    EXPECT_TRUE(viewer.document.keepBackup);
    EXPECT_FALSE(viewer.document.copyPictureNames);
    EXPECT_FALSE(viewer.typographicQuotes);
    EXPECT_EQ(viewer.spell.language, std::nullopt);
    EXPECT_TRUE(viewer.leftBorder);
    EXPECT_EQ(viewer.document.maxCacheImg, 50);

    // From here on this new, empty store is the one read, although the first config is still
    // alive.
    test::TempConfig empty;
    EXPECT_TRUE(LoadOptions(false).document.keepBackup); // backups unless "Bak" is "0"
    EXPECT_TRUE(LoadOptions(false).spell.autoCheck);
}

TEST(WriterOptions, HtmlExport)
{
    test::TempConfig config;
    const HtmlExportOptions defaults = ReadHtmlExportOptions();
    EXPECT_FALSE(defaults.origName);
    EXPECT_FALSE(defaults.sepImage);
    EXPECT_TRUE(defaults.metaTitle);
    EXPECT_TRUE(defaults.metaKey);
    EXPECT_FALSE(defaults.compatibleOB);
    EXPECT_TRUE(defaults.alt);
    EXPECT_EQ(defaults.tipoExt, 0);
    EXPECT_EQ(defaults.images, "images");

    // The default decides how an odd text is read. An option that is off by default needs "1" to
    // go on, so "si" leaves expSepImage off; one that is on by default needs "0" to go off, so "x"
    // leaves expMetaKey on.
    store({{"htmlexp\\expOrigName", "1"}, {"htmlexp\\expSepImage", "si"}, {"htmlexp\\expMetaTitle", "0"},
           {"htmlexp\\expMetaKey", "x"}, {"htmlexp\\expCompatibleOB", "1"}, {"htmlexp\\expAlt", "0"},
           {"htmlexp\\expTipoExt", "2"}, {"htmlexp\\expImages", "figure"}});
    const HtmlExportOptions read = ReadHtmlExportOptions();
    EXPECT_TRUE(read.origName);
    EXPECT_FALSE(read.sepImage); // only "1" is on
    EXPECT_FALSE(read.metaTitle);
    EXPECT_TRUE(read.metaKey); // anything but "0" is on
    EXPECT_TRUE(read.compatibleOB);
    EXPECT_FALSE(read.alt);
    EXPECT_EQ(read.tipoExt, 2);
    EXPECT_EQ(read.images, "figure");
}

TEST(WriterOptions, ComponentLibraryInUserDataFolder)
{
    test::TempConfig config;
    test::TempFolder data;
    // Has to be set before the first call, since the default path is built from it. It is declared
    // after the folder and so goes before it.
    test::ScopedEnv env("XDG_DATA_HOME", data.path().string());
    const std::filesystem::path user = data.path() / "KQ" / "quorin" / "Custom" / "default.cus";
    EXPECT_EQ(ComponentLibraryPath(), user); // made there when missing, never beside the program
    WriteOption("DefaultLib", "/libri/mia.txt");
    // A stored library counts only when its name ends in .cus, in any letter case. The .txt falls
    // back to the user's own file, while "Mia.CUS" is returned as written.
    EXPECT_EQ(ComponentLibraryPath(), user);
    WriteOption("DefaultLib", "/libri/Mia.CUS");
    EXPECT_EQ(ComponentLibraryPath(), std::filesystem::path("/libri/Mia.CUS"));
}

} // namespace
} // namespace kq::writer
