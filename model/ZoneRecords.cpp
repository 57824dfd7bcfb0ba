/*
 * Turns the zones of a placed picture into bytes and back, and scales or confines their
 * rectangles. GetZone and SetZone check the object's kind and the slot number, then go through
 * ReadZoneSlot and WriteZoneSlot to the object's record. Those two and the clipboard pair share
 * ReadZoneRecord and ZoneRecordBytes, so a field offset has to change for both uses at once.
 * ScaleZone and ClampZoneInto work on a copy, which the caller has to store itself.
 */
#include "model/ZoneRecords.h"

#include "model/TXBKoggetto.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace kq {

namespace {

// Stops at the ends of the int16 range where a plain cast would wrap: 40000 becomes 32767, not
// -25536.
std::int16_t saturate16(std::int64_t v)
{
    return std::int16_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int16_t>::min(),
                                                  std::numeric_limits<std::int16_t>::max()));
}

// Does not check the slot; the callers reject slots from kZoneCount up before they ask.
std::size_t slotOffset(std::size_t slot)
{
    return PlacedPictureLayout::ZonesAt + slot * ZoneRecord::Size;
}

void checkPlaced(const TXBKoggetto& placed, std::size_t i)
{
    if (placed.Kind() != immagineNew)
        throw std::invalid_argument("zone di un oggetto che non è un'immagine");
    if (i >= PlacedPictureLayout::kZoneCount)
        throw std::out_of_range("zona oltre le 30 dell'immagine");
}

} // namespace

std::optional<ZoneRecord> ReadZoneRecord(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < ZoneRecord::Size)
        return std::nullopt;
    const ConstRecordView v(bytes.first(ZoneRecord::Size));
    ZoneRecord zone;
    zone.link = v.i32(ZoneRecord::LinkAt);
    zone.reserved = v.i32(ZoneRecord::ReservedAt);
    zone.left = v.i16(ZoneRecord::LeftAt);
    zone.top = v.i16(ZoneRecord::TopAt);
    zone.width = v.i16(ZoneRecord::WidthAt);
    zone.height = v.i16(ZoneRecord::HeightAt);
    return zone;
}

std::array<std::uint8_t, ZoneRecord::Size> ZoneRecordBytes(const ZoneRecord& zone)
{
    std::array<std::uint8_t, ZoneRecord::Size> out {};
    RecordView v {std::span<std::uint8_t>(out)};
    v.setI32(ZoneRecord::LinkAt, zone.link);
    v.setI32(ZoneRecord::ReservedAt, zone.reserved);
    v.setI16(ZoneRecord::LeftAt, zone.left);
    v.setI16(ZoneRecord::TopAt, zone.top);
    v.setI16(ZoneRecord::WidthAt, zone.width);
    v.setI16(ZoneRecord::HeightAt, zone.height);
    return out;
}

ZoneRecord ReadZoneSlot(const ObjectRecord& record, std::size_t slot)
{
    if (slot >= PlacedPictureLayout::kZoneCount)
        return EmptyZoneSlot();
    std::array<std::uint8_t, ZoneRecord::Size> bytes;
    record.Read(slotOffset(slot), bytes);
    // The dereference relies on the array being exactly ZoneRecord::Size bytes long, since a
    // shorter input is the one case that gives nothing.
    return *ReadZoneRecord(bytes);
}

void WriteZoneSlot(ObjectRecord& record, std::size_t slot, const ZoneRecord& zone)
{
    if (slot >= PlacedPictureLayout::kZoneCount)
        return;
    const auto bytes = ZoneRecordBytes(zone);
    record.Write(slotOffset(slot), bytes);
}

ZoneRecord EmptyZoneSlot()
{
    return ZoneRecord {};
}

ZoneRecord GetZone(const TXBKoggetto& placed, std::size_t i)
{
    checkPlaced(placed, i);
    return ReadZoneSlot(placed.Record(), i);
}

void SetZone(TXBKoggetto& placed, std::size_t i, const ZoneRecord& zone)
{
    checkPlaced(placed, i);
    WriteZoneSlot(placed.Record(), i, zone);
}

std::size_t ZoneCount(const TXBKoggetto& placed)
{
    // Looks at all the slots, because used ones need not be contiguous. A zone without a link has
    // link 0 and counts, so the result is no index of a free slot.
    std::size_t count = 0;
    for (std::size_t i = 0; i < PlacedPictureLayout::kZoneCount; ++i)
        if (!GetZone(placed, i).Empty())
            ++count;
    return count;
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
    // The size is tested first, so the tag is not read from a buffer too short for it.
    if (bytes.size() < kZoneClipSize || ConstRecordView(bytes).i32(0) != kZoneClipTag)
        return std::nullopt;
    return ReadZoneRecord(bytes.subspan(4));
}

ZoneRecord ScaleZone(const ZoneRecord& zone, std::int32_t sx, std::int32_t sy)
{
    ZoneRecord out = zone;
    // The product is formed in 64 bits, as 30000 * 100000 would overflow 32. The division drops
    // the fraction: 15 at 500 per thousand gives 7.
    out.left = saturate16(std::int64_t(zone.left) * sx / 1000);
    // A width of 1 at 500 per thousand would come out as 0, so it is raised to 1.
    out.width = std::max<std::int16_t>(1, saturate16(std::int64_t(zone.width) * sx / 1000));
    out.top = saturate16(std::int64_t(zone.top) * sy / 1000);
    out.height = std::max<std::int16_t>(1, saturate16(std::int64_t(zone.height) * sy / 1000));
    return out;
}

ZoneRecord ClampZoneInto(const ZoneRecord& zone, std::int32_t imageWidth, std::int32_t imageHeight)
{
    // The order matters: room is made at least 1, size is then held within room, and only then is
    // room - size a valid upper bound for pos. A zone at 90, 30 wide, in an image of 100 keeps its
    // width and moves to 70.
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
