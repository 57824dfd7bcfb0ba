#pragma once
// The character attributes of a box's selection, through which the editing
// verbs work. The box owns one and withholds it while it is locked.

namespace kq {

class ParagraphHost;

class TXBKTextAttributes {
public:
    explicit TXBKTextAttributes(ParagraphHost& box) : m_box(box) {}
    ParagraphHost& Box() const { return m_box; }
    // Forgets a format chosen for text not yet typed.
    void ResetPending() { m_pending = false; }
    bool Pending() const { return m_pending; }

private:
    ParagraphHost& m_box;
    bool m_pending = false;
};

} // namespace kq
