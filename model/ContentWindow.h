#pragma once
// Reads the contents of a file being loaded through one window of its bytes:
// contents that lie side by side, as a save writes them, cost one read of the
// file between many of them instead of a read each.

#include "model/ContentReader.h"

#include <cstdint>
#include <vector>

namespace kq {

class ContentWindow {
public:
    explicit ContentWindow(const ContentReader& file) : m_file(file) {}

    // The blob's bytes, as ReadBlob gives them (ContentReadError when the
    // blob does not lie inside the file or cannot be read).
    std::vector<std::uint8_t> Read(ContentBlob blob);

    // The most a window holds; larger contents are read on their own.
    static constexpr std::uint64_t kMaxWindow = 256 * 1024;
    // The window read where reading is not going forward: about a page of
    // the file, which costs a read no more than a few bytes do.
    static constexpr std::uint64_t kMinWindow = 4096;

private:
    const ContentReader& m_file;
    std::uint64_t m_position = 0;
    std::vector<std::uint8_t> m_bytes;
    // Doubles while reads go forward past the window, so contents read out
    // of order cost no large reads.
    std::uint64_t m_next = kMinWindow;
};

} // namespace kq
