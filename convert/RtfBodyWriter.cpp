/*
 * Turns a walk over page markup into RTF body text appended to one string. The writer keeps the
 * state needed between callbacks: the current fonts, the open link and a stack of open tables.
 * Each paragraph resets the format, runs then emit only font words that differ from the last ones
 * written, and tables emit row definitions ahead of their cells. Links become fields, or hotspots
 * in WinHelp mode, and stay open until the link ends, another starts or Finish is called. Finish
 * must therefore come after all markup has been visited.
 */
#include "convert/RtfBodyWriter.h"

#include "convert/ReaderConverterStub.h"
#include "convert/RtfPicture.h"
#include "convert/TXBKtortf.h"
#include "editor/StyleBase.h"
#include "model/DocLinks.h"
#include "model/HtmlEntities.h"
#include "model/ObjectRecord.h"
#include "model/TableCellBackgrounds.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/XBKpicture.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace kq {

namespace {

constexpr std::string_view kHotspotEnd = "\\ul0\\uldb0 ";
// Ends the hotspot underline and opens three groups, so every text built on it must close with
// three braces.
constexpr std::string_view kHiddenJump = "\\ul0\\uldb0{\\field{\\fldrslt {\\v ";
constexpr std::string_view kDefaultAuthor = "Quil";
constexpr std::size_t kAuthorLineLimit = 50;
constexpr std::uint8_t kCommentState = 10;
// Special link states and targets.
constexpr std::uint8_t kLinkToTarget = 1;
constexpr std::uint8_t kCloseWindow = 2;
constexpr std::uint8_t kSearchWindow = 3;
constexpr std::uint8_t kPreviousPage = 4;
constexpr std::uint8_t kNextPage = 5;
constexpr std::uint8_t kTargetPopup = 4;
// Table column kinds.
constexpr std::uint8_t kColumnPercent = 0;
constexpr std::uint8_t kColumnPixels = 1;
constexpr std::uint8_t kColumnRest = 2;
constexpr std::int32_t kRestColumnWidth = 30;
constexpr std::int32_t kFallbackTableWidth = 1000;

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

int styleBits(const TMyFont& font) { return FontStylesToBits(font.style); }

} // namespace

RtfBodyWriter::RtfBodyWriter(TXBKtortf& converter, const StyleCatalog& styles, std::string& out, int kind,
                             TXBKoggetto* page)
    : m_conv(converter), m_styles(styles), m_out(out), m_kind(kind), m_page(page)
{
    m_delta.SetBase(&DefaultStyleBase());
    m_styleFont = m_runFont = m_currentFont = m_delta.Font();
}

void RtfBodyWriter::TopicFootnotes()
{
    if (!m_page)
        return;
    const std::string title = m_page->GetName();
    const auto page = m_page->Record().Page();
    m_out += "\\ftnbj {\\super #{\\footnote {\\super #}{\\field{\\fldrslt "
             + TXBKtortf::ContextId(title, m_page->Index()) + "}}}}";
    m_out += "{\\super ${\\footnote {\\super $}{\\field{\\fldrslt " + TXBKtortf::EscapeText(title) + "}}}}";

    std::vector<std::string> keywords;
    if (m_conv.TitlesAsKeywords)
        keywords.push_back(TXBKtortf::EscapeKeyword(title));
    bool anySlot = false;
    const TXBKset* set = m_conv.LinkedXBKset();
    for (std::size_t i = 0; i < 20; ++i) {
        const std::int32_t slot = page.Keyword(i);
        if (slot == -1)
            continue;
        anySlot = true;
        if (const TXBKoggetto* word = set ? set->GetObject(keyword, slot) : nullptr)
            keywords.push_back(TXBKtortf::EscapeKeyword(word->GetName()));
    }
    if (anySlot) {
        std::string list;
        for (const std::string& k : keywords)
            list += (list.empty() ? "" : ";") + k;
        m_out += "{\\super K{\\footnote {\\super K}{\\field{\\fldrslt " + list + "}}}}";
    }
    // A browse sequence needs both numbers; group 2 with order 5 gives seq2:5.
    if (page.GroupNumber() >= 0 && page.OrderNumber() >= 0)
        m_out += "{\\super +{\\footnote {\\super +}{\\field{\\fldrslt "
                 + TXBKtortf::EscapeText("seq" + std::to_string(page.GroupNumber()) + ":"
                                         + std::to_string(page.OrderNumber()))
                 + "}}}}";
}

