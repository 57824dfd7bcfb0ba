#pragma once
// Building blocks of the named record accessors. Each kind has a small view
// type (PageFields, TableFields, ...) over the record bytes; a view made from
// a const record reads only. Every field also names its offset (TitleAt)
// and, for strings, its capacity (TitleMax), for code that copies raw bytes.

#include "platform/RecordView.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace kq {

template <class V>
struct RecordFields {
    static constexpr bool kWritable = requires(V& w) { w.setU8(std::size_t(0), std::uint8_t(0)); };
    mutable V v;
};

namespace record_detail {
inline std::size_t element(std::size_t i, std::size_t count)
{
    if (i >= count)
        throw std::out_of_range("record array index");
    return i;
}
} // namespace record_detail

#define KQ_FIELD(Name, off, T, get, set)                                   \
    static constexpr std::size_t Name##At = off;                           \
    T Name() const { return this->v.get(off); }                            \
    void Set##Name(T x) const requires RecordFields<V>::kWritable { this->v.set(off, x); }

#define KQ_U8(Name, off) KQ_FIELD(Name, off, std::uint8_t, u8, setU8)
#define KQ_I16(Name, off) KQ_FIELD(Name, off, std::int16_t, i16, setI16)
#define KQ_U16(Name, off) KQ_FIELD(Name, off, std::uint16_t, u16, setU16)
#define KQ_I32(Name, off) KQ_FIELD(Name, off, std::int32_t, i32, setI32)

#define KQ_STR(Name, off, n)                                                \
    static constexpr std::size_t Name##At = off;                           \
    static constexpr std::size_t Name##Max = n;                            \
    std::string Name() const { return this->v.shortString(off, n); }       \
    void Set##Name(std::string_view x) const requires RecordFields<V>::kWritable { this->v.setShortString(off, n, x); }

#define KQ_ARRAY(Name, off, count, stride, T, get, set)                                       \
    static constexpr std::size_t Name##At = off;                                              \
    static constexpr std::size_t Name##Count = count;                                         \
    T Name(std::size_t i) const { return this->v.get(off + stride * record_detail::element(i, count)); } \
    void Set##Name(std::size_t i, T x) const requires RecordFields<V>::kWritable              \
    { this->v.set(off + stride * record_detail::element(i, count), x); }

} // namespace kq
