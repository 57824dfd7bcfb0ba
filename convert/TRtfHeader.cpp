// The header of an RTF text: fonts, colours and the style sheet.
#include "convert/TRtfHeader.h"

#include "convert/ReaderConverterStub.h"
#include "convert/RtfNumbers.h"
#include "model/TXBKset.h"
#include "model/uConvert.h"
#include "model/uMsgDirBoxes.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kq {

namespace {

// Style definitions beyond this many map to style 0: each one is compared
// with every style of the document.
constexpr std::size_t kMaxStyles = 1024;

bool headerStartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // The casts keep tolower defined for bytes above 127, which are negative where char is
        // signed.
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

bool equalsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && headerStartsWithNoCase(a, b); }

std::uint32_t colourPart(const RtfValue& v) { return v.Given() ? std::uint32_t(std::clamp(v.value, 0, 255)) : 0; }

} // namespace

std::int32_t MinIndent()
{
    // Adding a half before rounding turns 11.3 pixels into 12 and an exact 11 into 12 too, so the
    // result lies above the exact length.
    return std::int32_t(std::lround(ConvertUnit(UnitMillimeter, UnitPixel, 3.0f) + 0.5));
}

// Reads in fixed order: signature, font table, optional colour table, then header groups. On
// success the position stands where the body begins; when signature or font table is missing the
// answer is false and the position stays where reading stopped. A second call is refused once
// styles are registered, since its fonts and colours would pile up behind the first text's.
bool TRtfHeader::Read(RtfStream& s)
{
    if (!m_rtfStyles.empty()) {
        m_document.Messages().ShowWarning("Mi sa che non stai usando l'oggetto correttamente.");
        return false;
    }
    if (!s.LooksAt("{\\rtf1"))
        return false;
    s.pos += 6;
    SkipLineBreaksAndBlank(s);
    RtfWords words;
    ReadControlWords(s, words);
    if (const RtfValue deff = WordValue("deff", words); deff.Given())
        m_defaultFont = deff.value;

    SkipLineBreaks(s);
    if (s.Peek() != '{')
        return false;
    ++s.pos;
    words.clear();
    ReadControlWords(s, words);
    if (!WordValue("fonttbl", words).Bare())
        return false;
    if (!ReadFontTable(s))
        return false;

    // Writers that have no colours leave the colour table out: every colour
    // is then black.
    SkipLineBreaks(s);
    const std::size_t beforeColours = s.pos;
    if (s.Peek() == '{') {
        ++s.pos;
        SkipLineBreaks(s);
        if (s.LooksAt("\\colortbl")) {
            s.pos += 9;
            ReadColourTable(s);
        } else {
            s.pos = beforeColours;
        }
    }

    // Header groups, with formatting words between them that belong to no
    // group; what is not a header group is left for the body.
    for (;;) {
        SkipLineBreaks(s);
        const std::size_t before = s.pos;
        if (s.Peek() != '{') {
            words.clear();
            ReadControlWords(s, words);
            SkipLineBreaks(s);
            if (s.Peek() != '{') {
                s.pos = before;
                break;
            }
        }
        if (!ReadHeaderGroup(s)) {
            // Back before the words as well, not just the brace: they may format the body text.
            s.pos = before;
            break;
        }
    }

    // Gives RTF style 0 a default style to lead to. The empty name passed on skips the lookup by
    // name, so only an equal style of the document is reused.
    if (m_rtfStyles.empty()) {
        auto normal = std::make_unique<TXBKoggetto>(&m_document);
        (void)normal->SetType(stileParagrafo);
        normal->Clear();
        normal->SetInUse();
        normal->SetName("Normal");
        RtfStyleRecord().StoreInto(*normal);
        RegisterStyle(std::move(normal), {}, 0);
    }
    return true;
}

