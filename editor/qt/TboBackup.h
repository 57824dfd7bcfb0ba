#pragma once
// The undo step of a text edit or format change in a box: the markup of the
// paragraphs the edit touches and where the edited text lies afterwards.

#include "editor/TXBKPos.h"
#include "editor/TXBKbackup.h"

#include <string>

namespace kq {

class TXBKbox;

class TboBackup final : public TXBKbackup {
public:
    // Records the step before the edit of the box's selected paragraphs (the
    // caret's when nothing is selected) and puts it on its document's list.
    // nullptr when the box is in no frame set showing a document.
    static TboBackup* Create(TXBKbox& box, std::string caption);

    // Where the edited text lies after an edit that changes the number of
    // paragraphs (split, index insertion, paste).
    void SetRange(const TXBKPos& start, const TXBKPos& end);

    UndoFocus Restore() override;

    // The markup kept, for the step's tests.
    const std::string& SavedMarkup() const { return m_markup; }

private:
    explicit TboBackup(std::string caption) : TXBKbackup(std::move(caption)) {}

    TXBKPos m_beforeStart, m_beforeEnd;
    TXBKPos m_afterStart, m_afterEnd;
    std::string m_markup;
};

} // namespace kq
