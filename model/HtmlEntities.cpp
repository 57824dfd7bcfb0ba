/*
 * Turns HTML character references into Windows-1252 bytes and single bytes back into references.
 * DecodeEntity takes one step at a position the caller holds and picks its path by what follows
 * the "&": a number, a second "&" or a name. A name is first sought in the sorted HTML 4 table,
 * which needs the closing ";", and only then as a bare prefix from EntityNames. DecodeEntities
 * repeats that step over a whole text. CharToEntity goes the other way through the same
 * EntityNames, whose order is tied to the character codes.
 */
#include "model/HtmlEntities.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <cstdint>

namespace kq {

// The index is arithmetic on the character code: EntityNameChar adds 152 to it and CharToEntity
// subtracts 152, so an entry inserted, dropped or moved shifts the meaning of those after it in
// both directions.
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

// In the order of entries 0-3 of EntityNames and again of 4-7, so k % 4 serves both spellings.
constexpr char kMarkupChars[4] = {'"', '&', '<', '>'};

// A NUL byte counts as the end even inside the view, so the look-aheads below ask this before they
// read a character.
bool entityAtEnd(std::string_view text, size_t i)
{
    return i >= text.size() || text[i] == '\0';
}

// Plain range tests do not depend on the locale and cope with bytes above 127, which are negative
// where char is signed.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The table of these is searched by bisection, so a new row has to go in byte order: digits before
// capitals, capitals before small letters. A row out of place may not be found.
struct NamedReference {
    std::string_view name;
    unsigned char byte;  // '?' when Windows-1252 lacks the character
};

// The named character references of HTML 4, sorted by name.
constexpr NamedReference kHtml4References[] = {
    {"AElig", 0xC6}, {"Aacute", 0xC1}, {"Acirc", 0xC2}, {"Agrave", 0xC0}, {"Alpha", '?'}, {"Aring", 0xC5},
    {"Atilde", 0xC3}, {"Auml", 0xC4}, {"Beta", '?'}, {"Ccedil", 0xC7}, {"Chi", '?'}, {"Dagger", 0x87},
    {"Delta", '?'}, {"ETH", 0xD0}, {"Eacute", 0xC9}, {"Ecirc", 0xCA}, {"Egrave", 0xC8}, {"Epsilon", '?'},
    {"Eta", '?'}, {"Euml", 0xCB}, {"Gamma", '?'}, {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Igrave", 0xCC},
    {"Iota", '?'}, {"Iuml", 0xCF}, {"Kappa", '?'}, {"Lambda", '?'}, {"Mu", '?'}, {"Ntilde", 0xD1}, {"Nu", '?'},
    {"OElig", 0x8C}, {"Oacute", 0xD3}, {"Ocirc", 0xD4}, {"Ograve", 0xD2}, {"Omega", '?'}, {"Omicron", '?'},
    {"Oslash", 0xD8}, {"Otilde", 0xD5}, {"Ouml", 0xD6}, {"Phi", '?'}, {"Pi", '?'}, {"Prime", '?'}, {"Psi", '?'},
    {"Rho", '?'}, {"Scaron", 0x8A}, {"Sigma", '?'}, {"THORN", 0xDE}, {"Tau", '?'}, {"Theta", '?'},
    {"Uacute", 0xDA}, {"Ucirc", 0xDB}, {"Ugrave", 0xD9}, {"Upsilon", '?'}, {"Uuml", 0xDC}, {"Xi", '?'},
    {"Yacute", 0xDD}, {"Yuml", 0x9F}, {"Zeta", '?'}, {"aacute", 0xE1}, {"acirc", 0xE2}, {"acute", 0xB4},
    {"aelig", 0xE6}, {"agrave", 0xE0}, {"alefsym", '?'}, {"alpha", '?'}, {"amp", 0x26}, {"and", '?'}, {"ang", '?'},
    {"aring", 0xE5}, {"asymp", '?'}, {"atilde", 0xE3}, {"auml", 0xE4}, {"bdquo", 0x84}, {"beta", '?'},
    {"brvbar", 0xA6}, {"bull", 0x95}, {"cap", '?'}, {"ccedil", 0xE7}, {"cedil", 0xB8}, {"cent", 0xA2},
    {"chi", '?'}, {"circ", 0x88}, {"clubs", '?'}, {"cong", '?'}, {"copy", 0xA9}, {"crarr", '?'}, {"cup", '?'},
    {"curren", 0xA4}, {"dArr", '?'}, {"dagger", 0x86}, {"darr", '?'}, {"deg", 0xB0}, {"delta", '?'},
    {"diams", '?'}, {"divide", 0xF7}, {"eacute", 0xE9}, {"ecirc", 0xEA}, {"egrave", 0xE8}, {"empty", '?'},
    {"emsp", '?'}, {"ensp", '?'}, {"epsilon", '?'}, {"equiv", '?'}, {"eta", '?'}, {"eth", 0xF0}, {"euml", 0xEB},
    {"euro", 0x80}, {"exist", '?'}, {"fnof", 0x83}, {"forall", '?'}, {"frac12", 0xBD}, {"frac14", 0xBC},
    {"frac34", 0xBE}, {"frasl", '?'}, {"gamma", '?'}, {"ge", '?'}, {"gt", 0x3E}, {"hArr", '?'}, {"harr", '?'},
    {"hearts", '?'}, {"hellip", 0x85}, {"iacute", 0xED}, {"icirc", 0xEE}, {"iexcl", 0xA1}, {"igrave", 0xEC},
    {"image", '?'}, {"infin", '?'}, {"int", '?'}, {"iota", '?'}, {"iquest", 0xBF}, {"isin", '?'}, {"iuml", 0xEF},
    {"kappa", '?'}, {"lArr", '?'}, {"lambda", '?'}, {"lang", '?'}, {"laquo", 0xAB}, {"larr", '?'}, {"lceil", '?'},
    {"ldquo", 0x93}, {"le", '?'}, {"lfloor", '?'}, {"lowast", '?'}, {"loz", '?'}, {"lrm", '?'}, {"lsaquo", 0x8B},
    {"lsquo", 0x91}, {"lt", 0x3C}, {"macr", 0xAF}, {"mdash", 0x97}, {"micro", 0xB5}, {"middot", 0xB7},
    {"minus", '?'}, {"mu", '?'}, {"nabla", '?'}, {"nbsp", 0xA0}, {"ndash", 0x96}, {"ne", '?'}, {"ni", '?'},
    {"not", 0xAC}, {"notin", '?'}, {"nsub", '?'}, {"ntilde", 0xF1}, {"nu", '?'}, {"oacute", 0xF3}, {"ocirc", 0xF4},
    {"oelig", 0x9C}, {"ograve", 0xF2}, {"oline", '?'}, {"omega", '?'}, {"omicron", '?'}, {"oplus", '?'},
    {"or", '?'}, {"ordf", 0xAA}, {"ordm", 0xBA}, {"oslash", 0xF8}, {"otilde", 0xF5}, {"otimes", '?'},
    {"ouml", 0xF6}, {"para", 0xB6}, {"part", '?'}, {"permil", 0x89}, {"perp", '?'}, {"phi", '?'}, {"pi", '?'},
    {"piv", '?'}, {"plusmn", 0xB1}, {"pound", 0xA3}, {"prime", '?'}, {"prod", '?'}, {"prop", '?'}, {"psi", '?'},
    {"quot", 0x22}, {"rArr", '?'}, {"radic", '?'}, {"rang", '?'}, {"raquo", 0xBB}, {"rarr", '?'}, {"rceil", '?'},
    {"rdquo", 0x94}, {"real", '?'}, {"reg", 0xAE}, {"rfloor", '?'}, {"rho", '?'}, {"rlm", '?'}, {"rsaquo", 0x9B},
    {"rsquo", 0x92}, {"sbquo", 0x82}, {"scaron", 0x9A}, {"sdot", '?'}, {"sect", 0xA7}, {"shy", 0xAD},
    {"sigma", '?'}, {"sigmaf", '?'}, {"sim", '?'}, {"spades", '?'}, {"sub", '?'}, {"sube", '?'}, {"sum", '?'},
    {"sup", '?'}, {"sup1", 0xB9}, {"sup2", 0xB2}, {"sup3", 0xB3}, {"supe", '?'}, {"szlig", 0xDF}, {"tau", '?'},
    {"there4", '?'}, {"theta", '?'}, {"thetasym", '?'}, {"thinsp", '?'}, {"thorn", 0xFE}, {"tilde", 0x98},
    {"times", 0xD7}, {"trade", 0x99}, {"uArr", '?'}, {"uacute", 0xFA}, {"uarr", '?'}, {"ucirc", 0xFB},
    {"ugrave", 0xF9}, {"uml", 0xA8}, {"upsih", '?'}, {"upsilon", '?'}, {"uuml", 0xFC}, {"weierp", '?'},
    {"xi", '?'}, {"yacute", 0xFD}, {"yen", 0xA5}, {"yuml", 0xFF}, {"zeta", '?'}, {"zwj", '?'}, {"zwnj", '?'},
};

// Numbers being read are held at one above this. That still marks them as out of range, while the
// next multiplication by 10 or 16 fits in 32 bits however many digits follow.
constexpr char32_t kLastCodePoint = 0x10FFFF;

// A code point as one document byte: the bytes 0-255 stand for themselves
// (so "&#150;" is the en dash, as browsers read it), others go through the
// code page.
char codePointChar(char32_t value)
{
    if (value <= 255)
        return char(value);
    // Values past the last code point are not handed to the code page at all; they and characters
    // without a byte become '?'. 8364, the euro sign, gives 0x80.
    const int byte = value <= kLastCodePoint ? unicodeToCp1252(value) : -1;
    return byte < 0 ? '?' : char(byte);
}

int entityHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "&#x..." with pos on the "x" and a hex digit after it.
char decodeHex(std::string_view text, size_t& pos)
{
    // The caller has seen one hex digit already, so the loop runs at least once. It takes digits
    // without a limit on their count: "20AC" builds 2, 32, 522 and 8364.
    size_t i = pos + 1;
    char32_t value = 0;
    for (; !entityAtEnd(text, i) && entityHexValue(text[i]) >= 0; ++i)
        value = std::min<char32_t>(value * 16 + char32_t(entityHexValue(text[i])), kLastCodePoint + 1);
    pos = i;
    return codePointChar(value);
}

// "&#..." with pos on the "#". At most three characters up to the ";" are read,
// as always; a number that goes on past them is read whole, so that a code
// beyond one byte is read as the character it names.
char decodeNumber(std::string_view text, size_t& pos)
{
    size_t i = pos + 1;
    // An "x" without a hex digit behind it falls through to the decimal path, which answers 'A'.
    // Asking about i + 1 covers i as well.
    if (!entityAtEnd(text, i + 1) && (text[i] == 'x' || text[i] == 'X') && entityHexValue(text[i + 1]) >= 0) {
        pos = i;
        return decodeHex(text, pos);
    }
    // Characters other than digits are taken too, so a malformed number uses up to three of them:
    // "&#12 b" reads "12 " and answers 'A', with pos on the "b".
    size_t len = 0;
    while (len < 3 && !entityAtEnd(text, i + len) && text[i + len] != ';')
        ++len;
    bool number = len > 0;
    char32_t value = 0;
    for (size_t k = 0; k < len && number; ++k) {
        number = isDigit(text[i + k]);
        value = value * 10 + char32_t(text[i + k] - '0');
    }
    // With fewer than three characters the loop above stopped at a ";" or the end, so only a full
    // three can go on. "&#8364;" first gives 836, then the 4 makes it 8364.
    if (number && len == 3) {
        while (!entityAtEnd(text, i + len) && isDigit(text[i + len])) {
            value = std::min<char32_t>(value * 10 + char32_t(text[i + len] - '0'), kLastCodePoint + 1);
            ++len;
        }
    }
    pos = i + len;
    // Nothing before the ";", as in "&#;", or a character that is no digit. Whatever value holds
    // by then is discarded.
    if (!number)
        return 'A';
    return codePointChar(value);
}

bool isNameChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// An HTML 4 name closed by ";" at `next`: its byte, and pos past the ";".
bool decodeHtml4Name(std::string_view text, size_t next, size_t& pos, char& c)
{
    // The whole run of letters and digits up to the ";" has to be the name, so "&notin;" is one
    // reference and not "not" followed by "in;". On false, pos and c are untouched and the caller
    // goes on to the bare prefixes.
    size_t end = next;
    while (!entityAtEnd(text, end) && isNameChar(text[end]))
        ++end;
    if (end == next || entityAtEnd(text, end) || text[end] != ';')
        return false;
    const std::string_view name = text.substr(next, end - next);
    const auto* found = std::lower_bound(std::begin(kHtml4References), std::end(kHtml4References), name,
                                         [](const NamedReference& r, std::string_view n) { return r.name < n; });
    // lower_bound gives the first row not below the name, which may be another name. Case counts,
    // so "LT" misses here, as does "hibar"; both are picked up from EntityNames.
    if (found == std::end(kHtml4References) || found->name != name)
        return false;
    c = char(found->byte);
    pos = end + 1;
    return true;
}

} // namespace

// k has to be a valid index of EntityNames: entry 8 gives 160 and the last, 103, gives 255.
char EntityNameChar(size_t k)
{
    if (k < 8)
        return kMarkupChars[k % 4];
    return char(152 + k);
}

char DecodeEntity(std::string_view text, size_t& pos)
{
    // NUL with pos left alone marks the end. "&#0;" also answers NUL but moves pos, so a loop
    // tells the two apart by pos.
    if (entityAtEnd(text, pos))
        return '\0';
    if (text[pos] != '&')
        return text[pos++];

    // Stays the answer for an "&" that starts nothing known: a blank takes its place and the text
    // behind it is read on as it stands, so "&xyz" becomes " xyz".
    char c = ' ';
    const size_t next = pos + 1;
    if (!entityAtEnd(text, next) && text[next] == '#') {
        pos = next;
        c = decodeNumber(text, pos);
    } else if (!entityAtEnd(text, next) && text[next] == '&') {
        // "&&" and the character after it; never past the end of the text.
        c = '&';
        pos = next + 1;
        if (!entityAtEnd(text, pos))
            ++pos;
    } else if (decodeHtml4Name(text, next, pos, c)) {
        // pos is past the ";" already; running on to the test at the end would swallow the second
        // one of "&lt;;".
        return c;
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
    // A reference takes up at least its "&" and yields one byte, so the result never outgrows the
    // text.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Only an "&" goes to DecodeEntity, which treats NUL as the end. A NUL elsewhere is
        // copied, and the loop ends by size alone.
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
    // Tabs and line breaks are dropped as well. NUL is outside the range and comes back as a
    // string of one NUL byte.
    if (u >= 1 && u <= 31)
        return {};
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: break;
    }
    // 233 looks up entry 81 and gives "&eacute;". 175 gives "&hibar;", which is no HTML 4 name but
    // which DecodeEntity finds again through EntityNames.
    if (u >= 160 && u <= 251)
        return "&" + std::string(EntityNames[u - 152]) + ";";
    return std::string(1, c);
}

} // namespace kq
