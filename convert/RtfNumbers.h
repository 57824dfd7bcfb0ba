#pragma once
// Numbers and names taken from RTF text: parameters that saturate instead of
// overflowing, lengths in twips as screen pixels, values clamped to the
// record fields they go into, and font names fit for page markup.

#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

// A decimal run read from text: digits beyond the int32 range saturate.
std::int32_t SaturatingDecimal(std::string_view digits, bool negative);

// A length in twips as 96-dpi screen pixels (through ConvertUnit), rounded
// and kept inside the int32 range.
std::int32_t TwipsToPixels(std::int32_t twips);

// Values stored in 16-bit and 8-bit record fields.
std::int16_t ClampToInt16(std::int64_t value);
std::uint16_t ClampToUint16(std::int64_t value);

// A font name as it may stand between the quotes of F"...": no control
// characters, quotes or markup brackets, blanks trimmed, at most 32 characters.
std::string CleanFontName(std::string_view name);

} // namespace kq
