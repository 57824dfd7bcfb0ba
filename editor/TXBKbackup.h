#pragma once
// One undo step: what puts its target back as it was before one edit. A
// step never holds its control; it keeps the path of registry indices from
// the control up to its frame set and finds the control again on restore.

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace kq {

class TXBKset;

// What an undo hands back: the control to focus, none (refocus the one
// that had the focus), or UndoNoFocus (the restore placed the focus itself).
class UndoFocus {
public:
    constexpr UndoFocus() = default;
    constexpr UndoFocus(QWidget* control) : m_control(control) {}
    static constexpr UndoFocus NoFocus()
    {
        UndoFocus f;
        f.m_noFocus = true;
        return f;
    }
    QWidget* Control() const { return m_noFocus ? nullptr : m_control; }
    bool IsNoFocus() const { return m_noFocus; }
    bool IsNone() const { return !m_noFocus && !m_control; }

private:
    QWidget* m_control = nullptr;
    bool m_noFocus = false;
};

inline constexpr UndoFocus UndoNoFocus = UndoFocus::NoFocus();

class TXBKbackup {
public:
    explicit TXBKbackup(std::string caption) : m_caption(std::move(caption)) {}
    virtual ~TXBKbackup() = default;
    TXBKbackup(const TXBKbackup&) = delete;
    TXBKbackup& operator=(const TXBKbackup&) = delete;

    // Puts the target back. Runs once; the list frees the step afterwards.
    virtual UndoFocus Restore() = 0;

    const std::string& Caption() const { return m_caption; }
    TXBKset* Document() const { return m_document; }
    void SetDocument(TXBKset* document) { m_document = document; }

    // Registry indices, the innermost control's first, the frame set's last.
    std::vector<std::int32_t> Path;

private:
    std::string m_caption;
    TXBKset* m_document = nullptr;
};

} // namespace kq
