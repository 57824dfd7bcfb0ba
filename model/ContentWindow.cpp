#include "model/ContentWindow.h"

#include <algorithm>

namespace kq {

std::vector<std::uint8_t> ContentWindow::Read(ContentBlob blob)
{
    const std::uint64_t fileSize = m_file.Size();
    if (blob.position < 0 || blob.size < 0 || std::uint64_t(blob.position) > fileSize
        || std::uint64_t(blob.size) > fileSize - std::uint64_t(blob.position))
        throw ContentReadError(m_file.FileName());
    const auto at = std::uint64_t(blob.position);
    const auto size = std::uint64_t(blob.size);
    if (size > kMaxWindow / 2)
        return ReadBlob(m_file, blob);
    const std::uint64_t end = m_position + m_bytes.size();
    if (at < m_position || at + size > end) {
        // Going on from the window (or just past it) reads further ahead
        // each time; a jump elsewhere starts small again.
        const bool forward = at >= m_position && at <= end + kMinWindow;
        m_next = forward ? std::min(m_next * 2, kMaxWindow) : kMinWindow;
        const std::uint64_t length = std::min(std::max(m_next, size), fileSize - at);
        m_position = at;
        m_bytes.resize(std::size_t(length)); // the room stays from one window to the next
        try {
            m_file.Read(at, m_bytes);
        } catch (...) {
            m_bytes.clear(); // a failed read leaves no window
            throw;
        }
    }
    const auto from = m_bytes.begin() + std::ptrdiff_t(at - m_position);
    return std::vector<std::uint8_t>(from, from + std::ptrdiff_t(size));
}

} // namespace kq
