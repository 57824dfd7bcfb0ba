#pragma once
// The paragraph walk of a page's search and spell check: an iterator over a
// box's paragraphs that goes into the cells of the tables a paragraph holds.
// A table's cells are handed out before the paragraph that holds the table.

#include "editor/Paragraph.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kq {

class TXBKpar {
public:
    TXBKpar(TXBKpar* parent, std::vector<const TXBKparag*> paragraphs);

    TXBKpar* ParentIterator() const { return m_parent; }
    const TXBKparag* CurrentParagraph() const;
    std::int32_t CurrentIndex() const { return m_current; }
    void SetCurrentIndex(std::int32_t index);
    // Moves on and forgets the cells; nullptr past the end.
    const TXBKparag* NextParagraph();
    // Builds the cell iterators of the current paragraph once (rows first,
    // columns within a row); whether there are any.
    bool HasCells();
    TXBKpar* NextCell();

    // The iterator, in this tree, whose list holds target, positioned on it
    // (and its ancestors positioned so the walk goes on from there); nullptr
    // when target is in none of them.
    TXBKpar* PositionAt(const TXBKparag* target);

private:
    TXBKpar* m_parent;
    std::vector<const TXBKparag*> m_paragraphs;
    std::vector<std::unique_ptr<TXBKpar>> m_cells;
    size_t m_nextCell = 0;
    bool m_cellsBuilt = false;
    std::int32_t m_current = 0;
};

// One walk over a root iterator. Step hands out the next paragraph and its
// index in its own list, nullptr when the walk is over.
class ParagraphWalk {
public:
    explicit ParagraphWalk(std::vector<const TXBKparag*> paragraphs);
    const TXBKparag* Step(std::int32_t& index);
    // The walk goes on at target (a paragraph of the root or of a cell);
    // false when target is not reached by it.
    bool StartAt(const TXBKparag* target);
    bool Over() const { return m_current == nullptr; }

private:
    std::unique_ptr<TXBKpar> m_root;
    TXBKpar* m_current;
};

std::vector<const TXBKparag*> ParagraphPointers(const std::vector<std::unique_ptr<TXBKparag>>& paragraphs);

} // namespace kq
