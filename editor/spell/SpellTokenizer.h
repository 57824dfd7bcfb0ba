#pragma once
// Words of a Windows-1252 paragraph text as the speller sees them: letters
// (accented ones included) and digits, with apostrophes inside a word and
// one after it ("l'albero", "po'"). Everything else separates words.

#include <cstddef>
#include <optional>
#include <string_view>

namespace kq {

struct WordSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool operator==(const WordSpan&) const = default;
};

bool IsSpellLetter(unsigned char c);
bool IsSpellApostrophe(unsigned char c);

// The first word starting at or after `from`.
std::optional<WordSpan> NextWord(std::string_view text, std::size_t from);
// The last word that ends at or before `end`.
std::optional<WordSpan> PreviousWord(std::string_view text, std::size_t end);

} // namespace kq
