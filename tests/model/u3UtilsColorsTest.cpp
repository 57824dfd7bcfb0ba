/*
 * Checks the colour conversions, where red is the lowest byte of the number and the first pair of
 * digits in the text, and the conversions between font styles, their bits and their names.
 */
#include "model/u3UtilsColors.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// Text that cannot be read gives 0, the same as black, so a caller cannot tell the two apart. Six
// digits are needed, which rules out "#F00", and whatever follows them is ignored.
TEST(Colors, HtmlAndHexConversions)
{
    struct Case { std::string_view text; std::uint32_t color; };
    const Case html[] = {
        {"#FF0000", 0x0000FF}, {"#00ff00", 0x00FF00}, {"#0000FF", 0xFF0000}, {"#123456", 0x563412},
        {"#F00", 0}, {"FF0000", 0}, {"", 0}, {"#GG0000", 0}, {"#FF0000xyz", 0x0000FF},
    };
    for (const Case& c : html)
        EXPECT_EQ(HtmlColorToColor(c.text), c.color) << c.text;

    EXPECT_EQ(HexRGBToColor("FF0000"), 0x0000FFu);
    EXPECT_EQ(HexRGBToColor("123456#"), 0x563412u);
    EXPECT_EQ(HexRGBToColor("FF000"), 0u);

    EXPECT_EQ(ColorToHexRGB(255), "FF0000");
    EXPECT_EQ(ColorToHexRGB(0x563412), "123456");
    EXPECT_EQ(ColorToHexRGB(0xFF00FF00), "00FF00"); // the top byte is not a colour
    for (std::uint32_t c : {0x000000u, 0xABCDEFu, 0xFFFFFFu})
        EXPECT_EQ(HtmlColorToColor("#" + ColorToHexRGB(c)), c);
}

TEST(FontStyles, BitsRoundTrip)
{
    for (int bits = 0; bits < 16; ++bits)
        EXPECT_EQ(FontStylesToBits(BitsToFontStyles(bits)), bits);
    EXPECT_EQ(FontStylesToBits({FontStyle::Bold}), 1);
    // Italic is 2 and strike-out 8, together 10.
    EXPECT_EQ(FontStylesToBits({FontStyle::Italic, FontStyle::StrikeOut}), 10);
    EXPECT_EQ(FontStylesToBits({FontStyle::Underline}), 4);
    // Bits above the lowest four are dropped: 0x13 keeps 0x03.
    EXPECT_EQ(BitsToFontStyles(0x13), (FontStyles{FontStyle::Bold, FontStyle::Italic}));
    // The difference is an exclusive or: 0101 and 0110 differ in 0011, which is 3.
    EXPECT_EQ(FontStylesDiff(5, 6), 3);
    EXPECT_EQ(FontStylesDiff(9, 9), 0);
}

TEST(FontStyles, Names)
{
    // Italic is named before bold although its bit is higher, and each name ends with a blank.
    // Underline and strike-out have no name, so 12 gives an empty text.
    EXPECT_EQ(FontStyleNames(3), "Italico Grassetto ");
    EXPECT_EQ(FontStyleNames(1), "Grassetto ");
    EXPECT_EQ(FontStyleNames(2), "Italico ");
    EXPECT_EQ(FontStyleNames(12), "");
}

} // namespace
} // namespace kq
