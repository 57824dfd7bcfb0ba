/*
 * Keeps the latest random inputs of a run in a ring of fixed-size text lines, so that a crash can
 * be traced to what led to it. Setting a heading starts a new run and each added input overwrites
 * the oldest line once the ring is full. The fault handlers and the sanitizer's callback reach the
 * same single log and write it to stderr. That printing path uses plain write calls on ready text,
 * because it runs inside a signal handler.
 */
#include "tests/windowfuzz/InputLog.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <execinfo.h>
#include <unistd.h>

// Present only in a sanitizer build: called before a report ends the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace kq::test {

namespace {

// The actions that were in place before ours, indexed by signal number and filled by
// installFaultHandlers.
struct sigaction g_previous[32];

void writeText(int fd, const char* text)
{
    // The result is dropped because a failed write has nowhere to be reported.
    [[maybe_unused]] const ssize_t n = ::write(fd, text, std::strlen(text));
}

void onFault(int signal, siginfo_t* info, void* context)
{
    InputLog::instance().print(STDERR_FILENO);
    void* frames[64];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), STDERR_FILENO);
    // The handler that was there (the sanitizer's, or the default) goes on
    // with the same fault: called here, or on the return, which repeats it.
    const struct sigaction previous = g_previous[signal];
    ::sigaction(signal, &previous, nullptr);
    // SA_SIGINFO tells which of the two handler fields is valid; they may share storage, so the
    // flag is tested first.
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction)
        previous.sa_sigaction(signal, info, context);
    else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN)
        previous.sa_handler(signal);
}

void onSanitizerDeath() { InputLog::instance().print(STDERR_FILENO); }

} // namespace

InputLog& InputLog::instance()
{
    static InputLog log;
    return log;
}

void InputLog::setHeading(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(m_heading.data(), m_heading.size(), format, args);
    va_end(args);
    // Old lines stay in the buffers, but a count of 0 keeps them from being shown.
    m_next = 0;
    m_count = 0;
}

void InputLog::add(const char* format, ...)
{
    auto& line = m_lines[m_next];
    // Numbers the input from 0 within its run. For input 12 the prefix is "12 " and head is 3, so
    // the text starts at offset 3 and is cut to the space left.
    const int head = std::snprintf(line.data(), line.size(), "%lu ", m_count);
    va_list args;
    va_start(args, format);
    std::vsnprintf(line.data() + head, line.size() - std::size_t(head), format, args);
    va_end(args);
    m_next = (m_next + 1) % kLines;
    ++m_count;
    // Every input as it goes, for a replay (KQ_GUI_FUZZ_TRACE=1).
    static const bool trace = std::getenv("KQ_GUI_FUZZ_TRACE") != nullptr;
    // The variable is looked up once per process, and any value turns tracing on, even 0.
    if (trace) {
        writeText(STDERR_FILENO, line.data());
        writeText(STDERR_FILENO, "\n");
    }
}

void InputLog::print(int fd) const
{
    writeText(fd, "\n=== random input: ");
    writeText(fd, m_heading.data());
    writeText(fd, "; the last inputs, oldest first:\n");
    const std::size_t shown = m_count < kLines ? m_count : kLines;
    for (std::size_t i = 0; i < shown; ++i) {
        // Starts at the oldest line. With 4 lines and 6 inputs, m_next is 2 and i = 0 gives (2 + 4
        // - 4) % 4 = 2, which holds input 2. Adding kLines first keeps the unsigned sum from going
        // below zero.
        const auto& line = m_lines[(m_next + kLines - shown + i) % kLines];
        writeText(fd, "  ");
        writeText(fd, line.data());
        writeText(fd, "\n");
    }
    writeText(fd, "===\n");
}

// Same order as print, without the heading. It allocates, so it doesn't belong in a signal
// handler.
std::string InputLog::text() const
{
    std::string out;
    const std::size_t shown = m_count < kLines ? m_count : kLines;
    for (std::size_t i = 0; i < shown; ++i)
        out += std::string(m_lines[(m_next + kLines - shown + i) % kLines].data()) + "\n";
    return out;
}

void InputLog::installFaultHandlers()
{
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction action = {};
        action.sa_sigaction = onFault;
        sigemptyset(&action.sa_mask);
        // The stack may be what overflowed.
        action.sa_flags = SA_ONSTACK | SA_SIGINFO;
        ::sigaction(signal, &action, &g_previous[signal]);
    }
    // Static because the kernel keeps using it after this returns. An alternate stack applies only
    // to the thread that sets it.
    static char altStack[1 << 16];
    stack_t stack = {};
    stack.ss_sp = altStack;
    stack.ss_size = sizeof altStack;
    ::sigaltstack(&stack, nullptr);
    // The weak symbol is null when no sanitizer runtime is linked in.
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(onSanitizerDeath);
}

} // namespace kq::test
