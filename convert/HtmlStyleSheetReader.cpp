/*
 * Reads CSS declarations into style records, and whole style sheets into paragraph styles of a
 * document. A declaration list is first split by Declarations; small helpers then turn the values
 * into points, pixels, colours and style bits, and ApplyDeclarations stores them in the text
 * fields or the link fields of a record. StyleSheetReader walks a sheet line by line, collects a
 * "DIV." rule and the matching "A." rule in one pending style, and applies both through the same
 * function. Finishing that style ties the class name to a style the document already has or to a
 * newly registered one.
 */
#include "convert/HtmlStyleSheetReader.h"

#include "convert/ConvertLimits.h"
#include "convert/HtmlCharset.h"
#include "convert/PlainText.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsColors.h"
#include "model/uConvert.h"
#include "platform/CaseFold.h"
#include "platform/FileBytes.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace kq {

namespace {

constexpr std::size_t kSheetFontNameMax = 32;

// Drops blanks and all control characters, line breaks included, from both ends. The cast matters
// where char is signed: accented letters would otherwise be negative and count as blanks.
std::string_view sheetTrim(std::string_view text)
{
    while (!text.empty() && (unsigned char)text.front() <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && (unsigned char)text.back() <= ' ')
        text.remove_suffix(1);
    return text;
}

// A declaration list cut at its semicolons. Both lists keep the same order, so one index names the
// same declaration in each: items in lower case for comparing, spelled as it was written.
struct Declarations {
    std::vector<std::string> items;
    std::vector<std::string> spelled;

    explicit Declarations(std::string_view text)
    {
        std::size_t start = 0;
        // The comparison includes the end position, so the piece after the last semicolon is
        // visited as well. For "a;b" the pieces start at 0 and 2, then start becomes 4 and the
        // loop ends. Empty pieces are left out.
        while (start <= text.size()) {
            const std::size_t semi = std::min(text.find(';', start), text.size());
            const std::string_view item = sheetTrim(text.substr(start, semi - start));
            if (!item.empty()) {
                items.push_back(toLower1252(item));
                spelled.emplace_back(item);
            }
            start = semi + 1;
        }
    }

    // The value of the first declaration of the property; with keepCase as
    // it was written (font names).
    std::optional<std::string> Value(std::string_view property, bool keepCase = false) const
    {
        for (std::size_t n = 0; n < items.size(); ++n) {
            const std::string& item = keepCase ? spelled[n] : items[n];
            // A match needs at least one more character after the property, which also makes the
            // index on the next line valid.
            if (!items[n].starts_with(property) || item.size() == property.size())
                continue;
            const char next = item[property.size()];
            // The name must end here, or a longer property with the same beginning would match:
            // "color" must not pick up "color-scheme: dark".
            if (next != ' ' && next != ':')
                continue;
            const std::size_t colon = item.find(':', property.size());
            // A property without a colon or with nothing after it gives an empty string; nullopt
            // is kept for a property that does not occur. Callers that need a real value test for
            // both.
            std::string_view value = colon == std::string::npos ? std::string_view() : sheetTrim(std::string_view(item).substr(colon + 1));
            if (!value.empty() && (value.front() == '"' || value.front() == '\''))
                value.remove_prefix(1);
            if (!value.empty() && (value.back() == '"' || value.back() == '\''))
                value.remove_suffix(1);
            // Trimmed a second time because taking off the quotes can bring blanks to the ends.
            return std::string(sheetTrim(value));
        }
        return std::nullopt;
    }
};

// The decimal number a value holds ("," read as "."), if any.
std::optional<double> decimalOf(std::string_view value)
{
    // Characters other than digits, signs and separators are dropped, so "10,5pt" is parsed as
    // "10.5". A value such as "auto" leaves nothing to parse and gives no number. from_chars does
    // not depend on the locale, so the point is always the decimal sign.
    std::string digits;
    for (const char c : value)
        if ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == ',')
            digits += c == ',' ? '.' : c;
    double number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end == digits.data() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// The unit a value names (the first of the six that occurs), or none.
int unitOf(std::string_view value)
{
    // The position in this list is used directly as the document's unit number by the callers, so
    // its order has to agree with the Unit constants.
    static constexpr std::string_view units[] = {"cm", "mm", "in", "pt", "pc", "px"};
    std::size_t best = std::string_view::npos;
    int unit = -1;
    for (int i = 0; i < 6; ++i) {
        const std::size_t at = value.find(units[i]);
        // The earliest position wins, not the order of the list: in "1in 2cm", "cm" is found first
        // at 5 and then replaced by "in" at 1. A unit that is absent gives npos, which is less
        // than nothing and so changes nothing.
        if (at < best) {
            best = at;
            unit = i;
        }
    }
    return unit;
}

std::int16_t roundedInt16(double value)
{
    // Written as a negated range test so that NaN is caught too; it ends up as INT16_MIN. Within
    // the range llround has a result that fits, which ClampInt16 then narrows.
    if (!(value > -1e9 && value < 1e9))
        return value > 0 ? INT16_MAX : INT16_MIN;
    return ClampInt16(std::llround(value));
}

// Bit 1 is bold, 2 italic, 4 underline and 8 line-through. Words other than those tested leave the
// bits as they came in.
void applyStyleBits(const Declarations& d, std::uint8_t& bits)
{
    if (const auto v = d.Value("font-style")) {
        if (*v == "italic")
            bits |= 2;
        else if (*v == "normal")
            bits &= std::uint8_t(~2);
    }
    if (const auto v = d.Value("font-weight")) {
        if (*v == "bold")
            bits |= 1;
        else if (*v == "normal")
            bits &= std::uint8_t(~1);
    }
    if (const auto v = d.Value("text-decoration")) {
        // Underline and line-through exclude each other here: bold with line-through (9) plus
        // "underline" gives (9 | 4) & ~8 = 5, bold with underline.
        if (*v == "underline")
            bits = std::uint8_t((bits | 4) & ~8);
        else if (*v == "line-through")
            bits = std::uint8_t((bits | 8) & ~4);
    }
}

// The sixteen colour names of HTML 4.
std::optional<std::string_view> namedColour(std::string_view name)
{
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"aqua", "#00ffff"},  {"black", "#000000"}, {"blue", "#0000ff"},   {"fuchsia", "#ff00ff"},
        {"gray", "#808080"},  {"green", "#008000"}, {"lime", "#00ff00"},   {"maroon", "#800000"},
        {"navy", "#000080"},  {"olive", "#808000"}, {"purple", "#800080"}, {"red", "#ff0000"},
        {"silver", "#c0c0c0"}, {"teal", "#008080"}, {"white", "#ffffff"},  {"yellow", "#ffff00"},
    };
    const std::string lower = toLower1252(name);
    for (const auto& [word, hex] : kNames)
        if (word == lower)
            return hex;
    return std::nullopt;
}

