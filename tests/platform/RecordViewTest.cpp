/*
 * Checks that RecordView reads and writes typed fields in place in a byte buffer, little-endian
 * and at unaligned offsets, by looking at the buffer after the writes. An access that would leave
 * the buffer has to throw RecordRangeError.
 */
#include "platform/RecordView.h"

#include <gtest/gtest.h>

#include <vector>

namespace kq {
namespace {

TEST(RecordView, LittleEndianFieldsAtAnyOffset)
{
    std::vector<std::uint8_t> buf(16, 0);
    RecordView r(buf);
    r.setI32(1, -2);
    EXPECT_EQ(buf[1], 0xFE);
    EXPECT_EQ(buf[4], 0xFF);
    EXPECT_EQ(r.i32(1), -2);
    EXPECT_EQ(r.u32(1), 0xFFFFFFFEu);
    r.setU16(7, 0x1234);
    EXPECT_EQ(buf[7], 0x34);
    EXPECT_EQ(buf[8], 0x12);
    r.setI16(9, -300);
    EXPECT_EQ(r.i16(9), -300);
    r.setI8(11, -5);
    EXPECT_EQ(r.i8(11), -5);
    EXPECT_EQ(r.u8(11), 251);
    // 1.5f is 0x3FC00000, so its bytes lie as 00 00 C0 3F.
    r.setSingle(12, 1.5f);
    EXPECT_EQ(buf[15], 0x3F);
    EXPECT_EQ(buf[14], 0xC0);
    EXPECT_FLOAT_EQ(r.single(12), 1.5f);
}

TEST(RecordView, OutOfRangeAccessThrows)
{
    std::vector<std::uint8_t> buf(8, 0);
    RecordView r(buf);
    EXPECT_THROW(r.i32(5), RecordRangeError);
    EXPECT_THROW(r.u8(8), RecordRangeError);
    EXPECT_THROW(r.setU16(7, 1), RecordRangeError);
    EXPECT_THROW(r.shortString(4, 4), RecordRangeError);        // needs 5 bytes from 4
    // Offset -2 plus 4 bytes would wrap round to 2, which looks in range if the end is computed
    // first.
    EXPECT_THROW(r.u32(size_t(-2)), RecordRangeError);          // no wrap-around
    EXPECT_NO_THROW(r.i32(4));
    EXPECT_NO_THROW(r.shortString(3, 4));
}

TEST(RecordView, ShortStrings)
{
    std::vector<std::uint8_t> buf(12, 'x');
    RecordView r(buf);
    // Offset 1 with room for 5: the length goes in byte 1 and the text in bytes 2 to 6, so byte 7
    // must stay untouched.
    r.setShortString(1, 5, "ab");
    EXPECT_EQ(buf[1], 2);
    EXPECT_EQ(buf[2], 'a');
    EXPECT_EQ(buf[4], 'x'); // bytes after the text keep what they held
    EXPECT_EQ(r.shortString(1, 5), "ab");

    r.setShortString(1, 5, "abcdefgh");
    EXPECT_EQ(r.shortString(1, 5), "abcde");
    EXPECT_EQ(buf[7], 'x');

    ConstRecordView c = r;
    EXPECT_EQ(c.shortString(1, 5), "abcde");

    buf[1] = 200; // a damaged length byte reads as empty, never as the bytes after it
    EXPECT_EQ(r.shortString(1, 5), "");
    buf[1] = 0xFF; // a cleared record
    EXPECT_EQ(r.shortString(1, 5), "");
}

} // namespace
} // namespace kq
