#pragma once
// The 16-byte record of one clickable zone of a placed picture, the zone
// array of the placed picture's record and the zone's clipboard data. The
// same little-endian layout serves the record and the clipboard:
//   0 int32 link reference (0: no link, -1: an empty slot), 4 int32 0,
//   8 int16 left, 10 top, 12 width, 14 height (image pixels).

#include "model/ObjectRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kq {

inline constexpr std::size_t kZoneRecordSize = 16;
inline constexpr std::size_t kMaxZones = PlacedPictureLayout::kZoneCount;
// The link reference of an empty slot of the zone array.
inline constexpr std::int32_t kEmptyZone = -1;
// The clipboard data: this int32 tag, then one zone record.
inline constexpr std::int32_t kZoneClipTag = 2;
inline constexpr std::size_t kZoneClipSize = 4 + kZoneRecordSize;

struct ZoneRecord {
    std::int32_t link = kEmptyZone;
    std::int32_t reserved = 0;
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;

    bool Empty() const { return link == kEmptyZone; }
    bool operator==(const ZoneRecord&) const = default;
};

// Reads the first 16 bytes; nothing when fewer are given.
std::optional<ZoneRecord> ReadZoneRecord(std::span<const std::uint8_t> bytes);
std::array<std::uint8_t, kZoneRecordSize> ZoneRecordBytes(const ZoneRecord& zone);

// Slot i (0..29) of a placed picture's zone array.
ZoneRecord ReadZoneSlot(const ObjectRecord& record, std::size_t slot);
void WriteZoneSlot(ObjectRecord& record, std::size_t slot, const ZoneRecord& zone);
// An empty slot: link -1 and twelve zero bytes.
ZoneRecord EmptyZoneSlot();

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
