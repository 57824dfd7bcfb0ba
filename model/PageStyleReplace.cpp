/*
 * Rewrites the style number in paragraph tags of page markup and leaves all other bytes untouched.
 * The markup is copied in one forward pass into a fresh buffer, with each possible tag either
 * replaced whole or passed through. The page-level function reads the content, runs that pass,
 * reports truncated tags and stores the result only when some tag matched.
 */
#include "model/PageStyleReplace.h"

#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace kq {

namespace {

constexpr std::string_view kParagraphTag = "<Z S";
constexpr std::size_t kNumberReach = 12;

// Reads the digits as a decimal number, so "007" names style 7, while an empty span, a sign or any
// other character names none.
bool NamesStyle(std::span<const std::uint8_t> digits, std::int32_t style)
{
    // Ten digits cover every 32-bit style and cannot overflow the 64-bit sum.
    if (digits.empty() || digits.size() > 10)
        return false;
    std::int64_t value = 0;
    for (std::uint8_t c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value == style;
}

} // namespace

StyleReplacement ReplaceStyleInMarkup(std::span<const std::uint8_t> markup, std::int32_t oldStyle,
                                      std::int32_t newStyle)
{
    StyleReplacement result;
    result.markup.reserve(markup.size());
    const std::string replacement = std::string(kParagraphTag) + std::to_string(newStyle) + " ";
    std::size_t i = 0;
    while (i < markup.size()) {
        const bool isTag = markup.size() - i >= kParagraphTag.size()
                           && std::equal(kParagraphTag.begin(), kParagraphTag.end(), markup.begin() + std::ptrdiff_t(i));
        if (!isTag) {
            result.markup.push_back(markup[i++]);
            continue;
        }
        const std::size_t start = i + kParagraphTag.size();
        const std::size_t reach = std::min(markup.size(), start + kNumberReach);
        std::size_t blank = start;
        while (blank < reach && markup[blank] != ' ')
            ++blank;
        // No blank within reach, or the markup ended first: the tag is counted and copied
        // unchanged.
        if (blank == reach) {
            ++result.truncatedTags;
        } else if (NamesStyle(markup.subspan(start, blank - start), oldStyle)) {
            result.markup.insert(result.markup.end(), replacement.begin(), replacement.end());
            result.changed = true;
            // The blank is skipped too, since the replacement brings its own.
            i = blank + 1;
            continue;
        }
        // Only the four tag bytes are copied here; the number goes through the loop as ordinary
        // bytes, so a tag starting inside it is still seen.
        result.markup.insert(result.markup.end(), markup.begin() + std::ptrdiff_t(i),
                             markup.begin() + std::ptrdiff_t(start));
        i = start;
    }
    return result;
}

int ReplaceStyleInPage(TXBKoggetto& page, std::int32_t oldStyle, std::int32_t newStyle)
{
    if (!page.HasMainContent())
        return 1;
    const std::vector<std::uint8_t> markup = page.ReadMainContent();
    StyleReplacement replaced = ReplaceStyleInMarkup(markup, oldStyle, newStyle);
    for (int n = 0; n < replaced.truncatedTags; ++n)
        page.Messages().ShowError("Truncated line!");
    if (replaced.changed) {
        page.SetMainContent(std::move(replaced.markup));
        if (page.Set())
            page.SetChangeStamp(page.Set()->SaveCounter());
    }
    return 1;
}

} // namespace kq
