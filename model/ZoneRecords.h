#pragma once
// The clickable zones of a placed picture: 30 records of 16 bytes in its
// record, in z-order (record 0 is the topmost zone). A record whose link is
// -1 is empty.

#include "model/ObjectRef.h"

#include <cstddef>
#include <cstdint>

namespace kq {

class TXBKoggetto;

struct ZoneRecord {
    static constexpr std::size_t Size = 16;
    static constexpr std::size_t LinkAt = 0;
    static constexpr std::size_t ReservedAt = 4;
    static constexpr std::size_t LeftAt = 8;
    static constexpr std::size_t TopAt = 10;
    static constexpr std::size_t WidthAt = 12;
    static constexpr std::size_t HeightAt = 14;

    // The reference the page names the zone's link by; 0 when the zone has
    // no link, kNoRef for an empty record.
    std::int32_t link = kNoRef;
    // In picture pixels.
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;

    bool Empty() const { return link == kNoRef; }
    bool operator==(const ZoneRecord&) const = default;
};

// Zone i (0..29) of a placed picture (kind 16); out_of_range beyond them,
// invalid_argument for another kind.
ZoneRecord GetZone(const TXBKoggetto& placed, std::size_t i);
void SetZone(TXBKoggetto& placed, std::size_t i, const ZoneRecord& zone);
// How many of the 30 records hold a zone.
std::size_t ZoneCount(const TXBKoggetto& placed);

} // namespace kq
