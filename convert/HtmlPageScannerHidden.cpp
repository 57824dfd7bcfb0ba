// The scanner's "<!" tags: the hidden tags our own files carry (own-file
// mark, style definitions, announced tables, style switches, language,
// private comments), list numbers of the export, and comments.

#include "convert/ConvertLimits.h"
#include "convert/TXBKtoHtmlFields.h"
#include "convert/HtmlPageScanner.h"
#include "convert/PlainText.h"
#include "convert/THt2TabXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TableLimits.h"
#include "model/u3UtilsColors.h"
#include "platform/CaseFold.h"

#include <algorithm>
#include <optional>

namespace kq {

namespace hi = html_fields;

namespace {

// Turns one tag that begins with "<!" into a style of the set, a table, a style change, a language
// or a comment object. Bang compares the characters after "<!" and picks the branch, and each
// branch moves m_pos past what it consumed so that scanning can go on from there. The "QUIL" mark
// sets m_ownFile, and the table, style switch, language and private comment tags count only after
// it, so the mark has to come first in the text. StyleDefinitions fills m_styleMap from file
// numbers to set numbers, and StyleSwitch reads that map, so definitions must also precede their
// use. A tag that no branch claims is kept as an ordinary comment.
constexpr std::size_t kStyleNameMax = 32;
constexpr std::int32_t kDefaultLanguage = 1033;
constexpr std::string_view kTruncatedLine = "Truncated line!";

// Builds a new string instead of replacing in place, so the ampersand of an entity just written is
// not escaped a second time. Quotes pass unchanged.
std::string escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

// The number a text starts with (after blanks), or fallback.
std::int32_t numberOf(std::string_view text, std::int32_t fallback)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    std::int32_t value = 0;
    // A text that is empty, all blanks or not a number at pos gives the fallback, so callers need
    // no check of their own.
    return ParseSaturated(text, pos, value) ? value : fallback;
}

// The value of attribute letter in a line of style attributes: up to the
// next blank, or quoted for F. A value the line cuts off is absent.
class AttributeLine {
public:
    // Keeps a view and a reference, so the line's text and the context must outlive this object.
    AttributeLine(std::string_view line, HtmlImportContext& context) : m_line(line), m_context(context) {}

    std::optional<std::string> Value(char letter)
    {
        for (std::size_t i = 0; i < m_line.size(); ++i) {
            // The letter counts only at the start of the line or after a blank or a quote, so the
            // digits and letters inside another value do not match. Case matters: 'l' and 'L' are
            // different attributes.
            if (m_line[i] != letter || (i > 0 && m_line[i - 1] != ' ' && m_line[i - 1] != '"'))
                continue;
            if (letter == 'F') {
                // An F without a quote right after it is passed over and the search goes on.
                if (i + 1 >= m_line.size() || m_line[i + 1] != '"')
                    continue;
                const std::size_t close = m_line.find('"', i + 2);
                if (close == std::string_view::npos)
                    return truncated();
                return std::string(m_line.substr(i + 2, close - i - 2));
            }
            // A value needs a blank behind it. In "s12 y1" the s gives "12", but y1 runs into the
            // end of the line, so it is reported as cut off and left out.
            const std::size_t end = m_line.find(' ', i + 1);
            if (end == std::string_view::npos)
                return truncated();
            return std::string(m_line.substr(i + 1, end - i - 1));
        }
        return std::nullopt;
    }

private:
    std::optional<std::string> truncated()
    {
        m_context.Warn(std::string(kTruncatedLine));
        return std::nullopt;
    }

