/*
 * Supplies the measures and lookups that layout and markup need of a paragraph. Indents start from
 * the style's pixel lengths, converted by the box and widened by the cell margin inside a table
 * cell; without a box the plain lengths are used. Character widths and default metrics come from
 * the box's canvas, so there a box is required.
 */
#include "editor/Paragraph.h"

#include <algorithm>
#include <limits>

namespace kq {

namespace {

constexpr std::uint8_t kNumbered = 6;
constexpr std::uint8_t kBullets = 10;

// Lengths come from documents, whatever their size: sums saturate.
std::int32_t saturate(std::int64_t v)
{
    // The sum is formed in 64 bits by the callers and clamped here: 2147483647 + 10 stays
    // 2147483647 instead of overflowing.
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::int32_t cellMargin(const ParagraphHost* box)
{
    return box && box->IsTableCell() ? box->CellMargin() : 0;
}

std::int32_t deviceX(const ParagraphHost* box, std::int32_t pixels)
{
    return box ? box->DeviceX(pixels) : pixels;
}

} // namespace

TXBKparag::TXBKparag(ParagraphHost* owner)
    : box(owner)
{
}

void TXBKparag::AddLine()
{
    lines.emplace_back(this, saturate(std::int64_t(LeftIndent()) + FirstIndent()));
}

std::int32_t TXBKparag::LeftIndent() const
{
    return saturate(std::int64_t(deviceX(box, style.GetMarginLeftPx())) + cellMargin(box));
}

std::int32_t TXBKparag::RightIndent() const
{
    return saturate(std::int64_t(deviceX(box, style.GetMarginRightPx())) + cellMargin(box));
}

std::int32_t TXBKparag::FirstIndent() const
{
    const std::int32_t indent = deviceX(box, style.GetIndentPx());
    const std::uint8_t numbering = style.GetNumbering();
    // A negative first-line indent is ignored for these two numberings, so their first line starts
    // at the left indent.
    if (indent < 0 && (numbering == kNumbered || numbering == kBullets))
        return 0;
    return indent;
}

std::int32_t TXBKparag::FirstLineWidth() const
{
    // May turn out negative when the indents exceed the width.
    return saturate(std::int64_t(width) - LeftIndent() - RightIndent() - FirstIndent());
}

std::int32_t TXBKparag::TopStart() const
{
    const std::int32_t above = box ? box->DeviceY(style.GetMarginTopPx()) : style.GetMarginTopPx();
    if (box && box->IsTableCell())
        return saturate(std::int64_t(above) + box->CellMargin());
    // Outside table cells a top margin of 0 becomes 8 pixels; a cell adds its own margin instead.
    return above == 0 ? 8 : above;
}

std::int32_t TXBKparag::MeasureChar(unsigned char c, PairMemory& memory)
{
    return MeasureChar(box->Canvas(), c, memory);
}

std::int32_t TXBKparag::MeasureChar(TextMeasurer& canvas, unsigned char c, PairMemory& memory)
{
    // The extent of the previous character and this one, less the extent of
    // the previous one: the widths of a run add up to the run's own width,
    // the rounding of each character never piling up.
    const std::int32_t w = canvas.CharAdvance(memory.previous, c);
    memory.previous = c;
    return w;
}

TextMetrics TXBKparag::GetDefaultMetrics()
{
    TextMeasurer& canvas = box->Canvas();
    canvas.SetFont(style.Font());
    const TextMetrics m = canvas.GetMetrics();
    // Besides returning the metrics, this updates the stored line height and leaves the paragraph
    // font set on the canvas.
    defaultLineHeight = m.height;
    return m;
}

std::int32_t TXBKparag::PositionOffset(std::uint8_t position, std::int32_t fontHeight)
{
    if (position != fpSubscript)
        return 0;
    // Half the height whatever its sign, -13 giving 6; negating in 64 bits keeps the smallest
    // 32-bit value from overflowing.
    return std::int32_t((fontHeight < 0 ? -std::int64_t(fontHeight) : std::int64_t(fontHeight)) / 2);
}

EmbeddedObject* TXBKparag::ObjectAt(size_t index) const
{
    // An index past the records, or a record naming no entry of objects, counts as a plain
    // character.
    if (index >= records.size())
        return nullptr;
    const std::int32_t o = records[index].objectIndex;
    if (o < 0 || size_t(o) >= objects.size())
        return nullptr;
    return objects[size_t(o)];
}

bool TXBKparag::IsTableParagraph() const
{
    // A table paragraph has a blank as its first character, and that character's object has a
    // table view.
    if (text.empty() || text[0] != ' ')
        return false;
    const EmbeddedObject* object = ObjectAt(0);
    return object && object->TableView();
}

MarkupTable* TXBKparag::TableView() const
{
    return IsTableParagraph() ? ObjectAt(0)->TableView() : nullptr;
}

} // namespace kq
