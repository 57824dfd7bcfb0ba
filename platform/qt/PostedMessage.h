#pragma once
// Private window messages: a message number and two values posted to an
// object and handled later from the event loop, never on the poster's stack.
// A value that names an object carries a QPointer or a stable reference, so
// the receiver can tell whether it still exists.

#include <QEvent>
#include <QObject>
#include <QVariant>

namespace kq {

// The event type of a message number (0 .. QEvent::MaxUser - QEvent::User).
constexpr QEvent::Type WindowMessageType(int message)
{
    return QEvent::Type(QEvent::User + message);
}

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(int message, QVariant wParam, QVariant lParam)
        : QEvent(WindowMessageType(message)), m_message(message), m_wParam(std::move(wParam)),
          m_lParam(std::move(lParam)) {}

    int Message() const { return m_message; }
    const QVariant& WParam() const { return m_wParam; }
    const QVariant& LParam() const { return m_lParam; }

private:
    int m_message;
    QVariant m_wParam;
    QVariant m_lParam;
};

// Queues the message for target; false (and nothing queued) without one.
bool PostWindowMessage(QObject* target, int message, QVariant wParam = {}, QVariant lParam = {});

// The message of an event, or nullptr when it is none of ours.
const WindowMessageEvent* AsWindowMessage(const QEvent* event);

} // namespace kq