void RtfBodyWriter::Finish()
{
    // A field left open would unbalance the whole file.
    CloseLink();
    m_out += "\\par \r\n";
}

// Text and Char both end here, byte by byte. NUL is dropped, braces and backslashes are escaped,
// and control bytes and those from 126 up become hex, so 0xE9 is written as \'e9. The output stays
// plain ASCII.
void RtfBodyWriter::EscapedChar(unsigned char c)
{
    static constexpr char digits[] = "0123456789abcdef";
    if (c == 0)
        return;
    if (c < 32 || c >= 126) {
        m_out += "\\'";
        m_out += digits[c >> 4];
        m_out += digits[c & 15];
    } else if (c == '\\' || c == '{' || c == '}') {
        m_out += '\\';
        m_out += char(c);
    } else {
        m_out += char(c);
    }
}

void RtfBodyWriter::Text(std::string_view text)
{
    for (const char c : text)
        EscapedChar(static_cast<unsigned char>(c));
}

void RtfBodyWriter::Char(char c) { EscapedChar(static_cast<unsigned char>(c)); }

// Ends the previous paragraph, then builds two fonts: the plain style font, which runs start from,
// and the style with the tag's own fields on top, which the paragraph begins with.
void RtfBodyWriter::Paragraph(const MarkupParagraphTag& tag)
{
    // The first paragraph, and the first one after a table start or a cell end, must not write
    // \par, or an empty line would appear there.
    if (!m_noPar)
        m_out += "\\par \r\n";
    m_noPar = false;
    // Clearing the last font makes the next FontDelta write every word instead of relying on what
    // stood before the reset.
    m_lastFont.reset();
    m_out += m_tables.empty() ? "\\pard\\plain " : "\\pard\\intbl";

    const StyleBase* base = tag.style >= 0 ? m_styles.StyleOrDefault(tag.style) : &DefaultStyleBase();
    if (tag.style >= 0)
        m_out += "\\s" + std::to_string(m_conv.StyleIndex(tag.style));

    TXBKParaStyle plain;
    plain.SetBase(base);
    m_styleFont = plain.Font();

    m_delta = TXBKParaStyle();
    m_delta.SetBase(base);
    // Absent tag fields must not reach the delta, or they would hide the value inherited from the
    // style.
    const auto set = [&](ParaField field, std::int32_t value) {
        if (value != kMarkupAbsent)
            m_delta.Set(field, value);
    };
    set(ParaField::Color, tag.colour);
    if (tag.fontName)
        m_delta.SetFontName(*tag.fontName);
    set(ParaField::Size, tag.size);
    set(ParaField::FontStyle, tag.fontStyle);
    set(ParaField::Position, tag.position);
    set(ParaField::FlagP, tag.flagP);
    set(ParaField::Alignment, tag.alignment);
    set(ParaField::Numbering, tag.numbering);
    set(ParaField::Units, tag.units);
    set(ParaField::LineHeight, tag.lineHeight);
    set(ParaField::Indent, tag.indent);
    set(ParaField::MarginLeft, tag.marginLeft);
    set(ParaField::MarginRight, tag.marginRight);
    set(ParaField::MarginTop, tag.marginTop);
    set(ParaField::MarginBottom, tag.marginBottom);
    set(ParaField::LinkColor, tag.linkColour);
    set(ParaField::LinkSize, tag.linkSize);
    set(ParaField::LinkStyle, tag.linkStyle);

    m_runFont = m_currentFont = m_delta.Font();
    if (tag.style < 0)
        return;
    m_out += m_conv.ParagraphFormat(m_delta, &m_listCounter);
    // The paragraph format wrote the whole font.
    m_lastFont = m_currentFont;
}

