/*
 * Splits attribute text into name and value pairs, and builds single items and their line break
 * encoding for storage. The parser is one pass over the characters, steered by whether a name, an
 * equals sign or an open quote has been seen; the lookup runs on its result. Names are lowered by
 * the Windows-1252 rules on both sides, so they match regardless of case.
 */
#include "model/HtmlAttrs.h"

#include "platform/CaseFold.h"

namespace kq {

// WIDTH=10 nowrap alt='a b' gives width with 10, nowrap with an empty value, and alt with a b.
std::vector<HtmlAttrPair> ParseHtmlAttrs(std::string_view text, std::size_t start)
{
    std::vector<HtmlAttrPair> pairs;
    HtmlAttrPair pair;
    bool nameSeen = false;
    bool equalsSeen = false;
    char quote = 0;

    auto finish = [&](std::size_t end) {
        pair.end = end;
        pairs.push_back(std::move(pair));
        pair = HtmlAttrPair();
        nameSeen = false;
        equalsSeen = false;
        quote = 0;
    };

    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (quote) {
            // The closing quote ends the pair at once, so the next one may follow without a space;
            // end lies just past the quote.
            if (c == quote)
                finish(i + 1);
            else if (u >= 32)
                pair.value += c;
            continue;
        }
        if (c == '\0' || c == '\n' || c == '\r' || c == ' ') {
            if (nameSeen || equalsSeen)
                finish(i);
            continue;
        }
        if (u < 32)
            continue;
        if (!nameSeen && !equalsSeen)
            pair.start = i;
        // A quote opens a quoted value only as its first character; later it is an ordinary one,
        // as in a=b"c.
        if (!equalsSeen && c == '=') {
            equalsSeen = true;
        } else if (equalsSeen && pair.value.empty() && (c == '"' || c == '\'')) {
            quote = c;
        } else if (equalsSeen) {
            pair.value += c;
        } else {
            pair.name += char(lower1252(u));
            nameSeen = true;
        }
    }
    // Keeps a last pair that no space ended, including one whose quote was never closed.
    if (nameSeen || equalsSeen)
        finish(text.size());
    return pairs;
}

std::optional<std::string> FindHtmlAttr(std::string_view text, std::string_view name, std::size_t start)
{
    const std::string wanted = toLower1252(name);
    // The first match wins. An attribute without a value gives an empty string, not nullopt.
    for (HtmlAttrPair& pair : ParseHtmlAttrs(text, start))
        if (pair.name == wanted)
            return std::move(pair.value);
    return std::nullopt;
}

std::string EncodeAttrLineBreaks(std::string_view value)
{
    std::string out(value);
    for (char& c : out) {
        if (c == '\r')
            c = '\x02';
        else if (c == '\n')
            c = '\x03';
    }
    return out;
}

std::string DecodeAttrLineBreaks(std::string_view value)
{
    std::string out(value);
    for (char& c : out) {
        if (c == '\x02')
            c = '\r';
        else if (c == '\x03')
            c = '\n';
    }
    return out;
}

std::string HtmlAttrItem(std::string_view name, std::string_view value)
{
    std::string stored = EncodeAttrLineBreaks(value);
    char quote = '"';
    // Double quotes unless the value holds one, then single quotes. With both kinds inside, each
    // double quote becomes byte 0x94, the curly closing quote of Windows-1252, and is not restored
    // later.
    if (stored.find('"') != std::string::npos) {
        if (stored.find('\'') == std::string::npos) {
            quote = '\'';
        } else {
            for (char& c : stored)
                if (c == '"')
                    c = '\x94';
        }
    }
    return toLower1252(name) + "=" + quote + stored + quote;
}

// Skips a little-endian length and that many bytes: a length of 3 gives 7. A missing or impossible
// length gives the end, so the attribute text counts as empty.
std::size_t AttrTextStart(std::span<const std::uint8_t> aux)
{
    if (aux.size() < 4)
        return aux.size();
    const std::uint32_t length = std::uint32_t(aux[0]) | (std::uint32_t(aux[1]) << 8) | (std::uint32_t(aux[2]) << 16)
                                 | (std::uint32_t(aux[3]) << 24);
    // Subtracting from the size, known to be at least 4, avoids an overflow that adding 4 to the
    // length could cause.
    if (length > 0x7FFFFFFFu || length > aux.size() - 4)
        return aux.size();
    return 4 + std::size_t(length);
}

} // namespace kq
