#pragma once
// The undo step of a change to an embedded object through its view: the
// object's record and contents as they were.

#include "editor/TXBKbackup.h"
#include "model/ObjectRecord.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kq {

class TimBackup final : public TXBKbackup {
public:
    // Records the step before the view's object changes (the view first
    // writes its state into the object) and puts it on its document's list.
    // nullptr when the view is in no frame set showing a document.
    static TimBackup* Create(QWidget* view, std::string caption);
    // The same step, not yet on the list: a change that may still be
    // cancelled records it only once it happens.
    static std::unique_ptr<TimBackup> Take(QWidget* view, std::string caption);
    static TimBackup* Record(std::unique_ptr<TimBackup> step);

    UndoFocus Restore() override;

private:
    explicit TimBackup(std::string caption) : TXBKbackup(std::move(caption)) {}

    ObjectRecord m_record;
    std::uint8_t m_kind = 0;
    std::int32_t m_zoneId = -1;
    bool m_copied = false; // false: the reader's common part only
    QPointer<QWidget> m_unmarked; // taken, its page marked modified once recorded
    std::optional<std::vector<std::uint8_t>> m_content;
    std::optional<std::vector<std::uint8_t>> m_aux;
};

} // namespace kq
