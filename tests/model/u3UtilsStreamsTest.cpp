/*
 * Checks the helpers that turn bytes into text: reading a whole stream, taking the text behind a
 * counted header, and replacing HTML entities in both directions. Text is handled as single bytes,
 * so accented letters appear as values above 0x7F and results are compared byte for byte. The
 * in-place calls are also checked for the stream positions they leave behind, because callers go
 * on reading from the same stream.
 */
#include "model/HtmlEntities.h"
#include "model/u3UtilsStreams.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kq {
namespace {

// Writes the count with its low byte first, so 3 becomes 03 00 00 00 and -4 becomes FC FF FF FF.
// The unsigned cast keeps the sign out of the shifts.
std::string withHeader(std::int32_t n, std::string_view rest)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = char(std::uint32_t(n) >> (8 * i));
    return s + std::string(rest);
}

TEST(Streams, StreamToStringReadsFromTheStart)
{
    // The explicit length keeps the NUL inside the string; the bare literal would end at it.
    std::istringstream in(std::string("ab\0c", 4));
    // Moves the read position past the first byte, so a full result proves that reading goes back
    // to the start.
    in.get();
    EXPECT_EQ(StreamToString(in), std::string("ab\0c", 4));
    std::istringstream empty;
    EXPECT_EQ(StreamToString(empty), "");
}

TEST(Streams, TextAfterHeader)
{
    const std::string long500(500, 'x');
    struct Case { std::string bytes; std::string text; };
    const Case cases[] = {
        {withHeader(3, "abcTitolo"), "Titolo"},
        {withHeader(0, "Titolo"), "Titolo"},
        {withHeader(2, "ab" + long500), std::string(400, 'x')},
        {withHeader(10, "abc"), ""},          // header points past the end
        {withHeader(-4, "abcdef"), ""},
        {std::string("\x01\x00", 2), ""},     // no whole header
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StreamTextAfterHeader(std::string_view(c.bytes)), c.text);
        std::istringstream in(c.bytes);
        EXPECT_EQ(StreamTextAfterHeader(in), c.text);
    }
}

TEST(Streams, UnescapeTakesOnlyWholeSpellingsOnTheFastPath)
{
    struct Case { std::string_view in; std::string_view plain; std::string_view safe; };
    // The two outputs differ only for three characters: where one gives < > &, the other gives [ ]
    // +.
    const Case cases[] = {
        {"a&lt;b&gt;&amp;c", "a<b>&c", "a[b]+c"},
        {"&AMP;&Lt;&gT;", "&<>", "+[]"},
        {"citt&agrave; &aacute; &laquo;x&raquo;", "citt\xE0 \xE1 \xABx\xBB", "citt\xE0 \xE1 \xABx\xBB"},
        {"&amp", "&", "+"},
        {"&gt", ">", "]"},
        {"&l", " l", " l"},
        {"x&&", "x&", "x+"},
        {"a&&b c", "a& c", "a+ c"},
        {"&#60;&quot;", "<\"", "[\""},
        {"&", " ", " "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StreamUnescapedText(c.in), c.plain) << c.in;
        EXPECT_EQ(DecodeEntitiesSafe(c.in), c.safe) << c.in;
    }
}

TEST(Streams, EscapeAndUnescapeInPlace)
{
    std::string content = "a<b>&c\xE9";
    StreamHtmlEscape(content);
    EXPECT_EQ(content, "a&lt;b&gt;&amp;c\xE9");
    StreamHtmlUnescape(content);
    EXPECT_EQ(content, "a<b>&c\xE9");

    std::stringstream stream;
    stream << "x<y";
    StreamHtmlEscape(stream);
    EXPECT_EQ(stream.str(), "x&lt;y");
    EXPECT_EQ(stream.tellg(), 0);
    std::string first;
    // Reading the only word runs into the end and sets eofbit. tellg() returns -1 in that state,
    // so the 0 expected after StreamHtmlUnescape also shows that the flags were cleared.
    stream >> first;
    EXPECT_EQ(first, "x&lt;y");
    StreamHtmlUnescape(stream);
    EXPECT_EQ(stream.str(), "x<y");
    EXPECT_EQ(stream.tellg(), 0);
    EXPECT_EQ(stream.tellp(), 0);

    // Everything escaped comes back; every byte, NUL included.
    std::string all;
    // The counter is an int because an unsigned char would never reach 256 and the loop would not
    // end.
    for (int c = 0; c < 256; ++c)
        all += char(c);
    std::string copy = all;
    StreamHtmlEscape(copy);
    EXPECT_EQ(StreamUnescapedText(copy), all);
}

} // namespace
} // namespace kq
