/*
 * Float and short-string access for the record views, built on the header's bounds checks and
 * little-endian raw and setRaw.
 */
#include "platform/RecordView.h"

#include <bit>

namespace kq {

RecordRangeError::RecordRangeError(size_t offset, size_t width, size_t size)
    : std::out_of_range("record field at " + std::to_string(offset) + " (+" + std::to_string(width)
                        + ") outside a record of " + std::to_string(size) + " bytes")
    , m_offset(offset)
{
}

template <typename Byte>
float BasicRecordView<Byte>::single(size_t off) const
{
    // bit_cast needs equal sizes, so raw's 64 bits are narrowed first; bytes 00 00 80 3F give 1.0.
    return std::bit_cast<float>(std::uint32_t(raw(off, 4)));
}

template <typename Byte>
std::string BasicRecordView<Byte>::shortString(size_t off, size_t n) const
{
    check(off, n + 1);
    // A length beyond the field is damage (a cleared record reads 0xFF):
    // nothing was stored there.
    const size_t len = std::uint8_t(m_bytes[off]);
    if (len > n)
        return {};
    return std::string(reinterpret_cast<const char*>(m_bytes.data()) + off + 1, len);
}

void RecordView::setSingle(size_t off, float v)
{
    setRaw(off, 4, std::bit_cast<std::uint32_t>(v));
}

void RecordView::setShortString(size_t off, size_t n, std::string_view text)
{
    // Checking the whole field before writing means a throw leaves the record untouched. With n =
    // 3, "abcdef" is stored as 3, a, b, c.
    check(off, n + 1);
    const size_t len = text.size() < n ? text.size() : n;
    m_bytes[off] = std::uint8_t(len > 255 ? 255 : len);
    for (size_t i = 0; i < len && i < 255; ++i)
        m_bytes[off + 1 + i] = std::uint8_t(text[i]);
}

// The template bodies above are visible only here, so another Byte type needs its own line.
template class BasicRecordView<const std::uint8_t>;
template class BasicRecordView<std::uint8_t>;

} // namespace kq
