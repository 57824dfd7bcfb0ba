#pragma once
// The clickable zones of a placed picture: 30 records of 16 bytes in its
// record, in z-order (record 0 is the topmost zone), and the zone's
// clipboard data. The same little-endian layout serves the record and the
// clipboard:
//   0 int32 link reference (0: no link, -1: an empty slot), 4 int32 0,
//   8 int16 left, 10 top, 12 width, 14 height (picture pixels).

#include "model/ObjectRecord.h"
#include "model/ObjectRef.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kq {

class TXBKoggetto;

struct ZoneRecord {
    static constexpr std::size_t Size = PlacedPictureLayout::kZoneSize;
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
    // Written 0; what was read is carried on unchanged.
    std::int32_t reserved = 0;

    bool Empty() const { return link == kNoRef; }
    bool operator==(const ZoneRecord&) const = default;
};

// The clipboard data: this int32 tag, then one zone record.
inline constexpr std::int32_t kZoneClipTag = 2;
inline constexpr std::size_t kZoneClipSize = 4 + ZoneRecord::Size;

// Reads the first 16 bytes; nothing when fewer are given.
std::optional<ZoneRecord> ReadZoneRecord(std::span<const std::uint8_t> bytes);
std::array<std::uint8_t, ZoneRecord::Size> ZoneRecordBytes(const ZoneRecord& zone);

// Slot i (0..29) of a placed picture's zone array; beyond them an empty
// zone is read and nothing is written.
ZoneRecord ReadZoneSlot(const ObjectRecord& record, std::size_t slot);
void WriteZoneSlot(ObjectRecord& record, std::size_t slot, const ZoneRecord& zone);
// An empty slot: link -1 and twelve zero bytes.
ZoneRecord EmptyZoneSlot();

// Zone i (0..29) of a placed picture (kind 16); out_of_range beyond them,
// invalid_argument for another kind.
ZoneRecord GetZone(const TXBKoggetto& placed, std::size_t i);
void SetZone(TXBKoggetto& placed, std::size_t i, const ZoneRecord& zone);
// How many of the 30 records hold a zone.
std::size_t ZoneCount(const TXBKoggetto& placed);

// The clipboard data of a zone, and the zone such data holds: nothing for
// fewer than 20 bytes or without the leading tag.
std::vector<std::uint8_t> ZoneClipBytes(const ZoneRecord& zone);
std::optional<ZoneRecord> ReadZoneClip(std::span<const std::uint8_t> bytes);

// Left and width scaled by sx, top and height by sy, both per thousand;
// sizes stay at least 1 and every field within int16.
ZoneRecord ScaleZone(const ZoneRecord& zone, std::int32_t sx, std::int32_t sy);
// The rectangle moved and cut so that it lies inside an image of that size,
// at least 1 by 1.
ZoneRecord ClampZoneInto(const ZoneRecord& zone, std::int32_t imageWidth, std::int32_t imageHeight);

} // namespace kq
