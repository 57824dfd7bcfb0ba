// The queries of a box's character attributes: formats at positions with
// pending values, the selected text and links, styles compared and stored,
// and copying to and from fonts.
#include "editor/TXBKTextAttributes.h"

#include "editor/qt/QtFonts.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TextEditing.h"
#include "model/ObjectRecord.h"
#include "model/ObjectRef.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <QFont>

#include <algorithm>

namespace kq {

TXBKTextAttributes::TXBKTextAttributes(TXBKbox& box) : m_box(box) {}
TXBKTextAttributes::~TXBKTextAttributes() = default;

// Only the flags drop. The stored values stay, but the getters stop using them.
void TXBKTextAttributes::ClearPending()
{
    m_hasColour = m_hasSize = m_hasName = m_hasPosition = m_hasStyle = false;
}

bool TXBKTextAttributes::Pending() const
{
    return m_hasColour || m_hasSize || m_hasName || m_hasPosition || m_hasStyle;
}

const TXBKparag* TXBKTextAttributes::FontAt(TMyFont& font, std::int32_t& link, int where) const
{
    if (where < 0 || where > 6)
        return nullptr;
    return FontAt(font, link, FontWhere(where));
}

// Reads the format and link at one place near the caret or selection. On null, font and link are
// left untouched, so callers preset them. Stepping back from character 0 gives -1 and does not
// move to the previous paragraph: the link is then -1, and FormatAt receives the -1 as it is.
const TXBKparag* TXBKTextAttributes::FontAt(TMyFont& font, std::int32_t& link, FontWhere where) const
{
    const auto caret = m_box.Selection().caret;
    TXBKPos pos;
    switch (where) {
    case FontWhere::BeforeCaret: pos = caret; --pos.character; break;
    case FontWhere::Caret: pos = caret; break;
    case FontWhere::AfterCaret: pos = caret; ++pos.character; break;
    case FontWhere::BeforeSelStart: pos = SelectionStart(m_box); --pos.character; break;
    case FontWhere::SelStart: pos = SelectionStart(m_box); break;
    case FontWhere::SelEnd: pos = SelectionEnd(m_box); break;
    case FontWhere::BeforeSelEnd: pos = SelectionEnd(m_box); --pos.character; break;
    default: return nullptr;
    }
    const Paragraphs& list = m_box.ParagraphList();
    if (pos.paragraph < 0 || size_t(pos.paragraph) >= list.size())
        return nullptr;
    const TXBKparag& p = *list[size_t(pos.paragraph)];
    const bool inside = pos.character >= 0 && size_t(pos.character) < p.records.size();
    link = inside ? p.records[size_t(pos.character)].link : -1;
    font = FormatAt(p, pos.character);
    return &p;
}

// With an active selection its first character decides; otherwise the character before the caret
// does.
const TXBKparag* TXBKTextAttributes::CurrentFont(TMyFont& font, std::int32_t& link) const
{
    return FontAt(font, link, m_box.Selection().selectionActive ? FontWhere::SelStart : FontWhere::BeforeCaret);
}

namespace {

// If there is no paragraph, the default-built font comes back unchanged.
TMyFont currentOf(const TXBKTextAttributes& a)
{
    TMyFont font;
    std::int32_t link = -1;
    a.CurrentFont(font, link);
    return font;
}

} // namespace

// A pending value wins over the format found in the text. The size, name, style and position
// getters follow the same rule, each with its own flag.
std::int32_t TXBKTextAttributes::GetColor() const
{
    return m_hasColour ? m_pendingColour : currentOf(*this).colour;
}

std::int32_t TXBKTextAttributes::GetSize() const
{
    return m_hasSize ? m_pendingSize : currentOf(*this).size;
}

std::string TXBKTextAttributes::GetName() const
{
    return m_hasName ? m_pendingName : currentOf(*this).name;
}

std::uint8_t TXBKTextAttributes::GetStyle() const
{
    return m_hasStyle ? m_pendingStyle : std::uint8_t(FontStylesToBits(currentOf(*this).style));
}

std::uint8_t TXBKTextAttributes::GetPosition() const
{
    return m_hasPosition ? m_pendingPosition : currentOf(*this).position;
}

// The box's own links are tried first. A page-local reference that the box cannot resolve ends
// there with null; other kinds are looked up in the document.
TXBKoggetto* TXBKTextAttributes::GetLink() const
{
    TMyFont font;
    std::int32_t link = -1;
    CurrentFont(font, link);
    if (link == -1)
        return nullptr;
    if (TXBKoggetto* local = m_box.ResolveLocalLink(link))
        return local;
    if (RefKind(link) == kPageLocalTag)
        return nullptr;
    const TXBKset* document = DocumentOf(m_box);
    return document ? document->ObjectByRef(link) : nullptr;
}

// Joins the selected parts with no separator between paragraphs: with "Hello" and "World", a
// selection from character 3 of the first to character 2 of the second gives "loWo".
std::string TXBKTextAttributes::GetSelText() const
{
    const TXBKPos a = SelectionStart(m_box);
    const TXBKPos b = SelectionEnd(m_box);
    const Paragraphs& list = m_box.ParagraphList();
    const auto count = std::int32_t(list.size());
    if (a.paragraph < 0 || a.paragraph >= count || b.paragraph < 0 || b.paragraph >= count)
        return {};
    std::string out;
    for (std::int32_t i = a.paragraph; i <= b.paragraph; ++i) {
        const std::string& text = list[size_t(i)]->text;
        const auto size = std::int32_t(text.size());
        const std::int32_t from = std::clamp(i == a.paragraph ? a.character : 0, 0, size);
        // The lower bound is from, so an end before the start yields an empty piece instead of a
        // negative length.
        const std::int32_t to = std::clamp(i == b.paragraph ? b.character : size, from, size);
        out.append(text, size_t(from), size_t(to - from));
    }
    return out;
}

// Stores what the getters report, pending values included. The name is cut to the field's limit
// and the size clamped to 16 bits, while the position is always written as normal, whatever
// GetPosition says.
void TXBKTextAttributes::StoreFontInStyle(TXBKoggetto& style) const
{
    auto fields = style.Record().Style();
    std::string name = GetName();
    if (name.size() > fields.FontNameMax)
        name.resize(fields.FontNameMax);
    fields.SetFontName(name);
    fields.SetFontSize(ClampToInt16(GetSize()));
    fields.SetTextColour(GetColor());
    fields.SetFontStyle(GetStyle());
    fields.SetVPosition(fpNormal);
}

// True also when the style or the current paragraph is missing. Pending values take part through
// the getters, so a format chosen but not yet typed already counts as a difference.
bool TXBKTextAttributes::DiffersFromStyle(const std::string& styleName) const
{
    const StyleBase* style = m_box.Styles().FindStyleByName(styleName);
    if (!style)
        return true;
    if (GetSize() != style->Value(ParaField::Size) || GetColor() != style->Value(ParaField::Color) ||
        GetName() != style->FontName() || GetStyle() != style->Value(ParaField::FontStyle) ||
        GetPosition() != style->Value(ParaField::Position))
        return true;
    TMyFont font;
    std::int32_t link = -1;
    const TXBKparag* p = CurrentFont(font, link);
    if (!p)
        return true;
    // Matching character values are not enough: a single paragraph field overridden locally, such
    // as an alignment, makes the paragraph differ.
    for (size_t f = 0; f < kParaFieldCount; ++f)
        if (p->style.Overrides(ParaField(f)))
            return true;
    return false;
}

// --- copying

// A screen font carries no colour: the colour stays.
void TXBKTextAttributes::Assign(const QFont& source)
{
    // The vertical position is not touched here either, unlike in the TMyFont overload.
    SetName(source.family().toStdString());
    int bits = 0;
    if (source.bold())
        bits |= fsBold;
    if (source.italic())
        bits |= fsItalic;
    if (source.underline())
        bits |= fsUnderline;
    if (source.strikeOut())
        bits |= fsStrikeOut;
    SetStyle(std::uint8_t(bits));
    SetSize(PointsOf(source));
}

void TXBKTextAttributes::Assign(const TMyFont& source)
{
    SetColor(source.colour);
    SetName(source.name);
    SetStyle(std::uint8_t(FontStylesToBits(source.style)));
    SetSize(source.size);
    SetPosition(source.position);
}

// Reads through the source's getters, so its pending values are copied as well. The link is passed
// on only when this box has an active selection, and a source without a link then passes null.
void TXBKTextAttributes::Assign(const TXBKTextAttributes& source)
{
    SetColor(source.GetColor());
    SetName(source.GetName());
    SetStyle(source.GetStyle());
    SetSize(source.GetSize());
    SetPosition(source.GetPosition());
    if (m_box.Selection().selectionActive)
        SetLink(source.GetLink());
}

// Goes through TMyFont so that pending values are resolved in one place before the conversion.
void TXBKTextAttributes::AssignTo(QFont& dest) const
{
    TMyFont font;
    AssignTo(font);
    dest = ToQFont(font);
}

void TXBKTextAttributes::AssignTo(TMyFont& dest) const
{
    dest.colour = GetColor();
    dest.name = GetName();
    dest.style = BitsToFontStyles(GetStyle());
    dest.size = GetSize();
    dest.position = GetPosition();
}

void TXBKTextAttributes::AssignTo(TXBKTextAttributes& dest) const
{
    dest.Assign(*this);
}

} // namespace kq
