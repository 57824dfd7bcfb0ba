#pragma once
// Watches the GUI thread's event loop from a thread of its own: every tenth
// of a second it posts a ping, and a ping left unanswered while the GUI
// thread works longer than the limit (or waits five times as long) prints
// the GUI thread's stack and the input log, then aborts.

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace kq::test {

class LoopWatchdog : public QObject {
public:
    // What a blocked loop does (run on the watchdog's thread); by default
    // the stack and the inputs are printed and the run aborts.
    using Blocked = std::function<void(long waitedMs, long workedMs)>;
    explicit LoopWatchdog(std::chrono::milliseconds limit, Blocked blocked = {});
    ~LoopWatchdog() override;
    LoopWatchdog(const LoopWatchdog&) = delete;
    LoopWatchdog& operator=(const LoopWatchdog&) = delete;

    // Only while armed: the steps a test takes outside the run block on purpose.
    void arm(bool armed) { m_armed.store(armed); }
    // The longest work seen while a ping waited, in milliseconds.
    long longestWait() const { return m_longest.load(); }

protected:
    bool event(QEvent* e) override;

private:
    void watch();

    std::chrono::milliseconds m_limit;
    Blocked m_blocked;
    pthread_t m_gui;
    std::atomic<bool> m_armed{false};
    std::atomic<long> m_answered{0};
    std::atomic<long> m_longest{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace kq::test
