#include "model/HtmlEntities.h"

namespace kq {

const std::array<std::string_view, 104> EntityNames = {
    "quot", "amp", "lt", "gt",
    "QUOT", "AMP", "LT", "GT",
    // 160-175
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect",
    "uml", "copy", "ordf", "laquo", "not", "shy", "reg", "hibar",
    // 176-191
    "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot",
    "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest",
    // 192-207
    "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil",
    "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml",
    // 208-223
    "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig",
    // 224-239
    "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil",
    "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml",
    // 240-255
    "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide",
    "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml",
};

namespace {

constexpr char kMarkupChars[4] = {'"', '&', '<', '>'};

bool atEnd(std::string_view text, size_t i)
{
    return i >= text.size() || text[i] == '\0';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "&#..." with pos on the "#". At most three characters up to the ";" are read,
// as always; a number that goes on past them is read whole, so that a code
// too large for one byte leaves no stray digits behind.
char decodeNumber(std::string_view text, size_t& pos)
{
    size_t i = pos + 1;
    size_t len = 0;
    while (len < 3 && !atEnd(text, i + len) && text[i + len] != ';')
        ++len;
    bool number = len > 0;
    unsigned value = 0;
    for (size_t k = 0; k < len && number; ++k) {
        number = isDigit(text[i + k]);
        value = value * 10 + unsigned(text[i + k] - '0');
    }
    if (number && len == 3) {
        while (!atEnd(text, i + len) && isDigit(text[i + len])) {
            if (value <= 255)
                value = value * 10 + unsigned(text[i + len] - '0');
            ++len;
        }
    }
    pos = i + len;
    if (!number)
        return 'A';
    return value > 255 ? '?' : char(value);
}

} // namespace

char EntityNameChar(size_t k)
{
    if (k < 8)
        return kMarkupChars[k % 4];
    return char(152 + k);
}

char DecodeEntity(std::string_view text, size_t& pos)
{
    if (atEnd(text, pos))
        return '\0';
    if (text[pos] != '&')
        return text[pos++];

    char c = ' ';
    const size_t next = pos + 1;
    if (!atEnd(text, next) && text[next] == '#') {
        pos = next;
        c = decodeNumber(text, pos);
    } else if (!atEnd(text, next) && text[next] == '&') {
        // "&&" and the character after it; never past the end of the text.
        c = '&';
        pos = next + 1;
        if (!atEnd(text, pos))
            ++pos;
    } else {
        const std::string_view rest = text.substr(next);
        pos = next;
        for (size_t k = 0; k < EntityNames.size(); ++k) {
            if (rest.starts_with(EntityNames[k])) {
                c = EntityNameChar(k);
                pos = next + EntityNames[k].size();
                break;
            }
        }
    }
    if (pos < text.size() && text[pos] == ';')
        ++pos;
    return c;
}

std::string DecodeEntities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '&')
            out += DecodeEntity(text, i); // always moves past the "&"
        else
            out += text[i++];
    }
    return out;
}

std::string CharToEntity(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 1 && u <= 31)
        return {};
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: break;
    }
    if (u >= 160 && u <= 251)
        return "&" + std::string(EntityNames[u - 152]) + ";";
    return std::string(1, c);
}

} // namespace kq
