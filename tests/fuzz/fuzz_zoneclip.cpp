// Fuzz target of the clickable zone's clipboard data and record: any bytes
// either read as one zone or are refused; what is read writes back to the
// same bytes, and clamping and scaling it keep every size at least 1.
#include "model/ZoneRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const std::optional<kq::ZoneRecord> zone = kq::ReadZoneClip(bytes);
    if (!zone) {
        if (size >= kq::kZoneClipSize && data[0] == kq::kZoneClipTag && data[1] == 0 && data[2] == 0 && data[3] == 0)
            std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> written = kq::ZoneClipBytes(*zone);
    if (!std::equal(written.begin(), written.end(), bytes.begin()))
        std::abort();
    // Image sizes taken from the data itself.
    const int width = size > kq::kZoneClipSize ? data[kq::kZoneClipSize] * 4 - 100 : 200;
    const kq::ZoneRecord clamped = kq::ClampZoneInto(*zone, width, zone->height);
    if (clamped.width < 1 || clamped.height < 1 || clamped.left < 0 || clamped.top < 0
        || (width >= 1 && clamped.left + clamped.width > width))
        std::abort();
    const kq::ZoneRecord scaled = kq::ScaleZone(*zone, zone->left * 1000, zone->top * 7);
    if (scaled.width < 1 || scaled.height < 1)
        std::abort();
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzSeeds()
{
    std::vector<std::vector<std::uint8_t>> seeds;
    seeds.push_back(kq::ZoneClipBytes({0, 10, 10, 30, 30}));
    seeds.push_back(kq::ZoneClipBytes({0x6F000001, -5, 500, 0, -1, 7}));
    seeds.push_back({2, 0, 0, 0, 1, 2, 3});
    return seeds;
}
