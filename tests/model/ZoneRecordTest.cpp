// The clickable zone's 16-byte record, the placed picture's zone array and
// the zone's clipboard data.
#include "model/ZoneRecords.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kq;

namespace {

// Takes plain ints so that the cases need no casts. Values must fit 16 bits, as the casts would
// otherwise change them silently.
ZoneRecord zone(std::int32_t link, int left, int top, int width, int height)
{
    return {link, std::int16_t(left), std::int16_t(top), std::int16_t(width), std::int16_t(height)};
}

// The sixteen bytes are the link (4), the word after it (4) and then left, top, width and height
// (2 each). In the struct that word is the last member, so member order and byte order differ: {5,
// 1, 2, 3, 4, 0x01020304} puts 4, 3, 2, 1 at byte 4.
TEST(ZoneRecord, BytesAreLittleEndianFieldByField)
{
    const struct {
        ZoneRecord zone;
        std::array<std::uint8_t, 16> bytes;
    } cases[] = {
        {zone(0x0100002A, 1, 2, 30, 40), {0x2A, 0, 0, 0x01, 0, 0, 0, 0, 1, 0, 2, 0, 30, 0, 40, 0}},
        {zone(-1, -2, 0x1234, 0, 0), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFE, 0xFF, 0x34, 0x12, 0, 0, 0, 0}},
        // The word after the link is carried on as read.
        {ZoneRecord {5, 1, 2, 3, 4, 0x01020304}, {5, 0, 0, 0, 4, 3, 2, 1, 1, 0, 2, 0, 3, 0, 4, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoneRecordBytes(c.zone), c.bytes);
        EXPECT_EQ(ReadZoneRecord(c.bytes), c.zone);
    }
    // One byte less than a record gives no value at all, not a partly filled zone.
    EXPECT_FALSE(ReadZoneRecord(std::span<const std::uint8_t>(cases[0].bytes).first(15)).has_value());
}

TEST(ZoneRecord, SlotsLieAt73InSixteenByteSteps)
{
    ObjectRecord record;
    record.Fill(0);
    WriteZoneSlot(record, 29, zone(7, 1, 2, 3, 4));
    // Slot 29 is the last one and starts at 73 + 464 = 537. Its height is at 551, and 553 is the
    // first byte after the array, which must stay 0.
    EXPECT_EQ(record.At(73 + 29 * 16), 7);
    EXPECT_EQ(record.At(73 + 29 * 16 + 14), 4);
    EXPECT_EQ(record.At(73 + 30 * 16), 0);
    EXPECT_EQ(ReadZoneSlot(record, 29), zone(7, 1, 2, 3, 4));
    // Slots beyond the array are empty and never written.
    WriteZoneSlot(record, 30, zone(9, 9, 9, 9, 9));
    EXPECT_TRUE(ReadZoneSlot(record, 30).Empty());
    // An empty slot has link -1 and zeros elsewhere.
    EXPECT_EQ(ZoneRecordBytes(EmptyZoneSlot()),
              (std::array<std::uint8_t, 16> {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ZoneRecord, ClipboardDataNeedsTwentyBytesAndTheTag)
{
    const std::vector<std::uint8_t> bytes = ZoneClipBytes(zone(3, 4, 5, 6, 7));
    ASSERT_EQ(bytes.size(), 20u);
    // The first byte is the tag. The tag part takes four bytes and the zone record the other
    // sixteen.
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(ReadZoneClip(bytes), zone(3, 4, 5, 6, 7));
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0xAA);
    // Bytes after the twentieth are ignored, so a larger block still reads.
    EXPECT_EQ(ReadZoneClip(longer), zone(3, 4, 5, 6, 7));
    for (std::size_t size : {0u, 4u, 12u, 19u})
        EXPECT_FALSE(ReadZoneClip(std::span<const std::uint8_t>(bytes).first(size)).has_value()) << size;
    std::vector<std::uint8_t> untagged = bytes;
    untagged[0] = 1;
    EXPECT_FALSE(ReadZoneClip(untagged).has_value());
}

TEST(ZoneRecord, ScalingIsPerThousandAndSaturates)
{
    EXPECT_EQ(ScaleZone(zone(1, 20, 10, 40, 30), 500, 1000), zone(1, 10, 10, 20, 30));
    // Positions may shrink to 0, but width and height stay at least 1.
    EXPECT_EQ(ScaleZone(zone(1, 20, 10, 40, 30), 0, 0), zone(1, 0, 0, 1, 1));
    // 20000 * 200000 / 1000 is 4000000, which is cut to 32767. The product before the division,
    // 4000000000, is already too large for a signed 32-bit integer.
    EXPECT_EQ(ScaleZone(zone(1, 20000, 1, 20000, 1), 200000, 1000),
              zone(1, std::numeric_limits<std::int16_t>::max(), 1, std::numeric_limits<std::int16_t>::max(), 1));
}

// The size is limited first and the position then follows from it. A zone at 90 with width 30
// moves to 70 in an image 100 wide and keeps its size, while a width of 1000 is cut to 200 and
// leaves 0 as the one possible left edge. The minimum size of 1 holds even for an image of size 0.
TEST(ZoneRecord, ClampingKeepsTheZoneInsideTheImage)
{
    const struct {
        ZoneRecord in;
        int width, height;
        ZoneRecord out;
    } cases[] = {
        {zone(0, 10, 10, 30, 30), 100, 100, zone(0, 10, 10, 30, 30)},
        {zone(0, 90, 95, 30, 30), 100, 100, zone(0, 70, 70, 30, 30)},
        {zone(0, -5, -5, 0, -3), 100, 100, zone(0, 0, 0, 1, 1)},
        {zone(0, 500, -40, 1000, 0), 200, 100, zone(0, 0, 0, 200, 1)},
        {zone(0, 5, 5, 5, 5), 0, 0, zone(0, 0, 0, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampZoneInto(c.in, c.width, c.height), c.out);
}

} // namespace
