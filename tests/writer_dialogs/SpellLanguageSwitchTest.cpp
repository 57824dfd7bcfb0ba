// Switching the spelling language from the options: a language whose
// dictionary is not installed leaves the open one in place, unread again.
#include "writer/dialogs/options/SpellLanguageSwitch.h"

#include "editor/spell/SpellLocales.h"
#include "editor/spell/TOzSpellChecker.h"
#include "tests/support/FakeSpell.h"
#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

using namespace kq;

TEST(SpellLanguageSwitch, ALanguageWithoutADictionaryLeavesTheOpenOneInPlace)
{
    test::TempConfig config;
    TOzSpellChecker checker;
    checker.SetLanguage(kLangItalian);
    checker.OpenWith(std::make_unique<test::FakeSpellEngine>(std::set<std::string, std::less<>>{"ciao"}));
    const auto engine = checker.Engine();
    int closed = 0;
    checker.OnClose = [&closed] { ++closed; };

    EXPECT_FALSE(SwitchSpellLanguage(checker, nullptr, kLangEnglishUS)); // no English dictionary here
    EXPECT_EQ(checker.Engine(), engine);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(checker.Language(), kLangItalian);
}
