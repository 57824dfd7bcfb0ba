#pragma once
// Tells a form, on the GUI thread, that a program it started has ended. A
// worker waits for the process; its end comes back as one queued call, which
// reaches the handler only while the receiver lives and nobody stopped
// waiting. The worker frees what it holds when the process ends.

#include <QPointer>

#include <functional>
#include <memory>
#include <sys/types.h>

class QObject;

namespace kq {

class TProcDoneThread {
public:
    using Handler = std::function<void()>;

    // Starts waiting for the process (our child); the handler runs once on
    // the GUI thread when it ends, after this returned. A pid that is not a
    // process of ours ends the wait at once.
    static std::shared_ptr<TProcDoneThread> Create(pid_t pid, QObject* receiver, Handler handler);

    // No call comes any more; the process runs on and is still reaped.
    void Detach();
    bool Detached() const { return m_detached; }
    pid_t Pid() const { return m_pid; }

    TProcDoneThread(pid_t pid, QObject* receiver, Handler handler);

private:
    void Finished();

    pid_t m_pid;
    // Touched on the GUI thread only.
    QPointer<QObject> m_receiver;
    Handler m_handler;
    bool m_detached = false;
};

} // namespace kq
