#pragma once
// 32-bit object references: kind in the high byte, list index in the low 24
// bits. Two high bytes are not kinds: 0x6F names an entry of a page's
// local-object list, 0xFF an embedded object's inline index.

#include <cstdint>
#include <span>

namespace kq {

class TXBKoggetto;
class TXBKset;

inline constexpr std::int32_t kNoRef = -1;
inline constexpr std::int32_t kMaxIndex = 0xFFFFFF;
inline constexpr std::uint8_t kPageLocalTag = 0x6F;
inline constexpr std::uint8_t kInlineTag = 0xFF;

inline constexpr std::int32_t MakeRef(std::uint8_t kind, std::int32_t index)
{
    return std::int32_t((std::uint32_t(kind) << 24) | (std::uint32_t(index) & 0xFFFFFFu));
}

// Kind of a reference taken as an arithmetic shift: -1 gives -1, an inline
// index gives a negative value, so neither names a list.
inline constexpr int RefKind(std::int32_t ref) { return ref >> 24; }
inline constexpr std::int32_t RefIndex(std::int32_t ref) { return ref & 0xFFFFFF; }

inline constexpr bool IsIndexInRange(std::int32_t index) { return index >= 0 && index <= kMaxIndex; }

inline constexpr std::int32_t MakePageLocalRef(std::int32_t index) { return MakeRef(kPageLocalTag, index); }
inline constexpr bool IsPageLocalRef(std::int32_t ref) { return (std::uint32_t(ref) >> 24) == kPageLocalTag; }

inline constexpr std::int32_t MakeInlineRef(std::int32_t index) { return MakeRef(kInlineTag, index); }
inline constexpr bool IsInlineRef(std::int32_t ref) { return ref != kNoRef && (std::uint32_t(ref) >> 24) == kInlineTag; }

// Resolution as seen from a page: negative values give nothing, kinds 0 to 7
// go to the document, 0x6F references index the page's local objects, every
// other value gives nothing. Either argument may be empty.
TXBKoggetto* ResolvePageRef(const TXBKset* set, std::span<TXBKoggetto* const> localObjects, std::int32_t ref);

} // namespace kq
