/*
 * Runs searches on a shown page and checks the selection they leave, then checks the delimiter
 * test and the replace-all match list on plain strings. Each search in a view calls BeginFind,
 * then SetStartPosition if it should not start at the beginning, then FindText; the hit is read
 * back from the box's Selection. Offsets count bytes within one paragraph, and accented letters
 * here take one byte each.
 */
#include "ViewsTestSupport.h"

#include "editor/TextSearch.h"
#include "editor/qt/TXBKbox.h"

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

struct FindCase {
    const char* text;
    const char* pattern;
    bool wholeWord;
    bool matchCase;
    int expectedAt; // -1: not found
};

class PageFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(PageFind, FindsInTheShownPage)
{
    const FindCase c = GetParam();
    ShownDocument d;
    // The extra first paragraph makes the search cross into a second one, so a hit is expected in
    // paragraph 1.
    addPage(d.doc, pageMarkup("prima riga") + pageMarkup(c.text));
    // The options take matchCase first, while FindCase lists wholeWord first; swapping two bools
    // would still compile.
    d.set.SearchOptions = {c.matchCase, c.wholeWord};
    d.set.SetMainPageNumber(0);
    TXBKpage* view = d.view();
    ASSERT_NE(view, nullptr);
    view->BeginFind();
    const bool found = view->FindText(c.pattern);
    EXPECT_EQ(found, c.expectedAt >= 0);
    const SelectionState& s = view->Box()->Selection();
    if (found) {
        EXPECT_EQ(s.start.paragraph, 1);
        EXPECT_EQ(s.start.character, c.expectedAt);
        EXPECT_EQ(s.end.character, c.expectedAt + int(std::string_view(c.pattern).size()));
    }
}

// With wholeWord, a digit or an accented letter beside the match rejects it, while ( ) , ~ @ and [
// count as word edges. The literal "\xE9" "casa" is split because c and a are hex digits and would
// be read into the escape.
INSTANTIATE_TEST_SUITE_P(
    WholeWordAndCase, PageFind,
    ::testing::Values(FindCase {"la casa.", "casa", true, false, 3}, FindCase {"lacasa", "casa", true, false, -1},
                      FindCase {"casa1", "casa", true, false, -1}, FindCase {"\xE9" "casa", "casa", true, false, -1},
                      FindCase {"casa\xE9", "casa", true, false, -1}, FindCase {"(casa),", "casa", true, false, 1},
                      FindCase {"x casa~", "casa", true, false, 2}, FindCase {"a@casa[", "casa", true, false, 2},
                      FindCase {"lacasa", "casa", false, false, 2},
                      FindCase {"ma perch\xE9 no", "PERCH\xC9", false, false, 3},
                      FindCase {"ma perch\xE9 no", "PERCH\xC9", false, true, -1},
                      FindCase {"ma PERCH\xC9 no", "PERCH\xC9", true, true, 3}));

TEST(PageFindWalk, HeaderAndFooterAreNeverFound)
{
    ShownDocument d;
    TXBKtesto* header = addPage(d.doc, pageMarkup("intestazione segreta"));
    TXBKtesto* footer = addPage(d.doc, pageMarkup("piede segreto"));
    TXBKtesto* page = addPage(d.doc, pageMarkup("corpo del testo"));
    page->Record().Page().SetHeaderPage(header->Index());
    page->Record().Page().SetFooterPage(footer->Index());
    d.set.SetMainPageNumber(page->Index());
    TXBKbox* box = d.box();
    ASSERT_NE(box, nullptr);
    // Without these two checks the failed searches below would also pass on a box that had no
    // header or footer at all.
    ASSERT_EQ(box->HeaderCount, 1);
    ASSERT_EQ(box->FooterCount, 1);
    for (const char* word : {"segret", "intestazione", "piede"}) {
        d.view()->BeginFind();
        EXPECT_FALSE(d.view()->FindText(word)) << word;
    }
    d.view()->BeginFind();
    EXPECT_TRUE(d.view()->FindText("testo"));
    // The header paragraph takes index 0, so the body starts at 1.
    EXPECT_EQ(box->Selection().start.paragraph, 1);
}