// Gives nothing for a missing or empty colour and for an unknown colour name, so the caller leaves
// the record's colour alone. A value beginning with "#" goes to the conversion as it stands.
std::optional<std::int32_t> colourOf(const Declarations& d)
{
    const auto v = d.Value("color");
    if (!v || v->empty())
        return std::nullopt;
    if (v->front() != '#') {
        const auto hex = namedColour(*v);
        return hex ? std::optional<std::int32_t>(std::int32_t(HtmlColorToColor(*hex))) : std::nullopt;
    }
    return std::int32_t(HtmlColorToColor(*v));
}

} // namespace

// A number without a unit is taken as points. "12px" gives 12 * 72 / 96 = 9.
int CssFontPoints(std::string_view value)
{
    const std::optional<double> number = decimalOf(value);
    if (!number)
        return -1;
    const int unit = unitOf(value);
    double points = *number;
    if (unit >= 0 && unit != UnitPoint) {
        // Pixels at the 96 dpi the documents use, others through the unit table.
        points = unit == UnitPixel ? *number * 72.0 / 96.0 : ConvertUnit(std::uint8_t(unit), UnitPoint, float(*number));
    }
    // The inner clamp keeps lround within the range of long, the outer one makes the result fit a
    // 16-bit field. As the smallest result is 1, -1 can only mean an unreadable value; "0pt" gives
    // 1, and "10.5pt" rounds up to 11.
    return std::clamp(int(std::lround(std::clamp(points, -1e6, 1e6))), 1, 32767);
}

// The two defaults combine: "auto" has neither number nor unit and is converted as 1 millimetre.
// Pixel values skip the unit table and are only rounded, so "12.6px" gives 13.
std::int16_t CssLengthPixels(std::string_view value)
{
    const double number = decimalOf(value).value_or(1.0);
    const int unit = unitOf(value);
    const std::uint8_t from = unit < 0 ? std::uint8_t(UnitMillimeter) : std::uint8_t(unit);
    if (from == UnitPixel)
        return roundedInt16(number);
    return roundedInt16(ConvertUnit(from, UnitPixel, float(std::clamp(number, -1e6, 1e6))));
}

