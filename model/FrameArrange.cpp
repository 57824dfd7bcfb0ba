/*
 * Sizes are settled in order: pixel children first, then rest children, then percent children from
 * what remains. The children come in by value, so the caller's list is untouched and the adjusted
 * pixels and percents go back in the result.
 */
#include "model/FrameArrange.h"

#include "model/FrameLayoutStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kq {

namespace {

// Rounds to the nearest integer, ties to even, within the range of int.
int RoundEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Clamping comes before the cast, since converting a double outside int's range is undefined.
    value = std::clamp(value, double(INT32_MIN), double(INT32_MAX));
    return int(std::nearbyint(value));
}

int ClampInt(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

ArrangeResult ArrangeChildSizes(int available, std::vector<ArrangeChild> children)
{
    const std::int64_t L = std::max(available, 1);
    ArrangeResult result;
    result.sizes.assign(children.size(), 0);

    std::int64_t sum = 0;
    // Rest and percent children count 5 pixels each when testing whether the pixel children fit.
    for (const ArrangeChild& c : children)
        sum += c.sizeKind == kFrameSizePixels ? std::int64_t(c.pixels) : 5;
    if (sum > L) {
        // With L 100, pixel children of 150 and 50 sum to 200 and shrink to 75 and 25.
        for (ArrangeChild& c : children)
            if (c.sizeKind == kFrameSizePixels)
                c.pixels = ClampInt(std::int64_t(c.pixels) * L / sum);
    }

    std::int64_t R = L;
    int restCount = 0;
    int percentCount = 0;
    double P = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        ArrangeChild& c = children[i];
        if (c.sizeKind == kFrameSizePixels) {
            c.percent = ClampInt(std::int64_t(c.pixels) * 100 / L);
            R -= c.pixels;
            result.sizes[i] = c.pixels;
        } else if (c.sizeKind == kFrameSizeRest) {
            ++restCount;
        } else {
            ++percentCount;
            P += c.percent;
        }
    }
    const double Ld = double(L);
    if (double(R) < (restCount + P) * 0.01 * Ld)
        P = double(R) / Ld * 100 - restCount;
    int restSize = 0;
    if (restCount >= 1) {
        // With L 200, a 50 pixel child, a 25 percent child and two rest children: R is 150, the
        // percent child claims 50, and each rest child gets 50.
        restSize = RoundEven(double(R) - P * 0.01 * Ld) / restCount;
        R -= std::int64_t(restSize) * restCount;
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ArrangeChild& c = children[i];
        if (c.sizeKind == kFrameSizeRest)
            result.sizes[i] = restSize;
        else if (c.sizeKind != kFrameSizePixels)
            result.sizes[i] = P > 0 ? RoundEven(c.percent / P * double(R)) : ClampInt(R / percentCount);
    }
    for (int& size : result.sizes)
        size = std::max(size, 0);
    result.children = std::move(children);
    return result;
}

} // namespace kq
