/*
 * Converts numbers to and from text and searches markup buffers without ever reading past their
 * terminator. The scanners share atEnd and available, which treat the end of the view and a NUL
 * byte alike. Parsers take the position by reference and move it only on success, so a caller can
 * try something else at the same place after a failure. HexToInt8 does the reading for
 * ParseObjectRef, and WriteObjectRefHex puts the same eight-digit layout back in place.
 */
#include "model/u3UtilsNumbers.h"

#include "platform/Hex.h"

#include <algorithm>

#include <charconv>

namespace kq {

namespace {

// A template so that a float is formatted with its own precision: 0.1f gives "0.1", while widening
// it to double first would give 0.10000000149011612.
template <typename T>
std::string floatText(T value)
{
    char buf[64];
    // to_chars writes no NUL, so the string is built from the start and end pointers. The shortest
    // form of a double fits easily in 64 characters.
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, value);
    return error == std::errc() ? std::string(buf, end) : std::string("0");
}

} // namespace

std::string FloatToText(double value)
{
    return floatText(value);
}

std::string FloatToText(float value)
{
    return floatText(value);
}

std::optional<double> TextToFloat(std::string_view text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // Checking ptr against end rejects trailing characters, as in "1.5cm". Leading blanks and a
    // leading "+" fail too, because from_chars accepts neither.
    if (error != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

namespace {

constexpr size_t npos = std::string_view::npos;

bool atEnd(std::string_view buf, size_t i)
{
    return i >= buf.size() || buf[i] == '\0';
}

bool isHexDigit(char c)
{
    return hexDigitValue(c) >= 0;
}

unsigned numberHexValue(char c)
{
    return unsigned(std::max(hexDigitValue(c), 0));
}

// True when the n characters from pos all lie before the terminator.
bool available(std::string_view buf, size_t pos, size_t n)
{
    // Compared by subtraction because pos + n could wrap around for a huge n.
    if (pos > buf.size() || n > buf.size() - pos)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (buf[pos + i] == '\0')
            return false;
    return true;
}

} // namespace

bool IsNotInteger(std::string_view text)
{
    if (text.empty())
        return true;
    // The place of '-' is not checked, so "1-2" and "-" pass as well; a false result does not
    // promise that the text converts.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-'))
            return true;
    return false;
}

bool NotHexDigits(std::string_view text)
{
    if (text.size() < 2)
        return false;
    // The first character is skipped, which leaves room for a prefix: "#ff" gives false, "#fg"
    // true.
    for (size_t i = 1; i < text.size(); ++i)
        if (!isHexDigit(text[i]))
            return true;
    return false;
}

int DigitsToIntDef(std::string_view text, int def)
{
    std::string kept;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '-')
            kept += c;
    int value = 0;
    const char* end = kept.data() + kept.size();
    // "12 px" is reduced to "12" and gives 12. "1-2" stays as it is, parsing stops at the '-', and
    // def is returned, as it is for a number too large for int.
    const auto [ptr, ec] = std::from_chars(kept.data(), end, value);
    if (kept.empty() || ec != std::errc() || ptr != end)
        return def;
    return value;
}

std::string IntToHexLower(std::uint32_t value, int n)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out(size_t(n > 0 ? n : 0), '0');
    // Fills from the right and stops once value is 0, leaving the leading zeros in place: 0x1f
    // with n = 4 gives "001f". Digits beyond n are dropped, so 0x1234 with n = 2 gives "34".
    for (size_t i = out.size(); i-- > 0 && value != 0;) {
        out[i] = hex[value & 15];
        value >>= 4;
    }
    return out;
}

std::optional<std::int32_t> HexToInt8(std::string_view buf, size_t& pos)
{
    // Works on a copy, so that pos stays put on failure even when a "$" was already passed.
    size_t i = pos;
    if (!atEnd(buf, i) && buf[i] == '$')
        ++i;
    if (!available(buf, i, 8))
        return std::nullopt;
    std::uint32_t value = 0;
    for (size_t k = 0; k < 8; ++k)
        value = (value << 4) | numberHexValue(buf[i + k]);
    pos = i + 8;
    // Eight digits fill all 32 bits, so values from 80000000 up come out negative: "ffffffff" is
    // -1.
    return std::int32_t(value);
}

