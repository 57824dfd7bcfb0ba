#pragma once
// The scanning functions every step of the RTF reader uses: the text lies
// whole in memory and the reader moves a position through it, looking at
// the bytes directly. Every function stops at the end of the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// The RTF text and the reading position in it.
struct RtfStream {
    std::string_view data;
    std::size_t pos = 0;

    bool AtEnd() const { return pos >= data.size(); }
    std::size_t Remaining() const { return AtEnd() ? 0 : data.size() - pos; }
    // The byte `ahead` places after the position, 0 beyond the end.
    char Peek(std::size_t ahead = 0) const { return pos + ahead < data.size() ? data[pos + ahead] : '\0'; }
    bool LooksAt(std::string_view text) const { return data.substr(std::min(pos, data.size())).starts_with(text); }
};

// One control word of a run: the name, and the parameter when one follows.
// A \bin word carries the binary bytes it stands before.
struct RtfWord {
    std::string name;
    bool hasParam = false;
    std::int32_t value = 0;
    std::string_view binary;
};
using RtfWords = std::vector<RtfWord>;

// What a run says of one word.
struct RtfValue {
    bool present = false;
    bool hasParam = false;
    std::int32_t value = 0;

    // Present without parameter.
    bool Bare() const { return present && !hasParam; }
    // Present with a parameter.
    bool Given() const { return present && hasParam; }
    // A switch word in force: without parameter or above 0.
    bool On() const { return present && (!hasParam || value > 0); }
};

// The first occurrence of the word in the run.
RtfValue WordValue(std::string_view name, const RtfWords& words);

// Control words that stand for text, left to ReadRtfText.
bool IsRtfTextWord(std::string_view name);

void SkipLineBreaks(RtfStream& s);
// CR/LF, one blank, CR/LF (for the header's tables, where blanks between
// groups are no text).
void SkipLineBreaksAndBlank(RtfStream& s);
// Appends a run of control words; stops before text, braces, escapes and
// text words, and after \page or \sect. A word ends at a line break; only
// a blank right after it is its delimiter. A \bin word skips the bytes it
// announces, at most those that remain.
void ReadControlWords(RtfStream& s, RtfWords& words);
// Appends text up to the next brace or formatting word. In markup mode
// "&", "<" and ">" become entities and control characters are dropped, so
// the result is safe page markup; otherwise the bytes are kept decoded.
// \chftn writes the footnote counter and increments it. \uN is the
// character N (its Windows-1252 byte, else "?"), the fallbackCount
// characters after it (the group's \ucN) are skipped.
void ReadRtfText(RtfStream& s, std::int32_t& footnoteCounter, std::string& out, bool markup = true,
                 std::int32_t fallbackCount = 1);
// Scans forward counting braces from `depth` until it reaches 0; the
// position ends after the brace that closed it. False when the text ended
// first. Escaped braces do not count and \bin data is stepped over.
bool SkipToGroupEnd(RtfStream& s, int depth);
// Skips the whole group that opens at the position.
bool SkipGroup(RtfStream& s);
// Inside a group whose "{" was read: moves to its closing brace and stays
// on it (the caller's loop pops the group there); at the end of the text
// when it is not closed.
void SkipToClosingBrace(RtfStream& s);

int HexDigitValue(char c);
int HexByte(char high, char low);

} // namespace kq
