#pragma once
// Lengths and names taken from RTF text, beside the importers' limits of
// ConvertLimits.h: twips as screen pixels, unsigned 16-bit record values,
// and the font names of the font table.

#include "convert/ConvertLimits.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

// A length in twips as 96-dpi screen pixels (through ConvertUnit), rounded
// and kept inside the int32 range.
std::int32_t TwipsToPixels(std::int32_t twips);

// Values stored in unsigned 16-bit record fields.
std::uint16_t ClampToUint16(std::int64_t value);

// The text without its leading and trailing blanks.
std::string TrimBlanks(std::string_view text);

// A font name as it may stand between the quotes of F"..." (MarkupSafeName),
// blanks trimmed, at most the 32 characters of a style record.
std::string CleanFontName(std::string_view name);

} // namespace kq
