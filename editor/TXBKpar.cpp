/*
 * Walks a tree of paragraph lists depth first. An iterator covers one list and builds child
 * iterators for the table cells of its current paragraph when asked; ParagraphWalk moves one
 * pointer down into those cells and back up through the parents. For paragraphs A, T (holding a
 * table with cells c1 and c2) and B, Step gives A, c1, c2, T, B with indices 0, 0, 0, 1, 2.
 */
#include "editor/TXBKpar.h"

#include <algorithm>
#include <set>

namespace kq {

TXBKpar::TXBKpar(TXBKpar* parent, std::vector<const TXBKparag*> paragraphs)
    : m_parent(parent), m_paragraphs(std::move(paragraphs)) {}

const TXBKparag* TXBKpar::CurrentParagraph() const
{
    return m_current >= 0 && size_t(m_current) < m_paragraphs.size() ? m_paragraphs[size_t(m_current)] : nullptr;
}

// Destroys the cell iterators, so pointers got from NextCell are dead afterwards. The index is not
// checked here; CurrentParagraph answers nullptr when it is out of range.
void TXBKpar::SetCurrentIndex(std::int32_t index)
{
    m_current = index;
    m_cells.clear();
    m_nextCell = 0;
    m_cellsBuilt = false;
}

const TXBKparag* TXBKpar::NextParagraph()
{
    SetCurrentIndex(m_current + 1);
    return CurrentParagraph();
}

bool TXBKpar::HasCells()
{
    if (!m_cellsBuilt) {
        m_cellsBuilt = true;
        const TXBKparag* p = CurrentParagraph();
        // Only a paragraph holding objects can hold a table: the walks of
        // the background spell check run over every paragraph many times.
        const bool anyTable = p && std::any_of(p->objects.begin(), p->objects.end(), [](const EmbeddedObject* o) {
            return o && o->TableView();
        });
        if (anyTable) {
            // A table stands once in a paragraph however many records name it.
            std::set<const MarkupTable*> seen;
            for (size_t i = 0; i < p->text.size(); ++i) {
                const EmbeddedObject* object = p->ObjectAt(i);
                const MarkupTable* table = object ? object->TableView() : nullptr;
                if (!table || !seen.insert(table).second)
                    continue;
                for (int row = 0; row < table->RowCount(); ++row)
                    for (int col = 0; col < table->ColCount(); ++col)
                        m_cells.push_back(std::make_unique<TXBKpar>(this, table->CellParagraphs(row, col)));
            }
        }
    }
    // Stays true after the last cell has been handed out, so callers must also test NextCell for
    // nullptr.
    return !m_cells.empty();
}

TXBKpar* TXBKpar::NextCell()
{
    return m_nextCell < m_cells.size() ? m_cells[m_nextCell++].get() : nullptr;
}

TXBKpar* TXBKpar::PositionAt(const TXBKparag* target)
{
    for (size_t i = 0; i < m_paragraphs.size(); ++i) {
        SetCurrentIndex(std::int32_t(i));
        if (m_paragraphs[i] == target)
            return this;
        if (!HasCells())
            continue;
        for (size_t c = 0; c < m_cells.size(); ++c) {
            if (TXBKpar* found = m_cells[c]->PositionAt(target)) {
                // The parent resumes with the cell after this one once the found cell's list is
                // done.
                m_nextCell = c + 1;
                return found;
            }
        }
    }
    SetCurrentIndex(0);
    return nullptr;
}

ParagraphWalk::ParagraphWalk(std::vector<const TXBKparag*> paragraphs)
    : m_root(std::make_unique<TXBKpar>(nullptr, std::move(paragraphs))), m_current(m_root.get()) {}

const TXBKparag* ParagraphWalk::Step(std::int32_t& index)
{
    while (m_current) {
        TXBKpar* it = m_current;
        while (it->HasCells()) {
            TXBKpar* cell = it->NextCell();
            if (!cell)
                break;
            it = cell;
        }
        m_current = it;
        const TXBKparag* p = it->CurrentParagraph();
        // Cannot loop: NextCell has already moved the parent past this cell.
        if (!p) {
            // An empty cell, or a list already walked: on in the parent.
            m_current = it->ParentIterator();
            continue;
        }
        index = it->CurrentIndex();
        // Advances before returning, so the index is taken first. Past the root's end the parent
        // is nullptr, which ends the walk.
        if (!it->NextParagraph())
            m_current = it->ParentIterator();
        return p;
    }
    return nullptr;
}

bool ParagraphWalk::StartAt(const TXBKparag* target)
{
    if (!m_root)
        return false;
    TXBKpar* found = m_root->PositionAt(target);
    if (!found) {
        // The failed search has rewound the root, so the walk starts over from the first
        // paragraph.
        m_current = m_root.get();
        return false;
    }
    m_current = found;
    return true;
}

// The pointers do not own; they go stale when the source list frees a paragraph.
std::vector<const TXBKparag*> ParagraphPointers(const std::vector<std::unique_ptr<TXBKparag>>& paragraphs)
{
    std::vector<const TXBKparag*> out;
    out.reserve(paragraphs.size());
    for (const auto& p : paragraphs)
        out.push_back(p.get());
    return out;
}

} // namespace kq
