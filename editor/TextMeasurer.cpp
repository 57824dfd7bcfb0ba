/*
 * Measures how far characters advance, either one by one or as a whole text. The base class
 * derives an advance from text widths alone, so a measurer has to supply only those; the
 * fixed-width one overrides this with direct arithmetic. Its shortcuts must agree with its full
 * text width, pair adjustments included.
 */
#include "editor/TextMeasurer.h"

#include <algorithm>

namespace kq {

std::int32_t TextMeasurer::CharAdvance(int prev, unsigned char c)
{
    if (prev < 0) {
        const char one[1] = {char(c)};
        return TextWidth(std::string_view(one, 1));
    }
    const char pair[2] = {char(prev), char(c)};
    return TextWidth(std::string_view(pair, 2)) - TextWidth(std::string_view(pair, 1));
}

void TextMeasurer::CharAdvances(int prev, std::string_view chars, std::int32_t* widths)
{
    for (char c : chars) {
        *widths++ = CharAdvance(prev, (unsigned char)c);
        // Kept unsigned: a byte above 0x7F turned negative would be taken for "no character
        // before".
        prev = (unsigned char)c;
    }
}

void FixedWidthMeasurer::SetFont(const TMyFont& font)
{
    m_font = font;
    // Cached for the advance methods, so it must follow the same formula as TextWidth.
    m_each = m_charWidth + (font.style.contains(FontStyle::Bold) ? 1 : 0);
    ++m_fontChanges;
}

TextMetrics FixedWidthMeasurer::GetMetrics()
{
    // Sizes from damaged markup may be anything; keep the fake's sums small.
    const std::int32_t size = std::clamp<std::int32_t>(m_font.size, 1, 2000);
    return {size * 2, size * 3 / 2};
}

std::int32_t FixedWidthMeasurer::TextWidth(std::string_view text)
{
    // With 8 pixels a character and -1 for the pair "ab", "abc" measures 24 - 1 = 23.
    const std::int32_t each = m_charWidth + (m_font.style.contains(FontStyle::Bold) ? 1 : 0);
    std::int32_t width = each * std::int32_t(text.size());
    if (!m_pairs.empty()) {
        for (size_t i = 1; i < text.size(); ++i) {
            auto it = m_pairs.find({(unsigned char)text[i - 1], (unsigned char)text[i]});
            if (it != m_pairs.end())
                width += it->second;
        }
    }
    return width;
}

std::int32_t FixedWidthMeasurer::CharAdvance(int prev, unsigned char c)
{
    std::int32_t w = m_each;
    if (prev >= 0 && !m_pairs.empty()) {
        auto it = m_pairs.find({(unsigned char)prev, c});
        if (it != m_pairs.end())
            w += it->second;
    }
    return w;
}

void FixedWidthMeasurer::CharAdvances(int prev, std::string_view chars, std::int32_t* widths)
{
    // With pair adjustments each width depends on its predecessor. The base loop then calls this
    // class's CharAdvance for each character; without them all widths are equal.
    if (!m_pairs.empty()) {
        TextMeasurer::CharAdvances(prev, chars, widths);
        return;
    }
    std::fill_n(widths, chars.size(), m_each);
}

void FixedWidthMeasurer::SetPairAdjust(char first, char second, std::int32_t delta)
{
    m_pairs[{(unsigned char)first, (unsigned char)second}] = delta;
}

} // namespace kq
