/*
 * Checks how a language id leads to an installed dictionary, a display name, a charset and a code
 * page, and what the checker does when that lookup succeeds or fails. Where dictionaries matter, a
 * test first builds a DictionaryFolder, which writes tiny dictionaries and points KQ_HUNSPELL_DIR
 * at them for as long as it lives. It therefore has to exist before the lookup or Open() runs.
 */
#include "editor/spell/SpellLocales.h"
#include "editor/spell/TOzSpellChecker.h"
#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kq {
namespace {

// A dictionary folder holding small dictionaries of the given locales.
class DictionaryFolder {
public:
    explicit DictionaryFolder(std::initializer_list<const char*> locales)
    {
        for (const char* code : locales) {
            std::ofstream(m_folder.path() / (std::string(code) + ".aff")) << "SET UTF-8\n";
            std::ofstream(m_folder.path() / (std::string(code) + ".dic")) << "2\ngatto\nperch\xC3\xA9\n";
        }
    }
    const std::filesystem::path& path() const { return m_folder.path(); }

private:
    test::TempFolder m_folder;
    // Initialised from m_folder, so it must stay declared after it; it is also destroyed first,
    // before the folder goes.
    test::ScopedEnv m_env{"KQ_HUNSPELL_DIR", m_folder.path().string()};
};

TEST(SpellLocales, FallsBackToThePrimaryLanguage)
{
    DictionaryFolder folder({"it_IT"});
    auto swiss = FindSpellDictionary(kLangItalianSwiss);
    ASSERT_TRUE(swiss);
    EXPECT_EQ(swiss->language, kLangItalian); // (0x810 & 0x3FF) + 0x400
    EXPECT_EQ(swiss->dic, folder.path() / "it_IT.dic");
    EXPECT_TRUE(FindSpellDictionary(kLangItalian));
    EXPECT_FALSE(FindSpellDictionary(kLangEnglishUS));
    EXPECT_FALSE(FindSpellDictionary(0x7FFF));
}

TEST(SpellLocales, ListsOnlyInstalledDictionariesTheTableKnows)
{
    DictionaryFolder folder({"it_IT", "en_US", "xx_YY"});
    std::ofstream(folder.path() / "de_DE.dic") << "1\nHund\n"; // without its .aff
    std::vector<SpellLanguageEntry> list;
    // The return value is 4 while the list holds 2 entries, so the number of languages has to come
    // from list.size().
    EXPECT_EQ(GetSpellLanguages(list, kNameLanguage), 4);
    ASSERT_EQ(list.size(), 2u);
    // The Italian files were written first, yet English leads the list; xx_YY has both its files
    // and is still left out.
    EXPECT_EQ(list[0].language, kLangEnglishUS);
    EXPECT_EQ(list[0].name, "Inglese (Stati Uniti)");
    EXPECT_EQ(list[1].language, kLangItalian);
    EXPECT_EQ(list[1].name, "Italiano (Italia)");
    GetSpellLanguages(list, kNameEnglish);
    EXPECT_EQ(list[1].name, "Italian (Italy)");
    GetSpellLanguages(list, kNameAbbreviated);
    EXPECT_EQ(list[1].name, "ITA");
}

TEST(SpellLocales, CharsetFollowsTheCodePage)
{
    // The last row is an id without a locale: it gets charset 0, and below code page 1252, instead
    // of an error.
    const std::pair<TLanguage, int> cases[] = {
        {1040, 0}, {1045, 238}, {1049, 204}, {1032, 161}, {1055, 162},
        {1037, 177}, {1025, 178}, {1061, 186}, {1066, 163}, {0x7FFF, 0},
    };
    for (auto [lcid, charset] : cases)
        EXPECT_EQ(LocaleCharset(lcid), charset) << lcid;
    EXPECT_EQ(LocaleCodePage(0x7FFF), 1252);
}

TEST(TOzSpellCheckerOpen, StaysClosedSilentlyWithoutADictionary)
{
    DictionaryFolder folder({"en_US"});
    TOzSpellChecker checker;
    int opened = 0;
    checker.OnOpen = [&] { ++opened; };
    checker.SetLanguage(kLangItalian);
    checker.Open();
    EXPECT_FALSE(checker.IsOpen());
    EXPECT_EQ(opened, 0);
    checker.Check(); // every command does nothing
    // Seeded with one entry to show that Suggest() on a closed checker neither clears nor fills
    // the list.
    std::vector<std::string> s{"x"};
    checker.Suggest("gato", s);
    EXPECT_EQ(s.size(), 1u);
}

TEST(TOzSpellCheckerOpen, OpensTheSwissLanguageFromTheItalianDictionary)
{
    DictionaryFolder folder({"it_IT"});
    test::TempFolder data;
    TOzSpellChecker checker;
    checker.UserDictionaryPath = data.path() / "CUSTOM.DIC";
    checker.SetLanguage(kLangItalianSwiss);
    EXPECT_EQ(checker.FormattedCaption(), "Controllo ortografico Italiano (Svizzera)");
    checker.Open();
    ASSERT_TRUE(checker.IsOpen());
    checker.SetLanguage(kLangEnglishUS); // not while open
    EXPECT_EQ(checker.Language(), kLangItalianSwiss);
    // The accent is the single byte \xE9 here but C3 A9 in the dictionary file, so the second word
    // passes only if it is converted; gattto is then the first error.
    checker.SetText("gatto perch\xE9 gattto");
    EXPECT_EQ(checker.CheckBuffer(), 1);
    EXPECT_EQ(checker.ErrorWord(), "gattto");
}

TEST(TOzSpellCheckerOpen, UnknownLanguagesAreIgnored)
{
    TOzSpellChecker checker;
    EXPECT_EQ(checker.Language(), kLangEnglishUS);
    checker.SetLanguage(0x7FFF);
    EXPECT_EQ(checker.Language(), kLangEnglishUS);
}

} // namespace
} // namespace kq
