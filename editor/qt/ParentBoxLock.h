#pragma once
// Holds the update lock of the box a view lies on for a scope; nothing when
// the view lies on no box.

#include "editor/qt/TXBKbox.h"

#include <QPointer>

namespace kq {

class ParentBoxLock {
public:
    explicit ParentBoxLock(QWidget* view) : m_box(view ? qobject_cast<TXBKbox*>(view->parentWidget()) : nullptr)
    {
        if (m_box)
            m_box->BeginUpdate();
    }
    ~ParentBoxLock()
    {
        if (m_box)
            m_box->EndUpdate();
    }
    ParentBoxLock(const ParentBoxLock&) = delete;
    ParentBoxLock& operator=(const ParentBoxLock&) = delete;

private:
    QPointer<TXBKbox> m_box;
};

} // namespace kq
