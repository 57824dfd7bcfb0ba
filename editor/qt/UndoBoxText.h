#pragma once
// Taking paragraphs out of a box and reading saved ones back, as the text
// steps restore: the objects of the paragraphs taken out survive, and what a
// step reads back names the views still on the page.

#include "editor/TXBKPos.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include <utility>

namespace kq {

class MarkupStream;
class TXBKbox;

// Where a span of paragraphs lay before it was taken out.
struct TakenSpan {
    std::int32_t top = 0;
    std::int32_t oldEnd = 0; // one past the last paragraph's bottom
};

// Takes paragraphs first .. first + count - 1 (clamped to the box) out; their
// objects are kept. The control indices of the objects they showed, through
// table cells, are added to refs when given.
TakenSpan TakeParagraphs(TXBKbox& box, std::int32_t first, std::int32_t count, std::vector<std::int32_t>* refs);

// Reads count paragraphs from the stream and inserts them at `at`; returns
// how many were inserted. In reparse mode tables are kept as they are; in
// storage mode they read their cells back.
std::int32_t InsertSavedParagraphs(TXBKbox& box, std::int32_t at, std::int32_t count, MarkupStream& stream,
                                   bool reparse, std::vector<std::int32_t>* refsStillShown);

// (0, 0) for a position outside any paragraph.
TXBKPos UndoPosition(const TXBKPos& pos);
TXBKPos UndoPosition(std::pair<std::int32_t, std::int32_t> index);

} // namespace kq
