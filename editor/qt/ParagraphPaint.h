#pragma once
// Painting one paragraph of a text box from its measured records and the
// lines of its last layout: list number or bullet, runs of equal attributes
// in one text output each, the selection highlight, links, the places of
// embedded views and the spelling marks.

#include "editor/Paragraph.h"

#include <QRect>

class QPainter;
class QPalette;

namespace kq {

class TXBKbox;

// Characters of a run may drift this far from their stored widths before
// the run is drawn and measured again character by character.
constexpr std::int32_t kRunDriftTolerance = 4;

// The bullet of a bulleted paragraph, drawn in the paragraph's font.
constexpr char16_t kBulletChar = 0x2022;

// Paints paragraph `index` of the box; listNumber is the number a numbered
// paragraph shows.
void PaintParagraph(QPainter& painter, TXBKbox& box, TXBKparag& p, std::int32_t index, std::int32_t listNumber);

// The hatching of inactive boxes and of the header and footer of an
// editable page: forward diagonals in the light button colour, backward
// ones in the dark.
void PaintHatch(QPainter& painter, const QRect& rect, const QPalette& palette);

// Two dotted red lines under the characters from x0 to x1, the second one
// row higher and two pixels further right.
void PaintSpellMark(QPainter& painter, std::int32_t x0, std::int32_t x1, std::int32_t baseline);

} // namespace kq
