// Scanning RTF text: control words, text, groups.
#include "convert/RtfScanner.h"

#include "convert/ConvertLimits.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace kq {

namespace {

constexpr std::size_t kMaxWordName = 32;

bool isRtfLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Symbol {
    std::string_view word;
    std::string_view text;
};

constexpr Symbol kRtfSymbolTable[] = {
    {"bullet", "\x95"},     {"emdash", "\x97"},    {"endash", "\x96"}, {"emspace", " "},
    {"enspace", " "},       {"ldblquote", "\x93"}, {"lquote", "\x91"}, {"rdblquote", "\x94"},
    {"rquote", "\x92"},     {"tab", "      "},
};

const Symbol* findSymbol(std::string_view word)
{
    for (const Symbol& s : kRtfSymbolTable) {
        if (s.word == word)
            return &s;
    }
    return nullptr;
}

// The letters of a word starting at `at` (just after the backslash).
std::string_view lettersAt(const RtfStream& s, std::size_t at)
{
    std::size_t end = at;
    while (end < s.data.size() && isRtfLetter(s.data[end]))
        ++end;
    return s.data.substr(std::min(at, s.data.size()), end - std::min(at, s.data.size()));
}

// Where a word's numeric parameter starting at `at` ends: an optional minus
// and the digits after it. A minus without digits is text, such as the "-"
// a reader without Unicode takes for \u8211.
std::size_t parameterEnd(const RtfStream& s, std::size_t at)
{
    std::size_t end = at;
    if (end < s.data.size() && s.data[end] == '-')
        ++end;
    const std::size_t digits = end;
    while (end < s.data.size() && isDigit(s.data[end]))
        ++end;
    return end == digits ? at : end;
}

// Byte classes of the text reader's fast path: 1 for bytes it must look at.
constexpr std::array<std::uint8_t, 256> makeSpecial(bool markup)
{
    std::array<std::uint8_t, 256> t {};
    for (int c = 0; c < 0x20; ++c)
        t[std::size_t(c)] = 1;
    t['{'] = t['}'] = t['\\'] = 1;
    if (markup)
        t['&'] = t['<'] = t['>'] = 1;
    return t;
}
constexpr auto kMarkupSpecial = makeSpecial(true);
constexpr auto kPlainSpecial = makeSpecial(false);

void putChar(std::string& out, char c, bool markup)
{
    if (!markup) {
        out += c;
        return;
    }
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    default:
        // A control character would end or break the page markup.
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
}

} // namespace

RtfValue WordValue(std::string_view name, const RtfWords& words)
{
    for (const RtfWord& w : words) {
        if (w.name == name)
            return {true, w.hasParam, w.value};
    }
    return {};
}

bool IsRtfTextWord(std::string_view name)
{
    return findSymbol(name) || name == "chatn" || name == "chftn" || name == "u";
}

void SkipLineBreaks(RtfStream& s)
{
    while (!s.AtEnd() && (s.data[s.pos] == '\r' || s.data[s.pos] == '\n'))
        ++s.pos;
}

void SkipLineBreaksAndBlank(RtfStream& s)
{
    SkipLineBreaks(s);
    if (s.Peek() == ' ')
        ++s.pos;
    SkipLineBreaks(s);
}

void ReadControlWords(RtfStream& s, RtfWords& words)
{
    for (;;) {
        SkipLineBreaks(s);
        if (s.AtEnd() || s.data[s.pos] != '\\')
            return;
        const char next = s.Peek(1);
        if (next != '\0' && std::strchr("'*-\\_{|}~", next))
            return;
        if (next == '\r' || next == '\n') {
            // A backslash before a line break stands for \par.
            s.pos += 2;
            words.push_back({"par", false, 0, {}});
            continue;
        }
        const std::string_view name = lettersAt(s, s.pos + 1);
        if (name.empty()) {
            // A backslash before something that is no word ends the run.
            ++s.pos;
            return;
        }
        if (IsRtfTextWord(name))
            return;
        s.pos += 1 + name.size();
        RtfWord word;
        word.name.assign(name.substr(0, kMaxWordName));
        const std::size_t paramStart = s.pos;
        s.pos = parameterEnd(s, s.pos);
        if (s.pos > paramStart) {
            const std::string_view param = s.data.substr(paramStart, s.pos - paramStart);
            std::size_t at = 0;
            word.hasParam = true;
            if (!ParseSaturated(param, at, word.value))
                word.value = 0;
        }
        if (word.name == "bin" && word.hasParam) {
            // The binary data follows the one blank that ends the word.
            if (s.Peek() == ' ')
                ++s.pos;
            const std::size_t n = word.value > 0 ? std::min<std::size_t>(std::size_t(word.value), s.Remaining()) : 0;
            word.binary = s.data.substr(std::min(s.pos, s.data.size()), n);
            s.pos += n;
        } else if (s.Peek() == ' ') {
            // Only a blank right after the word is its delimiter: one after
            // a line break is text.
            ++s.pos;
        }
        const bool breaks = word.name == "page" || word.name == "sect";
        words.push_back(std::move(word));
        if (breaks)
            return;
    }
}

