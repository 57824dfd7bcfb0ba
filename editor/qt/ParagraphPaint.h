#pragma once
// Painting one paragraph of a text box from its measured records and the
// lines of its last layout: list number or bullet, runs of equal attributes
// in one text output each, the selection highlight, links, the places of
// embedded views and the spelling marks.

#include "editor/Paragraph.h"
#include "editor/TXBKPos.h"

#include <QRect>

class QFont;
class QPainter;
class QPalette;
class QRawFont;

namespace kq {

class TXBKbox;
enum class LineSelection : std::uint8_t;

// What painting a paragraph asks of the surface it paints on, in the box's
// coordinates. The text box is one; a printed box is another, which shows no
// selection, spelling marks or hatching and only the lines of its window.
class ParagraphPaintTarget {
public:
    virtual ~ParagraphPaintTarget() = default;
    virtual TextMeasurer& Canvas() = 0;
    virtual const QFont& PaintFont(const TMyFont& font) = 0;
    virtual const QRawFont& PaintRawFont(const TMyFont& font) = 0;
    // Width of the hatching behind the paragraph's rows; 0 for none.
    virtual std::int32_t HatchWidth(const TXBKparag& /*p*/) const { return 0; }
    virtual const QPalette* Palette() const { return nullptr; }
    // The selection to highlight; false when none shows.
    virtual bool SelectionRange(TXBKPos& /*start*/, TXBKPos& /*end*/) const { return false; }
    virtual LineSelection LineSelectionState(std::int32_t paragraph, std::int32_t line) const;
    virtual bool PaintsSpellMarks() const { return false; }
    // Whether the line, its top at `top`, is painted now.
    virtual bool PaintsLine(const TXBKparag& /*p*/, const TXBKline& /*l*/, std::int32_t /*top*/) { return true; }
    // An embedded object's place in its line: x and its top.
    virtual void PaintObject(EmbeddedObject& object, std::int32_t x, std::int32_t top, bool inSelection) = 0;
};

// Characters of a run may drift this far from their stored widths before
// the run is drawn and measured again character by character.
constexpr std::int32_t kRunDriftTolerance = 4;

// The bullet of a bulleted paragraph, drawn in the paragraph's font.
constexpr char16_t kBulletChar = 0x2022;

// Paints paragraph `index` of the box; listNumber is the number a numbered
// paragraph shows.
void PaintParagraph(QPainter& painter, TXBKbox& box, const QRect& exposed, TXBKparag& p, std::int32_t index,
                    std::int32_t listNumber);
void PaintParagraph(QPainter& painter, ParagraphPaintTarget& target, TXBKparag& p, std::int32_t index,
                    std::int32_t listNumber);

// The hatching of inactive boxes and of the header and footer of an
// editable page: forward diagonals in the light button colour, backward
// ones in the dark.
void PaintHatch(QPainter& painter, const QRect& rect, const QPalette& palette);

// Two dotted red lines under the characters from x0 to x1, the second one
// row higher and two pixels further right.
void PaintSpellMark(QPainter& painter, std::int32_t x0, std::int32_t x1, std::int32_t baseline);

} // namespace kq
