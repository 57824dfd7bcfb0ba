#pragma once
// Words of a Windows-1252 paragraph text as the speller sees them: letters
// (accented ones included) and digits, with apostrophes inside a word and
// one after it ("l'albero", "po'") and soft hyphens inside it. Everything
// else separates words. The words of a web or mail address
// ("http://www.example.org/", "www.example.org", "nome@example.org") are
// skipped.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kq {

struct WordSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool operator==(const WordSpan&) const = default;
};

// The editor's soft hyphen; the code page's own (0xAD) counts as one too.
inline constexpr unsigned char kSoftHyphen = 31;

bool IsSpellLetter(unsigned char c);
bool IsSpellApostrophe(unsigned char c);
bool IsSoftHyphen(unsigned char c);
// The word as the dictionary knows it: soft hyphens are only break points.
std::string WithoutSoftHyphens(std::string_view word);

// The first word starting at or after `from`.
std::optional<WordSpan> NextWord(std::string_view text, std::size_t from);
// The last word that ends at or before `end`.
std::optional<WordSpan> PreviousWord(std::string_view text, std::size_t end);

} // namespace kq
