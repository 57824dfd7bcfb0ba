#include "platform/CaseFold.h"

#include <gtest/gtest.h>

#include <map>

namespace kq {
namespace {

TEST(CaseFold, Pairs)
{
    struct Case { unsigned char upper, lower; };
    const Case cases[] = {
        {'A', 'a'}, {'Z', 'z'}, {0xC0, 0xE0}, {0xC8, 0xE8}, {0xD6, 0xF6}, {0xD8, 0xF8},
        {0xDE, 0xFE}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(upper1252(c.lower), c.upper) << int(c.lower);
        EXPECT_EQ(lower1252(c.upper), c.lower) << int(c.upper);
    }
}

TEST(CaseFold, CaselessBytesStay)
{
    for (int c : {0x31, 0x40, 0x5B, 0x60, 0x7B, 0xD7, 0xF7,
                            0xDF, 0x80, 0xB5}) {
        EXPECT_EQ(upper1252(c), c) << int(c);
        EXPECT_EQ(lower1252(c), c) << int(c);
    }
}

TEST(CaseFold, Comparisons)
{
    EXPECT_EQ(toUpper1252("citt\xE0 \x9Cuvre"), "CITT\xC0 \x8CUVRE");
    EXPECT_EQ(toLower1252("PERCH\xC9"), "perch\xE9");
    EXPECT_TRUE(equalsNoCase1252("Perch\xE9", "PERCH\xC9"));
    EXPECT_FALSE(equalsNoCase1252("abc", "abcd"));
    EXPECT_LT(compareNoCase1252("abc", "ABD"), 0);
    EXPECT_LT(compareNoCase1252("ab", "AB c"), 0);
    EXPECT_GT(compareNoCase1252("b", "A"), 0);
    EXPECT_EQ(findNoCase1252("Un Testo lungo", "TESTO"), 3u);
    EXPECT_EQ(findNoCase1252("Un Testo lungo", "testo", 4), std::string_view::npos);
    EXPECT_EQ(findNoCase1252("ab", "abc"), std::string_view::npos);

    std::map<std::string, int, LessNoCase1252> m{{"Pagina", 1}};
    EXPECT_EQ(m.count("PAGINA"), 1u);
}

// The scan looks for one byte of the word in both its forms and checks the
// rest: every place it could start or stop must still be found, and a word
// that is nearly there must not be.
TEST(CaseFold, FindsWithoutRegardToCaseAtEveryPlace)
{
    struct Case {
        std::string_view haystack;
        std::string_view needle;
        size_t from;
        size_t expected;
    };
    constexpr size_t none = std::string_view::npos;
    const Case cases[] = {
        {"PERCH\xC9 no", "perch\xE9", 0, 0},    // accented last letter
        {"fine: perch\xE9", "PERCH\xC9", 0, 6}, // at the very end
        {"qqQq qQz", "QZ", 0, 6},              // many near misses of the rare byte
        {"zz zZ", "zz", 1, 3},                 // from past a match
        {"\x9C\x9Cuvre", "\x8CUVRE", 0, 1},     // pairs outside A-Z
        {"abc 123 x", "123 X", 0, 4},          // bytes with no case
        {"abcab", "abd", 0, none},             // first bytes right, last wrong
        {"abc", "", 3, 3},                     // an empty word is where the search starts
        {"abc", "c", 3, none},                 // from at the end
        {"abc", "a", 7, none},                 // from past the end
        {std::string_view("a\0Bc", 4), std::string_view("\0b", 2), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.needle));
        EXPECT_EQ(findNoCase1252(c.haystack, c.needle, c.from), c.expected);
    }
}

} // namespace
} // namespace kq
