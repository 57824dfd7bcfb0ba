/*
 * Pins the stored form of a reference list: four bytes per reference, low byte first, with
 * negative values kept. Input that ends in a partial reference decodes to an empty list.
 */
#include "model/ObjectRefList.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(ObjectRefList, RoundTripsLittleEndian)
{
    const std::vector<std::int32_t> refs{0, 5, 0x0C000001, -1, -2147483647 - 1};
    const std::vector<std::uint8_t> bytes = EncodeObjectRefList(refs);
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(bytes[4], 5);
    EXPECT_EQ(bytes[11], 0x0C);
    EXPECT_EQ(DecodeObjectRefList(bytes), refs);
}

TEST(ObjectRefList, PartialReferenceGivesNothing)
{
    const std::vector<std::uint8_t> bytes{1, 0, 0, 0, 2};
    EXPECT_TRUE(DecodeObjectRefList(bytes).empty());
    EXPECT_TRUE(DecodeObjectRefList({}).empty());
}

} // namespace
} // namespace kq
