/*
 * Turns one page's markup into the HTML of its body. WriteText hands the markup to WalkMarkup,
 * which calls back into this object for paragraphs, runs, characters, objects and link ends. A
 * paragraph tag writes its opening elements at once, while a run tag is only remembered in
 * m_runFont and written when the next character comes. The output string, the stack of open
 * elements in m_tags and the state record of the font last written must stay in step.
 * FlushFontChange compares against that record, so code that writes text calls it first.
 */
#include "convert/TXBKtoHtmlBody.h"

#include "convert/HtmlFontTags.h"
#include "model/HtmlEntities.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsConst.h"
#include "model/uConvert.h"
#include "model/uMsgDirBoxes.h"
#include "editor/Markup.h"

#include <algorithm>
#include <cmath>

namespace kq {

namespace {

constexpr std::uint8_t kListNone = 0;
constexpr std::uint8_t kListNumbered = 6;
constexpr std::uint8_t kListBullets = 10;
constexpr char kNoBreakSpace = '\xA0';

bool given(std::int32_t value) { return value != kMarkupAbsent; }

// Without a style the font is Times New Roman 12, so run formats still have a base to be compared
// with.
TMyFont fontOfStyle(const TXBKoggetto* style)
{
    TMyFont font;
    font.name = "Times New Roman";
    font.size = 12;
    if (!style)
        return font;
    const auto s = style->Record().Style();
    font.name = s.FontName();
    font.size = s.FontSize();
    font.colour = s.TextColour();
    font.style = BitsToFontStyles(s.FontStyle());
    font.position = std::min<std::uint8_t>(s.VPosition(), fpSuperscript);
    return font;
}

} // namespace

// m_tags writes to the same string as m_out, so tags and text land in the order they are produced.
// The state is reset and both fonts start from the default, because text may come before the first
// paragraph tag.
HtmlBodyWriter::HtmlBodyWriter(TXBKtoHtml& converter, HtmlWriteContext& context, TXBKoggetto& page,
                               std::string& out)
    : m_conv(converter), m_context(context), m_page(page), m_out(out), m_tags(out),
      m_states(converter.Messages())
{
    m_resolver.currentPage = &page;
    m_resolver.document = converter.LinkedXBKset();
    m_states.Current()->Reset();
    m_styleFont = fontOfStyle(nullptr);
    m_runFont = m_styleFont;
}

void HtmlBodyWriter::WriteText(std::string_view markup)
{
    WalkMarkup(markup, *this, m_resolver);
    FlushFontChange();
    m_out += "&nbsp;";
    // Tables the text left open end here, and an open form ends with the body.
    m_tags.CloseAll();
}

TMyFont HtmlBodyWriter::StateFont() const
{
    const auto s = std::as_const(*m_states.Current()).Style();
    TMyFont font;
    font.name = s.FontName();
    font.size = s.FontSize();
    font.colour = s.TextColour();
    font.style = BitsToFontStyles(s.FontStyle());
    font.position = s.VPosition();
    return font;
}

void HtmlBodyWriter::OpenInline(std::string_view name, std::string_view tag) { m_tags.Open(name, tag); }

void HtmlBodyWriter::CloseInline(std::string_view name) { m_tags.Close(name); }

void HtmlBodyWriter::EnsureLinkOpen()
{
    // A link stays in force across paragraphs and cells; its element is
    // opened again where text goes on.
    if (m_link && !m_tags.IsOpen("A"))
        m_tags.Open("A", LinkStart(*m_link) + ">");
}

// Browsers show a run of blanks as one, so the first blank is written plain and each one after it
// as a no-break space: three blanks become one plain and two no-break. m_blankRun outlives the
// call, so the rule also holds where a run is split between two Text calls.
void HtmlBodyWriter::WriteChar(char c)
{
    FlushFontChange();
    EnsureLinkOpen();
    if (c == ' ' && m_blankRun)
        m_out += CharToEntity(kNoBreakSpace);
    else
        m_out += CharToEntity(c);
    m_blankRun = c == ' ';
    m_emptyCell = false;
}

void HtmlBodyWriter::Text(std::string_view text)
{
    for (const char c : text)
        WriteChar(c);
}

// Unlike Text, writes a blank as it stands and ends the blank run, so a blank that follows is
// plain as well.
void HtmlBodyWriter::Char(char c)
{
    FlushFontChange();
    EnsureLinkOpen();
    m_out += CharToEntity(c);
    m_blankRun = false;
    m_emptyCell = false;
}

// The no-break space gives a paragraph without text a line of its own. Elements close from the
// inside out: font and style elements, then the list item, then the block around them.
void HtmlBodyWriter::CloseParagraph()
{
    m_out += "&nbsp;";
    m_tags.CloseInline();
    m_states.Current()->FontOpen = false;
    m_tags.Close("LI");
    m_tags.Close("DIV");
    m_out += "\r\n";
}

void HtmlBodyWriter::WarnTruncated()
{
    // One box per body: a damaged text would otherwise give one per tag.
    if (m_truncatedShown)
        return;
    m_truncatedShown = true;
    m_conv.Messages().show(MessageRequest {"Errore!", "Truncated line!", MessageIcon::Error, MessageButtons::Ok});
}

// Works out the format from the style and the tag's own fields, records it in the state, then
// writes the elements. The style font is set first because ReadRunFormat builds on it.
void HtmlBodyWriter::Paragraph(const MarkupParagraphTag& tag)
{
    if (tag.truncated)
        WarnTruncated();
    m_blankRun = false;
    TXBKset* set = m_conv.LinkedXBKset();
    m_styleIndex = given(tag.style) ? tag.style : 0;
    m_style = set ? set->GetObject(stileParagrafo, m_styleIndex) : nullptr;
    m_styleFont = fontOfStyle(m_style);
    m_runFont = m_styleFont;
    m_changePending = false;

    if (m_paragraphOpen)
        CloseParagraph();

    MarkupRunTag run;
    run.colour = tag.colour;
    run.fontName = tag.fontName;
    run.size = tag.size;
    run.fontStyle = tag.fontStyle;
    run.position = tag.position;
    // Sets m_changePending, which stays set: a run tag that follows before any text adds to these
    // fields instead of starting over from the style.
    ReadRunFormat(run);

    THt2State& state = *m_states.Current();
    // The start of the style record replaces the state, so margins, numbering and link format come
    // from the style before the tag's fields go on top. Without a style object the values of the
    // last paragraph stay, apart from the font set below.
    if (m_style) {
        auto s = state.Style();
        m_style->Record().Read(0, s.v.bytes().first(THt2State::kRecordSize));
    }
    {
        auto s = state.Style();
        s.SetFontName(m_runFont.name);
        s.SetFontSize(std::int16_t(m_runFont.size));
        s.SetTextColour(m_runFont.colour);
        s.SetFontStyle(std::uint8_t(FontStylesToBits(m_runFont.style)));
        s.SetVPosition(m_runFont.position);
    }

    auto s = state.Style();
    const bool css = m_conv.ExpCSS == ecUseCSS;
    std::string declarations;
    std::string alignAttribute;
    if (given(tag.alignment)) {
        const std::size_t a = std::size_t(std::clamp(tag.alignment, 0, 3));
        s.SetAlignment(std::uint8_t(a));
        if (css)
            declarations += "text-align: " + std::string(HtmlAlignNames[a]) + ";";
        if (a != 0)
            alignAttribute = " ALIGN=" + std::string(HtmlAlignNames[a]);
    }
    if (given(tag.numbering)) {
        s.SetNumbering(std::uint8_t(tag.numbering));
        if (css) {
            if (tag.numbering == kListNone)
                declarations += "list-style-type:none;";
            else if (tag.numbering == kListNumbered)
                declarations += "list-style-type:decimal;";
            else if (tag.numbering == kListBullets)
                declarations += "list-style-type:disc;";
        }
    }
    if (given(tag.units) && tag.units >= 0 && tag.units < 6)
        s.SetUnit(std::uint8_t(tag.units));
    m_unit = s.Unit() < LengthUnitNames.size() ? s.Unit() : std::uint8_t(UnitPixel);
    // Pairs each length with its CSS property and its state setter. The state takes the tag's
    // number itself, clamped to 16 bits, while the page gets it converted from pixels to the
    // paragraph's unit and rounded to a whole number.
    const struct {
        std::int32_t value;
        const char* name;
        void (StyleFields<RecordView>::*set)(std::int16_t) const;
    } lengths[] = {
        {tag.lineHeight, "line-height: ", &StyleFields<RecordView>::SetLineHeight},
        {tag.indent, "text-indent: ", &StyleFields<RecordView>::SetFirstIndent},
        {tag.marginLeft, "margin-left: ", &StyleFields<RecordView>::SetLeftMargin},
        {tag.marginRight, "margin-right: ", &StyleFields<RecordView>::SetRightMargin},
        {tag.marginTop, "margin-top: ", &StyleFields<RecordView>::SetSpaceAbove},
        {tag.marginBottom, "margin-bottom: ", &StyleFields<RecordView>::SetSpaceBelow},
    };
    for (const auto& l : lengths) {
        if (!given(l.value))
            continue;
        (s.*l.set)(std::int16_t(std::clamp(l.value, -32768, 32767)));
        if (css) {
            const long v = std::lround(ConvertUnit(UnitPixel, m_unit, float(l.value)));
            declarations += std::string(l.name) + std::to_string(v) + std::string(LengthUnitNames[m_unit]) + ";";
        }
    }
    if (given(tag.linkColour))
        s.SetLinkColour(tag.linkColour);
    if (given(tag.linkSize))
        s.SetLinkFontSize(std::int16_t(std::clamp(tag.linkSize, -32768, 32767)));
    // The tag's three style bits are added to those of the style; a bit the style has set stays
    // set. Style 1 with tag 4 gives 5.
    if (given(tag.linkStyle))
        s.SetLinkStyle(std::uint8_t(s.LinkStyle() | (tag.linkStyle & 7)));

    std::string div = "<DIV" + alignAttribute + " class=s" + std::to_string(m_styleIndex);
    if (!declarations.empty())
        div += " style='" + declarations + "'";
    div += ">\r\n";
    m_tags.Open("DIV", div);

    // Numbers are plain text counted here, so two numbered paragraphs, a plain one and another
    // numbered one give 1, 2, then 1 again. A bullet paragraph also restarts the count.
    const std::uint8_t numbering = s.Numbering();
    if (numbering == kListNone) {
        m_listCounter = 1;
    } else if (numbering == kListNumbered) {
        m_out += "<!lisnum>" + std::to_string(m_listCounter) + ". <!/lisnum>";
        ++m_listCounter;
    } else if (numbering == kListBullets) {
        m_tags.Open("LI", "<LI>");
        m_listCounter = 1;
    }

    const std::string fontTag = FontChangeTag(m_styleFont, m_runFont, false, m_conv.ExpCompatibleOB);
    state.FontOpen = !fontTag.empty();
    if (state.FontOpen)
        OpenInline("FONT", fontTag);
    const int bits = FontStylesToBits(m_runFont.style);
    if (bits & fsBold)
        OpenInline("B", "<B>");
    if (bits & fsItalic)
        OpenInline("I", "<I>");
    if (m_runFont.position == fpSubscript)
        OpenInline("SUB", "<SUB>");
    else if (m_runFont.position == fpSuperscript)
        OpenInline("SUP", "<SUP>");
    m_paragraphOpen = true;
}

void HtmlBodyWriter::Run(const MarkupRunTag& tag)
{
    if (tag.truncated)
        WarnTruncated();
    ReadRunFormat(tag);
}

// Successive run tags add up until text is written, then the next one starts from the style again.
// With a 12 point style, size 14 followed at once by bold gives 14 bold; with text between them
// the second run is 12 bold.
void HtmlBodyWriter::ReadRunFormat(const MarkupRunTag& tag)
{
    // A run format is a delta from the paragraph style.
    if (!m_changePending)
        m_runFont = m_styleFont;
    m_changePending = true;
    if (given(tag.colour))
        m_runFont.colour = tag.colour;
    if (tag.fontName)
        m_runFont.name = *tag.fontName;
    if (given(tag.size) && tag.size > 0)
        m_runFont.size = tag.size;
    if (given(tag.italic)) {
        if (tag.italic == 1)
            m_runFont.style.insert(FontStyle::Italic);
        else
            m_runFont.style.erase(FontStyle::Italic);
    }
    if (given(tag.bold)) {
        if (tag.bold == 1)
            m_runFont.style.insert(FontStyle::Bold);
        else
            m_runFont.style.erase(FontStyle::Bold);
    }
    if (given(tag.fontStyle))
        m_runFont.style = BitsToFontStyles(tag.fontStyle);
    if (given(tag.position))
        m_runFont.position = std::uint8_t(std::clamp(tag.position, 0, 2));
}

// Brings the open elements from the font last written to the one wanted, just before text is
// output. If the change needs no new FONT and ends none, the elements that differ are closed or
// opened on their own; otherwise bold, italic and position are all closed and opened again, as
// they lie inside FONT.
void HtmlBodyWriter::FlushFontChange()
{
    if (!m_changePending)
        return;
    THt2State& state = *m_states.Current();
    const TMyFont now = StateFont();
    const bool changed = m_runFont.colour != now.colour || m_runFont.name != now.name
                         || m_runFont.size != now.size || m_runFont.style != now.style;
    const std::string tag = FontChangeTag(m_styleFont, m_runFont, false, m_conv.ExpCompatibleOB);
    // Going from a red run back to the style gives an empty tag, yet the open FONT has to end, so
    // this is not a simple change.
    const bool simple = tag.empty() && !(changed && state.FontOpen);
    const int runBits = FontStylesToBits(m_runFont.style);
    const int stateBits = FontStylesToBits(now.style);

    if (simple) {
        if ((stateBits & fsItalic) && !(runBits & fsItalic))
            CloseInline("I");
        if ((stateBits & fsBold) && !(runBits & fsBold))
            CloseInline("B");
        if (m_runFont.position == fpNormal) {
            CloseInline(now.position == fpSubscript ? "SUB" : "SUP");
        } else if (m_runFont.position == fpSubscript && now.position == fpSuperscript) {
            CloseInline("SUP");
        } else if (m_runFont.position == fpSuperscript && now.position == fpSubscript) {
            CloseInline("SUB");
        }
    } else {
        CloseInline("I");
        CloseInline("B");
        CloseInline("SUB");
        CloseInline("SUP");
    }
    if (changed) {
        if (state.FontOpen)
            CloseInline("FONT");
        state.FontOpen = false;
        if (!tag.empty()) {
            OpenInline("FONT", tag);
            state.FontOpen = true;
        }
    }
    if (simple) {
        // Openings ask the element stack, not the state record, so an element that is still open
        // is not doubled.
        if ((runBits & fsBold) && !m_tags.IsOpen("B"))
            OpenInline("B", "<B>");
        if ((runBits & fsItalic) && !m_tags.IsOpen("I"))
            OpenInline("I", "<I>");
        if (m_runFont.position == fpSubscript && !m_tags.IsOpen("SUB"))
            OpenInline("SUB", "<SUB>");
        if (m_runFont.position == fpSuperscript && !m_tags.IsOpen("SUP"))
            OpenInline("SUP", "<SUP>");
    } else {
        if (runBits & fsBold)
            OpenInline("B", "<B>");
        if (runBits & fsItalic)
            OpenInline("I", "<I>");
        if (m_runFont.position == fpSubscript)
            OpenInline("SUB", "<SUB>");
        else if (m_runFont.position == fpSuperscript)
            OpenInline("SUP", "<SUP>");
    }
    auto s = state.Style();
    s.SetTextColour(m_runFont.colour);
    s.SetFontSize(std::int16_t(m_runFont.size));
    s.SetFontName(m_runFont.name);
    s.SetFontStyle(std::uint8_t(runBits));
    s.SetVPosition(m_runFont.position);
    m_changePending = false;
}

void HtmlBodyWriter::LinkEnd()
{
    m_tags.Close("A");
    // Without this, EnsureLinkOpen would open the link again at the next character.
    m_link = nullptr;
}

void HtmlBodyWriter::CellEnd() { WriteNextCell(); }

} // namespace kq
