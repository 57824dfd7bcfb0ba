#pragma once
// The paragraph attributes of a box's selection. The box owns one and
// withholds it while it is locked.

namespace kq {

class ParagraphHost;

class TXBKParaAttributes {
public:
    explicit TXBKParaAttributes(ParagraphHost& box) : m_box(box) {}
    ParagraphHost& Box() const { return m_box; }

private:
    ParagraphHost& m_box;
};

} // namespace kq
