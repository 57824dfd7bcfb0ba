#pragma once
// The control registry of a page or a frame set, and the document's registry
// of frame sets: every control gets an index that undo steps and markup name
// it by. Indices are never given twice, so an old step can never reach a
// newer control; a control that was destroyed, cleared or never registered
// answers none. Put re-seats a rebuilt control under its old index.

#include "editor/UndoIndexRegistry.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace kq {

class TXBKundoIndiciList final : public UndoIndexRegistry {
public:
    std::int32_t Add(QWidget* control) override
    {
        ++m_last;
        if (size_t(m_last) >= m_controls.size())
            m_controls.resize(size_t(m_last) + 1);
        m_controls[size_t(m_last)] = control;
        return m_last;
    }
    QWidget* Get(std::int32_t index) const override
    {
        return valid(index) ? m_controls[size_t(index)].data() : nullptr;
    }
    void Put(QWidget* control, std::int32_t index) override
    {
        if (index < 0)
            return;
        if (size_t(index) >= m_controls.size())
            m_controls.resize(size_t(index) + 1);
        m_controls[size_t(index)] = control;
    }
    std::int32_t Count() const override { return std::int32_t(m_controls.size()); }

    void Clear(std::int32_t index)
    {
        if (valid(index))
            m_controls[size_t(index)].clear();
    }
    std::int32_t IndexOf(const QWidget* control) const
    {
        for (size_t i = 0; control && i < m_controls.size(); ++i)
            if (m_controls[i].data() == control)
                return std::int32_t(i);
        return -1;
    }

private:
    bool valid(std::int32_t index) const { return index >= 0 && size_t(index) < m_controls.size(); }
    std::vector<QPointer<QWidget>> m_controls;
    std::int32_t m_last = -1;
};

} // namespace kq
