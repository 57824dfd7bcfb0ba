#pragma once
// Keeps a widget from painting while it is being filled.

#include <QWidget>

namespace kq {

class UpdatesFrozen {
public:
    explicit UpdatesFrozen(QWidget* widget) : m_widget(widget), m_was(widget->updatesEnabled())
    {
        widget->setUpdatesEnabled(false);
    }
    ~UpdatesFrozen() { m_widget->setUpdatesEnabled(m_was); }
    UpdatesFrozen(const UpdatesFrozen&) = delete;
    UpdatesFrozen& operator=(const UpdatesFrozen&) = delete;

private:
    QWidget* m_widget;
    bool m_was;
};

} // namespace kq
