// Lengths and names taken from RTF text.
#include "convert/RtfNumbers.h"

#include "model/uConvert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kq {

std::int32_t TwipsToPixels(std::int32_t twips)
{
    // A twip is a twentieth of a point: 1440 twips are 72 points, and so 96 pixels.
    const double pixels = std::round(double(ConvertUnit(UnitPoint, UnitPixel, float(double(twips) * 0.05))));
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    // Only a NaN is unequal to itself. std::clamp would hand it through, and casting it to an
    // integer is undefined.
    if (!(pixels == pixels))
        return 0;
    return std::int32_t(std::clamp(pixels, kMin, kMax));
}

std::uint16_t ClampToUint16(std::int64_t value)
{
    return std::uint16_t(std::clamp<std::int64_t>(value, 0, UINT16_MAX));
}

std::string TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // Text of blanks alone has returned by now, so the search from the end finds a character.
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string CleanFontName(std::string_view name)
{
    // The cut comes last, so it limits the text after MarkupSafeName has changed it.
    std::string out = TrimBlanks(MarkupSafeName(name));
    if (out.size() > 32)
        out.resize(32);
    return out;
}

} // namespace kq
