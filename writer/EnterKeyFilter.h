/*
 * Runs a callback when Return or keypad Enter goes down in an object this filter is installed on;
 * other events take QObject's default path.
 */
#pragma once

// Enter in a toolbar box: swallowed, and handed to the window's command.
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace kq::writer {

class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(QObject* parent, std::function<void()> enter) : QObject(parent), m_enter(std::move(enter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_enter();
                // True ends delivery, so the watched box gets no key press for Enter.
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_enter;
};

} // namespace kq::writer