// Writes only the font words that differ from m_lastFont, then stores the new font there. Code
// that changes the font in the output by other means must update or clear m_lastFont, or later
// runs will omit words they need.
void RtfBodyWriter::FontDelta(const TMyFont& font)
{
    const bool all = !m_lastFont;
    const TMyFont last = all ? TMyFont() : *m_lastFont;
    std::string words;
    if (all || font.name != last.name)
        words += "\\f" + std::to_string(m_conv.FontIndex(font.name));
    // RTF counts font sizes in half points, so size 11 becomes \fs22.
    if (all || font.size != last.size)
        words += "\\fs" + std::to_string(std::int64_t(font.size) * 2);
    if (all || font.colour != last.colour)
        words += "\\cf" + std::to_string(m_conv.ColorIndex(font.colour));
    if (all || styleBits(font) != styleBits(last)) {
        const int bits = styleBits(font);
        words += (bits & fsItalic) ? "\\i" : "\\i0";
        words += (bits & fsBold) ? "\\b" : "\\b0";
        if (!m_conv.WinHelpMode)
            words += (bits & fsUnderline) ? "\\ul" : "\\ul0";
        words += (bits & fsStrikeOut) ? "\\strike" : "\\strike0";
    }
    if (all || font.position != last.position)
        words += font.position == fpSubscript ? "\\dn6" : font.position == fpSuperscript ? "\\up6" : "\\up0";
    // The space ends the last control word; without it, following letters would be read as part of
    // the word.
    if (!words.empty())
        m_out += words + " ";
    m_lastFont = font;
}

// A run starts from the plain style font, so a field absent from the tag falls back to the style
// and not to the previous run. With a bold style and a tag setting only italic to 1, the run is
// bold italic.
void RtfBodyWriter::Run(const MarkupRunTag& tag)
{
    TMyFont run = m_styleFont;
    if (tag.colour != kMarkupAbsent)
        run.colour = tag.colour;
    if (tag.fontName)
        run.name = *tag.fontName;
    if (tag.size != kMarkupAbsent)
        run.size = tag.size;
    if (tag.position != kMarkupAbsent)
        run.position = std::uint8_t(tag.position);
    int bits = styleBits(m_styleFont);
    if (tag.italic != kMarkupAbsent)
        bits = tag.italic == 1 ? (bits | fsItalic) : (bits & ~fsItalic);
    if (tag.bold != kMarkupAbsent)
        bits = tag.bold == 1 ? (bits | fsBold) : (bits & ~fsBold);
    if (tag.fontStyle != kMarkupAbsent)
        bits = tag.fontStyle;
    run.style = BitsToFontStyles(bits);
    m_runFont = run;

    // Inside a link the visible font takes over size and style only when the paragraph gives no
    // link size; colour, name and position stay as they were. The full run font waits in m_runFont
    // for LinkEnd.
    if (!m_link) {
        m_currentFont = run;
    } else if (m_delta.GetLinkSize() < 0) {
        m_currentFont.size = run.size;
        // The exclusive or toggles the link style: an underlined run in an underlining link loses
        // its underline.
        m_currentFont.style = BitsToFontStyles(bits ^ m_delta.GetLinkStyle());
    }
    FontDelta(m_currentFont);
}

void RtfBodyWriter::ObjectTag(std::int32_t, TXBKoggetto* object)
{
    if (!object)
        return;
    switch (object->Kind()) {
    case testoHtml:
    case internetLink:
    case genLink:
    case speclink: LinkStart(*object); break;
    case tabellaHtml: StartTable(*object); break;
    case shortObj:
        if (object->State() == kCommentState && m_kind == 0)
            Annotation(*object);
        break;
    case immagineNew: WritePicture(*object); break;
    default: break;
    }
}

