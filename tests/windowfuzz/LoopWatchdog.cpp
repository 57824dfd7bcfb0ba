#include "tests/windowfuzz/LoopWatchdog.h"

#include "tests/windowfuzz/InputLog.h"

#include <QCoreApplication>
#include <QEvent>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <ctime>
#include <execinfo.h>
#include <unistd.h>

namespace kq::test {

namespace {

const QEvent::Type kPing = QEvent::Type(QEvent::User + 917);

// Runs on the GUI thread when the watchdog asks for its stack.
void printStack(int)
{
    void* frames[128];
    const int n = ::backtrace(frames, 128);
    static const char head[] = "the GUI thread is here:\n";
    [[maybe_unused]] const ssize_t w = ::write(STDERR_FILENO, head, sizeof head - 1);
    ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
}

} // namespace

LoopWatchdog::LoopWatchdog(std::chrono::milliseconds limit, Blocked blocked)
    : m_limit(limit), m_blocked(std::move(blocked)), m_gui(::pthread_self())
{
    struct sigaction action = {};
    action.sa_handler = printStack;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGUSR2, &action, nullptr);
    m_thread = std::thread([this] { watch(); });
}

LoopWatchdog::~LoopWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool LoopWatchdog::event(QEvent* e)
{
    if (e->type() != kPing)
        return QObject::event(e);
    m_answered.fetch_add(1);
    return true;
}

namespace {

// The GUI thread's own processor time: on a loaded machine a step that
// takes a tenth of a second of work may wait seconds for a core, and that
// is no blocked loop.
std::chrono::milliseconds threadTime(clockid_t clock)
{
    timespec t = {};
    ::clock_gettime(clock, &t);
    return std::chrono::milliseconds(std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
}

} // namespace

void LoopWatchdog::watch()
{
    using Clock = std::chrono::steady_clock;
    clockid_t guiClock = CLOCK_MONOTONIC;
    const bool ownClock = ::pthread_getcpuclockid(m_gui, &guiClock) == 0;
    long posted = 0;
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_answered.load() == posted) {
            QCoreApplication::postEvent(this, new QEvent(kPing));
            ++posted;
        }
        auto since = Clock::now();
        auto busySince = threadTime(guiClock);
        while (!m_stop && m_answered.load() != posted) {
            if (!m_armed.load()) {
                m_wake.wait_for(lock, std::chrono::milliseconds(20));
                since = Clock::now(); // the clock starts again once armed
                busySince = threadTime(guiClock);
                continue;
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(20));
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
            const auto busy = ownClock ? threadTime(guiClock) - busySince : waited;
            if (busy.count() > m_longest.load())
                m_longest.store(busy.count());
            // Working for the limit, or waiting (on a lock, a process) five times as long.
            if (busy > m_limit || waited > 5 * m_limit) {
                if (m_blocked) {
                    m_blocked(long(waited.count()), long(busy.count()));
                    return;
                }
                std::fprintf(stderr,
                             "\nthe event loop did not answer for %lld ms, %lld ms of them working (limit %lld ms)\n",
                             (long long)waited.count(), (long long)busy.count(), (long long)m_limit.count());
                ::pthread_kill(m_gui, SIGUSR2);
                ::usleep(300 * 1000);
                InputLog::instance().print(STDERR_FILENO);
                std::abort();
            }
        }
        m_wake.wait_for(lock, std::chrono::milliseconds(100));
    }
}

} // namespace kq::test
