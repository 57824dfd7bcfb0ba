#include "model/PageMarkup.h"
#include "model/PageMarkupSearch.h"

#include "platform/CaseFold.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace kq {
namespace {

using namespace std::string_literals;

// What a search found before it looked into the markup in place: the word in
// the tag-free text.
bool foundInText(const std::string& markup, const std::string& word, bool anyCase, bool version1)
{
    const std::string text = SearchableText(markup, version1);
    return anyCase ? findNoCase1252(text, word) != std::string_view::npos
                   : memmem(text.data(), text.size(), word.data(), word.size()) != nullptr;
}

struct SearchCase {
    std::string markup;
    std::string word;
    bool anyCase;
    bool version1;
    bool found;
};

TEST(MarkupWordFinder, FindsWhatTheTextSearchFinds)
{
    const std::string longRun = "<Z S0 >" + std::string(40, 'x') + "ago" + std::string(40, 'y');
    const SearchCase cases[] = {
        {"<Z S0 >Il gatto nero", "gatto", false, false, true},
        {"<Z S0 >Il gatto nero", "Gatto", false, false, false},
        {"<Z S0 >Il gatto nero", "GATTO", true, false, true},
        // split by run, link and unknown tags, once or several times
        {"<Z S0 >ga<Y y1 >tto", "gatto", false, false, true},
        {"<Z S0 >g<Y >a<$01000003>t<%>t<Q>o", "gatto", false, false, true},
        {"<Z S0 >gat<Y ><Y ><Y >to", "gatto", false, false, true},
        {"<Z S0 >GA<Y y1 >tTO", "gatto", true, false, true},
        // hidden blocks are never text, and join what stands around them
        {"<Z S0 >ga<D>nascosto<d>tto", "gatto", false, false, true},
        {"<Z S0 >ga<D>nascosto<d>tto", "nascosto", false, false, false},
        {"<Z S0 >a<F x>fff<f>b<R>rrr<r>c", "abc", false, false, true},
        {"<Z S0 >a<D>b", "b", false, false, false},   // an unclosed block ends the text
        {"<Z S0 >a<D>b<d", "a", false, false, true},
        {"<Z S0 >a<d>b<D>c<d>d", "bd", false, false, true},
        // tags are not text; an unclosed tag ends the text
        {"<Z S0 ><Y c0000FF >blu", "c0000ff", true, false, false},
        {"<Z S0 >blu<Y c00", "c00", false, false, false},
        {"<Z S0 >a>b", "a>b", false, false, true},
        {"<Z S0 >a<b", "a<b", false, false, false},
        // a paragraph tag is a line break
        {"<Z S0 >fine<Z S0 >inizio", "fine\r\ninizio", false, false, true},
        {"<Z S0 >fine<Z S0 >inizio", "fineinizio", false, false, false},
        {"<Z S0 >fine<Z S0 >inizio", "\r\n", false, false, true},
        {"<Z S0 >fine<Z S0 >inizio", "\n", false, false, true},
        {"<Z S0 >fine<Z S0 ><Z S0 >", "\n\r", false, false, true},
        {"<Z S0 >fine<Z S0 >inizio", "e\r", false, false, true},
        {"<Z S0 >fine<Z S0 >inizio", "\ni", false, false, true},
        {"fine", "\r\n", false, false, false},
        // version-1 markup drops every tag and has no blocks or breaks
        {"<B>Ciao</B> <FONT SIZE=3>mondo<P>", "ciao mondo", true, true, true},
        {"<B>Ciao</B> <FONT SIZE=3>mondo<P>", "size", true, true, false},
        {"a<D>b<d>c", "abc", false, true, true},
        {"a<Z>b", "a\r\nb", false, true, false},
        // accents fold with their capitals; entities stay as written
        {"<Z S0 >perch\xE9 \xC0 \x9A", "PERCH\xC9 \xE0 \x8A", true, false, true},
        {"<Z S0 >perch\xE9", "PERCH\xC9", false, false, false},
        {"<Z S0 >\xFF", "\x9F", true, false, true},
        {"<Z S0 >fine &amp; basta", "&amp;", false, false, true},
        {"<Z S0 >fine &amp; basta", "fine & basta", false, false, false},
        // the text ends at its 0 byte
        {"<Z S0 >prima\0dopo"s, "dopo", false, false, false},
        {"<Z S0 >prima\0dopo"s, "a\0d"s, false, false, false},
        // long runs: every place in and across the blocks searched at once
        {longRun, "xago", false, false, true},
        {longRun, "agoy", true, false, true},
        {longRun + "<Y >ab", "yyab", false, false, true},
        {longRun + "<Y >ab", "yyyyyyyyyyyyyyyyyyyyab", false, false, true},
        {longRun, "xagy", false, false, false},
        {std::string(100, 'a') + "<Y >" + std::string(100, 'b'), std::string(60, 'a') + std::string(60, 'b'),
         false, true, true},
        // empty words are everywhere, words longer than the page nowhere
        {"", "", false, false, true},
        {"<Z S0 >ab", "abc", false, false, false},
        {"<Z S0 >ab<", "ab<", false, false, false},
    };
    for (const SearchCase& c : cases) {
        const bool found = MarkupWordFinder(c.word, c.anyCase).FoundIn(c.markup, c.version1);
        EXPECT_EQ(found, c.found) << c.markup << " / " << c.word << " / " << c.anyCase << c.version1;
        EXPECT_EQ(found, foundInText(c.markup, c.word, c.anyCase, c.version1)) << c.markup << " / " << c.word;
    }
}

// Markup put together at random from pieces of the grammar, with words
// taken from its own text (so that they are often there) or from the pieces.
TEST(MarkupWordFinder, AgreesWithTheTextSearchOnMixedMarkup)
{
    const std::vector<std::string> pieces = {
        "a", "b", "ab", "A", "B", "\xE9", "\xC9", " ", "<Y y1 >", "<Y c00", "<Z S0 >", "<Z", "<D>", "<d>",
        "<F>", "<f>", "<R x>", "<r>", "<$01000003>", "<%>", "<", ">", "&amp;", "\r", "\n", "\0"s, "xyzxyzxyz",
        "aaaaaaaaaaaaaaaaaaaa", "<B>",
    };
    std::mt19937 random(84);
    auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    int found = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string markup;
        const std::size_t count = 1 + pick(round % 10 == 0 ? 80 : 16);
        for (std::size_t k = 0; k < count; ++k)
            markup += pieces[pick(pieces.size())];
        for (const bool version1 : {false, true}) {
            const std::string text = SearchableText(markup, version1);
            std::vector<std::string> words = {pieces[pick(pieces.size())] + pieces[pick(pieces.size())]};
            if (!text.empty()) {
                const std::size_t from = pick(text.size());
                words.push_back(text.substr(from, 1 + pick(std::min<std::size_t>(30, text.size() - from))));
                words.push_back(toUpper1252(words.back()));
            }
            for (const std::string& word : words) {
                for (const bool anyCase : {false, true}) {
                    const bool expected = foundInText(markup, word, anyCase, version1);
                    found += expected;
                    ASSERT_EQ(MarkupWordFinder(word, anyCase).FoundIn(markup, version1), expected)
                        << "markup: " << markup << "\nword: " << word << "\nany case: " << anyCase
                        << " version 1: " << version1;
                }
            }
        }
    }
    EXPECT_GT(found, 4000); // the words were there often enough to test finding them
}

TEST(MarkupWordFinder, QueriesGiveTheWordTheTextQueryGives)
{
    const std::string markup = "<Z S0 >Il Gatto nero<Y c0000FF >salta<D>nascosto<d><Z S0 >fine &amp; basta"s + '\0';
    const char* const words[] = {"", "gatto", "GATTO", "nerosalta", "nascosto", "cane", "fine", "salta\r\nfine"};
    for (const char* a1 : words)
        for (const char* a2 : words)
            for (const char* b1 : words)
                for (const int flags : {0, 2})
                    EXPECT_EQ(MatchQueryInMarkup(markup, false, a1, a2, b1, "fine", flags),
                              MatchQuery(SearchableText(markup, false), a1, a2, b1, "fine", flags))
                        << a1 << "|" << a2 << "|" << b1 << "|" << flags;
}

} // namespace
} // namespace kq