// Reads entries such as {\f0\froman Times;} until something else comes; the position then ends
// after the table's closing brace. Each path answers true, even when the text ends early.
bool TRtfHeader::ReadFontTable(RtfStream& s)
{
    for (;;) {
        SkipLineBreaksAndBlank(s);
        if (!s.LooksAt("{\\f")) {
            SkipToGroupEnd(s, 1);
            return true;
        }
        ++s.pos;
        RtfWords words;
        ReadControlWords(s, words);
        const std::int32_t number = words.empty() ? 0 : words.front().value;
        // Nested groups (a panose group, say) and the words between them.
        for (;;) {
            // Line breaks are skipped before the position is noted, so a round that finds neither
            // group nor word leaves it unchanged and ends the loop.
            SkipLineBreaks(s);
            const std::size_t before = s.pos;
            if (s.Peek() == '{')
                SkipGroup(s);
            else
                ReadControlWords(s, words);
            if (s.pos == before)
                break;
        }
        std::size_t end = s.data.find_first_of(";{}", s.pos);
        if (end == std::string_view::npos)
            end = s.data.size();
        // ReadRtfText would run on past the semicolon, so it gets a view that ends there. The view
        // starts where s.data starts, so positions mean the same in both.
        RtfStream name {s.data.substr(0, end), s.pos};
        std::string text;
        std::int32_t noFootnotes = 0;
        ReadRtfText(name, noFootnotes, text, false);
        m_fonts.push_back({number, CleanFontName(text)});
        s.pos = end;
        if (!SkipToGroupEnd(s, 1))
            return true;
    }
}

// Each round reads one entry and its semicolon. In \colortbl;\red255\green128\blue0;} the empty
// first entry becomes index 0, black, and the next one 255 + 128 * 256 = 33023. The closing brace
// adds one more black entry, which ColorAt would answer for that index anyway.
void TRtfHeader::ReadColourTable(RtfStream& s)
{
    for (;;) {
        RtfWords words;
        ReadControlWords(s, words);
        const RtfValue red = WordValue("red", words);
        std::uint32_t colour = 0;
        if (red.present)
            colour = colourPart(red) | colourPart(WordValue("green", words)) << 8
                     | colourPart(WordValue("blue", words)) << 16;
        m_colours.push_back(colour);
        SkipLineBreaks(s);
        if (s.Peek() == ';') {
            ++s.pos;
            continue;
        }
        SkipToGroupEnd(s, 1);
        return;
    }
}

bool TRtfHeader::ReadHeaderGroup(RtfStream& s)
{
    const std::size_t open = s.pos;
    ++s.pos;
    SkipLineBreaks(s);
    if (s.Peek() != '\\')
        return false;
    bool ignorable = false;
    std::size_t at = s.pos + 1;
    if (s.Peek(1) == '*' && s.Peek(2) == '\\') {
        ignorable = true;
        at = s.pos + 3;
    }
    std::size_t end = at;
    while (end < s.data.size() && std::isalpha(static_cast<unsigned char>(s.data[end])))
        ++end;
    const std::string_view word = s.data.substr(std::min(at, s.data.size()), end - std::min(at, s.data.size()));
    if (word == "stylesheet") {
        s.pos = end;
        ReadStyleSheet(s);
        return true;
    }
    // Starred groups the body reads stay for it, even right after the header.
    static constexpr std::string_view kBodyGroups[] = {"shppict", "annotation", "atnauthor", "field", "fldrslt",
                                                       "pn", "footnote", "pict"};
    // Checked before starred groups are skipped, or a {\*\shppict group would be lost to the body.
    for (std::string_view b : kBodyGroups) {
        if (word == b) {
            s.pos = open;
            return false;
        }
    }
    if (word == "listtable" || word == "listoverridetable") {
        s.pos = end;
        if (word == "listtable")
            m_lists.ReadLists(s);
        else
            m_lists.ReadOverrides(s);
        return true;
    }
    if (ignorable || word == "revtbl" || word == "info") {
        s.pos = end;
        SkipToGroupEnd(s, 1);
        return true;
    }
    s.pos = open;
    return false;
}

void TRtfHeader::ReadStyleSheet(RtfStream& s)
{
    for (;;) {
        SkipLineBreaksAndBlank(s);
        if (s.Peek() != '{') {
            SkipToGroupEnd(s, 1);
            return;
        }
        ++s.pos;
        ReadStyleDefinition(s);
        if (s.AtEnd())
            return;
    }
}

