#pragma once
// Replacing one paragraph style by another in a page's markup.

#include <cstdint>
#include <span>
#include <vector>

namespace kq {

class TXBKoggetto;

struct StyleReplacement {
    std::vector<std::uint8_t> markup;
    bool changed = false;
    int truncatedTags = 0;  // "<Z S" tags whose number ends in no blank within 12 characters
};

// Every "<Z S" + oldStyle + " " becomes "<Z S" + newStyle + " "; everything
// else is copied as it is. A plain function of its input.
StyleReplacement ReplaceStyleInMarkup(std::span<const std::uint8_t> markup, std::int32_t oldStyle,
                                      std::int32_t newStyle);

// The same on a page's content; a page that changed takes the save counter
// as its change stamp. Each truncated tag gives the error box
// "Truncated line!". Always answers 1.
int ReplaceStyleInPage(TXBKoggetto& page, std::int32_t oldStyle, std::int32_t newStyle);

} // namespace kq
