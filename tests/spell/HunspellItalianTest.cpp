// The installed Italian dictionary (hunspell-it), reached as the program does.
#include "editor/spell/HunspellWords.h"
#include "editor/spell/SpellMask.h"
#include "editor/spell/TOzSpellChecker.h"
#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kq {
namespace {

// Members are destroyed in reverse order, so the checker goes first, while the environment
// variable and the temporary folder with its user dictionary still exist.
class ItalianChecker : public testing::Test {
protected:
    void SetUp() override
    {
        // Path and language are set before Open(); the temporary path keeps words added by a test
        // out of a real user dictionary.
        checker.UserDictionaryPath = folder.path() / "CUSTOM.DIC";
        checker.SetLanguage(kLangItalian);
        checker.Open();
        ASSERT_TRUE(checker.IsOpen()) << "hunspell-it is installed by scripts/install-deps";
    }
    test::TempFolder folder;
    test::ScopedEnv dictionaries{"KQ_HUNSPELL_DIR", "/usr/share/hunspell"};
    TOzSpellChecker checker;
};

TEST_F(ItalianChecker, MasksExactlyTheMisspeltWord)
{
    // \xE9 is a single byte, so the text is 31 bytes long and so is the mask: 9 blanks, 6 marks
    // for mangai, 16 blanks.
    const std::string text = "Il gatto mangai la pappa perch\xE9";
    EXPECT_EQ(SpellMaskFor(*checker.Engine(), text), "         !!!!!!                ");
}

TEST_F(ItalianChecker, ReportsEveryUnknownWordInOrder)
{
    const std::string text = "Il gatto mangai la pappa e bevvi l'aqcua, perch\xE9 s\xEC.";
    const std::vector<WordSpan> errors = FindSpellErrors(*checker.Engine(), text);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(text.substr(errors[0].offset, errors[0].length), "mangai");
    // The elided article belongs to the word, so the span starts at the l and not after the
    // apostrophe.
    EXPECT_EQ(text.substr(errors[1].offset, errors[1].length), "l'aqcua");
    EXPECT_LT(errors[0].offset, errors[1].offset);
}

TEST_F(ItalianChecker, WordsCrossToTheDictionaryEncodingAndBack)
{
    std::vector<std::string> suggestions;
    checker.Suggest("perche", suggestions);
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "perch\xE9"), suggestions.end());
    checker.Suggest("mangai", suggestions);
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "mangia"), suggestions.end());
    HunspellWords words("/usr/share/hunspell/it_IT.aff", "/usr/share/hunspell/it_IT.dic");
    EXPECT_TRUE(words.Check("citt\xE0"));
    // The literal is split because the a of albero would otherwise be read as another hex digit of
    // \x92.
    EXPECT_TRUE(words.Check("l\x92" "albero"));
    EXPECT_FALSE(words.Check("citta\xE0"));
}

TEST_F(ItalianChecker, AnAddedWordPassesAfterReopening)
{
    checker.AddUserWord("Quorin");
    checker.Close();
    checker.Open();
    EXPECT_EQ(SpellMaskFor(*checker.Engine(), "Quorin scrive"), std::string(13, ' '));
}

} // namespace
} // namespace kq
