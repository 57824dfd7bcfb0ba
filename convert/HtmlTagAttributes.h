#pragma once
// The attributes of one HTML tag as the HTML reader and the import list
// read them: names upper-cased, values in double quotes, single quotes or
// bare, up to the tag's ">".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class HtmlTagAttributes {
public:
    // Reads from pos (just after the tag name) up to the ">" that ends the
    // tag, outside quotes, or the end of the text. Answers the position
    // after that ">".
    std::size_t Read(std::string_view text, std::size_t pos);

    // nullptr when absent.
    const std::string* Find(std::string_view upperName) const;
    bool Has(std::string_view upperName) const { return Find(upperName) != nullptr; }
    // Empty when absent.
    std::string Text(std::string_view upperName) const;
    // The leading whole number; fallback when absent or not a number.
    std::int32_t Number(std::string_view upperName, std::int32_t fallback) const;
    // "#RRGGBB" as a colour; fallback for anything else.
    std::int32_t Colour(std::string_view upperName, std::int32_t fallback) const;
    // The first font of a list: up to "," or ";", trailing blanks dropped.
    std::string Face(std::string_view upperName) const;

private:
    // The first m_count entries are the tag's; the rest keep their room for
    // the next tag read, so a page's tags allocate nothing once warm.
    std::vector<std::string> m_names;
    std::vector<std::string> m_values;
    std::size_t m_count = 0;
};

// Skips a tag from pos (inside it) to just after its ">", quotes respected.
std::size_t SkipTag(std::string_view text, std::size_t pos);

} // namespace kq