// Opens the field or hotspot and records in m_link and m_linkBookmark what CloseLink needs to end
// it. The branches here have their counterparts there, so change both together.
void RtfBodyWriter::LinkStart(TXBKoggetto& link)
{
    CloseLink();
    m_link = &link;
    // In clipboard mode the link text is written without a field, though m_link still steers the
    // run fonts.
    if (m_conv.clipboardMode)
        return;
    if (m_conv.WinHelpMode) {
        if (link.Kind() == speclink)
            m_out += link.Record().SpecialLink().TargetMode() == kTargetPopup ? "\\ul " : "\\uldb ";
        else
            m_out += "\\uldb ";
        return;
    }
    if (link.Kind() == internetLink) {
        m_out += "{\\field{\\*\\fldinst { HYPERLINK \"" + TXBKtortf::EscapeAddress(link.Record().Link().Address())
                 + "\"}}{\\fldrslt ";
        return;
    }
    // A link to a page the export writes leads to the page's bookmark.
    const TXBKoggetto* page = LinkedPage(link);
    m_linkBookmark = page ? m_conv.PageBookmark(page->Index()) : std::string();
    // The doubled backslash is an escaped one, so the field instruction reads HYPERLINK \l with
    // the bookmark name. A link without a bookmark keeps only its text.
    if (!m_linkBookmark.empty())
        m_out += "{\\field{\\*\\fldinst { HYPERLINK \\\\l \"" + m_linkBookmark + "\"}}{\\fldrslt ";
}

// A page link is its own page; a special link resolves its reference, first in the page and then
// in the set, or takes the neighbouring page. A freed or non-page result gives nullptr.
TXBKoggetto* RtfBodyWriter::LinkedPage(TXBKoggetto& link) const
{
    TXBKset* set = m_conv.LinkedXBKset();
    if (!set)
        return nullptr;
    TXBKoggetto* target = nullptr;
    if (link.Kind() == testoHtml) {
        target = &link;
    } else if (link.Kind() == speclink) {
        if (link.State() == kLinkToTarget) {
            const std::int32_t ref = link.Record().SpecialLink().Target();
            target = m_page ? m_page->ResolveRef(ref) : nullptr;
            if (!target)
                target = set->ObjectByRef(ref);
        } else if (link.State() == kPreviousPage || link.State() == kNextPage) {
            const auto* page = dynamic_cast<const TXBKtesto*>(m_page);
            if (page)
                target = set->GetObject(testoHtml,
                                        link.State() == kPreviousPage ? page->PrevPageIndex() : page->NextPageIndex());
        }
    }
    return target && target->Kind() == testoHtml && !target->IsFree() ? target : nullptr;
}

// Writes nothing when no link is open, so LinkStart, LinkEnd and Finish may call it freely. Braces
// are written only where LinkStart opened a field, which keeps the groups balanced.
void RtfBodyWriter::CloseLink()
{
    if (m_link && !m_conv.clipboardMode) {
        if (m_conv.WinHelpMode)
            m_out += WinHelpLinkEnd(*m_link);
        else if (m_link->Kind() == internetLink || !m_linkBookmark.empty())
            m_out += "}}";
    }
    m_link = nullptr;
    m_linkBookmark.clear();
}

void RtfBodyWriter::LinkEnd()
{
    CloseLink();
    m_currentFont = m_runFont;
    FontDelta(m_currentFont);
}

