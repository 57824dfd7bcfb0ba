#pragma once
// Interim stand-ins for the shared text helpers (hexadecimal and colour
// conversions, entities) until they land in the model; same behaviour for
// what the markup uses.

#include <cstdint>
#include <string>
#include <string_view>

namespace kq::interim {

// 6 hexadecimal digits red, green, blue at the start of text; a character
// that is no hexadecimal digit, or missing, counts as 0.
std::int32_t HexRGBToColor(std::string_view text);
// Colour 0x00BBGGRR as 6 upper-case digits, red first.
std::string ColorToHexRGB(std::int32_t colour);
// Exactly n lower-case digits, the lowest nibble last.
std::string IntToHexLower(std::uint32_t value, int n);
// 8 digits after an optional "$"; other characters count as 0.
std::uint32_t ParseObjectRef(std::string_view text);
// One character for the entity at text[pos] ("&"); pos moves past it.
char DecodeEntity(std::string_view text, size_t& pos);
// The HTML form of one character.
std::string CharToEntity(char c);

} // namespace kq::interim
