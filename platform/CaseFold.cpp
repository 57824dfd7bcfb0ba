/*
 * Folds, compares and searches Windows-1252 text through two 256-byte tables that makeTables fills
 * at compile time. The string functions apply the tables byte by byte, and findNoCase1252 adds a
 * table of letter frequency so that it can look for the needle's least common byte first. Text is
 * cast to unsigned char before it indexes a table, because a negative char would point outside it.
 */
#include "platform/CaseFold.h"

#include <array>
#include <cstring>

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
    // The lower form is 32 above the upper: 0xC9 pairs with 0xE9. Skipping 0xD7 also leaves the
    // division sign 0xF7 alone.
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

bool sameNoCase(const char* at, std::string_view needle)
{
    for (size_t i = 0; i < needle.size(); ++i)
        if (kTables.lower[static_cast<unsigned char>(at[i])] != kTables.lower[static_cast<unsigned char>(needle[i])])
            return false;
    return true;
}

// How common a byte is in running text, lowest first: letters by their use in
// Italian and English, the blank and vowels most common, other bytes rare.
constexpr std::array<unsigned char, 256> makeCommonness()
{
    std::array<unsigned char, 256> rank{};
    const char order[] = " eaiotnrslcdumphgbfvzqykwxj"; // most common first
    for (int i = 0; order[i]; ++i) {
        // The 27 listed characters get 255 down to 47 (255 - 26 * 8), so they rank above the
        // unlisted bytes, which stay 0.
        const auto value = static_cast<unsigned char>(255 - i * 8);
        rank[static_cast<unsigned char>(order[i])] = value;
        if (order[i] >= 'a' && order[i] <= 'z')
            rank[static_cast<unsigned char>(order[i] - 32)] = value;
    }
    return rank;
}

constexpr std::array<unsigned char, 256> kCommonness = makeCommonness();

// Returns the first of equally rare bytes. In "the" the ranks are 215, 135 and 247, so the answer
// is 1, the h.
size_t rarestByte(std::string_view needle)
{
    size_t best = 0;
    for (size_t i = 1; i < needle.size(); ++i)
        if (kCommonness[static_cast<unsigned char>(needle[i])] < kCommonness[static_cast<unsigned char>(needle[best])])
            best = i;
    return best;
}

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
    // With equal common parts the shorter text sorts first: "ab" against "ABC" gives -1.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

size_t findNoCase1252(std::string_view haystack, std::string_view needle, size_t from)
{
    // The length is tested first, since the subtraction would wrap around for a needle longer than
    // the haystack.
    if (needle.size() > haystack.size() || from > haystack.size() - needle.size())
        return std::string_view::npos;
    if (needle.empty())
        return from;
    // Scan for the needle's rarest byte in both its case forms, then compare
    // the rest through the table: memchr does the bulk of the work.
    const size_t key = rarestByte(needle);
    const unsigned char low = kTables.lower[static_cast<unsigned char>(needle[key])];
    const unsigned char up = kTables.upper[low];
    const char* const base = haystack.data();
    // For 10 bytes of haystack, a needle of 3 and key 1 this is base + 8; a key further on would
    // leave no room for the needle's tail.
    const char* const last = base + (haystack.size() - needle.size()) + key; // last place the key may sit
    const char* p = base + from + key;
    const char* nextLow = nullptr;
    // Without a second case form this starts past the end, and the second memchr never runs.
    const char* nextUp = up == low ? last + 1 : nullptr;
    while (p <= last) {
        const size_t span = size_t(last - p) + 1;
        // A found position stays valid until p passes it, so the text up to it is not scanned
        // again for that form.
        if (!nextLow || nextLow < p) {
            nextLow = static_cast<const char*>(std::memchr(p, low, span));
            if (!nextLow)
                nextLow = last + 1;
        }
        if (!nextUp || nextUp < p) {
            nextUp = static_cast<const char*>(std::memchr(p, up, span));
            if (!nextUp)
                nextUp = last + 1;
        }
        const char* hit = nextLow < nextUp ? nextLow : nextUp;
        if (hit > last)
            break;
        const char* start = hit - key;
        if (sameNoCase(start, needle))
            return size_t(start - base);
        p = hit + 1;
    }
    return std::string_view::npos;
}

} // namespace kq