// Builds the end of a hotspot: underline off, then the hidden jump target or macro that WinHelp
// reads right after the underlined text. Where no target can be formed, only the underline is
// ended.
std::string RtfBodyWriter::WinHelpLinkEnd(TXBKoggetto& link)
{
    const std::string J(kHiddenJump);
    const TXBKset* set = m_conv.LinkedXBKset();
    switch (link.Kind()) {
    case testoHtml:
    case genLink: return J + TXBKtortf::ContextId(link.GetName(), link.Index()) + "}}} ";
    case internetLink: {
        const std::string address = link.Record().Link().Address();
        if (startsWithNoCase(address, "http") || startsWithNoCase(address, "mailto"))
            return J + "!ExecFile(\"" + TXBKtortf::EscapeAddress(address) + "\")}}}";
        // Four characters are cut, so run:calc.exe starts calc.exe; an address of four or fewer
        // gives an empty command.
        if (startsWithNoCase(address, "run"))
            return J + "!ExecProgram(\"" + TXBKtortf::EscapeAddress(address.size() > 4 ? address.substr(4) : "")
                   + "\")}}}";
        DocLinkTarget target;
        // A link to another document becomes a jump to the help file of the same stem, so
        // guide.doc leads to guide.hlp; a negative page becomes context 0.
        if (set && ParseDocLink(address, set->XBKFileName(), nullptr, target) && !target.file.empty()) {
            const std::string help = std::filesystem::path(target.file).stem().string() + ".hlp";
            return J + "!JumpContext(\"" + TXBKtortf::EscapeAddress(help) + "\","
                   + std::to_string(std::max(target.page, 0)) + ")}}}";
        }
        // No macro can reach it: the hotspot just ends.
        return std::string(kHotspotEnd);
    }
    case speclink: {
        const auto fields = link.Record().SpecialLink();
        const std::uint8_t state = link.State();
        if (state == kLinkToTarget) {
            const std::int32_t ref = fields.Target();
            TXBKoggetto* target = m_page ? m_page->ResolveRef(ref) : nullptr;
            if (!target && set)
                target = set->ObjectByRef(ref);
            const std::uint8_t mode = fields.TargetMode();
            // A link that leads nowhere in help still ends its hotspot.
            if (!target || mode > kTargetPopup)
                return std::string(kHotspotEnd);
            const std::string context = TXBKtortf::ContextId(target->GetName(), target->Index());
            // Modes 1 to 3 name a window after the context; 0 and 4 use the context alone.
            if (mode >= 1 && mode <= 3)
                return J + context + ">" + m_conv.WindowName(fields.WindowName()) + "}}}";
            return J + context + "}}}";
        }
        if (state == kCloseWindow)
            return J + "!CloseWindow(\"" + m_conv.WindowName(fields.WindowName()) + "\")}}}";
        if (state == kSearchWindow)
            return J + "!Search()}}}";
        if (state == kPreviousPage)
            return J + "!Prev()}}}";
        if (state == kNextPage)
            return J + "!Next()}}}";
        return std::string(kHotspotEnd);
    }
    default: return {};
    }
}

// Pushes the table on the stack, where CellEnd counts its cells down. Only the outermost table
// writes RTF rows; a nested table adds no cell or row words, so its text flows into the outer
// cell.
void RtfBodyWriter::StartTable(TXBKoggetto& table)
{
    const auto fields = table.Record().Table();
    OpenTable open;
    open.table = &table;
    // A table without rows or columns still closes after its cells.
    open.rows = std::max(1, int(fields.Rows()));
    open.columns = std::clamp(int(fields.Columns()), 1, int(TableLayout::kMaxColumns));
    open.open = open.rows * open.columns;
    m_tables.push_back(open);
    if (m_tables.size() != 1)
        return;
    // The margins of the paragraph before the table are kept, because cell paragraphs replace
    // m_delta before later rows are defined.
    m_keptLeft = TXBKtortf::Twips(m_delta.GetMarginLeftPx());
    m_keptRight = TXBKtortf::Twips(m_delta.GetMarginRightPx());
    m_noPar = true;
    WriteRowDefinition(open, 0);
}

// Ends one cell, and with the last cell of a row also the row. In a 2 by 3 table the third call
// has done = 2 and nextRow = 1, so it writes \row and the definition of row 1; the sixth has
// nextRow = 2 and only ends the row.
void RtfBodyWriter::CellEnd()
{
    if (m_tables.empty())
        return;
    OpenTable& table = m_tables.back();
    const bool outer = m_tables.size() == 1;
    if (outer)
        m_out += "\\cell ";
    m_noPar = true;
    const int cells = table.rows * table.columns;
    const int done = cells - table.open;
    const int nextRow = (done + 1) / table.columns;
    if (outer && (done % table.columns) + 1 == table.columns) {
        m_out += "\\row ";
        if (nextRow < table.rows)
            WriteRowDefinition(table, nextRow);
    }
    // The table reference points into the vector, so it must not be used after this pop.
    if (--table.open <= 0)
        m_tables.pop_back();
}

