#pragma once
// Little-endian field access over fixed-size binary records. Every access is
// checked against the buffer, so a damaged record can never reach past it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kq {

// Raised when a field lies (partly) outside its record.
class RecordRangeError : public std::out_of_range {
public:
    RecordRangeError(size_t offset, size_t width, size_t size);
    size_t offset() const { return m_offset; }

private:
    size_t m_offset;
};

template <typename Byte>
class BasicRecordView {
public:
    BasicRecordView() = default;
    explicit BasicRecordView(std::span<Byte> bytes) : m_bytes(bytes) {}

    size_t size() const { return m_bytes.size(); }
    std::span<Byte> bytes() const { return m_bytes; }

    std::int8_t i8(size_t off) const { return std::int8_t(u8(off)); }
    std::uint8_t u8(size_t off) const { check(off, 1); return std::uint8_t(m_bytes[off]); }
    std::int16_t i16(size_t off) const { return std::int16_t(u16(off)); }
    std::uint16_t u16(size_t off) const { return std::uint16_t(raw(off, 2)); }
    std::int32_t i32(size_t off) const { return std::int32_t(u32(off)); }
    std::uint32_t u32(size_t off) const { return std::uint32_t(raw(off, 4)); }
    float single(size_t off) const;

    // A short string of capacity n occupies n + 1 bytes: a length byte, then
    // the characters. A length byte above n (damaged data) reads as n.
    std::string shortString(size_t off, size_t n) const;

protected:
    void check(size_t off, size_t width) const
    {
        if (off > m_bytes.size() || width > m_bytes.size() - off)
            throw RecordRangeError(off, width, m_bytes.size());
    }
    std::uint64_t raw(size_t off, size_t width) const
    {
        check(off, width);
        std::uint64_t v = 0;
        for (size_t i = 0; i < width; ++i)
            v |= std::uint64_t(std::uint8_t(m_bytes[off + i])) << (8 * i);
        return v;
    }

    std::span<Byte> m_bytes;
};

using ConstRecordView = BasicRecordView<const std::uint8_t>;

class RecordView : public BasicRecordView<std::uint8_t> {
public:
    using BasicRecordView::BasicRecordView;
    operator ConstRecordView() const { return ConstRecordView(std::span<const std::uint8_t>(m_bytes)); }

    void setI8(size_t off, std::int8_t v) { setU8(off, std::uint8_t(v)); }
    void setU8(size_t off, std::uint8_t v) { check(off, 1); m_bytes[off] = v; }
    void setI16(size_t off, std::int16_t v) { setRaw(off, 2, std::uint16_t(v)); }
    void setU16(size_t off, std::uint16_t v) { setRaw(off, 2, v); }
    void setI32(size_t off, std::int32_t v) { setRaw(off, 4, std::uint32_t(v)); }
    void setU32(size_t off, std::uint32_t v) { setRaw(off, 4, v); }
    void setSingle(size_t off, float v);

    // Writes the length byte and the characters only (text longer than n is
    // cut); the bytes after them keep what they held.
    void setShortString(size_t off, size_t n, std::string_view text);

private:
    void setRaw(size_t off, size_t width, std::uint64_t v)
    {
        check(off, width);
        for (size_t i = 0; i < width; ++i)
            m_bytes[off + i] = std::uint8_t(v >> (8 * i));
    }
};

extern template class BasicRecordView<const std::uint8_t>;
extern template class BasicRecordView<std::uint8_t>;

} // namespace kq