// Turns a definition like {\s1\sbasedon0\fs28 heading 1;} into a style, starting after its brace:
// the base is copied, the words are laid over it and the result is registered under its RTF
// number.
void TRtfHeader::ReadStyleDefinition(RtfStream& s)
{
    SkipLineBreaks(s);
    if (s.LooksAt("\\*") || m_rtfStyles.size() >= kMaxStyles) {
        SkipToGroupEnd(s, 1);
        return;
    }
    RtfWords words;
    ReadControlWords(s, words);
    std::uint8_t numberingFound = 0;
    for (;;) {
        SkipLineBreaks(s);
        if (s.Peek() != '{')
            break;
        const std::size_t start = s.pos;
        if (s.LooksAt("{\\*\\pn") || s.LooksAt("{\\pn"))
            numberingFound = 10;
        SkipGroup(s);
        ReadControlWords(s, words);
        if (s.data.substr(start, s.pos - start).find("\\pnlvlbody") != std::string_view::npos)
            numberingFound = 6;
    }
    const RtfValue number = WordValue("s", words);
    const std::int32_t rtfStyle = number.Given() ? number.value : 0;

    std::string name;
    std::int32_t noFootnotes = 0;
    ReadRtfText(s, noFootnotes, name, false);
    name = TrimBlanks(name.substr(0, name.find(';')));
    if (name.empty())
        name = "Normal";

    auto style = std::make_unique<TXBKoggetto>(&m_document);
    (void)style->SetType(stileParagrafo);
    style->Clear();
    style->SetInUse();
    RtfStyleRecord record;
    if (const RtfValue based = WordValue("sbasedon", words); based.Given() && based.value >= 0) {
        // Only styles read earlier are known here; a base defined further down resolves to style
        // 0.
        if (TXBKoggetto* base = m_document.GetObject(stileParagrafo, StyleRef(based.value)))
            record = RtfStyleRecord::FromStyle(*base);
    }
    ApplyStyleWords(record, words);
    // The size is not inherited: without \fs it is 12, the RTF default of 24 half points.
    if (!WordValue("fs", words).present)
        record.size = 12;
    if (record.numbering == 0)
        record.numbering = numberingFound;
    // Stored before registering, because RegisterStyle compares the filled style with those of the
    // document.
    record.StoreInto(*style);
    RegisterStyle(std::move(style), name, rtfStyle);
    SkipToGroupEnd(s, 1);
}

