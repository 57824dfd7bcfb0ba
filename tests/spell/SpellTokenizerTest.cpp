/*
 * Pins down which stretches of a paragraph count as words for the speller. The tables give a text
 * and the words expected from walking it with NextWord(), first for plain text and then for text
 * with web and mail addresses in it. PreviousWord() is checked on its own, by offsets, since it
 * has to find the same spans looking backwards from a caret.
 */
#include "editor/spell/SpellTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kq {
namespace {

// Collects every word by restarting NextWord() at the end of the last one; the loop ends when it
// returns an empty optional.
std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> out;
    for (std::size_t pos = 0; auto w = NextWord(text, pos);) {
        out.emplace_back(text.substr(w->offset, w->length));
        pos = w->offset + w->length;
    }
    return out;
}

struct TokenCase {
    const char* text;
    std::vector<std::string> expected;
};

TEST(SpellTokenizer, SplitsParagraphTextIntoWords)
{
    // An apostrophe is kept inside or after a word but not before it: 'gatto', gives gatto' with
    // only the closing one.
    const TokenCase cases[] = {
        {"Il gatto mangai", {"Il", "gatto", "mangai"}},
        {"perch\xE9 cos\xEC", {"perch\xE9", "cos\xEC"}},        // cp1252 accents are letters
        {"l'albero un po' d'acqua", {"l'albero", "un", "po'", "d'acqua"}},
        {"l\x92" "albero", {"l\x92" "albero"}},                // the typographic apostrophe
        {"'gatto', (cane)!", {"gatto'", "cane"}},
        {"man-gai 12abc 3,5", {"man", "gai", "12abc", "3", "5"}},
        {"\xAB\x8Ale\x9Ar\xBB \x93x\x94", {"\x8Ale\x9Ar", "x"}}, // guillemets and curly quotes separate
        {"ca\x1Fsa \xADx ca\xADsa\x1F", {"ca\x1Fsa", "x", "ca\xADsa"}}, // soft hyphens inside words only
        {"", {}},
        {"  ... ", {}},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(words(c.text), c.expected) << c.text;
}

TEST(SpellTokenizer, PassesOverWebAndMailAddresses)
{
    const TokenCase cases[] = {
        {"vedi http://www.example.org/ ora", {"vedi", "ora"}},
        {"(https://example.org/a?b=c). fine", {"fine"}},
        {"su www.esempio.it, poi", {"su", "poi"}},
        {"scrivi a mario.rossi@example.org.", {"scrivi", "a"}},
        {"mailto:mario@example.org ciao", {"ciao"}},
        {"\"ftp://host/file\" e", {"e"}},
        {"ore 10:30 a.m. e-mail", {"ore", "10", "30", "a", "m", "e", "mail"}}, // no address in sight
        {"nota: www e @ da soli", {"nota", "www", "e", "da", "soli"}},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(words(c.text), c.expected) << c.text;
}

TEST(SpellTokenizer, FindsThePreviousWordByTheSameRules)
{
    // The words lie at 0 to 3, 4 to 12 and 14 to 17. Offset 13 falls between the two blanks and
    // still finds l'albero, and 100, past the end, acts as the end of the text.
    const std::string text = "uno l'albero  tre";
    EXPECT_EQ(PreviousWord(text, 0), std::nullopt);
    EXPECT_EQ(PreviousWord(text, 3), (WordSpan{0, 3}));
    EXPECT_EQ(PreviousWord(text, 13), (WordSpan{4, 8}));
    EXPECT_EQ(PreviousWord(text, 15), (WordSpan{4, 8})); // "tre" is not over yet
    EXPECT_EQ(PreviousWord(text, 100), (WordSpan{14, 3}));
}

} // namespace
} // namespace kq