// Writes one complete row definition: spacing and table borders, then for each column its colour,
// borders and right edge. The row number only selects the background colours.
void RtfBodyWriter::WriteRowDefinition(const OpenTable& open, int row)
{
    const auto fields = open.table->Record().Table();
    m_out += "\\trowd\\trleft0\\trgaph" + std::to_string(TXBKtortf::Twips(fields.CellMargin()));
    const std::int32_t w = TXBKtortf::Twips(fields.BorderWidth());
    std::string border;
    if (w > 0) {
        // \brdrw goes up to 75 twips and \brdrth doubles it, so a width of 100 is written as thick
        // 50, and anything from 152 up stays at thick 75.
        border = w > 75 ? "\\brdrth\\brdrw" + std::to_string(w < 152 ? w / 2 : 75)
                        : "\\brdrs\\brdrw" + std::to_string(w);
        for (const char* side : {"\\trbrdrt", "\\trbrdrl", "\\trbrdrb", "\\trbrdrr", "\\trbrdrh", "\\trbrdrv"})
            m_out += side + border;
        m_out += " ";
    }

    // The space between the paper margins, less the margins of the paragraph around the table; a
    // negative result is replaced by a fixed width.
    std::int32_t available = m_conv.paperWidth - m_conv.marginLeft - m_conv.marginRight - m_keptLeft - m_keptRight;
    if (available < 0)
        available = kFallbackTableWidth;
    std::vector<std::int32_t> widths(std::size_t(open.columns));
    std::int64_t remainders = 0;
    int lastRest = -1;
    for (int c = 0; c < open.columns; ++c) {
        const std::uint8_t kind = fields.ColumnKind(std::size_t(c));
        const std::int64_t value = fields.ColumnWidth(std::size_t(c));
        std::int64_t width = kRestColumnWidth;
        if (kind == kColumnPercent) {
            width = value * available / 100;
            remainders += value * available % 100;
            if (remainders > 100) {
                ++width;
                remainders -= 100;
            }
        } else if (kind == kColumnPixels) {
            width = TXBKtortf::Twips(std::int32_t(value));
        } else if (kind == kColumnRest) {
            lastRest = c;
        }
        // A width of at least 1 keeps the right edges increasing from cell to cell.
        widths[std::size_t(c)] = std::int32_t(std::clamp<std::int64_t>(width, 1, available + kFallbackTableWidth));
    }
    // Only the last rest column takes the free space. With 9000 available, a 2000 column and a
    // rest column starting at 30, used is 2030 and the rest column grows by 6970 to 7000.
    if (lastRest >= 0) {
        std::int64_t used = 0;
        for (const std::int32_t width : widths)
            used += width;
        if (available - used > 0)
            widths[std::size_t(lastRest)] += std::int32_t(available - used);
    }

    std::vector<std::int32_t> colours;
    // Unreadable colours cost only the shading; the table is still written.
    try {
        colours = ReadCellBackgrounds(*open.table);
    } catch (const std::exception&) {
        colours.clear();
    }
    std::int64_t x = 0;
    for (int c = 0; c < open.columns; ++c) {
        const std::size_t at = std::size_t(row) * std::size_t(open.columns) + std::size_t(c);
        if (at < colours.size() && IsColourWord(colours[at])) {
            // The background and the pattern both in the colour, without a
            // full shading: LibreOffice paints a 100 % shading black.
            const std::string colour = std::to_string(m_conv.ColorIndex(CellColourWord(colours[at])));
            m_out += "\\clcbpat" + colour + "\\clcfpat" + colour;
        }
        if (!border.empty())
            for (const char* side : {"\\clbrdrb", "\\clbrdrt", "\\clbrdrl", "\\clbrdrr"})
                m_out += side + border;
        // \cellx takes the right edge, not the width: widths 2000 and 7000 give 2000 and 9000. It
        // ends the cell's definition, so colour and borders must come before it.
        x += widths[std::size_t(c)];
        m_out += "\\cellx" + std::to_string(x);
    }
    m_out += " ";
}