    std::string_view m_line;
    HtmlImportContext& m_context;
};

// Looks up each attribute on its own, so their order in the line is free. An attribute that is
// absent or holds no number leaves the field as the new style had it.
void applyStyleLine(AttributeLine& line, StyleFields<ObjectRecordView> s)
{
    auto number = [&](char letter, auto set) {
        if (const auto v = line.Value(letter)) {
            std::size_t pos = 0;
            std::int32_t n = 0;
            if (ParseSaturated(*v, pos, n))
                set(n);
        }
    };
    if (const auto v = line.Value('c'))
        s.SetTextColour(std::int32_t(HexRGBToColor(*v)));
    if (const auto v = line.Value('F'))
        s.SetFontName(MarkupSafeName(v->substr(0, 32)));
    // Clamped before it is narrowed to 16 bits: 0 becomes 1 and 40000 becomes 32767.
    number('s', [&](std::int32_t n) { s.SetFontSize(ClampInt16(std::clamp(n, 1, 32767))); });
    // Only the low four bits are kept, so 19 is stored as 3.
    number('y', [&](std::int32_t n) { s.SetFontStyle(std::uint8_t(n & 15)); });
    number('p', [&](std::int32_t n) { s.SetVPosition(std::uint8_t(std::clamp(n, 0, 2))); });
    number('A', [&](std::int32_t n) { s.SetAlignment(std::uint8_t(std::clamp(n, 0, 3))); });
    number('N', [&](std::int32_t n) { s.SetNumbering(std::uint8_t(std::clamp(n, 0, 255))); });
    number('L', [&](std::int32_t n) { s.SetLineHeight(ClampInt16(n)); });
    number('I', [&](std::int32_t n) { s.SetFirstIndent(ClampInt16(n)); });
    number('l', [&](std::int32_t n) { s.SetLeftMargin(ClampInt16(n)); });
    number('r', [&](std::int32_t n) { s.SetRightMargin(ClampInt16(n)); });
    number('t', [&](std::int32_t n) { s.SetSpaceAbove(ClampInt16(n)); });
    number('b', [&](std::int32_t n) { s.SetSpaceBelow(ClampInt16(n)); });
}

} // namespace

// The order of the tests matters little among the names, but the m_ownFile tests do decide:
// without the mark a "qu_s" tag falls through to the end and becomes a comment object instead of
// switching the style.
void HtmlPageScanner::Bang()
{
    const std::string_view text = m_text;
    // m_pos must stand on a "<!" that is present, because substr throws when its start lies beyond
    // the text.
    const std::string_view rest = text.substr(m_pos + 2);
    // For "<!qu_s3 >" and a skip of 4 this returns "3 " and leaves m_pos behind the bracket. A tag
    // that is never closed runs to the end of the text. The calls to min keep substr within bounds
    // when the skip reaches past the end.
    auto tagBody = [&](std::size_t skip) {
        // The tag's text after skip characters, up to the character before ">".
        const std::size_t from = m_pos + 2 + skip;
        const std::size_t close = text.find('>', std::min(from, text.size()));
        const std::size_t stop = close == std::string_view::npos ? text.size() : close;
        m_pos = close == std::string_view::npos ? text.size() : close + 1;
        return text.substr(std::min(from, stop), stop - std::min(from, stop));
    };
    if (rest.starts_with("QUIL")) {
        m_ownFile = true;
        m_pos = SkipTag(text, m_pos + 2);
        return;
    }
    if (rest.starts_with("qu_z")) {
        StyleDefinitions();
        return;
    }
    if (m_ownFile && rest.starts_with("qu_t")) {
        AnnouncedTable(tagBody(4));
        return;
    }
    if (m_ownFile && rest.starts_with("qu_s")) {
        StyleSwitch(tagBody(4));
        return;
    }
    if (m_ownFile && rest.starts_with("qu_l")) {
        m_context.language = numberOf(tagBody(4), kDefaultLanguage);
        return;
    }
    if (m_ownFile && rest.starts_with("qu_c")) {
        // Six characters cover "<!" and the four of the tag name. Unlike tagBody, stop lies behind
        // the closing bracket, so the bracket is part of the text that is escaped and stored.
        const std::size_t from = m_pos + 6;
        const std::size_t close = text.find('>', from);
        const std::size_t stop = close == std::string_view::npos ? text.size() : close + 1;
        auto comment = NewObject(shortObj, hi::kShortComment);
        // Value 0 marks a private comment; the ordinary comments made at the end of this method
        // carry 1.
        comment->Record().ShortObject().SetValue(0);
        comment->SetMainContent(bytesOf(escaped(text.substr(from, stop - from))));
        m_pos = stop;
        // The object is registered before AppendRef, which writes the reference of the object in
        // the set. StartPendingParagraph comes between them so that whatever it adds to the page
        // stands ahead of the reference.
        TXBKoggetto* registered = Register(std::move(comment));
        StartPendingParagraph();
        AppendRef(*registered);
        return;
    }
    if (rest.starts_with("lisnum>")) {
        // The number's text is dropped together with both tags; 9 is the length of the closing
        // text searched for. Without a closing tag only the opening one is skipped and the text
        // after it is read normally.
        const std::size_t end = FindText("!/lisnum>", m_pos);
        m_pos = end == std::string_view::npos ? SkipTag(text, m_pos + 2) : end + 9;
        return;
    }
    std::string_view body;
    if (rest.starts_with("--")) {
        // The search starts behind the opening dashes so that they cannot serve as the closing
        // ones. A ">" inside the comment does not end it; only when no "-->" follows does the next
        // ">" close it.
        const std::size_t end = FindText("-->", m_pos + 4);
        if (end != std::string_view::npos) {
            body = text.substr(m_pos + 4, end - m_pos - 4);
            m_pos = end + 3;
        } else {
            body = tagBody(2);
        }
    } else {
        body = tagBody(0);
    }
    auto comment = NewObject(shortObj, hi::kShortComment);
    comment->Record().ShortObject().SetValue(1);
    comment->SetMainContent(bytesOf("n.n.\r\n" + std::string(body)));
    TXBKoggetto* registered = Register(std::move(comment));
    StartPendingParagraph();
    AppendRef(*registered);
}

