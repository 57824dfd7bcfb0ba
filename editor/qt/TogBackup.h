#pragma once
// The undo step of a change to a whole document object (a picture's
// content, a paragraph style): a private copy of the object as it was.

#include "editor/TXBKbackup.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kq {

class TXBKoggetto;
class TXBKset;

class TogBackup final : public TXBKbackup {
public:
    // Records the step before the object changes and puts it on its
    // document's list; the document counts as modified. An unregistered
    // object gets a step without a copy, which restores nothing. nullptr
    // for an object without a document.
    static TogBackup* Create(TXBKoggetto& object, std::string caption);
    ~TogBackup() override;

    UndoFocus Restore() override;

private:
    explicit TogBackup(std::string caption);

    // A picture's placements: their natural and shown sizes as they were.
    // Restored with the picture, they keep the sizes the author set, which
    // the views would otherwise reset to the picture's size.
    struct PlacedSize {
        // The placed picture's index in the document.
        std::int32_t index = -1;
        std::int16_t naturalWidth = 0, naturalHeight = 0, width = 0, height = 0;
    };
    void rememberPlacedSizes(TXBKset& document);
    void restorePlacedSizes(TXBKset& document) const;

    std::unique_ptr<TXBKoggetto> m_copy;
    std::int32_t m_index = -1;
    std::vector<PlacedSize> m_placed;
};

} // namespace kq
