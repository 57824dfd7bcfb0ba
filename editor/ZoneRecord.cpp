/*
 * Moves clickable zones between their in-memory form and fixed-size bytes, and fits their
 * rectangles to a scale or an image. One pair of functions reads and writes the 16 bytes; the
 * picture's slots and the clipboard data both go through it, so a layout change here affects both.
 * Slot access works directly on the picture record's bytes, while the geometry functions return
 * changed copies and leave the link alone.
 */
#include "editor/ZoneRecord.h"

#include <algorithm>
#include <limits>

namespace kq {

namespace {

constexpr std::size_t kLinkAt = 0;
constexpr std::size_t kReservedAt = 4;
constexpr std::size_t kLeftAt = 8;
constexpr std::size_t kTopAt = 10;
constexpr std::size_t kWidthAt = 12;
constexpr std::size_t kHeightAt = 14;

// Takes 64 bits so that a scaled product arrives whole and is limited here instead of wrapping.
std::int16_t saturate16(std::int64_t v)
{
    return std::int16_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int16_t>::min(),
                                                  std::numeric_limits<std::int16_t>::max()));
}

// Slots lie back to back: slot 2 starts 32 bytes after the first. Callers check the slot number
// beforehand.
std::size_t slotOffset(std::size_t slot)
{
    return PlacedPictureLayout::ZonesAt + slot * kZoneRecordSize;
}

} // namespace

std::optional<ZoneRecord> ReadZoneRecord(std::span<const std::uint8_t> bytes)
{
    // Longer input is accepted and only its start is read, which lets clipboard data carry
    // trailing bytes.
    if (bytes.size() < kZoneRecordSize)
        return std::nullopt;
    const ConstRecordView v(bytes.first(kZoneRecordSize));
    ZoneRecord zone;
    zone.link = v.i32(kLinkAt);
    zone.reserved = v.i32(kReservedAt);
    // Carried along unchanged, so reading a record and writing it back gives the same bytes.
    zone.left = v.i16(kLeftAt);
    zone.top = v.i16(kTopAt);
    zone.width = v.i16(kWidthAt);
    zone.height = v.i16(kHeightAt);
    return zone;
}

std::array<std::uint8_t, kZoneRecordSize> ZoneRecordBytes(const ZoneRecord& zone)
{
    std::array<std::uint8_t, kZoneRecordSize> out {};
    RecordView v {std::span<std::uint8_t>(out)};
    v.setI32(kLinkAt, zone.link);
    v.setI32(kReservedAt, zone.reserved);
    v.setI16(kLeftAt, zone.left);
    v.setI16(kTopAt, zone.top);
    v.setI16(kWidthAt, zone.width);
    v.setI16(kHeightAt, zone.height);
    return out;
}

ZoneRecord ReadZoneSlot(const ObjectRecord& record, std::size_t slot)
{
    if (slot >= kMaxZones)
        return EmptyZoneSlot();
    const auto bytes = std::span<const std::uint8_t>(record.bytes()).subspan(slotOffset(slot), kZoneRecordSize);
    // Dereferencing is sound because the span is exactly one record long, the only thing the
    // reader checks.
    return *ReadZoneRecord(bytes);
}

void WriteZoneSlot(ObjectRecord& record, std::size_t slot, const ZoneRecord& zone)
{
    // A slot number out of range is ignored without notice; otherwise the bytes are overwritten in
    // place and the record keeps its size.
    if (slot >= kMaxZones)
        return;
    const auto bytes = ZoneRecordBytes(zone);
    std::copy(bytes.begin(), bytes.end(), record.bytes().begin() + std::ptrdiff_t(slotOffset(slot)));
}

ZoneRecord EmptyZoneSlot()
{
    ZoneRecord zone;
    zone.link = kEmptyZone;
    return zone;
}

std::vector<std::uint8_t> ZoneClipBytes(const ZoneRecord& zone)
{
    std::vector<std::uint8_t> out(kZoneClipSize);
    RecordView(std::span<std::uint8_t>(out)).setI32(0, kZoneClipTag);
    const auto record = ZoneRecordBytes(zone);
    std::copy(record.begin(), record.end(), out.begin() + 4);
    return out;
}

std::optional<ZoneRecord> ReadZoneClip(std::span<const std::uint8_t> bytes)
{
    // The size is tested first, so the tag is read only when its four bytes are there.
    if (bytes.size() < kZoneClipSize || ConstRecordView(bytes).i32(0) != kZoneClipTag)
        return std::nullopt;
    return ReadZoneRecord(bytes.subspan(4));
}

// The division truncates toward zero: at 500 per thousand a left of -15 becomes -7, and a width of
// 1 becomes 0 and is raised to 1.
ZoneRecord ScaleZone(const ZoneRecord& zone, std::int32_t sx, std::int32_t sy)
{
    ZoneRecord out = zone;
    out.left = saturate16(std::int64_t(zone.left) * sx / 1000);
    out.width = std::max<std::int16_t>(1, saturate16(std::int64_t(zone.width) * sx / 1000));
    out.top = saturate16(std::int64_t(zone.top) * sy / 1000);
    out.height = std::max<std::int16_t>(1, saturate16(std::int64_t(zone.height) * sy / 1000));
    return out;
}

ZoneRecord ClampZoneInto(const ZoneRecord& zone, std::int32_t imageWidth, std::int32_t imageHeight)
{
    // The size is cut before the position is moved, since the room left depends on it. In an image
    // 100 wide, left 90 and width 30 become 70 and 30; width 150 becomes 100 at left 0. Capping
    // the room at the int16 maximum keeps both casts exact.
    auto fit = [](std::int32_t pos, std::int32_t size, std::int32_t room, std::int16_t& outPos,
                  std::int16_t& outSize) {
        room = std::clamp<std::int32_t>(room, 1, std::numeric_limits<std::int16_t>::max());
        size = std::clamp<std::int32_t>(size, 1, room);
        pos = std::clamp<std::int32_t>(pos, 0, room - size);
        outPos = std::int16_t(pos);
        outSize = std::int16_t(size);
    };
    ZoneRecord out = zone;
    fit(zone.left, zone.width, imageWidth, out.left, out.width);
    fit(zone.top, zone.height, imageHeight, out.top, out.height);
    return out;
}

} // namespace kq
