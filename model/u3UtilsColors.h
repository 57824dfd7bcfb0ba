#pragma once
// Colour values and font-style bits. A colour is 0x00BBGGRR (red in the low
// byte); HTML writes "#RRGGBB", so the conversions swap the byte order.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kq {

// "#RRGGBB": more than 6 characters, the first ignored; shorter gives 0.
// Characters that are not hexadecimal digits count as 0.
std::uint32_t HtmlColorToColor(std::string_view text);
// "RRGGBB" at the start of the text; shorter than 6 gives 0.
std::uint32_t HexRGBToColor(std::string_view text);
// Six upper-case digits, red first.
std::string ColorToHexRGB(std::uint32_t color);

enum class FontStyle : std::uint8_t { Bold, Italic, Underline, StrikeOut };

// A set of font styles; as a number bold is 1, italic 2, underline 4, strike-out 8.
class FontStyles {
public:
    constexpr FontStyles() = default;
    constexpr FontStyles(std::initializer_list<FontStyle> styles)
    {
        for (FontStyle s : styles)
            insert(s);
    }
    constexpr bool contains(FontStyle s) const { return (m_bits & bit(s)) != 0; }
    constexpr void insert(FontStyle s) { m_bits = std::uint8_t(m_bits | bit(s)); }
    constexpr void erase(FontStyle s) { m_bits = std::uint8_t(m_bits & ~bit(s)); }
    constexpr bool empty() const { return m_bits == 0; }
    friend constexpr bool operator==(FontStyles, FontStyles) = default;

private:
    friend int FontStylesToBits(FontStyles styles);
    friend FontStyles BitsToFontStyles(int bits);
    static constexpr std::uint8_t bit(FontStyle s) { return std::uint8_t(1u << unsigned(s)); }
    std::uint8_t m_bits = 0;
};

int FontStylesToBits(FontStyles styles);
// The low four bits as a style set; other bits are ignored.
FontStyles BitsToFontStyles(int bits);
// The bits in which two style numbers differ.
int FontStylesDiff(int a, int b);
// "Italico " for bit 2, then "Grassetto " for bit 1.
std::string FontStyleNames(int bits);

} // namespace kq
