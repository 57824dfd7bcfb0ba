#pragma once
// Character and paragraph formats kept as differences from a paragraph style
// object. A value whose override flag is clear is read from the base style at
// the moment it is asked for.

#include "editor/MyFont.h"
#include "editor/StyleBase.h"

#include <array>
#include <cstdint>
#include <string>

namespace kq {

class TXBKParaStyle;

// The five values of a character format, in flag order.
enum class FontField : std::uint8_t { Color, Name, Size, Style, Position };
constexpr size_t kFontFieldCount = 5;

class TXBKFontStyle {
public:
    TXBKFontStyle() = default;

    // The base is not owned; it must be set before any value is set or read
    // (without one the values of a cleared style record answer).
    void SetBase(const StyleBase* base) { m_base = base; }
    const StyleBase* Base() const { return m_base; }

    void SetColor(std::int32_t value);
    void SetName(const std::string& value);
    void SetSize(std::int32_t value);
    void SetStyle(std::uint8_t value);
    void SetPosition(std::uint8_t value);

    std::int32_t GetColor() const;
    std::string GetName() const;
    std::int32_t GetSize() const;
    std::uint8_t GetStyle() const;
    std::uint8_t GetPosition() const;

    bool Overrides(FontField field) const { return m_flags[size_t(field)]; }

    // Every value goes through the setters, so the flags come out relative
    // to the base in force at that moment.
    void Assign(const TXBKFontStyle& source); // takes the source's base too
    void Assign(const TXBKParaStyle& source); // takes the source's base too
    void Assign(const TMyFont& source);       // base stays
    void AssignTo(TMyFont& dest) const;
    TMyFont Font() const;

private:
    const StyleBase& base() const;
    bool setFlag(FontField field, bool differs);

    std::int32_t m_color = 0;
    std::string m_name;
    std::int32_t m_size = 0;
    std::uint8_t m_style = 0;
    std::uint8_t m_position = 0;
    const StyleBase* m_base = nullptr;
    std::array<bool, kFontFieldCount> m_flags {};
};

class TXBKParaStyle {
public:
    TXBKParaStyle() = default;

    // Sets the base of the delta and of its font delta; flags stay.
    void SetBase(const StyleBase* base);
    const StyleBase* Base() const { return m_base; }

    // Generic access by field (not for ParaField::FontName). Byte values are
    // cut to 8 bits as the setters of their width do.
    void Set(ParaField field, std::int32_t value);
    std::int32_t Get(ParaField field) const;
    bool Overrides(ParaField field) const { return m_flags[size_t(field)]; }

    void SetColor(std::int32_t v) { Set(ParaField::Color, v); }
    void SetFontName(const std::string& v);
    void SetSize(std::int32_t v) { Set(ParaField::Size, v); }
    void SetFontStyle(std::uint8_t v) { Set(ParaField::FontStyle, v); }
    void SetPosition(std::uint8_t v) { Set(ParaField::Position, v); }
    void SetAlignment(std::uint8_t v) { Set(ParaField::Alignment, v); }
    void SetFlagP(std::uint8_t v) { Set(ParaField::FlagP, v); }
    void SetNumbering(std::uint8_t v) { Set(ParaField::Numbering, v); }
    void SetUnits(std::uint8_t v) { Set(ParaField::Units, v); }
    void SetLineHeightPx(std::int32_t v) { Set(ParaField::LineHeight, v); }
    void SetIndentPx(std::int32_t v) { Set(ParaField::Indent, v); }
    void SetMarginLeftPx(std::int32_t v) { Set(ParaField::MarginLeft, v); }
    void SetMarginRightPx(std::int32_t v) { Set(ParaField::MarginRight, v); }
    void SetMarginTopPx(std::int32_t v) { Set(ParaField::MarginTop, v); }
    void SetMarginBottomPx(std::int32_t v) { Set(ParaField::MarginBottom, v); }
    void SetLinkColor(std::int32_t v) { Set(ParaField::LinkColor, v); }
    void SetLinkSize(std::int32_t v) { Set(ParaField::LinkSize, v); }
    void SetLinkStyle(std::uint8_t v) { Set(ParaField::LinkStyle, v); }