namespace {

// Steps over the n characters a reader without Unicode takes in place of a
// \u character: each an escape, a control word or symbol, or one byte of
// text. A brace ends them.
void skipFallback(RtfStream& s, std::int32_t n)
{
    while (n > 0 && !s.AtEnd()) {
        const char c = s.data[s.pos];
        if (c == '{' || c == '}')
            return;
        if (c == '\r' || c == '\n') {
            ++s.pos;
            continue;
        }
        --n;
        if (c != '\\') {
            ++s.pos;
            continue;
        }
        const char next = s.Peek(1);
        if (next == '\'') {
            s.pos = std::min(s.data.size(), s.pos + 4);
        } else if (isRtfLetter(next)) {
            s.pos = parameterEnd(s, s.pos + 1 + lettersAt(s, s.pos + 1).size());
            if (s.Peek() == ' ')
                ++s.pos;
        } else {
            s.pos = std::min(s.data.size(), s.pos + 2);
        }
    }
}

// \uN at the position (after the word's letter): the character, negative
// values counted from 65536, as its Windows-1252 byte or "?".
char unicodeCharacter(RtfStream& s)
{
    const std::size_t start = s.pos;
    s.pos = parameterEnd(s, s.pos);
    std::int32_t value = 0;
    std::size_t at = 0;
    if (s.pos == start || !ParseSaturated(s.data.substr(start, s.pos - start), at, value))
        return '?';
    std::int64_t code = value < 0 ? std::int64_t(value) + 65536 : std::int64_t(value);
    if (s.Peek() == ' ')
        ++s.pos;
    const int byte = code >= 0 && code <= 0xFFFF ? unicodeToCp1252(char32_t(code)) : -1;
    return byte < 0 ? '?' : char(byte);
}

} // namespace

void ReadRtfText(RtfStream& s, std::int32_t& footnoteCounter, std::string& out, bool markup,
                 std::int32_t fallbackCount)
{
    const auto& special = markup ? kMarkupSpecial : kPlainSpecial;
    const std::string_view d = s.data;
    while (s.pos < d.size()) {
        // Ordinary bytes go out in one piece.
        std::size_t end = s.pos;
        while (end < d.size() && !special[static_cast<unsigned char>(d[end])])
            ++end;
        if (end > s.pos) {
            out.append(d.data() + s.pos, end - s.pos);
            s.pos = end;
            continue;
        }
        const char c = d[s.pos];
        if (c == '{' || c == '}')
            return;
        if (c == '\r' || c == '\n') {
            ++s.pos;
            continue;
        }
        if (c == '\t') {
            // A tab byte in the text is a blank.
            out += ' ';
            ++s.pos;
            continue;
        }
        if (c != '\\') {
            putChar(out, c, markup);
            ++s.pos;
            continue;
        }
        const char next = s.Peek(1);
        switch (next) {
        case '\'': {
            // Hex digits cut off by the end of the text count as 0.
            const int value = HexByte(s.Peek(2), s.Peek(3));
            s.pos = std::min(d.size(), s.pos + 4);
            putChar(out, char(value), markup);
            continue;
        }
        case '-':  // an optional hyphen is no character of the text
            s.pos += 2;
            continue;
        case '_':  // a non-breaking hyphen
            out += '-';
            s.pos += 2;
            continue;
        case '|':
        case '~':
            out += ' ';
            s.pos += 2;
            continue;
        case '\\':
        case '{':
        case '}':
            putChar(out, next, markup);
            s.pos += 2;
            continue;
        default:
            break;
        }
        const std::string_view name = lettersAt(s, s.pos + 1);
        if (name.empty() || !IsRtfTextWord(name))
            return;
        if (name == "u") {
            s.pos += 2;
            putChar(out, unicodeCharacter(s), markup);
            skipFallback(s, fallbackCount);
            continue;
        }
        if (const Symbol* symbol = findSymbol(name)) {
            out += symbol->text;
        } else if (name == "chftn") {
            out += std::to_string(footnoteCounter);
            if (footnoteCounter < INT32_MAX)
                ++footnoteCounter;
        }
        s.pos += 1 + name.size();
        if (s.Peek() == ' ')
            ++s.pos;
    }
}

bool SkipToGroupEnd(RtfStream& s, int depth)
{
    const std::string_view d = s.data;
    while (s.pos < d.size()) {
        const char c = d[s.pos];
        if (c == '{') {
            ++depth;
            ++s.pos;
        } else if (c == '}') {
            --depth;
            ++s.pos;
            if (depth <= 0)
                return true;
        } else if (c == '\\') {
            const char next = s.Peek(1);
            if (next == 'b' && s.Peek(2) == 'i' && s.Peek(3) == 'n' && (isDigit(s.Peek(4)) || s.Peek(4) == '-')) {
                RtfWords words;
                ReadControlWords(s, words);  // steps over the binary bytes
            } else {
                s.pos += 2;  // an escaped brace or backslash counts for nothing
            }
        } else {
            const std::size_t next = d.find_first_of("{}\\", s.pos);
            s.pos = next == std::string_view::npos ? d.size() : next;
        }
    }
    s.pos = d.size();
    return false;
}

bool SkipGroup(RtfStream& s)
{
    if (s.Peek() != '{')
        return false;
    return SkipToGroupEnd(s, 0);
}

void SkipToClosingBrace(RtfStream& s)
{
    if (SkipToGroupEnd(s, 1))
        --s.pos;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

int HexByte(char high, char low) { return HexDigitValue(high) * 16 + HexDigitValue(low); }

} // namespace kq