// Content is read up to the first NUL, and a comment that cannot be read is left out without an
// error.
void RtfBodyWriter::Annotation(const TXBKoggetto& comment)
{
    std::string content;
    try {
        const std::vector<std::uint8_t> bytes = comment.ReadMainContent();
        const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t(0));
        content = DecodeEntities(std::string(bytes.begin(), end));
    } catch (const std::exception&) {
        return;
    }
    std::string author(kDefaultAuthor);
    std::string text = content;
    const std::size_t cr = content.find('\r');
    // A first line shorter than 50 characters is the author: Editor, CR LF, Check this gives
    // author Editor and text Check this. Otherwise the whole content is text under the default
    // author.
    if (cr != std::string::npos && cr < kAuthorLineLimit) {
        author = content.substr(0, cr);
        std::size_t rest = cr + 1;
        if (rest < content.size() && content[rest] == '\n')
            ++rest;
        text = content.substr(rest);
    }
    const std::string escaped = TXBKtortf::EscapeText(author);
    std::string id = escaped.substr(0, 1);
    if (!id.empty())
        id[0] = char(std::toupper(static_cast<unsigned char>(id[0])));
    m_out += "\\v{\\*\\atnid " + id + "}{\\*\\atnauthor " + escaped + "}\\chatn {\\*\\annotation \\pard\\plain\\fs20 "
             "\\widctlpar{\\chatn }"
             + TXBKtortf::EscapeText(text) + "}\\v0 ";
}

} // namespace kq

namespace kq {

// Embeds the picture, or in WinHelp mode without embedded pictures refers to a bitmap file. When
// embedding, a missing, empty or unconvertible picture is left out without an error.
void RtfBodyWriter::WritePicture(TXBKoggetto& placed)
{
    if (placed.Set() && ReaderSkipsConverterStep(placed.Set()->Messages()))
        return;
    if (m_conv.WinHelpMode && !m_conv.PicturesInRtf) {
        WriteBitmapReference(placed);
        return;
    }
    const std::shared_ptr<const TXBKpicture> picture = placed.GetPicture();
    if (!picture || picture->Empty())
        return;
    const std::optional<RtfPictureData> data = RtfPictureOf(picture->Graphic(), m_conv.services.encodePng);
    if (!data)
        return;
    const auto fields = placed.Record().PlacedPicture();
    // Each side falls back to the picture's own measure separately, so a placement with only one
    // positive side can change the proportions.
    const int width = fields.Width() > 0 ? fields.Width() : picture->Width();
    const int height = fields.Height() > 0 ? fields.Height() : picture->Height();
    m_out += "{" + RtfPictureGroup(*data, TXBKtortf::Twips(width), TXBKtortf::Twips(height)) + "}";
}

// Writes a reference by name and, when the name is new, the bitmap file itself into the export
// folder. Unlike an embedded picture that cannot be converted, a failed save throws to the caller.
void RtfBodyWriter::WriteBitmapReference(TXBKoggetto& placed)
{
    const std::shared_ptr<const TXBKpicture> picture = placed.GetPicture();
    if (!picture || picture->Empty())
        return;
    const TXBKset* set = m_conv.LinkedXBKset();
    const TXBKoggetto* source =
        set ? set->GetObject(immagine, placed.Record().PlacedPicture().Picture()) : nullptr;
    // Placements of the same set picture use its address as the key and so share one file; a
    // picture without a source object is keyed by its placement.
    const void* identity = source ? static_cast<const void*>(source) : static_cast<const void*>(&placed);
    const std::string stored =
        source ? source->GetFileName() : std::filesystem::path(picture->ImageNameL()).filename().string();
    bool isNew = false;
    const std::string name = m_conv.BitmapFileName(identity, stored, isNew);
    m_out += "\\{bmc " + TXBKtortf::EscapeText(name) + "\\}";
    if (!isNew)
        return;
    bool saved = false;
    try {
        const std::filesystem::path target = std::filesystem::path(m_conv.ExportPath()) / name;
        if (picture->Graphic().isMetafile() && m_conv.services.drawMetafile)
            saved = SaveMetafileAsBitmap(picture->Graphic(), target, m_conv.services.drawMetafile);
        else
            saved = placed.SaveAsBitmap(target.string());
    } catch (const std::exception&) {
        saved = false;
    }
    if (!saved)
        throw std::runtime_error("Problemi scrivendo il file temporaneo...");
}

} // namespace kq