void TRtfHeader::ApplyStyleWords(RtfStyleRecord& r, const RtfWords& words) const
{
    if (const RtfValue v = WordValue("f", words); v.Given() && v.value >= 0)
        r.fontName = FontName(v.value);
    // \fs counts half points: 24 gives 12, and 21 gives 10.
    if (const RtfValue v = WordValue("fs", words); v.Given() && v.value >= 0)
        r.size = ClampInt16(v.value / 2);
    if (const RtfValue v = WordValue("cf", words); v.Given() && v.value >= 0)
        r.colour = ColorAt(v.value);
    static constexpr struct {
        const char* word;
        std::uint8_t bit;
    } kBits[] = {{"i", 2}, {"b", 1}, {"ul", 4}, {"strike", 8}};
    // \b or \b1 sets the bit, \b0 clears an inherited one, and absence leaves the base's choice.
    for (const auto& b : kBits) {
        const RtfValue v = WordValue(b.word, words);
        if (v.On())
            r.styleBits = std::uint8_t(r.styleBits | b.bit);
        else if (v.Given() && v.value == 0)
            r.styleBits = std::uint8_t(r.styleBits & ~b.bit);
    }
    // Up gives 2 and down 1; a negative amount swaps them and 0 clears. Amounts beyond 10000
    // change nothing. \dn is handled second, so within that range it wins when both are present.
    if (const RtfValue v = WordValue("up", words); v.present) {
        if (!v.hasParam || (v.value >= 1 && v.value <= 10000))
            r.position = 2;
        else if (v.value >= -10000 && v.value <= -1)
            r.position = 1;
        else if (v.value == 0)
            r.position = 0;
    }
    if (const RtfValue v = WordValue("dn", words); v.present) {
        if (!v.hasParam || (v.value >= 1 && v.value <= 10000))
            r.position = 1;
        else if (v.value >= -10000 && v.value <= -1)
            r.position = 2;
        else if (v.value == 0)
            r.position = 0;
    }
    static constexpr struct {
        const char* word;
        std::uint8_t alignment;
    } kAlign[] = {{"ql", 0}, {"qr", 1}, {"qc", 2}, {"qj", 0}};
    // The table's order decides, not the text's: with \qc and \qj both present the result is 0.
    // Justified text is kept with the same value as left aligned.
    for (const auto& a : kAlign) {
        if (WordValue(a.word, words).present)
            r.alignment = a.alignment;
    }
    // Only a negative \sl, an exact height, is kept, as negative pixels; 0 and above store -32000,
    // the value THt2State uses for no line height.
    if (const RtfValue v = WordValue("sl", words); v.Given())
        r.lineHeight = v.value >= 0 ? -32000 : ClampInt16(-std::abs(std::int64_t(TwipsToPixels(v.value))));
    auto length = [&](const char* word, std::int32_t& field) {
        if (const RtfValue v = WordValue(word, words); v.Given())
            field = ClampInt16(TwipsToPixels(v.value));
    };
    length("fi", r.firstIndent);
    length("li", r.leftMargin);
    length("ri", r.rightMargin);
    length("sb", r.spaceAbove);
    length("sa", r.spaceBelow);
    // With a left margin of 24 and a first indent of -24 the first line would begin at 0; adding
    // the minimum to the margin shifts the whole paragraph and keeps the hanging indent.
    if (r.leftMargin == 0 || r.leftMargin == -r.firstIndent)
        r.leftMargin = ClampInt16(std::int64_t(r.leftMargin) + MinIndent());
    // Unlike on the left, a right margin of 0 that is inherited or not mentioned stays 0.
    if (WordValue("ri", words).Given() && r.rightMargin == 0)
        r.rightMargin = MinIndent();
}

// Maps an RTF style number to a document style, preferring one already there: first an equal one,
// then one of the same name, whose own formatting then applies. Otherwise the new style is handed
// to the document under a unique name.
void TRtfHeader::RegisterStyle(std::unique_ptr<TXBKoggetto> style, const std::string& name, std::int32_t rtfStyle)
{
    if (ReaderSkipsConverterStep(m_document.Messages()))
        return;
    TXBKoggetto* found = m_document.FindEqualStyle(*style);
    if (!name.empty()) {
        // A heading keeps its identity: if "heading 1" equals a style called "Body", it is not
        // merged with it but looked up by name.
        if (found && headerStartsWithNoCase(name, "heading") && !equalsNoCase(found->GetName(), name))
            found = nullptr;
        if (!found)
            found = m_document.FindStyle(name);
    }
    std::int32_t index;
    if (found) {
        index = found->Index();
    } else {
        if (!name.empty())
            style->SetName(m_document.UniqueStyleName(name));
        index = TXBKoggetto::Register(std::move(style))->Index();
    }
    // Both lists grow together, since StyleRef pairs them by index. Several RTF numbers may share
    // one document style.
    m_rtfStyles.push_back(rtfStyle);
    m_styleIndexes.push_back(index);
}

std::string TRtfHeader::FontName(std::int32_t number) const
{
    // An unknown number and an entry without a name both give Times New Roman; of entries sharing
    // a number the first counts.
    for (const Font& f : m_fonts) {
        if (f.number == number)
            return f.name.empty() ? std::string("Times New Roman") : f.name;
    }
    return "Times New Roman";
}

std::uint32_t TRtfHeader::ColorAt(std::int32_t index) const
{
    // Indexes outside the table, negative ones included, give black.
    return index >= 0 && std::size_t(index) < m_colours.size() ? m_colours[std::size_t(index)] : 0;
}

std::int32_t TRtfHeader::StyleRef(std::int32_t rtfStyle) const
{
    // The first of duplicate numbers wins; a number that was not registered falls back to style 0.
    for (std::size_t i = 0; i < m_rtfStyles.size(); ++i) {
        if (m_rtfStyles[i] == rtfStyle)
            return m_styleIndexes[i];
    }
    return 0;
}

} // namespace kq