// Reads pairs of lines, a name and then its attributes, up to a line that starts with ">" or the
// end of the text. The position of a pair is the style's number in the file: the third pair is
// style 2.
void HtmlPageScanner::StyleDefinitions()
{
    const std::string_view text = m_text;
    std::size_t lineEnd = text.find('\n', m_pos);
    // The rest of the tag's own line is skipped; the first name stands on the next line.
    std::size_t at = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
    std::vector<std::string_view> lines;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // On a last line without a line break this goes one past the end of the text, which is why
        // m_pos is limited after the loop.
        at = end + 1;
        if (line.starts_with(">"))
            break;
        lines.push_back(line);
    }
    m_pos = std::min(at, text.size());
    // A last name without an attribute line is ignored.
    for (std::size_t pair = 0; pair + 1 < lines.size(); pair += 2) {
        const std::int32_t number = std::int32_t(pair / 2);
        auto style = NewObject(stileParagrafo, -1);
        style->SetName(std::string(lines[pair].substr(0, kStyleNameMax)));
        AttributeLine line(lines[pair + 1], m_context);
        applyStyleLine(line, style->Record().Style());
        // A style no page uses may be replaced; others stay as they are,
        // and the file's paragraphs are given an equal or a new style.
        TXBKoggetto* current = m_set.GetObject(stileParagrafo, number);
        // No object at this number yet: the style takes the number it has in the file, so the map
        // leads to itself.
        if (!current) {
            TXBKoggetto::Register(std::move(style), number);
            m_styleMap[number] = number;
            continue;
        }
        if (current->IsFree() || !StyleUsedByPages(number)) {
            // Taken over in place: the document may hold the style object.
            current->Record() = style->Record();
            current->SetInUse();
            current->SetName(style->GetName());
            m_styleMap[number] = number;
            continue;
        }
        // An equal style is looked for before a new one is added, so the same definition is not
        // stored twice. If style 3 is taken and the new one lands at 12, the map turns 3 into 12
        // for later switches.
        TXBKoggetto* equal = m_set.FindEqualStyle(*style);
        if (!equal) {
            style->SetName(m_set.UniqueStyleName(style->GetName()));
            equal = TXBKoggetto::Register(std::move(style));
        }
        m_styleMap[number] = equal->Index();
    }
}

