#pragma once
// A registry of controls by small integer index, as the undo steps walk it:
// the document's lists the frame sets showing it, a frame set's its pages, a
// page's its text box, the views of its objects and its table cells. Entries
// are weak (a destroyed control reads as none) and indices are never handed
// out twice, so a step's path still finds a control rebuilt under its old
// index.

#include <cstdint>

class QWidget;

namespace kq {

class UndoIndexRegistry {
public:
    virtual ~UndoIndexRegistry() = default;
    // Appends the control and returns its index: one above the last handed out.
    virtual std::int32_t Add(QWidget* control) = 0;
    // The control under index; nullptr for a freed or empty entry, a
    // negative index and one beyond the list.
    virtual QWidget* Get(std::int32_t index) const = 0;
    // Stores the control (or nullptr) under index, growing the list with
    // empty entries when needed; the last index handed out stays. A negative
    // index is ignored.
    virtual void Put(QWidget* control, std::int32_t index) = 0;
    virtual std::int32_t Count() const = 0;
};

} // namespace kq
