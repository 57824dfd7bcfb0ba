#pragma once
// Positions in a box's text: a paragraph index, a line and a character with
// the pixel geometry of that place. They hold indices only, so that they stay
// meaningful when paragraphs are rebuilt; geometry is re-resolved from them.

#include "editor/Paragraph.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

using Paragraphs = std::vector<std::unique_ptr<TXBKparag>>;

struct TXBKPos {
    std::int32_t paragraph = 0; // index into the box's paragraphs
    std::int32_t line = 0;
    std::int32_t character = 0; // the gap before this character
    std::int32_t y = 0;          // top of the line in the box
    std::int32_t lineHeight = -1; // -1: no geometry
    std::int32_t x = 0;
    std::int32_t rightX = 0; // right edge of the character cell, from the hit test

    bool SamePlace(const TXBKPos& o) const { return paragraph == o.paragraph && character == o.character; }
    bool Before(const TXBKPos& o) const
    {
        return paragraph < o.paragraph || (paragraph == o.paragraph && character < o.character);
    }
};

// The paragraph of the position, nullptr when its paragraph index is outside
// the list or its character outside the text; a line outside the
// paragraph's lines becomes -1.
const TXBKparag* ParagraphAt(const Paragraphs& paragraphs, TXBKPos& pos);
// The line holding character `character`: the one before the first line
// that starts after it, at most the last; -1 without lines.
std::int32_t LineOfChar(const TXBKparag* paragraph, std::int32_t character);
// y, x and line height of the position on line `line` of p.
void FillFromLine(const TXBKparag& p, TXBKPos& pos, std::int32_t line);
// A copy with the line and geometry of its paragraph and character; line
// height -1 when they do not name a place.
TXBKPos ResolvePosition(const Paragraphs& paragraphs, const TXBKPos& pos);
// The same place moved inside the present text: paragraph and character
// indices clamped, then resolved.
TXBKPos ClampPosition(const Paragraphs& paragraphs, const TXBKPos& pos);
// Index of the first paragraph whose bottom lies at or below row y (the
// first to paint for a band starting at y); the count when none.
size_t FirstParagraphReaching(const Paragraphs& paragraphs, std::int32_t y);

// The selection and caret state a box keeps across printing or re-reading
// its text.
struct SelectionState {
    bool selectionActive = false;
    bool highlight = false;
    bool keyboardSelection = false;
    TXBKPos start;
    TXBKPos end;
    TXBKPos caret;
    bool caretVisible = false;
};

// Flags and positions as bytes: three flag bytes, three 32-byte position
// records, the caret-visible byte.
void SaveSelectionState(const SelectionState& state, std::string& out);
// Reads what SaveSelectionState wrote and moves every position into the
// present text; false (and state unchanged) for a snapshot too short.
bool RestoreSelectionState(std::string_view bytes, const Paragraphs& paragraphs, SelectionState& state);

} // namespace kq
