/*
 * Checks the number and buffer helpers, above all at their limits. The scanning functions take a
 * view and a start index, treat a NUL as the end of the text even inside the view, and must cope
 * with a start beyond the end. The parsers return no value on short input and leave the position
 * where it was, so a caller can go on from there. The last test makes sure that decimal texts use
 * a point under a locale with a comma.
 */
#include "model/u3UtilsNumbers.h"

#include <gtest/gtest.h>

#include <locale>

namespace kq {
namespace {

constexpr size_t npos = std::string_view::npos;

TEST(NumberTexts, IntegerAndHexChecks)
{
    EXPECT_TRUE(IsNotInteger(""));
    EXPECT_TRUE(IsNotInteger("12a"));
    EXPECT_TRUE(IsNotInteger(" 12"));
    EXPECT_FALSE(IsNotInteger("-12"));
    EXPECT_FALSE(IsNotInteger("1-2")); // only the characters are checked

    EXPECT_FALSE(NotHexDigits("#"));
    EXPECT_FALSE(NotHexDigits("#FFaa00"));
    EXPECT_TRUE(NotHexDigits("#FFaG00"));
    EXPECT_FALSE(NotHexDigits("GF")); // the first character is not looked at

    // Characters other than digits and the minus sign are dropped first, then the rest must be a
    // valid int. "a-3b" becomes "-3", but "1-2" stays "1-2" and gives the default, as does a
    // number too large for int.
    struct Case { std::string_view text; int def; int value; };
    const Case cases[] = {
        {"12px", 0, 12}, {"a-3b", 0, -3}, {"", 7, 7}, {"abc", 7, 7}, {"1-2", 7, 7},
        {"-", 7, 7}, {"99999999999", 7, 7}, {"2147483647", 0, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DigitsToIntDef(c.text, c.def), c.value) << c.text;
}

// The text is padded with zeros or cut to the lowest digits, so 255 with one digit is "f".
TEST(IntToHexLower, ExactlyNDigits)
{
    EXPECT_EQ(IntToHexLower(255, 4), "00ff");
    EXPECT_EQ(IntToHexLower(255, 1), "f");
    EXPECT_EQ(IntToHexLower(std::uint32_t(-1), 8), "ffffffff");
    EXPECT_EQ(IntToHexLower(0x6F000012, 8), "6f000012");
    EXPECT_EQ(IntToHexLower(0xABC, 0), "");
}

TEST(HexToInt8, ReadsEightDigitsAfterOptionalDollar)
{
    struct Case { std::string_view buf; std::int32_t value; size_t end; };
    const Case cases[] = {
        {"$6f000012>", 0x6F000012, 9},
        {"6F000012>", 0x6F000012, 8},
        {"ffffffff", -1, 8},
        {"0000zz10", 0x10, 8}, // other characters count as 0
    };
    for (const Case& c : cases) {
        size_t pos = 0;
        const auto v = HexToInt8(c.buf, pos);
        ASSERT_TRUE(v.has_value()) << c.buf;
        EXPECT_EQ(*v, c.value) << c.buf;
        EXPECT_EQ(pos, c.end) << c.buf;
    }
}

TEST(HexToInt8, ShortInputReadsNothing)
{
    // The last literal is split after \0 because "\0678" would be read as the octal escape \067
    // followed by 8. It has eight characters after the dollar sign, yet the NUL among them makes
    // it too short.
    const std::string_view shortCases[] = {
        "$12>", "1234567", "", "$", std::string_view("$1234\0" "678", 9),
    };
    for (std::string_view buf : shortCases) {
        size_t pos = 0;
        EXPECT_FALSE(HexToInt8(buf, pos).has_value()) << buf;
        EXPECT_EQ(pos, 0u);
        EXPECT_FALSE(ParseObjectRef(buf, pos).has_value()) << buf;
    }
    // A view cut short inside a longer buffer.
    const std::string buffer = "<$ff000001>";
    size_t pos = 1;
    // The nine characters end after seven digits. The eighth is in the buffer but outside the
    // view, so it must not be used.
    EXPECT_FALSE(HexToInt8(std::string_view(buffer).substr(0, 9), pos).has_value());
    size_t past = 50;
    EXPECT_FALSE(HexToInt8(buffer, past).has_value());
}

TEST(ObjectRefHex, ParseAndWriteBack)
{
    // Position 2 is just after the dollar sign, and eight digits lead to 10. The upper byte 0xFF
    // is the kind, read as unsigned, and the low 24 bits 0x2A are the index 42.
    size_t pos = 2;
    const auto r = ParseObjectRef("<$ff00002a>", pos);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->ref, std::int32_t(0xFF00002A));
    EXPECT_EQ(r->kind, 0xFF);
    EXPECT_EQ(r->index, 42);
    EXPECT_EQ(pos, 10u);

    std::string markup = "<$ff00002a>text";
    // The position may be at the dollar sign, as here, or at the first digit, as in the next call.
    // Eight digits are overwritten in place, so the length of the markup does not change.
    WriteObjectRefHex(markup, 1, 0x05, 0x12345678); // index keeps its low 24 bits
    EXPECT_EQ(markup, "<$05345678>text");
    WriteObjectRefHex(markup, 2, 0x6F, 1);
    EXPECT_EQ(markup, "<$6f000001>text");

    std::string truncated = "<$ff00";
    WriteObjectRefHex(truncated, 1, 1, 1);
    EXPECT_EQ(truncated, "<$ff00");
    // Neither npos nor a position past the end may write, and adding eight to npos would wrap
    // around.
    WriteObjectRefHex(truncated, npos, 1, 1);
    WriteObjectRefHex(truncated, 99, 1, 1);
    EXPECT_EQ(truncated, "<$ff00");
}

TEST(PParseIntN, UncheckedDigits)
{
    struct Case { std::string_view buf; int n; int value; };
    // n counts characters, so the minus sign in "-012" is one of the four. Digits are not checked:
    // ':' is 58 and counts as 58 - 48 = 10, which makes "1:" 20.
    const Case cases[] = {
        {"1234", 4, 1234}, {"-012", 4, -12}, {"12345", 2, 12}, {"1:", 2, 10 + ':' - 48},
    };
    for (const Case& c : cases) {
        size_t pos = 0;
        const auto v = PParseIntN(c.buf, pos, c.n);
        ASSERT_TRUE(v.has_value()) << c.buf;
        EXPECT_EQ(*v, c.value) << c.buf;
        EXPECT_EQ(pos, size_t(c.n));
    }
    size_t pos = 1;
    EXPECT_FALSE(PParseIntN("x12", pos, 3).has_value());
    EXPECT_EQ(pos, 1u);
    pos = 0;
    // Split for the same octal reason: "\03" would be a single character.
    EXPECT_FALSE(PParseIntN(std::string_view("1\0" "3", 3), pos, 3).has_value());
}

TEST(BufferScanning, ScanChar)
{
    const std::string_view text = "abc def ghi jk"; // first blank at index 3
    EXPECT_EQ(PScanChar(text, 0, ' '), 3u);
    // The result counts from the start of the buffer, not from the start index.
    EXPECT_EQ(PScanChar(text, 4, ' '), 7u);
    EXPECT_EQ(PScanChar(text, 0, 'z'), npos);
    EXPECT_EQ(PScanChar(std::string_view("ab\0c", 4), 0, 'c'), npos);
    EXPECT_EQ(PScanChar(text, 100, 'a'), npos);

    const std::string_view blank13 = "abcdefghijkl mn"; // the blank is the 13th character
    // The limit is a number of characters, so 12 looks at indexes 0 to 11 and misses the blank at
    // 12.
    EXPECT_EQ(PScanCharN(blank13, 0, ' ', 12), npos);
    EXPECT_EQ(PScanCharN(blank13, 0, ' ', 13), 12u);
    EXPECT_EQ(PScanCharN(blank13, 0, 'a', 0), npos);
    EXPECT_EQ(PScanCharN(std::string_view("ab\0c", 4), 0, 'c', 4), npos);
    EXPECT_EQ(PScanCharN(blank13, 99, ' ', 5), npos);
}

TEST(BufferScanning, FindStrN)
{
    EXPECT_EQ(PFindStrN("a--->", 0, "-->", 10), 2u);
    // n limits where a match may start, not where it ends. With 3 the starts are 0 to 2, and the
    // match at 2 runs to index 4. The search has to try index 2 again after "---" at index 1
    // failed.
    EXPECT_EQ(PFindStrN("a--->", 0, "-->", 3), 2u);   // may run on past the n characters
    EXPECT_EQ(PFindStrN("a--->", 0, "-->", 2), npos);
    EXPECT_EQ(PFindStrN("a--->", 0, "", 5), 0u);
    // With n = 0 the start index comes back even though "x" is not there, while PScanCharN gives
    // npos for 0.
    EXPECT_EQ(PFindStrN("a--->", 1, "x", 0), 1u);
    EXPECT_EQ(PFindStrN("a--", 0, "-->", 10), npos);  // a partial match at the end
    EXPECT_EQ(PFindStrN(std::string_view("a-\0->", 5), 0, "-->", 10), npos);
    EXPECT_EQ(PFindStrN("abc", 7, "b", 3), npos);
}

TEST(BufferScanning, CompareN)
{
    EXPECT_EQ(PCompareN("abc", "abd", 3), -1);
    EXPECT_EQ(PCompareN("abd", "abc", 3), 1);
    EXPECT_EQ(PCompareN("abc", "abd", 2), 0);
    EXPECT_EQ(PCompareN("a", "b", 0), 0);
    EXPECT_EQ(PCompareN("\xE9", "a", 1), 1);          // unsigned bytes
    EXPECT_EQ(PCompareN("ab", "abc", 5), -1);         // the end reads as NUL
    EXPECT_EQ(PCompareN("ab", "ab", 100), 0);
}

} // namespace
} // namespace kq

namespace {

// A locale whose decimal separator is a comma, as Italian settings have.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

} // namespace

TEST(FloatText, PointWhateverTheLocale)
{
    // The new locale owns the facet and deletes it. The old global locale is kept because it must
    // be put back at the end, or later tests in the same process would run with the comma.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_EQ(kq::FloatToText(1.5), "1.5");
    // As a double, 2.54f is about 2.53999996, but the text must still be "2.54".
    EXPECT_EQ(kq::FloatToText(2.54f), "2.54");
    EXPECT_EQ(kq::FloatToText(-0.25), "-0.25");
    EXPECT_EQ(kq::TextToFloat("1.5"), 1.5);
    EXPECT_EQ(kq::TextToFloat("1,5"), std::nullopt);
    EXPECT_EQ(kq::TextToFloat(""), std::nullopt);
    std::locale::global(before);
}
