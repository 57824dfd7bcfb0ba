#pragma once
// The control registry of a page or a frame set: every control gets an index
// that undo steps and markup name it by. Indices are never given twice, so an
// old step can never reach a newer control; a control that was destroyed,
// cleared or never registered answers none.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace kq {

class TXBKundoIndiciList {
public:
    std::int32_t Add(QWidget* control)
    {
        m_controls.emplace_back(control);
        return std::int32_t(m_controls.size()) - 1;
    }
    void Clear(std::int32_t index)
    {
        if (valid(index))
            m_controls[size_t(index)].clear();
    }
    QWidget* Get(std::int32_t index) const { return valid(index) ? m_controls[size_t(index)].data() : nullptr; }
    std::int32_t IndexOf(const QWidget* control) const
    {
        for (size_t i = 0; control && i < m_controls.size(); ++i)
            if (m_controls[i].data() == control)
                return std::int32_t(i);
        return -1;
    }
    std::int32_t Count() const { return std::int32_t(m_controls.size()); }

private:
    bool valid(std::int32_t index) const { return index >= 0 && size_t(index) < m_controls.size(); }
    std::vector<QPointer<QWidget>> m_controls;
};

} // namespace kq
