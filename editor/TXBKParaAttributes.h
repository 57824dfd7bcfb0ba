#pragma once
// The paragraph attributes of a box's selection. Queries read the caret's
// paragraph; changes apply to every paragraph from the selection's start to
// its end, each in its own unit of measure, as one undo step. The box owns
// one and withholds it while it is locked. The verbs live in editor/qt.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kq {

class TXBKbox;
class TXBKoggetto;
class TXBKparag;
class TXBKParaStyle;

class TXBKParaAttributes {
public:
    explicit TXBKParaAttributes(TXBKbox& box) : m_box(box) {}
    TXBKbox& Box() const { return m_box; }

    // --- queries of the caret's paragraph
    bool NoParagraph() const;
    std::uint8_t GetAlignment() const;
    std::uint8_t GetNumbering() const;
    std::uint8_t GetUnits() const;
    float GetLineHeight() const;
    float GetSpaceAbove() const;
    float GetSpaceBelow() const;
    // 0 when the caret's paragraph cannot be read.
    float GetIndent() const;
    float GetMarginLeft() const;
    float GetMarginRight() const;
    std::int32_t GetLinkColor() const;
    std::int32_t GetLinkSize() const;
    std::uint8_t GetLinkStyle() const;
    std::string GetStyleName() const;

    // --- changes of the selected paragraphs
    // Values outside 0..2 change nothing.
    void SetAlignment(std::uint8_t value);
    void SetNumbering(std::uint8_t value);
    // Only how lengths are shown changes: no step, no layout.
    void SetUnits(std::uint8_t value);
    void SetLineHeight(float value);
    void SetSpaceAbove(float value);
    void SetSpaceBelow(float value);
    void SetIndent(float value);
    void SetMarginLeft(float value);
    void SetMarginRight(float value);
    void SetLinkColor(std::int32_t value);
    void SetLinkSize(std::int32_t value);
    void SetLinkStyle(std::uint8_t value);
    void ApplyStyle(const std::string& name);
    // A new paragraph style object of the caret paragraph's values, in the
    // document of the box's frame set; not registered. nullptr without a
    // caret paragraph or a document.
    std::unique_ptr<TXBKoggetto> NewStyleObject() const;
    void RecordUndo(const std::string& caption);

    void Assign(const TXBKParaAttributes& source);

private:
    const TXBKparag* caretParagraph() const;
    // Locks, records the step, changes each selected paragraph and lays them
    // out again.
    void change(const std::string& caption, const std::function<void(TXBKparag&)>& apply);

    TXBKbox& m_box;
};

} // namespace kq
