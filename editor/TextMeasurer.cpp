#include "editor/TextMeasurer.h"

#include <algorithm>

namespace kq {

void FixedWidthMeasurer::SetFont(const TMyFont& font)
{
    m_font = font;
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

void FixedWidthMeasurer::SetPairAdjust(char first, char second, std::int32_t delta)
{
    m_pairs[{(unsigned char)first, (unsigned char)second}] = delta;
}

} // namespace kq
