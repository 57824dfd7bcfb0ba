#include "platform/CaseFold.h"

#include <array>

namespace kq {

namespace {

struct Tables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
};

constexpr Tables makeTables()
{
    Tables t;
    for (int c = 0; c < 256; ++c) {
        t.upper[c] = static_cast<unsigned char>(c);
        t.lower[c] = static_cast<unsigned char>(c);
    }
    auto pair = [&t](int up, int low) {
        t.upper[low] = static_cast<unsigned char>(up);
        t.lower[up] = static_cast<unsigned char>(low);
    };
    for (int c = 'A'; c <= 'Z'; ++c)
        pair(c, c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) // the multiplication sign has no case
            pair(c, c + 32);
    pair(0x8A, 0x9A); // Š š
    pair(0x8C, 0x9C); // Œ œ
    pair(0x8E, 0x9E); // Ž ž
    pair(0x9F, 0xFF); // Ÿ ÿ
    return t;
}

constexpr Tables kTables = makeTables();

} // namespace

unsigned char upper1252(unsigned char c)
{
    return kTables.upper[c];
}

unsigned char lower1252(unsigned char c)
{
    return kTables.lower[c];
}

std::string toUpper1252(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = char(upper1252(static_cast<unsigned char>(c)));
    return out;
}

std::string toLower1252(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = char(lower1252(static_cast<unsigned char>(c)));
    return out;
}

int compareNoCase1252(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const int ca = upper1252(static_cast<unsigned char>(a[i]));
        const int cb = upper1252(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca - cb;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

size_t findNoCase1252(std::string_view haystack, std::string_view needle, size_t from)
{
    if (needle.size() > haystack.size())
        return std::string_view::npos;
    for (size_t i = from; i + needle.size() <= haystack.size(); ++i)
        if (compareNoCase1252(haystack.substr(i, needle.size()), needle) == 0)
            return i;
    return std::string_view::npos;
}

} // namespace kq
