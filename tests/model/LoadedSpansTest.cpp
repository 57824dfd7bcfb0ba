// The contents of a load by their span: a span named again gives the content
// kept for it, through the table's growth; spans that differ in their place
// or their size alone are kept apart.

#include "model/LoadedSpans.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kq {
namespace {

TEST(LoadedSpans, ASpanNamedAgainGivesItsContentThroughGrowth)
{
    LoadedSpans spans;
    std::vector<ContentBlob> named;
    for (std::int64_t i = 0; i < 3000; ++i) {
        named.push_back({i * 16, 16});
        named.push_back({i * 16, 8}); // the same place, another size
        named.push_back({i, 16 * 3000 + i});
    }
    for (std::size_t i = 0; i < named.size(); ++i) {
        const SharedBytes made = std::make_shared<const std::vector<std::uint8_t>>(1, std::uint8_t(i));
        SharedBytes& kept = spans.At(named[i]);
        ASSERT_EQ(kept, nullptr) << i;
        kept = made;
        // Named again at once, and the first one after the table grew.
        EXPECT_EQ(spans.At(named[i]), made);
        ASSERT_NE(spans.At(named.front()), nullptr);
        EXPECT_EQ(spans.At(named.front())->front(), 0);
    }
    for (std::size_t i = 0; i < named.size(); ++i) {
        const SharedBytes kept = spans.At(named[i]);
        ASSERT_NE(kept, nullptr) << i;
        EXPECT_EQ(kept->front(), std::uint8_t(i)) << i;
    }
    EXPECT_EQ(spans.At({-1, 16}), nullptr);
    EXPECT_EQ(spans.At({16, 16 * 3000}), nullptr);
}

} // namespace
} // namespace kq
