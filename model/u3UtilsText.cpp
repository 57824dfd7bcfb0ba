/*
 * Cleans, escapes and reshapes short texts and paths one byte at a time, as Windows-1252 requires.
 * The functions keep no state and return a new string, leaving the input untouched. Those built on
 * mapChars or replaceChar swap characters one for one and so preserve length and positions; the
 * others may shorten or lengthen the text. The extension lookup defaults to the media table of the
 * constants header.
 */
#include "model/u3UtilsText.h"

#include "model/u3UtilsConst.h"
#include "platform/CaseFold.h"

#include <algorithm>

namespace kq {

namespace {

// f receives the byte twice: unsigned for range tests, where a signed char from 128 up would be
// negative, and as char for comparing with literals.
template <typename F>
std::string mapChars(std::string_view text, F f)
{
    std::string out(text);
    for (char& c : out)
        c = f(static_cast<unsigned char>(c), c);
    return out;
}

std::string replaceChar(std::string_view text, char from, char to)
{
    std::string out(text);
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

} // namespace

std::string CollapseBlanks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool pendingBlank = false;
    for (char c : text) {
        if (c == ' ') {
            // A blank is only remembered, and is written once another character follows. This
            // drops leading and trailing blanks: "  a  b " gives "a b". Tabs are ordinary
            // characters here.
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank)
            out += ' ';
        pendingBlank = false;
        out += c;
    }
    return out;
}

std::string StripControlChars(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32)
            out += c;
    return out;
}

std::string ScriptSafeText(std::string_view text)
{
    return mapChars(text, [](unsigned char u, char c) -> char {
        // Straight quotes, which could end a quoted script string, become the Windows-1252 closing
        // curly quotes.
        if (c == '"')
            return '\x94';
        if (c == '\'')
            return '\x92';
        if (u < 32 || u == 127 || c == '#' || c == '$' || c == '%' || c == '&' || c == '<' || c == '>')
            return ' ';
        return c;
    });
}

std::string FilterNameChars(std::string_view text)
{
    return mapChars(text, [](unsigned char u, char c) -> char {
        // Digits, '.', '-' and '/' lie below '?' and turn into blanks, as do '[' to '`'. Bytes
        // from 128 up stay, which preserves accented letters.
        const bool keep = u == ' ' || u == '!' || (u >= '?' && u <= 'Z') || (u >= 'a' && u <= '~') || u >= 128;
        return keep ? c : ' ';
    });
}

std::string AlnumOnly(std::string_view text)
{
    return mapChars(text, [](unsigned char u, char c) -> char {
        // Only ASCII counts as alphanumeric, so accented letters become blanks too.
        const bool keep = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        return keep ? c : ' ';
    });
}

std::string UnderscoreUnsafe(std::string_view text)
{
    return mapChars(text, [](unsigned char u, char c) -> char {
        const bool unsafe = u <= 32 || u == 127 || c == '<' || c == '=' || c == '>' || c == '?';
        return unsafe ? '_' : c;
    });
}

std::string DoubleQuotes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out;
}

std::string TextToHtml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        // A tab is always eight blanks, whatever column it stands in.
        case '\t': out += "        "; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string ShortenMiddle(std::string_view text, int n)
{
    if (n < 0 || text.size() <= size_t(n))
        return std::string(text);
    // Below 4 there is no tail to keep, only the head and the dots.
    const size_t tail = n > 4 ? size_t(n - 4) : 0;
    // With n = 10 a longer text keeps 3 leading and 6 trailing characters around the three dots.
    std::string out(text.substr(0, 3));
    out += "...";
    // The text is longer than n and so longer than tail, which keeps the subtraction from
    // wrapping; a tail of 0 appends nothing.
    out += text.substr(text.size() - tail);
    return out;
}

std::string StripBracePrefix(std::string_view text)
{
    if (text.empty() || text.front() != '{')
        return std::string(text);
    const size_t close = text.find('}');
    if (close == std::string_view::npos)
        return std::string(text);
    // Only the first group goes: "{a}{b}c" gives "{b}c". A brace that is never closed leaves the
    // text whole.
    return std::string(text.substr(close + 1));
}

std::string CutPathLevels(std::string_view path)
{
    int seen = 0;
    for (size_t i = path.size(); i-- > 0;) {
        // Counts backslashes from the end and keeps the fourth: "a\b\c\d\e" gives "a\". A trailing
        // backslash counts as one, and with fewer than four the path is returned whole.
        if (path[i] == '\\' && ++seen == 4)
            return std::string(path.substr(0, i + 1));
    }
    return std::string(path);
}

std::string BackslashToSlash(std::string_view path)
{
    return replaceChar(path, '\\', '/');
}

std::string SlashToBackslash(std::string_view path)
{
    return replaceChar(path, '/', '\\');
}

std::string AddBackslash(std::string_view path)
{
    std::string out(path);
    // An empty path stays empty, since a lone backslash would mean the root folder.
    if (!out.empty() && out.back() != '\\')
        out += '\\';
    return out;
}

int IndexOfExt(std::string_view fileName, std::span<const std::string_view> table)
{
    // The extension starts at the last dot after the last folder separator.
    const size_t sep = fileName.find_last_of("\\/:");
    const size_t dot = fileName.rfind('.');
    std::string ext;
    // A dot inside a folder name is not an extension: "C:\a.b\file" has none. Folding to upper
    // case means the table entries must be upper case, with their dot.
    if (dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep))
        ext = toUpper1252(fileName.substr(dot));
    // At most four entries are compared, because 4 is the answer for no match. With the media
    // table "clip.avi" gives 2.
    const size_t n = std::min<size_t>(table.size(), 4);
    for (size_t i = 0; i < n; ++i)
        if (!ext.empty() && ext == table[i])
            return int(i);
    return 4;
}

int IndexOfExt(std::string_view fileName)
{
    return IndexOfExt(fileName, MediaExtensions);
}

std::string UrlEncode(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // A literal '+' is not in the kept set and becomes "%2b", which distinguishes it from the
        // '+' written for a blank.
        const bool keep = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')
            || std::string_view("!$'()*-.@_").find(c) != std::string_view::npos;
        if (keep) {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High nibble first: byte 0xE0 becomes "%e0".
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

bool IsEmailAddress(std::string_view text)
{
    // Positions count from 1, as the rule was first written.
    const size_t at = text.find('@');
    const size_t dot = text.find('.');
    const auto dots = std::count(text.begin(), text.end(), '.');
    // The '@' may not be the first character.
    const bool atOk = at != std::string_view::npos && at + 1 >= 2;
    const bool dotOk = (dot != std::string_view::npos && dot + 1 > 4) || dots >= 2;
    return atOk && dotOk && text.size() > 6;
}

} // namespace kq
