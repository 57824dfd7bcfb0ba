/*
 * Converts font sizes between points and the HTML scale of 1 to 7, and builds the markup that
 * opens and closes a font change. One size table and one default of 12 points serve both
 * directions of the conversion. FontChangeTag compares two fonts and returns a single tag; a font
 * name passes two escapes on its way into the style, CSS first and HTML second. The closing
 * functions take what is open from a THt2State.
 */
#include "convert/HtmlFontTags.h"

#include "convert/ConvertLimits.h"
#include "convert/THt2State.h"
#include "model/u3UtilsColors.h"
#include "platform/CaseFold.h"

#include <array>

namespace kq {

namespace {

// HTML font sizes 1..7 in points.
constexpr std::array<int, 7> kSizeTable = {8, 10, 12, 14, 19, 27, 34};
constexpr int kDefaultPoints = 12;
// FONT SIZE values are relative to size 3.
constexpr int kBaseHtmlSize = 3;

bool isDefaultFace(std::string_view name) { return toUpper1252(name) == "TIMES NEW ROMAN"; }

// A name inside a double-quoted CSS string.
std::string cssStringText(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

// Walks the table from its largest entry down, so the first hit is the next smaller size: 14 gives
// 12, 13 also gives 12, and 8 stays 8.
int SmallerHtmlFontSize(int points)
{
    for (auto it = kSizeTable.rbegin(); it != kSizeTable.rend(); ++it)
        if (*it < points)
            return *it;
    return points;
}

// A size between two table entries takes the larger one: 11 points stops at 12, which is size 3,
// and gives "+0"; 40 points finds no entry and gives "+4".
std::string HtmlFontSizeText(int points)
{
    // Above the largest size the largest is meant.
    int n = int(kSizeTable.size());
    for (int i = 0; i < int(kSizeTable.size()); ++i) {
        if (kSizeTable[std::size_t(i)] >= points) {
            n = i + 1;
            break;
        }
    }
    const int relative = n - kBaseHtmlSize;
    std::string text = std::to_string(relative);
    // to_string writes no plus sign, and without one HtmlFontSizeToPoints would take the value as
    // absolute: "1" means 8 points, "+1" means 14.
    if (relative >= 0)
        text.insert(0, 1, '+');
    return text;
}

int HtmlFontSizeToPoints(std::string_view text)
{
    if (text.empty())
        return kDefaultPoints;
    std::size_t pos = 0;
    std::int32_t value = 0;
    const bool number = ParseSaturated(text, pos, value) && pos == text.size();
    // Held in 64 bits because adding the base to a saturated 32-bit value could overflow.
    std::int64_t size = number ? value : kBaseHtmlSize;
    if (text[0] == '+' || text[0] == '-')
        size += kBaseHtmlSize;
    if (size >= 1 && size <= std::int64_t(kSizeTable.size()))
        return kSizeTable[std::size_t(size - 1)];
    return kDefaultPoints;
}

int HeadingFontSize(int digit)
{
    static constexpr std::array<int, 6> headings = {27, 19, 14, 12, 10, 8};
    if (digit >= 1 && digit <= 6)
        return headings[std::size_t(digit - 1)];
    return kDefaultPoints;
}

bool IsNonDefaultFont(const TMyFont& font)
{
    return !(font.size == kDefaultPoints && font.colour == 0 && isDefaultFace(font.name));
}

std::string HtmlAttributeText(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            // The cast keeps bytes from 0x80 up, which are negative where char is signed. Control
            // characters, tabs and line breaks included, are dropped.
            if ((unsigned char)c >= 0x20)
                out += c;
            break;
        }
    }
    return out;
}

std::string FontChangeTag(const TMyFont& oldFont, const TMyFont& newFont, bool force, bool withAttributes)
{
    // The attributes describe newFont by itself, while the styles further down hold what differs
    // from oldFont.
    std::string attributes;
    if (withAttributes && (force || IsNonDefaultFont(newFont))) {
        if (newFont.size != kDefaultPoints)
            attributes += " SIZE=" + HtmlFontSizeText(newFont.size);
        if (newFont.colour != 0)
            attributes += " COLOR=#" + ColorToHexRGB(std::uint32_t(newFont.colour));
        if (!isDefaultFace(newFont.name))
            attributes += " FACE=\"" + HtmlAttributeText(newFont.name) + "\"";
    }

    std::string styles;
    if (newFont.colour != oldFont.colour)
        styles += "color:#" + ColorToHexRGB(std::uint32_t(newFont.colour)) + ";";
    // CSS escaping comes first because a browser undoes the HTML escapes before it parses the
    // style.
    if (newFont.name != oldFont.name)
        styles += "font-family:\"" + HtmlAttributeText(cssStringText(newFont.name)) + "\";";
    if (newFont.size != oldFont.size)
        styles += "font-size:" + std::to_string(newFont.size) + "pt;";
    const int oldBits = FontStylesToBits(oldFont.style);
    const int newBits = FontStylesToBits(newFont.style);
    if (oldBits != newBits) {
        // Bold and italic add a declaration when they go away; switching them on adds nothing to
        // this tag.
        if ((oldBits & fsBold) && !(newBits & fsBold))
            styles += "font-weight:normal;";
        if ((oldBits & fsItalic) && !(newBits & fsItalic))
            styles += "font-style:normal;";
        if ((oldBits ^ newBits) & (fsUnderline | fsStrikeOut)) {
            if (newBits & fsUnderline)
                styles += "text-decoration:underline;";
            else if (newBits & fsStrikeOut)
                styles += "text-decoration:line-through;";
            else
                styles += "text-decoration:normal;";
        }
    }

    if (attributes.empty() && styles.empty())
        return {};
    std::string tag = "<FONT";
    // Single quotes, since the font-family value brings its own double quotes.
    if (!styles.empty())
        tag += " style='" + styles + "'";
    return tag + attributes + ">";
}

// Closes from the inside out, so the tags must have been opened as FONT, SUB or SUP, B, I;
// changing one side alone gives crossed tags.
std::string CloseInlineTags(const THt2State& state)
{
    const auto s = state.Style();
    std::string out;
    if (s.FontStyle() & fsItalic)
        out += "</I>";
    if (s.FontStyle() & fsBold)
        out += "</B>";
    if (s.VPosition() == fpSubscript)
        out += "</SUB>";
    else if (s.VPosition() == fpSuperscript)
        out += "</SUP>";
    if (state.FontOpen)
        out += "</FONT>";
    return out;
}

std::string CloseBlockTags(const THt2State& state)
{
    std::string out;
    // The list item lies inside the DIV and has to close before it.
    if (state.Style().Numbering() != 0)
        out += "</LI>";
    return out + "</DIV>\r\n";
}

} // namespace kq