TEST(PageFindWalk, StartAtASelectionEndGoesOnAfterItThenInLaterParagraphs)
{
    ShownDocument d;
    addPage(d.doc, pageMarkup("uno due uno") + pageMarkup("tre") + pageMarkup("ancora uno"));
    d.set.SetMainPageNumber(0);
    TXBKpage* view = d.view();
    TXBKbox* box = d.box();
    TXBKPos a, b;
    a.character = 0;
    b.character = 3;
    view->BeginFind();
    view->SetStartPosition(box, a, b);
    ASSERT_TRUE(view->FindText("uno"));
    EXPECT_EQ(box->Selection().start.paragraph, 0);
    // The start selection covers the first "uno" at 0 to 3, so the hit is the one at 8, not the
    // one already selected.
    EXPECT_EQ(box->Selection().start.character, 8);

    view->BeginFind();
    view->SetStartPosition(box, box->Selection().start, box->Selection().end);
    ASSERT_TRUE(view->FindText("uno"));
    EXPECT_EQ(box->Selection().start.paragraph, 2);
    EXPECT_EQ(box->Selection().start.character, 7);

    // Past the last match: an empty selection at the last paragraph's start.
    view->BeginFind();
    view->SetStartPosition(box, box->Selection().start, box->Selection().end);
    EXPECT_FALSE(view->FindText("uno"));
    EXPECT_EQ(box->Selection().start.paragraph, 2);
    EXPECT_EQ(box->Selection().start.character, 0);
    EXPECT_EQ(box->Selection().end.character, 0);
}

TEST(PageFindWalk, WithoutABoxNothingIsFound)
{
    TXBKpage view;
    view.BeginFind();
    EXPECT_FALSE(view.FindText("x"));
}

TEST(WordDelimiters, ExactlyTheAsciiPunctuationRanges)
{
    for (int c = 0; c < 256; ++c) {
        // The underscore (0x5F) is a delimiter, but control bytes and those from 0x7F up are not.
        const bool expected = (c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
                              (c >= 0x7B && c <= 0x7E);
        EXPECT_EQ(IsSearchWordDelimiter((unsigned char)c), expected) << c;
    }
}

// The places a replace-all takes at once are those a find-and-replace run,
// one match at a time on the changing text, replaces.
TEST(FindAllReplacing, TheSameMatchesAsReplacingOneAtATime)
{
    const struct {
        const char* text;
        const char* pattern;
        const char* replacement;
        bool wholeWord;
        bool matchCase;
        std::size_t from;
    } cases[] = {
        {"Lago lago LAGO", "lago", "Mare", false, false, 0},
        {"Lago lago LAGO", "lago", "Mare", false, true, 0},
        {"Lago blu, Lago", "Lago", "Mare", false, false, 3},
        {"aaaa", "aa", "a", false, false, 0},
        {"aaa", "a", "aa", false, false, 0},
        // A whole word right after a replaced one: the replacement's last
        // character stands before it now.
        {"--", "-", "a", true, false, 0},
        {"a-a-", "a-", "a", true, false, 0},
        {"xa-a-", "a-", "-", true, false, 0},
        {"Lago,Lago Lagone", "Lago", "Mare", true, false, 0},
        {"niente", "Lago", "Mare", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern + " -> " + c.replacement);
        const TextSearchOptions options {c.matchCase, c.wholeWord};
        std::string text = c.text;
        const std::string pattern = c.pattern, replacement = c.replacement;
        std::vector<std::size_t> expected;
        std::size_t from = c.from;
        std::ptrdiff_t shift = 0;
        while (const auto at = FindInParagraphText(text, pattern, from, options)) {
            // Positions are reported in the original text, so the growth so far is taken off. For
            // "aaa" with "a" -> "aa", the hits at 0, 2 and 4 become 0, 1 and 2.
            expected.push_back(std::size_t(std::ptrdiff_t(*at) - shift));
            text.replace(*at, pattern.size(), replacement);
            // Going on after the inserted text keeps a replacement that contains the pattern from
            // being matched again, which would never end for "a" -> "aa".
            from = *at + replacement.size();
            // Negative when the replacement is shorter: "aaaa" with "aa" -> "a" hits at 0 and 1,
            // and 1 - (-1) gives 2.
            shift += std::ptrdiff_t(replacement.size()) - std::ptrdiff_t(pattern.size());
        }
        EXPECT_EQ(FindAllReplacing(c.text, pattern, c.from, replacement, options), expected);
    }
}

} // namespace
