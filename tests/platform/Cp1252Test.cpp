/*
 * Checks the conversions between Windows-1252 bytes and Unicode, as single characters and as UTF-8
 * and UTF-16 strings. Each byte has a Unicode value and comes back unchanged, while text that has
 * no byte in the code page, or is malformed, turns into question marks.
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(Cp1252, TypographicRangeIsNotLatin1)
{
    struct Case { unsigned char byte; char16_t unicode; };
    // The code page departs from Latin-1 between 0x80 and 0x9F: 0x80 is the euro sign. 0x81 and
    // 0x8D have no character and keep their own number, so they too survive the way back.
    const Case cases[] = {
        {0x41, u'A'}, {0x80, u'\u20AC'}, {0x85, u'\u2026'}, {0x8A, u'\u0160'}, {0x93, u'\u201C'},
        {0x96, u'\u2013'}, {0x99, u'\u2122'}, {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xE0, u'\u00E0'},
        {0xFF, u'\u00FF'}, {0x81, u'\u0081'}, {0x8D, u'\u008D'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp1252ToUnicode(c.byte), c.unicode) << int(c.byte);
        EXPECT_EQ(unicodeToCp1252(c.unicode), c.byte) << int(c.byte);
    }
}

TEST(Cp1252, EveryByteRoundTripsThroughUtf8AndUtf16)
{
    std::string all;
    // Byte 0 comes first, so a conversion that stopped at a terminator would lose everything.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
    EXPECT_EQ(utf16ToCp1252(cp1252ToUtf16(all)), all);
}

TEST(Cp1252, Utf8Encoding)
{
    EXPECT_EQ(cp1252ToUtf8("perch\xE9 \x80"), "perch\xC3\xA9 \xE2\x82\xAC");
}

TEST(Cp1252, UnmappableAndMalformedBecomeQuestionMarks)
{
    struct Case { const char* utf8; const char* expected; };
    // A well-formed character outside the code page costs one mark whatever its length. In a
    // malformed sequence each rejected byte costs one: ED A0 80, which would spell U+D800, gives
    // three.
    const Case cases[] = {
        {"\xE4\xB8\xAD", "?"},             // CJK: outside the code page
        {"a\xF0\x9F\x98\x80" "b", "a?b"},  // emoji: one character, one '?'
        {"\xC3", "?"},                     // truncated sequence
        {"\xC0\xAF", "??"},                // overlong "/": each byte is invalid
        {"\xED\xA0\x80", "???"},           // encoded surrogate
        {"\xFF", "?"},
        {"x\x80y", "x?y"},                 // stray continuation byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.expected) << c.utf8;

    // The emoji is two UTF-16 units, a surrogate pair, yet gives one mark; half a pair alone also
    // gives one.
    EXPECT_EQ(utf16ToCp1252(u"a\U0001F600b"), "a?b");
    EXPECT_EQ(utf16ToCp1252(std::u16string(1, char16_t(0xD800))), "?");
    EXPECT_EQ(utf16ToCp1252(u"\u4E2D\u20AC"), "?\x80");
}

} // namespace
} // namespace kq
