// Scanning RTF text: text, control words, groups.
#include "convert/RtfNumbers.h"
#include "convert/RtfScanner.h"

#include <gtest/gtest.h>

#include <climits>

namespace kq {
namespace {

// Checks how RTF is split into text, control words and groups, and how damaged numbers and names
// are tamed. The scanning functions share one RtfStream and move its position forward, so most
// cases check both the result and the text left unread, which is where the next scanner would go
// on. This helper runs the text reader on a fresh stream, with a footnote counter starting at 1
// unless the caller passes one.
std::string text(std::string_view rtf, bool markup = true, std::int32_t* counter = nullptr)
{
    RtfStream s {rtf, 0};
    std::int32_t own = 1;
    std::string out;
    ReadRtfText(s, counter ? *counter : own, out, markup);
    return out;
}

TEST(RtfScanner, TextReadsEscapesSymbolsAndEntities)
{
    struct Case {
        std::string_view rtf;
        std::string expected;
    } cases[] = {
        {"a\\'e8b", "a\xe8" "b"},
        {"\\emdash\\endash", "\x97\x96"},
        {"\\tab x", "      x"},
        {"x<y & z>", "x&lt;y &amp; z&gt;"},
        {"\\{\\}\\\\", "{}\\"},
        {"a\\~b\\-c\\_d", "a bc-d"},  // optional hyphens vanish
        {"a\r\nb", "ab"},
        {"nul\\'00x\\'0ay", "nulxy"},  // control characters would break the markup
        {"cut\\'4", "cut@"},           // a digit short at the end counts as 0
        {"stop\\b here", "stop"},
        {"brace{x", "brace"},
        {"\\bullet\\lquote\\rquote\\ldblquote\\rdblquote", "\x95\x91\x92\x93\x94"},
        // A \u character's fallback is skipped once, whatever it is.
        {"Giorno 1 \\u8211-Palermo", "Giorno 1 \x96Palermo"},
        {"\\u8211- \\u8364? 300", "\x96 \x80 300"},
        {"\\u-3913?x", "?x"},
        {"a\\u8212\\'97b", "a\x97" "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.rtf), c.expected) << c.rtf;
    // Without markup, < and & stay single characters instead of becoming entities.
    EXPECT_EQ(text("x<\\'26", false), "x<&");
}

TEST(RtfScanner, FootnoteMarksCountAndAnnotationMarksVanish)
{
    std::int32_t counter = 3;
    EXPECT_EQ(text("a\\chftn b\\chatn c\\chftn", true, &counter), "a3bc4");
    // The marks wrote 3 and 4, and the counter is left at the next free number, so numbering can
    // go on in a later call.
    EXPECT_EQ(counter, 5);
}

TEST(RtfScanner, ControlWordsWithSaturatingParameters)
{
    RtfStream s {"\\b0\\fs99999999999999999999999999999999999999\\li-99999999999999999999\\plain\r\n\\ul text", 0};
    RtfWords words;
    ReadControlWords(s, words);
    ASSERT_EQ(words.size(), 5u);
    // \b0 must stay distinct from a bare \b: the value 0 was given, not assumed.
    EXPECT_TRUE(words[0].hasParam);
    EXPECT_EQ(words[0].value, 0);
    // Numbers too large for 32 bits stop at the limit instead of wrapping to the other sign.
    EXPECT_EQ(words[1].value, INT32_MAX);
    EXPECT_EQ(words[2].value, INT32_MIN);
    EXPECT_FALSE(words[3].hasParam);
    EXPECT_EQ(words[4].name, "ul");
    EXPECT_EQ(s.data.substr(s.pos), "text");
    EXPECT_TRUE(WordValue("plain", words).Bare());
    EXPECT_FALSE(WordValue("i", words).present);
    // A blank after a line break is text, not the word's delimiter.
    RtfStream blank {"\\plain\r\n \\ul x", 0};
    RtfWords first;
    ReadControlWords(blank, first);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(blank.data.substr(blank.pos), " \\ul x");
}

TEST(RtfScanner, ControlWordsStopBeforeTextAndAfterBreaks)
{
    // Words that produce text, such as \emdash, and escaped characters are left for the text
    // reader. \page is taken but ends the run, so \par remains. For \9 only the backslash is
    // consumed.
    struct Case {
        std::string_view rtf;
        std::size_t words;
        std::string_view rest;
    } cases[] = {
        {"\\b\\'e8", 1, "\\'e8"},
        {"\\i\\*\\x", 1, "\\*\\x"},
        {"\\b\\emdash", 1, "\\emdash"},
        {"\\b\\page\\par", 2, "\\par"},
        {"\\b\\{", 1, "\\{"},
        {"\\b\\9x", 1, "9x"},
        {"\\b\\\r\nx", 2, "x"},  // a backslash before a line break ends a paragraph
    };
    for (const Case& c : cases) {
        RtfStream s {c.rtf, 0};
        RtfWords words;
        ReadControlWords(s, words);
        EXPECT_EQ(words.size(), c.words) << c.rtf;
        EXPECT_EQ(s.data.substr(s.pos), c.rest) << c.rtf;
    }
}

TEST(RtfScanner, BinSkipsAtMostWhatRemains)
{
    // The first case takes exactly three bytes after the delimiter, so its brace is data and \b is
    // still read as a word. Zero and negative counts take nothing.
    struct Case {
        std::string_view rtf;
        std::string_view binary;
        std::string_view rest;
    } cases[] = {
        {"\\bin3 a}c\\b x", "a}c", "x"},
        {"\\bin999999999 abc", "abc", ""},
        {"\\bin-5 abc", "", "abc"},
        {"\\bin0 abc", "", "abc"},
    };
    for (const Case& c : cases) {
        RtfStream s {c.rtf, 0};
        RtfWords words;
        ReadControlWords(s, words);
        ASSERT_FALSE(words.empty()) << c.rtf;
        EXPECT_EQ(words[0].binary, c.binary) << c.rtf;
        // The position may lie beyond the end, where substr would throw, so it is clamped first.
        EXPECT_EQ(s.data.substr(std::min(s.pos, s.data.size())), c.rest) << c.rtf;
    }
}

TEST(RtfScanner, GroupsSkipOverEscapesAndBinaryData)
{
    // In the \bin2 case the first two closing braces are data and the third closes the group. A
    // group that never closes gives false and uses up the stream.
    struct Case {
        std::string_view rtf;
        bool closed;
        std::string_view rest;
    } cases[] = {
        {"{a{b}c}rest", true, "rest"},
        {"{a\\}b}rest", true, "rest"},
        {"{a\\\\}rest", true, "rest"},
        {"{\\bin2 }}}rest", true, "rest"},
        {"{\\bin99 }", false, ""},
        {"{{{", false, ""},
    };
    for (const Case& c : cases) {
        RtfStream s {c.rtf, 0};
        EXPECT_EQ(SkipGroup(s), c.closed) << c.rtf;
        EXPECT_EQ(s.data.substr(std::min(s.pos, s.data.size())), c.rest) << c.rtf;
    }
    RtfStream inside {"abc{d}e}f", 0};
    SkipToClosingBrace(inside);
    // The nested {d} is passed over, and the stream stops in front of the enclosing group's brace,
    // leaving it to the caller.
    EXPECT_EQ(inside.data.substr(inside.pos), "}f");
}

TEST(RtfNumbers, SaturatingClampedAndCleaned)
{
    EXPECT_EQ(TwipsToPixels(2000), 133);
    // INT32_MAX / 15 is about 143 million; a product that overflowed on the way could come out
    // small or negative.
    EXPECT_GT(TwipsToPixels(INT32_MAX), 100000000);
    EXPECT_LT(TwipsToPixels(INT32_MIN), -100000000);
    EXPECT_EQ(ClampInt16(1000000), 32767);
    EXPECT_EQ(ClampInt16(-1000000), -32768);
    // Quotes, angle brackets, ampersands, control characters and outer blanks are dropped; the
    // next check cuts names to 32 characters.
    EXPECT_EQ(CleanFontName("  Bad\"<Na&me>\x01  "), "BadName");
    EXPECT_EQ(CleanFontName(std::string(40, 'x')).size(), 32u);
    EXPECT_EQ(HexByte('e', '8'), 0xE8);
    // An invalid digit counts as 0 and the other keeps its place.
    EXPECT_EQ(HexByte('z', 'F'), 0x0F);
}

} // namespace
} // namespace kq
