#pragma once
// The undo step of a change to a whole document object (a picture's
// content, a paragraph style): a private copy of the object as it was.

#include "editor/TXBKbackup.h"

#include <cstdint>
#include <memory>

namespace kq {

class TXBKoggetto;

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

    std::unique_ptr<TXBKoggetto> m_copy;
    std::int32_t m_index = -1;
};

} // namespace kq