std::optional<ObjectRefHex> ParseObjectRef(std::string_view buf, size_t& pos)
{
    const auto ref = HexToInt8(buf, pos);
    if (!ref)
        return std::nullopt;
    ObjectRefHex r;
    r.ref = *ref;
    // Shifting as unsigned brings in zeros instead of the sign: 05000012 splits into kind 5 and
    // index 18.
    r.kind = std::uint8_t(std::uint32_t(*ref) >> 24);
    r.index = std::int32_t(std::uint32_t(*ref) & 0xFFFFFF);
    return r;
}

void WriteObjectRefHex(std::string& text, size_t pos, std::uint8_t kind, std::int32_t index)
{
    if (pos == npos || pos >= text.size())
        return;
    if (text[pos] == '$')
        ++pos;
    if (!available(text, pos, 8))
        return;
    // The mask keeps a negative or oversized index out of the kind byte; index -1 is stored as
    // ffffff and reads back as 16777215.
    const std::uint32_t ref = (std::uint32_t(kind) << 24) | (std::uint32_t(index) & 0xFFFFFF);
    // Eight characters replace eight, so offsets into the rest of the text remain valid.
    text.replace(pos, 8, IntToHexLower(ref, 8));
}

std::optional<int> PParseIntN(std::string_view buf, size_t& pos, int n)
{
    if (n <= 0)
        return 0;
    if (!available(buf, pos, size_t(n)))
        return std::nullopt;
    size_t i = pos;
    // The sign counts as one of the n characters: "-12" needs n = 3.
    const bool negative = buf[i] == '-';
    if (negative)
        ++i;
    // Unsigned arithmetic: unchecked characters may overflow, harmlessly.
    std::uint32_t value = 0;
    // For "47" value becomes 0 * 10 + 52 - 48 = 4, then 4 * 10 + 55 - 48 = 47.
    for (; i < pos + size_t(n); ++i)
        value = value * 10u + std::uint32_t(static_cast<unsigned char>(buf[i])) - 48u;
    pos += size_t(n);
    return std::int32_t(negative ? 0u - value : value);
}

size_t PScanChar(std::string_view buf, size_t pos, char c)
{
    for (size_t i = pos; !atEnd(buf, i); ++i)
        if (buf[i] == c)
            return i;
    return npos;
}

size_t PScanCharN(std::string_view buf, size_t pos, char c, size_t n)
{
    if (pos > buf.size())
        return npos;
    for (size_t i = pos; i - pos < n && !atEnd(buf, i); ++i)
        if (buf[i] == c)
            return i;
    return npos;
}

size_t PFindStrN(std::string_view buf, size_t pos, std::string_view pattern, size_t n)
{
    // The pattern ends at its first NUL, as the buffer does; one that starts with NUL counts as
    // empty.
    if (const size_t nul = pattern.find('\0'); nul != npos)
        pattern = pattern.substr(0, nul);
    if (n == 0 || pattern.empty())
        return pos;
    if (pos > buf.size())
        return npos;
    for (size_t i = pos; i - pos < n && !atEnd(buf, i); ++i) {
        // An occurrence may reach past the n characters, never past the terminator.
        if (available(buf, i, pattern.size()) && buf.substr(i, pattern.size()) == pattern)
            return i;
    }
    return npos;
}

int PCompareN(std::string_view a, std::string_view b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so that accented bytes from 128 up sort after ASCII on every
        // platform.
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        if (x != y)
            return x < y ? -1 : 1;
        // Without this stop a very large n would keep the loop running over nothing but NULs.
        if (i >= a.size() && i >= b.size())
            break; // both ended: the rest compares equal
    }
    return 0;
}

} // namespace kq