// Searches the page markup for the style tag in both spellings. The blank or bracket after the
// number is part of the search text, so style 1 is not found in a tag for style 12. m_page is
// searched too, as it holds the text of the page now being built.
bool HtmlPageScanner::StyleUsedByPages(std::int32_t index) const
{
    const std::string a = "<Z S" + std::to_string(index) + " ";
    const std::string b = "<Z S" + std::to_string(index) + ">";
    bool used = m_page.find(a) != std::string::npos || m_page.find(b) != std::string::npos;
    m_set.ForEachLive(testoHtml, [&](TXBKoggetto& page) {
        if (used || !page.HasMainContent())
            return;
        try {
            const std::vector<std::uint8_t> bytes = page.ReadMainContent();
            const std::string_view markup(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            used = markup.find(a) != std::string_view::npos || markup.find(b) != std::string_view::npos;
        } catch (const std::exception&) {
            // A page that cannot be read counts as using the style, so the style is kept rather
            // than overwritten.
            used = true;
        }
    });
    return used;
}

// Expects keys such as "C=3 R=4 W0=50 P0=1" in any order. Columns are settled before rows, because
// the highest row count depends on them.
void HtmlPageScanner::AnnouncedTable(std::string_view rest)
{
    std::string text;
    text.reserve(rest.size() + 2);
    // Keys are searched with a blank in front, so the added blank lets the first one match as
    // well.
    text += ' ';
    text += rest;
    text += ' ';
    auto value = [&](std::string_view name, std::int32_t fallback) {
        std::string key;
        key += ' ';
        key += name;
        key += '=';
        const std::size_t at = text.find(key);
        return at == std::string::npos ? fallback : numberOf(std::string_view(text).substr(at + key.size()), fallback);
    };
    const int columns = ClampTableColumns(value("C", 1));
    const int announcedRows = ClampTableRows(value("R", 1));
    // The cell backgrounds' size must fit its 16-bit field.
    const int rows = std::min(announcedRows, MaxRowsForColumns(columns));
    if (rows < announcedRows)
        m_context.Warn(TableRowsCappedWarning(rows));
    auto table = std::make_unique<THt2TabXBKoggetto>(&m_set);
    auto t = table->Record().Table();
    t.SetRows(std::uint8_t(rows));
    t.SetColumns(std::uint8_t(columns));
    t.SetBorderWidth(1);
    for (int n = 0; n < columns; ++n) {
        const std::string number = std::to_string(n);
        std::string width = "W";
        width += number;
        std::string kind = "P";
        kind += number;
        // A column without an entry gets width 30 and kind 0.
        t.SetColumnWidth(std::size_t(n), ClampInt16(value(width, 30)));
        t.SetColumnKind(std::size_t(n), std::uint8_t(std::clamp(value(kind, 0), 0, 2)));
    }
    // Uses the capped row count: 4 rows of 3 columns leave 12 cells pending.
    table->PendingCells = rows * columns;
    m_announced = static_cast<THt2TabXBKoggetto*>(Register(std::move(table)));
    StartPendingParagraph();
    AppendRef(*m_announced);
}

// Writes the style tag and loads that style's record into the current state. A number the map does
// not hold is used as it is; a missing or free style falls back to 0, and if style 0 is missing
// too the state's record stays as it was.
void HtmlPageScanner::StyleSwitch(std::string_view rest)
{
    std::int32_t number = numberOf(rest, 0);
    if (const auto mapped = m_styleMap.find(number); mapped != m_styleMap.end())
        number = mapped->second;
    TXBKoggetto* style = m_set.GetObject(stileParagrafo, number);
    if (!style || style->IsFree()) {
        number = 0;
        style = m_set.GetObject(stileParagrafo, 0);
    }
    DropTrailingBlank();
    // The blank before the bracket matches the first spelling StyleUsedByPages searches for;
    // change both together.
    m_page += "<Z S" + std::to_string(number) + " >";
    THt2State& state = *m_states.Current();
    if (style) {
        style->Record().Read(0, state.Style().v.bytes().first(THt2State::kRecordSize));
    }
    state.StyleNumber = number;
    state.StyleFromClass = false;
    m_paraCount = 0;
    m_blankSeen = true;
}

} // namespace kq
