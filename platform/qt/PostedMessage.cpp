/*
 * Queues numbered messages as custom Qt events and recognises them again when they arrive.
 */
#include "platform/qt/PostedMessage.h"

#include <QCoreApplication>

namespace kq {

bool PostWindowMessage(QObject* target, int message, QVariant wParam, QVariant lParam)
{
    if (!target || message < 0 || QEvent::User + message > QEvent::MaxUser)
        return false;
    // The event must be on the heap: the queue takes ownership and deletes it.
    QCoreApplication::postEvent(target, new WindowMessageEvent(message, std::move(wParam), std::move(lParam)));
    return true;
}

const WindowMessageEvent* AsWindowMessage(const QEvent* event)
{
    if (!event || event->type() < QEvent::User || event->type() > QEvent::MaxUser)
        return nullptr;
    // Other custom events may share this type range, so the class decides.
    return dynamic_cast<const WindowMessageEvent*>(event);
}

} // namespace kq
