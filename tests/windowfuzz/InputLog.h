#pragma once
// The last inputs of a random-input run, kept in fixed buffers so that a
// crash, a sanitizer report or the loop watchdog can print them without
// allocating. The run's seed and window head the print.

#include <array>
#include <cstddef>
#include <string>

namespace kq::test {

class InputLog {
public:
    static constexpr std::size_t kLines = 48;
    static constexpr std::size_t kWidth = 200;

    // The one log the fault handlers print.
    static InputLog& instance();

    // What the print starts with: the window and its seed.
    void setHeading(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes the heading and the lines, oldest first, to the descriptor
    // with write() only.
    void print(int fd) const;
    // The lines kept, oldest first.
    std::string text() const;
    // Crashes and sanitizer deaths print the log before they end the process.
    static void installFaultHandlers();

private:
    std::array<char, kWidth> m_heading{};
    std::array<std::array<char, kWidth>, kLines> m_lines{};
    std::size_t m_next = 0;
    unsigned long m_count = 0;
};

} // namespace kq::test
