#include "components/qt/TProcDoneThread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cerrno>
#include <sys/wait.h>
#include <thread>

namespace kq {

TProcDoneThread::TProcDoneThread(pid_t pid, QObject* receiver, Handler handler)
    : m_pid(pid), m_receiver(receiver), m_handler(std::move(handler))
{
}

std::shared_ptr<TProcDoneThread> TProcDoneThread::Create(pid_t pid, QObject* receiver, Handler handler)
{
    auto watcher = std::make_shared<TProcDoneThread>(pid, receiver, std::move(handler));
    // Every field is set before the worker runs; the worker holds the
    // watcher until its queued call has been delivered on the GUI thread.
    std::thread([watcher, pid] {
        if (pid > 0) {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [watcher] { watcher->Finished(); }, Qt::QueuedConnection);
    }).detach();
    return watcher;
}

void TProcDoneThread::Detach()
{
    m_detached = true;
    m_handler = nullptr;
}

void TProcDoneThread::Finished()
{
    if (m_detached || !m_receiver || !m_handler)
        return;
    // Once only, and the handler may drop the last other reference to us.
    Handler handler = std::move(m_handler);
    m_handler = nullptr;
    handler();
}

} // namespace kq
