#pragma once
// What the style deltas read of a paragraph style object (kind 17): its index
// and the values of its record, read live on every call, so that editing the
// style changes every paragraph that does not override the value.
//
// The document's style objects are reached through StyleCatalog; the
// in-memory StyleBaseValues serves tests and objects not (yet) registered.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kq {

// The values of a paragraph format, in the order of the override flags.
enum class ParaField : std::uint8_t {
    Color,
    FontName,
    Size,
    FontStyle,
    Position,
    FlagP,
    Alignment,
    Numbering,
    Units,
    LineHeight,
    Indent,
    MarginLeft,
    MarginRight,
    MarginTop,
    MarginBottom,
    LinkStyle,
    LinkColor,
    LinkSize,
};
constexpr size_t kParaFieldCount = 18;

enum class FieldWidth : std::uint8_t { Byte, Int16, Int32, Name };

// Width of the style record's field behind each value: byte values are kept as
// bytes, 16-bit record fields are read sign-extended.
FieldWidth RecordWidthOf(ParaField field);

// Clamps a length or size to what a 16-bit record field can hold.
std::int16_t ClampToInt16(std::int32_t value);

class StyleBase {
public:
    virtual ~StyleBase() = default;
    // Index of the style object among the document's paragraph styles.
    virtual std::int32_t StyleIndex() const = 0;
    // A numeric value of the record (bytes 0-255, 16-bit fields
    // sign-extended). Not called for ParaField::FontName.
    virtual std::int32_t Value(ParaField field) const = 0;
    virtual std::string FontName() const = 0;
};

// A paragraph style held in memory, with the values of a cleared record.
class StyleBaseValues : public StyleBase {
public:
    explicit StyleBaseValues(std::int32_t index = 0);

    std::int32_t StyleIndex() const override { return m_index; }
    std::int32_t Value(ParaField field) const override;
    std::string FontName() const override { return m_fontName; }

    // Stores as the record would: bytes cut to 8 bits, 16-bit fields clamped,
    // the name cut to 32 characters.
    void Set(ParaField field, std::int32_t value);
    void SetFontName(const std::string& name);
    std::string Name;

private:
    std::int32_t m_index;
    std::array<std::int32_t, kParaFieldCount> m_values {};
    std::string m_fontName;
};

// The document's paragraph styles by index.
class StyleCatalog {
public:
    virtual ~StyleCatalog() = default;
    // The style object of that index, nullptr when there is none.
    virtual const StyleBase* FindStyle(std::int32_t index) const = 0;
    // The style of that index, else style 0, else a built-in cleared style.
    const StyleBase* StyleOrDefault(std::int32_t index) const;
    // The style of that name, ignoring case; nullptr when none.
    virtual const StyleBase* FindStyleByName(const std::string& /*name*/) const { return nullptr; }
    // The display name of the style of that index ("" when none).
    virtual std::string StyleName(std::int32_t /*index*/) const { return {}; }
};

// A built-in style with the values of a cleared record, used where no
// document style is at hand (never changed).
const StyleBase& DefaultStyleBase();

// Catalog of in-memory styles: index i is the i-th style.
class StyleValuesCatalog : public StyleCatalog {
public:
    // Creates styles 0 and 1 as a new document has them.
    StyleValuesCatalog();
    const StyleBase* FindStyle(std::int32_t index) const override;
    const StyleBase* FindStyleByName(const std::string& name) const override;
    std::string StyleName(std::int32_t index) const override;
    StyleBaseValues& Add();
    StyleBaseValues& At(size_t index) { return *m_styles.at(index); }
    size_t Count() const { return m_styles.size(); }

private:
    std::vector<std::unique_ptr<StyleBaseValues>> m_styles;
};

} // namespace kq