// Changes only the fields whose declarations are present, so the record must already hold sensible
// starting values. In link mode the size, colour and style bits go to the link fields and the rest
// of the list is ignored.
template <class V>
void ApplyDeclarations(std::string_view text, StyleFields<V> record, bool linkMode)
{
    const Declarations d(text);
    if (linkMode) {
        // The test above 0 filters out the -1 of an unreadable size, which would otherwise be
        // stored.
        if (const auto v = d.Value("font-size"); v && CssFontPoints(*v) > 0)
            record.SetLinkFontSize(std::int16_t(CssFontPoints(*v)));
        if (const auto colour = colourOf(d))
            record.SetLinkColour(*colour);
        std::uint8_t bits = record.LinkStyle();
        applyStyleBits(d, bits);
        record.SetLinkStyle(bits);
        return;
    }
    if (const auto v = d.Value("font-family", true))
        record.SetFontName(MarkupSafeName(v->substr(0, kSheetFontNameMax)));
    if (const auto v = d.Value("font-size"); v && CssFontPoints(*v) > 0)
        record.SetFontSize(std::int16_t(CssFontPoints(*v)));
    if (const auto colour = colourOf(d))
        record.SetTextColour(*colour);
    // The bits are read, altered and written back as a whole, so that bold set earlier survives a
    // list that only names "font-style".
    std::uint8_t bits = record.FontStyle();
    applyStyleBits(d, bits);
    record.SetFontStyle(bits);
    // Lengths come back in pixels; the unit they were written in is the
    // style's unit, so that the style is written the same way again.
    for (const char* property : {"line-height", "margin-left", "margin-right", "margin-top", "margin-bottom", "text-indent"})
        if (const auto v = d.Value(property); v && unitOf(*v) >= 0)
            record.SetUnit(std::uint8_t(unitOf(*v)));
    // If several lengths carry a unit, the last one in the order of the list above decides the
    // style's unit, but each length is still converted from its own: with "line-height: 1cm" and
    // "text-indent: 10px" the style's unit is pixels and the 1cm is converted from centimetres.
    if (const auto v = d.Value("line-height"))
        record.SetLineHeight(CssLengthPixels(*v));
    if (const auto v = d.Value("margin-left"))
        record.SetLeftMargin(CssLengthPixels(*v));
    if (const auto v = d.Value("margin-right"))
        record.SetRightMargin(CssLengthPixels(*v));
    if (const auto v = d.Value("margin-top"))
        record.SetSpaceAbove(CssLengthPixels(*v));
    if (const auto v = d.Value("margin-bottom"))
        record.SetSpaceBelow(CssLengthPixels(*v));
    if (const auto v = d.Value("text-indent"))
        record.SetFirstIndent(CssLengthPixels(*v));
    // Other words, "justify" among them, leave the alignment as it was.
    if (const auto v = d.Value("text-align")) {
        if (*v == "left")
            record.SetAlignment(0);
        else if (*v == "right")
            record.SetAlignment(1);
        else if (*v == "center")
            record.SetAlignment(2);
    }
    // "none" actively sets the numbering to 0, whereas a list without the property keeps the
    // numbering the record had.
    if (const auto v = d.Value("list-style-type")) {
        if (*v == "disc")
            record.SetNumbering(10);
        else if (*v == "decimal")
            record.SetNumbering(6);
        else if (*v == "none")
            record.SetNumbering(0);
    }
}

// The template's body is known only in this source file, and the header declares these two forms
// as extern. Using another view type needs a further line both here and there.
template void ApplyDeclarations(std::string_view, StyleFields<RecordView>, bool);
template void ApplyDeclarations(std::string_view, StyleFields<ObjectRecordView>, bool);

void ApplyDeclarationsToStyle(std::string_view text, TXBKoggetto& style, bool linkMode)
{
    ApplyDeclarations(text, style.Record().Style(), linkMode);
}

namespace {

// Reads one sheet in the order comment, "DIV." rule, "A." rule. Between lines the members carry
// the state: the title from the comment, the class of the last "DIV." rule, and the one style
// being built, which is null when none is open.
class StyleSheetReader {
public:
    StyleSheetReader(TXBKset& set, HtmlClassTable& classes) : m_set(set), m_classes(classes) {}

    void Read(std::string_view text)
    {
        m_lines = SplitTextLines(text);
        // The first line is the sheet's own heading.
        for (m_at = 1; m_at < m_lines.size();) {
            // The position moves on before the line is handled, because Block continues from m_at
            // and takes the lines of the rule's body with it.
            const std::string_view line = m_lines[m_at++];
            if (line.starts_with("/*")) {
                m_styleName = nameOfComment(line);
            } else if (line.starts_with("DIV.")) {
                Finish();
                m_className = classOf(line.substr(4));
                m_pending = NewStyle();
                ApplyDeclarations(Block(line), m_pending->Record().Style(), false);
            } else if (line.starts_with("A.")) {
                const std::string name = classOf(line.substr(2));
                // An "A." rule belongs to the pending style only if its class is the same; it
                // completes that style. Any other one is still run through Block, so that its body
                // lines are not taken for rules.
                if (m_pending && name == m_className) {
                    ApplyDeclarations(Block(line), m_pending->Record().Style(), true);
                    Finish();
                } else {
                    (void)Block(line);
                }
            }
        }
        Finish();
    }

private:
    static std::string nameOfComment(std::string_view line)
    {
        // "/* Title */" gives Title; a shorter line gives what lies between.
        std::string_view name = line.substr(std::min<std::size_t>(3, line.size()));
        if (name.ends_with("*/"))
            name.remove_suffix(2);
        if (name.ends_with(' '))
            name.remove_suffix(1);
        return std::string(name);
    }

