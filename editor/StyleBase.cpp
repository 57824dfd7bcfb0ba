/*
 * Holds paragraph style values within the ranges of a fixed-width record and finds styles by index
 * or by name. RecordWidthOf tells Set how to narrow a number before storing it, and Value hands
 * the stored number back unchanged. StyleOrDefault falls back from the asked index to style 0 and
 * then to one shared cleared style, so it never returns null. In StyleValuesCatalog a style's
 * index is its place in the vector, fixed when Add creates it.
 */
#include "editor/StyleBase.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace kq {

FieldWidth RecordWidthOf(ParaField field)
{
    switch (field) {
    case ParaField::Color:
    case ParaField::LinkColor:
        return FieldWidth::Int32;
    case ParaField::FontName:
        return FieldWidth::Name;
    case ParaField::Size:
    case ParaField::LineHeight:
    case ParaField::Indent:
    case ParaField::MarginLeft:
    case ParaField::MarginRight:
    case ParaField::MarginTop:
    case ParaField::MarginBottom:
    case ParaField::LinkSize:
        return FieldWidth::Int16;
    case ParaField::FontStyle:
    case ParaField::Position:
    case ParaField::FlagP:
    case ParaField::Alignment:
    case ParaField::Numbering:
    case ParaField::Units:
    case ParaField::LinkStyle:
        return FieldWidth::Byte;
    }
    return FieldWidth::Int32;
}

std::int16_t ClampToInt16(std::int32_t value)
{
    return std::int16_t(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                 std::numeric_limits<std::int16_t>::max()));
}

StyleBaseValues::StyleBaseValues(std::int32_t index)
    : m_index(index)
    , m_fontName("Times New Roman")
{
    // Writes straight to the array without the narrowing in Set, so a default given here must
    // already fit its field. Fields not listed keep the 0 of the array's initialiser.
    auto set = [this](ParaField f, std::int32_t v) { m_values[size_t(f)] = v; };
    set(ParaField::Size, 12);
    set(ParaField::Color, 0);
    set(ParaField::FontStyle, 0);
    set(ParaField::LinkSize, -1);
    set(ParaField::LinkColor, 0xFF0000);
    set(ParaField::LinkStyle, 4);
    set(ParaField::MarginLeft, 10);
    set(ParaField::MarginRight, 10);
    set(ParaField::MarginTop, 0);
    set(ParaField::MarginBottom, 0);
    set(ParaField::LineHeight, -32000);
    set(ParaField::Indent, 0);
    set(ParaField::Units, 1);
}

std::int32_t StyleBaseValues::Value(ParaField field) const
{
    return m_values[size_t(field)];
}

void StyleBaseValues::Set(ParaField field, std::int32_t value)
{
    switch (RecordWidthOf(field)) {
    case FieldWidth::Byte:
        // Wraps instead of clamping: 300 becomes 44 and -1 becomes 255.
        value = std::uint8_t(value);
        break;
    case FieldWidth::Int16:
        // Saturates, so 40000 is stored as 32767 and does not wrap to a negative length.
        value = ClampToInt16(value);
        break;
    case FieldWidth::Int32:
    case FieldWidth::Name:
        break;
    }
    m_values[size_t(field)] = value;
}

void StyleBaseValues::SetFontName(const std::string& name)
{
    m_fontName = name.substr(0, 32);
}

const StyleBase* StyleCatalog::StyleOrDefault(std::int32_t index) const
{
    if (const StyleBase* style = FindStyle(index))
        return style;
    if (const StyleBase* style = FindStyle(0))
        return style;
    return &DefaultStyleBase();
}

const StyleBase& DefaultStyleBase()
{
    // Built on the first call and kept until the program ends, so callers may hold its address.
    static const StyleBaseValues cleared(0);
    return cleared;
}

StyleValuesCatalog::StyleValuesCatalog()
{
    Add();
    // Style 0 keeps the constructor's side margins of 10; style 1 differs from it only in having
    // none.
    StyleBaseValues& table = Add();
    table.Set(ParaField::MarginLeft, 0);
    table.Set(ParaField::MarginRight, 0);
}

const StyleBase* StyleValuesCatalog::FindStyle(std::int32_t index) const
{
    if (index < 0 || size_t(index) >= m_styles.size())
        return nullptr;
    return m_styles[size_t(index)].get();
}

StyleBaseValues& StyleValuesCatalog::Add()
{
    // The index is taken before the vector grows, so the first style gets 0. Styles live on the
    // heap, which keeps references returned earlier valid when the vector reallocates.
    m_styles.push_back(std::make_unique<StyleBaseValues>(std::int32_t(m_styles.size())));
    return *m_styles.back();
}

} // namespace kq

namespace kq {

const StyleBase* StyleValuesCatalog::FindStyleByName(const std::string& name) const
{
    const auto same = [&](const std::string& other) {
        // Sizes are compared first because std::equal reads as many characters from name as other
        // has. The casts matter too: std::tolower is undefined for negative char values.
        return other.size() == name.size() && std::equal(other.begin(), other.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    // With duplicate names the lowest index wins.
    for (const auto& s : m_styles)
        if (same(s->Name))
            return s.get();
    return nullptr;
}

std::string StyleValuesCatalog::StyleName(std::int32_t index) const
{
    return index < 0 || size_t(index) >= m_styles.size() ? std::string() : m_styles[size_t(index)]->Name;
}

} // namespace kq
