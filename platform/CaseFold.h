#pragma once
// Case rules for Windows-1252 text: the one place that decides what
// "without regard to case" means for names, keys, searches and extensions.

#include <string>
#include <string_view>

namespace kq {

// Upper and lower case of one byte: A-Z and the accented letters of the code
// page (including Š, Œ, Ž and Ÿ). Bytes without a case pair are unchanged.
unsigned char upper1252(unsigned char c);
unsigned char lower1252(unsigned char c);

std::string toUpper1252(std::string_view text);
std::string toLower1252(std::string_view text);

// Compares byte by byte after folding to upper case: <0, 0 or >0.
int compareNoCase1252(std::string_view a, std::string_view b);

inline bool equalsNoCase1252(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && compareNoCase1252(a, b) == 0;
}

// Position of needle in haystack without regard to case, or npos.
size_t findNoCase1252(std::string_view haystack, std::string_view needle, size_t from = 0);

// Orders strings without regard to case, for maps and sorted lists.
struct LessNoCase1252 {
    bool operator()(std::string_view a, std::string_view b) const { return compareNoCase1252(a, b) < 0; }
    using is_transparent = void;
};

} // namespace kq
