/*
 * Converts colours between RRGGBB text and numbers with red in the low byte, and font styles
 * between sets and bits. Both parsers check the length first, because rgbDigits reads six
 * characters without checking.
 */
#include "model/u3UtilsColors.h"

#include "platform/Hex.h"

#include <algorithm>

namespace kq {

namespace {

unsigned hexValue(char c)
{
    return unsigned(std::max(hexDigitValue(c), 0));
}

// Six digits RRGGBB at the start of digits (the caller checked the length).
std::uint32_t rgbDigits(std::string_view digits)
{
    auto byteAt = [&](size_t i) { return (hexValue(digits[i]) << 4) | hexValue(digits[i + 1]); };
    // "FF8000" gives the bytes 0xFF, 0x80 and 0x00, packed as 0x000080FF.
    return byteAt(0) | (byteAt(2) << 8) | (byteAt(4) << 16);
}

} // namespace

std::uint32_t HtmlColorToColor(std::string_view text)
{
    return text.size() > 6 ? rgbDigits(text.substr(1)) : 0;
}

std::uint32_t HexRGBToColor(std::string_view text)
{
    return text.size() >= 6 ? rgbDigits(text) : 0;
}

std::string ColorToHexRGB(std::uint32_t color)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Starting at the low byte puts red first, so 0x000080FF becomes "FF8000" again.
    for (int shift : {0, 8, 16}) {
        const unsigned byte = (color >> shift) & 0xFF;
        out += hex[byte >> 4];
        out += hex[byte & 15];
    }
    return out;
}

int FontStylesToBits(FontStyles styles)
{
    return styles.m_bits;
}

FontStyles BitsToFontStyles(int bits)
{
    FontStyles s;
    s.m_bits = std::uint8_t(bits & 15);
    return s;
}

int FontStylesDiff(int a, int b)
{
    // Exclusive or: 3 and 1 differ in 2, the italic bit.
    return a ^ b;
}

std::string FontStyleNames(int bits)
{
    std::string out;
    if (bits & 2)
        out += "Italico ";
    if (bits & 1)
        out += "Grassetto ";
    return out;
}

} // namespace kq
