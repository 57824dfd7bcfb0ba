#include "model/ZoneRecords.h"

#include "model/TXBKoggetto.h"

#include <stdexcept>

namespace kq {

namespace {

std::size_t zoneAt(const TXBKoggetto& placed, std::size_t i)
{
    if (placed.Kind() != immagineNew)
        throw std::invalid_argument("zone di un oggetto che non è un'immagine");
    if (i >= PlacedPictureLayout::kZoneCount)
        throw std::out_of_range("zona oltre le 30 dell'immagine");
    return PlacedPictureLayout::ZonesAt + i * ZoneRecord::Size;
}

} // namespace

ZoneRecord GetZone(const TXBKoggetto& placed, std::size_t i)
{
    const std::size_t at = zoneAt(placed, i);
    const ConstRecordView v = placed.Record().view();
    ZoneRecord zone;
    zone.link = v.i32(at + ZoneRecord::LinkAt);
    zone.left = v.i16(at + ZoneRecord::LeftAt);
    zone.top = v.i16(at + ZoneRecord::TopAt);
    zone.width = v.i16(at + ZoneRecord::WidthAt);
    zone.height = v.i16(at + ZoneRecord::HeightAt);
    return zone;
}

void SetZone(TXBKoggetto& placed, std::size_t i, const ZoneRecord& zone)
{
    const std::size_t at = zoneAt(placed, i);
    RecordView v = placed.Record().view();
    v.setI32(at + ZoneRecord::LinkAt, zone.link);
    v.setI32(at + ZoneRecord::ReservedAt, 0);
    v.setI16(at + ZoneRecord::LeftAt, zone.left);
    v.setI16(at + ZoneRecord::TopAt, zone.top);
    v.setI16(at + ZoneRecord::WidthAt, zone.width);
    v.setI16(at + ZoneRecord::HeightAt, zone.height);
}

std::size_t ZoneCount(const TXBKoggetto& placed)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < PlacedPictureLayout::kZoneCount; ++i)
        if (!GetZone(placed, i).Empty())
            ++count;
    return count;
}

} // namespace kq
