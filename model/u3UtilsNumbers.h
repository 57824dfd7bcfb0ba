#pragma once
// Decimal and hexadecimal numbers in texts, and the scanners every markup
// parser walks its buffer with. A buffer is a view; its end, or a NUL byte
// inside it, is the terminator. Positions are offsets into the view and
// std::string_view::npos stands for "none".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kq {

// Numbers with a fractional part as the program writes and reads them: "."
// as the decimal separator whatever the user's regional settings, the
// shortest text that reads back to the same value.
std::string FloatToText(double value);
std::string FloatToText(float value);
// The whole text as a number, nothing when it is not one.
std::optional<double> TextToFloat(std::string_view text);

// True for "" and for a text holding anything but '0'-'9' and '-'.
bool IsNotInteger(std::string_view text);
// False below 2 characters; else true when any character from the second on
// is not a hexadecimal digit.
bool NotHexDigits(std::string_view text);
// Only the digits and '-' of the text, as a number; def when that fails.
int DigitsToIntDef(std::string_view text, int def);
// Exactly n lower-case hexadecimal digits, the lowest nibble last.
std::string IntToHexLower(std::uint32_t value, int n);

// Reads 8 hexadecimal digits (either case) at pos, after an optional "$";
// any other character counts as digit 0. Moves pos past the digits. When the
// terminator comes within them nothing is read: nullopt, pos unchanged.
std::optional<std::int32_t> HexToInt8(std::string_view buf, size_t& pos);

struct ObjectRefHex {
    std::int32_t ref = -1;
    std::uint8_t kind = 0;    // top byte
    std::int32_t index = 0;   // low 24 bits
};
// HexToInt8, split into kind and index.
std::optional<ObjectRefHex> ParseObjectRef(std::string_view buf, size_t& pos);

// Overwrites the 8 characters at pos (after a "$" there) with the reference
// of kind and the low 24 bits of index in lower-case hex. Does nothing when
// pos is npos or the 8 characters are not all there.
void WriteObjectRefHex(std::string& text, size_t pos, std::uint8_t kind, std::int32_t index);

// n characters at pos as a decimal number, the first possibly '-'; each
// character adds its code minus 48, unchecked. Moves pos past them; nullopt
// (pos unchanged) when the terminator comes within them.
std::optional<int> PParseIntN(std::string_view buf, size_t& pos, int n);

// First position of c at or after pos, npos when the terminator comes first.
size_t PScanChar(std::string_view buf, size_t pos, char c);
// The same within the n characters from pos; npos when n is 0.
size_t PScanCharN(std::string_view buf, size_t pos, char c, size_t n);
// First occurrence of pattern starting within the n characters from pos and
// before the terminator (it may run on past them); pos itself when n is 0 or
// the pattern is empty.
size_t PFindStrN(std::string_view buf, size_t pos, std::string_view pattern, size_t n);
// Compares n bytes as unsigned values: -1, 0 or 1. Bytes past the end of a
// view count as NUL.
int PCompareN(std::string_view a, std::string_view b, size_t n);

} // namespace kq
