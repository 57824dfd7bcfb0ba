/*
 * Converts between hexadecimal text and numbers or colours, and between single characters and
 * their markup entities. Both hexadecimal parsers go through one lenient digit reader, so short or
 * malformed text yields a number, not an error. The functions share no state; the entity decoder
 * hands its progress back through the caller's position.
 */
#include "editor/TextHelpersInterim.h"

namespace kq::interim {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// Missing digits are filled in on the right, so a short text is not right-aligned: "12" read with
// n = 6 gives 0x120000.
std::uint32_t hexN(std::string_view text, size_t n)
{
    std::uint32_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v = (v << 4) | std::uint32_t(i < text.size() ? hexDigit(text[i]) : 0);
    return v;
}

} // namespace

std::int32_t HexRGBToColor(std::string_view text)
{
    // "FF8000" reads as 0xFF8000; swapping the outer bytes gives 0x0080FF, with red in the lowest
    // byte.
    const std::uint32_t rgb = hexN(text, 6);
    return std::int32_t(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

std::string ColorToHexRGB(std::int32_t colour)
{
    static const char digits[] = "0123456789ABCDEF";
    const std::uint32_t c = std::uint32_t(colour);
    const std::uint8_t bytes[3] = {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)};
    std::string s;
    for (std::uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Fills the string from the right, so nibbles beyond n are dropped: 0x1234 with n = 2 gives "34",
// 0xAB with n = 4 gives "00ab".
std::string IntToHexLower(std::uint32_t value, int n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s(size_t(n), '0');
    for (int i = n - 1; i >= 0; --i) {
        s[size_t(i)] = digits[value & 15];
        value >>= 4;
    }
    return s;
}

std::uint32_t ParseObjectRef(std::string_view text)
{
    if (!text.empty() && text[0] == '$')
        text.remove_prefix(1);
    return hexN(text, 8);
}

char DecodeEntity(std::string_view text, size_t& pos)
{
    auto at = [&](size_t i) { return i < text.size() ? text[i] : '\0'; };
    char c = ' ';
    size_t p = pos + 1;
    if (at(p) == '&') {
        c = '&';
        p = pos + 3;
    } else if (at(p) == '#') {
        ++p;
        int n = 0;
        size_t k = 0;
        bool number = true;
        // Three characters at most, which also keeps n small: "&#1234;" decodes 123 and leaves pos
        // at "4;".
        while (k < 3 && at(p + k) != ';' && p + k < text.size()) {
            number = number && at(p + k) >= '0' && at(p + k) <= '9';
            n = n * 10 + (at(p + k) - '0');
            ++k;
        }
        // Only the low byte is kept, so 300 gives 44. An empty or not wholly decimal number gives
        // 65.
        c = char(number && k > 0 ? n & 0xFF : 65);
        p += k;
    } else {
        static const struct { std::string_view name; char c; } names[] = {
            {"quot", '"'}, {"amp", '&'}, {"lt", '<'}, {"gt", '>'},
            {"QUOT", '"'}, {"AMP", '&'}, {"LT", '<'}, {"GT", '>'},
        };
        // Names match as prefixes, in all-lower or all-upper case, and need no ";" after them. An
        // unknown name gives a blank and its letters stay to be read as text.
        for (const auto& e : names) {
            if (text.substr(p, e.name.size()) == e.name) {
                c = e.c;
                p += e.name.size();
                break;
            }
        }
    }
    if (p > text.size())
        p = text.size();
    if (at(p) == ';' && p < text.size())
        ++p;
    pos = p;
    return c;
}

std::string CharToEntity(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: break;
    }
    if (std::uint8_t(c) >= 1 && std::uint8_t(c) <= 31)
        return {};
    return std::string(1, c);
}

} // namespace kq::interim