    // The name ends at a blank, tab or brace: "Heading1 {" gives "heading1". Lower case is what
    // the keys of the class table use.
    static std::string classOf(std::string_view rest)
    {
        return toLower1252(rest.substr(0, rest.find_first_of(" \t{")));
    }

    // The new style belongs to the returned pointer alone; unless Finish registers it, it vanishes
    // with that pointer.
    std::unique_ptr<TXBKoggetto> NewStyle()
    {
        auto style = std::make_unique<TXBKoggetto>(&m_set);
        (void)style->SetType(stileParagrafo);
        style->Clear();
        style->SetInUse();
        return style;
    }

    // The declaration block of the rule on line: after its "{" up to the
    // next line holding "}"; blanks outside a declaration dropped.
    std::string Block(std::string_view line)
    {
        std::string raw;
        const std::size_t brace = line.find('{');
        std::string_view first = brace == std::string_view::npos ? std::string_view() : line.substr(brace + 1);
        if (const std::size_t close = first.find('}'); close != std::string_view::npos) {
            // Declarations may go on below a rule closed on its own line.
            raw += first.substr(0, close);
        } else {
            raw += first;
        }
        while (m_at < m_lines.size()) {
            const std::string_view next = m_lines[m_at++];
            const std::size_t close = next.find('}');
            // Stands for the line break, so that the end of one line and the start of the next do
            // not grow together into one word. A block without a closing brace runs to the end of
            // the sheet.
            raw += ' ';
            raw += next.substr(0, close);
            if (close != std::string_view::npos)
                break;
        }
        std::string block;
        bool inside = false;
        // Blanks are dropped at the start and after each semicolon, but kept inside a declaration,
        // where a font name needs them: "  font-size: 10pt;  color: red" becomes "font-size:
        // 10pt;color: red".
        for (const char c : raw) {
            if (!inside && (unsigned char)c <= ' ')
                continue;
            block += c;
            inside = c != ';';
        }
        return block;
    }

    // Settles which style the class stands for, in this order: an equal style bearing the same
    // name, any style of that name, an equal style of another name, and last the pending one as a
    // new style.
    void Finish()
    {
        if (!m_pending)
            return;
        // Moving the style out empties the member at once, so a further call finds nothing to do.
        std::unique_ptr<TXBKoggetto> pending = std::move(m_pending);
        // Without a name comment of its own the class name names the style,
        // so that the style the pages use is one of the document.
        const std::string name = m_styleName.empty() ? m_className : m_styleName;
        // Cleared so that the next style does not take over this title.
        m_styleName.clear();
        pending->SetName(name);
        TXBKoggetto* used = m_set.FindEqualStyle(*pending);
        // The document's style of that name wins over an equal one of
        // another name, and over a near one that the sheet's rounded
        // lengths no longer tell apart from it.
        if (!used || !equalsNoCase1252(used->GetName(), name))
            if (TXBKoggetto* named = m_set.FindStyle(name))
                used = named;
        // Reached with no style only if neither search found one. A style without any name is not
        // registered, and its class then gets no entry.
        if (!used && !name.empty()) {
            pending->SetName(m_set.UniqueStyleName(name));
            used = TXBKoggetto::Register(std::move(pending));
        }
        // A class that occurs again replaces its earlier entry.
        if (used)
            m_classes[m_className] = used;
    }

    TXBKset& m_set;
    HtmlClassTable& m_classes;
    // Views into the text given to Read, not copies; that text has to stay alive while they are
    // used.
    std::vector<std::string_view> m_lines;
    std::size_t m_at = 0;
    std::string m_className;
    std::string m_styleName;
    std::unique_ptr<TXBKoggetto> m_pending;
};

} // namespace

void ReadStyleSheetText(TXBKset& set, std::string_view text, HtmlClassTable& classes)
{
    StyleSheetReader(set, classes).Read(text);
}

// The limit is 64 MiB. When reading throws, classes and the document stay as they were. The bytes
// are converted to the document's character set before parsing, and the converted text outlives
// the call that reads it.
void ReadStyleSheet(TXBKset& set, const std::filesystem::path& fileName, HtmlClassTable& classes)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = readFileBytes(fileName, std::uintmax_t(64) << 20);
    } catch (const std::exception&) {
        return;
    }
    const std::string text = HtmlBytesToDocumentText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ReadStyleSheetText(set, text, classes);
}

} // namespace kq