    std::int32_t GetColor() const { return Get(ParaField::Color); }
    std::string GetFontName() const;
    std::int32_t GetSize() const { return Get(ParaField::Size); }
    std::uint8_t GetFontStyle() const { return std::uint8_t(Get(ParaField::FontStyle)); }
    std::uint8_t GetPosition() const { return std::uint8_t(Get(ParaField::Position)); }
    std::uint8_t GetAlignment() const { return std::uint8_t(Get(ParaField::Alignment)); }
    std::uint8_t GetFlagP() const { return std::uint8_t(Get(ParaField::FlagP)); }
    std::uint8_t GetNumbering() const { return std::uint8_t(Get(ParaField::Numbering)); }
    std::uint8_t GetUnits() const { return std::uint8_t(Get(ParaField::Units)); }
    std::int32_t GetLineHeightPx() const { return Get(ParaField::LineHeight); }
    std::int32_t GetIndentPx() const { return Get(ParaField::Indent); }
    std::int32_t GetMarginLeftPx() const { return Get(ParaField::MarginLeft); }
    std::int32_t GetMarginRightPx() const { return Get(ParaField::MarginRight); }
    std::int32_t GetMarginTopPx() const { return Get(ParaField::MarginTop); }
    std::int32_t GetMarginBottomPx() const { return Get(ParaField::MarginBottom); }
    std::int32_t GetLinkColor() const { return Get(ParaField::LinkColor); }
    std::int32_t GetLinkSize() const { return Get(ParaField::LinkSize); }
    std::uint8_t GetLinkStyle() const { return std::uint8_t(Get(ParaField::LinkStyle)); }

    // Lengths in the paragraph's unit of measure.
    float GetLineHeight() const { return getInUnits(ParaField::LineHeight); }
    float GetIndent() const { return getInUnits(ParaField::Indent); }
    float GetMarginLeft() const { return getInUnits(ParaField::MarginLeft); }
    float GetMarginRight() const { return getInUnits(ParaField::MarginRight); }
    float GetMarginTop() const { return getInUnits(ParaField::MarginTop); }
    float GetMarginBottom() const { return getInUnits(ParaField::MarginBottom); }
    void SetLineHeight(float v) { setInUnits(ParaField::LineHeight, v); }
    void SetIndent(float v) { setInUnits(ParaField::Indent, v); }
    void SetMarginLeft(float v) { setInUnits(ParaField::MarginLeft, v); }
    void SetMarginRight(float v) { setInUnits(ParaField::MarginRight, v); }
    void SetMarginTop(float v) { setInUnits(ParaField::MarginTop, v); }
    void SetMarginBottom(float v) { setInUnits(ParaField::MarginBottom, v); }

    // Clears the 18 flags; the font delta keeps its own.
    void ClearOverrides() { m_flags = {}; }

    // The font delta: the character format in force while markup is read or
    // typed text is formatted.
    TXBKFontStyle& FontDelta() { return m_font; }
    const TXBKFontStyle& FontDelta() const { return m_font; }

    void Assign(const TXBKParaStyle& source);
    void Assign(const TXBKFontStyle& source);
    void Assign(const TMyFont& source);
    void AssignTo(TMyFont& dest) const;
    // The effective font of the paragraph.
    TMyFont Font() const;

private:
    const StyleBase& base() const;
    float getInUnits(ParaField field) const;
    void setInUnits(ParaField field, float value);

    std::array<std::int32_t, kParaFieldCount> m_values {};
    std::string m_fontName;
    std::array<bool, kParaFieldCount> m_flags {};
    const StyleBase* m_base = nullptr;
    TXBKFontStyle m_font;
};

} // namespace kq
