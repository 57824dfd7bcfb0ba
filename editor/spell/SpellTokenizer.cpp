#include "editor/spell/SpellTokenizer.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace kq {

bool IsSpellLetter(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:
        return true;
    default:
        return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

bool IsSpellApostrophe(unsigned char c)
{
    return c == '\'' || c == 0x92;
}

bool IsSoftHyphen(unsigned char c)
{
    return c == kSoftHyphen || c == 0xAD;
}

std::string WithoutSoftHyphens(std::string_view word)
{
    std::string out;
    out.reserve(word.size());
    for (char c : word)
        if (!IsSoftHyphen(static_cast<unsigned char>(c)))
            out.push_back(c);
    return out;
}

namespace {

unsigned char at(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

// End of the word that starts at `start` (a letter).
std::size_t wordEnd(std::string_view text, std::size_t start)
{
    std::size_t i = start;
    while (i < text.size()) {
        if (IsSpellLetter(at(text, i))) {
            ++i;
        } else if (IsSpellApostrophe(at(text, i))) {
            ++i; // inside a word, or its last character
            if (i >= text.size() || !IsSpellLetter(at(text, i)))
                break;
        } else if (IsSoftHyphen(at(text, i)) && i + 1 < text.size() && IsSpellLetter(at(text, i + 1))) {
            ++i; // a possible line break inside the word
        } else {
            break;
        }
    }
    return i;
}

// What separates an address from the text around it.
bool endsAddress(unsigned char c)
{
    return c <= ' ' || c == '"' || c == '<' || c == '>' || c == '(' || c == ')' || c == 0xAB || c == 0xBB
           || c == 0x93 || c == 0x94;
}

bool startsWithNoCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// A web or mail address: a scheme ("http://", "mailto:"...), "www." at the
// start, or a name, "@" and a domain with a dot.
bool isAddress(std::string_view token)
{
    const std::size_t scheme = token.find(':');
    if (scheme != std::string_view::npos && scheme > 0) {
        const std::string_view name = token.substr(0, scheme);
        const bool schemeName = std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        });
        if (schemeName && (token.substr(scheme).starts_with("://") || startsWithNoCase(token, "mailto:")))
            return true;
    }
    if (startsWithNoCase(token, "www."))
        return true;
    const std::size_t atSign = token.find('@');
    return atSign != std::string_view::npos && atSign > 0 && token.find('.', atSign) != std::string_view::npos
           && token.find('.', atSign) + 1 < token.size();
}

// The address that holds position i, as [start, end); none when the text
// around i is no address.
std::optional<std::pair<std::size_t, std::size_t>> addressAround(std::string_view text, std::size_t i)
{
    std::size_t start = i;
    while (start > 0 && !endsAddress(at(text, start - 1)))
        --start;
    std::size_t end = i;
    while (end < text.size() && !endsAddress(at(text, end)))
        ++end;
    if (!isAddress(text.substr(start, end - start)))
        return std::nullopt;
    return std::pair{start, end};
}

} // namespace

std::optional<WordSpan> NextWord(std::string_view text, std::size_t from)
{
    std::size_t i = from;
    for (;;) {
        while (i < text.size() && !IsSpellLetter(at(text, i)))
            ++i;
        if (i >= text.size())
            return std::nullopt;
        // The words of a web or mail address are no words of the language.
        if (const auto address = addressAround(text, i)) {
            i = address->second;
            continue;
        }
        return WordSpan{i, wordEnd(text, i) - i};
    }
}

std::optional<WordSpan> PreviousWord(std::string_view text, std::size_t end)
{
    end = std::min(end, text.size());
    std::optional<WordSpan> last;
    // Words are found forwards so that apostrophes split the same way.
    for (std::size_t pos = 0;;) {
        std::optional<WordSpan> word = NextWord(text, pos);
        if (!word || word->offset + word->length > end)
            return last;
        last = word;
        pos = word->offset + word->length;
    }
}

} // namespace kq
