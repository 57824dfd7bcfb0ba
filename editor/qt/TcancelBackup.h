#pragma once
// The undo step of a deletion in a box: the objects of the deleted range
// (their views are freed with the text) and the paragraphs it touched. It
// restores once.

#include "editor/TXBKPos.h"
#include "editor/TXBKbackup.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kq {

class TXBKbox;

class TcancelBackup final : public TXBKbackup {
public:
    // Records the step just before the box's selection is deleted and puts
    // it on its document's list; nullptr when the box is in no frame set
    // showing a document.
    static TcancelBackup* Create(TXBKbox& box, std::string caption);

    UndoFocus Restore() override;

    // Paragraphs the deletion leaves of the range: one, or two when it ends
    // at the start of a table paragraph with text kept before it (the table
    // paragraph stays as it is).
    std::int32_t RemainingParagraphs() const { return m_remaining; }

private:
    explicit TcancelBackup(std::string caption) : TXBKbackup(std::move(caption)) {}

    struct SavedObject {
        std::int32_t index = -1;
        std::uint8_t kind = 0;
        std::vector<std::uint8_t> stream; // the object stream
        std::string cells;                // a table view's cell block
        std::vector<std::uint8_t> cellIndices; // its cells' control indices
    };

    TXBKPos m_start, m_end;
    std::int32_t m_remaining = 1;
    std::vector<SavedObject> m_objects;
    std::string m_markup;
};

} // namespace kq
