/*
 * Converts lengths between units in single precision and, separately, rounds a float to a 32-bit
 * integer. The source unit picks one of three branches, which work through millimetres, points or
 * inches; the two functions share no state.
 */
#include "editor/LengthUnits.h"

#include <cmath>
#include <limits>

namespace kq::interim {

namespace {
// Callers pass these values as plain ints, so the order must stay.
enum { cm, mm, in, pt, pc, px };
} // namespace

float ConvertUnit(int fromUnit, int toUnit, float value)
{
    if (fromUnit == toUnit)
        return value;
    const float res = float(kScreenResolution);
    float v = value;
    if (fromUnit == cm || fromUnit == mm) {
        if (fromUnit == cm)
            v = v * 10.0f;
        switch (toUnit) {
        case cm: return v * 0.1f;
        case mm: return v;
        case px: v = v / 25.4f; return v * res;
        // Goes through points: 25.4 mm becomes 1, then 72, then 6 for pc.
        default:
            v = v / 25.4f;
            v = v * 72.0f;
            if (toUnit == pc)
                return v / 12.0f;
            if (toUnit == in)
                return v * (1.0f / 72.0f);
            return v;
        }
    }
    if (fromUnit == in || fromUnit == pt || fromUnit == pc) {
        if (fromUnit == pc)
            v = v * 12.0f;
        else if (fromUnit == in)
            v = v * 72.0f;
        switch (toUnit) {
        case cm:
        case mm:
            v = v * (1.0f / 72.0f);
            v = v * 25.4f;
            return toUnit == cm ? v * 0.1f : v;
        case pt: return v;
        case pc: return v / 12.0f;
        case in: return v * (1.0f / 72.0f);
        default: v = v * (1.0f / 72.0f); return v * res;
        }
    }
    // From pixels.
    v = v / res;
    switch (toUnit) {
    case mm: return v * 25.4f;
    case cm: v = v * 25.4f; return v * 0.1f;
    case pt: return v * 72.0f;
    case pc: v = v * 72.0f; return v / 12.0f;
    // Times 72 and back is not redundant: each step rounds to float, so dropping it could change
    // the last bit.
    case in: v = v * 72.0f; return v * (1.0f / 72.0f);
    default: return value;
    }
}

} // namespace kq::interim

namespace kq {

std::int32_t RoundHalfEven(float value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(double(value)); // default mode: to nearest, ties to even
    // Clamped before the cast, since converting an out-of-range double is undefined; infinities
    // end here too.
    if (r <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(r);
}

} // namespace kq
