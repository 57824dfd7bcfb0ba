#include "editor/spell/SpellTokenizer.h"

#include <algorithm>
#include <string>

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

} // namespace

std::optional<WordSpan> NextWord(std::string_view text, std::size_t from)
{
    std::size_t i = from;
    while (i < text.size() && !IsSpellLetter(at(text, i)))
        ++i;
    if (i >= text.size())
        return std::nullopt;
    return WordSpan{i, wordEnd(text, i) - i};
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
