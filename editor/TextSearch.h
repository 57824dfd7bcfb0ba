#pragma once
// Finding a word in a paragraph's text (Windows-1252 bytes) as the page
// search does it.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace kq {

// Whole-word searches accept a match only between these (or at the text's
// ends): the ASCII blanks and punctuation. Letters, digits, control
// characters and everything above 0x7E are part of a word.
constexpr bool IsSearchWordDelimiter(unsigned char c)
{
    return (c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

struct TextSearchOptions {
    bool matchCase = false;
    bool wholeWord = false;
};

// The first place at or after `from` (0-based) where `pattern` stands in
// `text`; nothing for an empty pattern. Without matchCase both sides are
// compared in the code page's lower case.
std::optional<std::size_t> FindInParagraphText(std::string_view text, std::string_view pattern, std::size_t from,
                                               TextSearchOptions options);

// The places (in `text` as it stands) that finding `pattern` and replacing
// each match by `replacement`, going on after it, would replace. A whole word
// right after a replaced one is judged by the replacement's last character.
std::vector<std::size_t> FindAllReplacing(std::string_view text, std::string_view pattern, std::size_t from,
                                          std::string_view replacement, TextSearchOptions options);

} // namespace kq
