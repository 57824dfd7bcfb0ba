#pragma once
// How a split frame shares its length among its children: pixel children
// keep their pixels (shrunk together when they do not fit), rest children
// share what the percent children leave, percent children share the rest
// by their percents. A pure function over sizes.

#include <cstdint>
#include <vector>

namespace kq {

struct ArrangeChild {
    std::uint8_t sizeKind = 0; // FrameSizeKind
    std::int32_t percent = 100;
    std::int32_t pixels = 20;
};

struct ArrangeResult {
    std::vector<int> sizes;              // width or height of every child
    std::vector<ArrangeChild> children;  // pixel children's updated pixels and percent
};

// available: the frame's length along the split minus the splitters; below
// 1 it counts as 1. Percents summing to 0 (or less) share equally.
ArrangeResult ArrangeChildSizes(int available, std::vector<ArrangeChild> children);

} // namespace kq
