/*
 * Stores character and paragraph formats as overrides on a base style. A setter compares the new
 * value with what the base gives at that moment and keeps it only if they differ; a getter returns
 * the kept value or asks the base again. Copying between formats therefore puts the base in place
 * first and then runs the values through the setters. A paragraph format also carries a font
 * delta, which SetBase and the Assign overloads update while the plain setters leave it alone.
 */
#include "editor/StyleDeltas.h"

#include "model/uConvert.h"

#include <cmath>
#include <limits>

namespace kq {

namespace {

// Nearest whole pixel, halves to the even neighbour, saturated.
std::int32_t roundHalfEven(float value)
{
    // NaN compares false with both limits below and would reach the integer cast, which is
    // undefined for it.
    if (std::isnan(value))
        return 0;
    // 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(double(value)); // the default rounding: ties to even
    // The limits are tested before the cast because converting an out-of-range double is
    // undefined. Infinities end here as well.
    if (r <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(r);
}

std::int32_t normalise(ParaField field, std::int32_t value)
{
    // Only byte fields are cut; lengths and colours pass unchanged, so a 16-bit field is not
    // clamped here.
    return RecordWidthOf(field) == FieldWidth::Byte ? std::int32_t(std::uint8_t(value)) : value;
}

} // namespace

// --- TXBKFontStyle ---------------------------------------------------------

const StyleBase& TXBKFontStyle::base() const
{
    // The base is not owned, so it must outlive this delta or be replaced through SetBase first.
    return m_base ? *m_base : DefaultStyleBase();
}

bool TXBKFontStyle::setFlag(FontField field, bool differs)
{
    // Returns its argument so that a setter stores the value only when it overrides. A value left
    // from an earlier override stays in its member, hidden by the cleared flag.
    m_flags[size_t(field)] = differs;
    return differs;
}

void TXBKFontStyle::SetColor(std::int32_t value)
{
    // Setting the base's own value removes the override: over a base colour of 0, SetColor(0)
    // makes the text follow later colour changes of the style.
    if (setFlag(FontField::Color, value != base().Value(ParaField::Color)))
        m_color = value;
}

void TXBKFontStyle::SetName(const std::string& value)
{
    if (setFlag(FontField::Name, value != base().FontName()))
        m_name = value;
}

void TXBKFontStyle::SetSize(std::int32_t value)
{
    if (setFlag(FontField::Size, value != base().Value(ParaField::Size)))
        m_size = value;
}

void TXBKFontStyle::SetStyle(std::uint8_t value)
{
    if (setFlag(FontField::Style, value != base().Value(ParaField::FontStyle)))
        m_style = value;
}

void TXBKFontStyle::SetPosition(std::uint8_t value)
{
    if (setFlag(FontField::Position, value != base().Value(ParaField::Position)))
        m_position = value;
}

std::int32_t TXBKFontStyle::GetColor() const
{
    return Overrides(FontField::Color) ? m_color : base().Value(ParaField::Color);
}

std::string TXBKFontStyle::GetName() const
{
    return Overrides(FontField::Name) ? m_name : base().FontName();
}

std::int32_t TXBKFontStyle::GetSize() const
{
    return Overrides(FontField::Size) ? m_size : base().Value(ParaField::Size);
}

std::uint8_t TXBKFontStyle::GetStyle() const
{
    return Overrides(FontField::Style) ? m_style : std::uint8_t(base().Value(ParaField::FontStyle));
}

std::uint8_t TXBKFontStyle::GetPosition() const
{
    return Overrides(FontField::Position) ? m_position : std::uint8_t(base().Value(ParaField::Position));
}

void TXBKFontStyle::Assign(const TXBKFontStyle& source)
{
    if (&source == this)
        return;
    // Must come before the setters, which compare against the base in force.
    m_base = source.m_base;
    // Effective values are copied, not flags. If the source overrides size 12 with 14 and the
    // style is later edited to 14, the copy has no size override.
    SetColor(source.GetColor());
    SetName(source.GetName());
    SetStyle(source.GetStyle());
    SetPosition(source.GetPosition());
    SetSize(source.GetSize());
}

void TXBKFontStyle::Assign(const TXBKParaStyle& source)
{
    m_base = source.Base();
    // Reads the paragraph's own font values, not those of its font delta.
    SetColor(source.GetColor());
    SetName(source.GetFontName());
    SetStyle(source.GetFontStyle());
    SetSize(source.GetSize());
    SetPosition(source.GetPosition());
}

void TXBKFontStyle::Assign(const TMyFont& source)
{
    SetColor(source.colour);
    SetName(source.name);
    SetStyle(std::uint8_t(FontStylesToBits(source.style)));
    SetSize(source.size);
    SetPosition(source.position);
}

void TXBKFontStyle::AssignTo(TMyFont& dest) const
{
    // Writes these five members only; whatever else dest holds is kept.
    dest.name = GetName();
    dest.size = GetSize();
    dest.style = BitsToFontStyles(GetStyle());
    dest.colour = GetColor();
    dest.position = GetPosition();
}

TMyFont TXBKFontStyle::Font() const
{
    TMyFont f;
    AssignTo(f);
    return f;
}

// --- TXBKParaStyle ---------------------------------------------------------

const StyleBase& TXBKParaStyle::base() const
{
    return m_base ? *m_base : DefaultStyleBase();
}

void TXBKParaStyle::SetBase(const StyleBase* base)
{
    // Nothing is compared again here: an override that happens to equal the new base's value stays
    // an override until it is next set.
    m_base = base;
    m_font.SetBase(base);
}

void TXBKParaStyle::Set(ParaField field, std::int32_t value)
{
    // The font name lives in a string but shares the flag array. Without this return a number
    // could change the flag that GetFontName relies on.
    if (field == ParaField::FontName)
        return;
    // Cut before comparing, so that 257 in a byte field counts as 1 and is no override over a base
    // of 1.
    value = normalise(field, value);
    const bool differs = value != base().Value(field);
    m_flags[size_t(field)] = differs;
    if (differs)
        m_values[size_t(field)] = value;
}

std::int32_t TXBKParaStyle::Get(ParaField field) const
{
    if (field == ParaField::FontName)
        return 0;
    return Overrides(field) ? m_values[size_t(field)] : base().Value(field);
}

void TXBKParaStyle::SetFontName(const std::string& value)
{
    const bool differs = value != base().FontName();
    m_flags[size_t(ParaField::FontName)] = differs;
    if (differs)
        m_fontName = value;
}

std::string TXBKParaStyle::GetFontName() const
{
    return Overrides(ParaField::FontName) ? m_fontName : base().FontName();
}

float TXBKParaStyle::getInUnits(ParaField field) const
{
    // Lengths are stored in pixels whatever the unit, so changing the unit alters no stored
    // length.
    return ConvertUnit(UnitPixel, GetUnits(), float(Get(field)));
}

void TXBKParaStyle::setInUnits(ParaField field, float value)
{
    // Rounds to a whole pixel, so the length read back can differ slightly from the one set.
    Set(field, roundHalfEven(ConvertUnit(GetUnits(), UnitPixel, value)));
}

void TXBKParaStyle::Assign(const TXBKParaStyle& source)
{
    if (&source == this)
        return;
    SetBase(source.Base());
    SetColor(source.GetColor());
    SetFontName(source.GetFontName());
    SetFontStyle(source.GetFontStyle());
    SetSize(source.GetSize());
    SetPosition(source.GetPosition());
    SetAlignment(source.GetAlignment());
    SetFlagP(source.GetFlagP());
    SetNumbering(source.GetNumbering());
    // Has to precede the lengths below. The source's getters answer in its unit and the setters
    // here convert from this object's unit; with the old unit still in force, 10 of one unit would
    // be taken as 10 of another.
    SetUnits(source.GetUnits());
    SetIndent(source.GetIndent());
    SetMarginLeft(source.GetMarginLeft());
    SetMarginRight(source.GetMarginRight());
    SetMarginTop(source.GetMarginTop());
    SetMarginBottom(source.GetMarginBottom());
    SetLineHeight(source.GetLineHeight());
    SetLinkColor(source.GetLinkColor());
    SetLinkSize(source.GetLinkSize());
    SetLinkStyle(source.GetLinkStyle());
    // Passes the paragraph, not its font delta, so this font delta restarts from the paragraph's
    // font even if the source's delta held something else.
    m_font.Assign(source);
}

void TXBKParaStyle::Assign(const TXBKFontStyle& source)
{
    // Values other than the font keep their flags; those not overridden now come from the new
    // base.
    SetBase(source.Base());
    SetColor(source.GetColor());
    SetFontName(source.GetName());
    SetFontStyle(source.GetStyle());
    SetSize(source.GetSize());
    SetPosition(source.GetPosition());
    // When source is this object's own FontDelta(), this call returns at once and the delta is
    // unchanged.
    m_font.Assign(source);
}

void TXBKParaStyle::Assign(const TMyFont& source)
{
    SetColor(source.colour);
    SetFontName(source.name);
    SetFontStyle(std::uint8_t(FontStylesToBits(source.style)));
    SetSize(source.size);
    SetPosition(source.position);
    // Both deltas take the same font, each measured against the base it already has.
    m_font.Assign(source);
}

void TXBKParaStyle::AssignTo(TMyFont& dest) const
{
    // Gives the paragraph's font; changes made through FontDelta() alone do not show here.
    dest.name = GetFontName();
    dest.size = GetSize();
    dest.style = BitsToFontStyles(GetFontStyle());
    dest.colour = GetColor();
    dest.position = GetPosition();
}

TMyFont TXBKParaStyle::Font() const
{
    TMyFont f;
    AssignTo(f);
    return f;
}

} // namespace kq
