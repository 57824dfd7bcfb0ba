/*
 * Converts a length by bringing it to a base for its kind of unit: centimetres to millimetres,
 * inches and picas to points, pixels to inches. Each kind then has its own switch over the target,
 * and crossing to another kind passes through inches. Pixels depend on a resolution held in
 * g_resolution, read on first use and again by InitConvertUnit.
 */
#include "model/uConvert.h"

#include "platform/SystemInfo.h"

#include <atomic>

namespace kq {

namespace {

// 0 until first read; the resolution is then kept for the whole run.
std::atomic<int> g_resolution{0};

int readResolution()
{
    const int ppi = systemInfo().pixelsPerInch;
    return ppi > 0 ? ppi : 96;
}

constexpr float kMmPerInch = 25.4f;
constexpr float kPointsPerInch = 72.0f;
constexpr float kInchPerPoint = 1.0f / 72.0f;
constexpr float kPointsPerPica = 12.0f;

bool validUnit(std::uint8_t u)
{
    return u <= UnitPixel;
}

} // namespace

void InitConvertUnit()
{
    g_resolution = readResolution();
}

int ScreenResolution()
{
    // readResolution falls back to 96 and so cannot give 0, which leaves 0 free to mean not yet
    // read.
    int r = g_resolution;
    if (r == 0) {
        r = readResolution();
        g_resolution = r;
    }
    return r;
}

float ConvertUnit(std::uint8_t from, std::uint8_t to, float value)
{
    if (from == to || !validUnit(from) || !validUnit(to))
        return value;
    const float res = float(ScreenResolution());
    float v = value;

    if (from == UnitCentimeter || from == UnitMillimeter) {
        if (from == UnitCentimeter)
            v = v * 10.0f;
        switch (to) {
        case UnitCentimeter: return v * 0.1f;
        case UnitMillimeter: return v;
        case UnitPixel: v = v / kMmPerInch; return v * res;
        default: break;
        }
        // Points, picas and inches are left: 25.4 mm make 1 inch, then 72 points, and from those 6
        // picas.
        v = v / kMmPerInch;
        v = v * kPointsPerInch;
        if (to == UnitPica)
            return v / kPointsPerPica;
        if (to == UnitInch)
            return v * kInchPerPoint;
        return v;
    }

    if (from == UnitInch || from == UnitPoint || from == UnitPica) {
        if (from == UnitPica)
            v = v * kPointsPerPica;
        else if (from == UnitInch)
            v = v * kPointsPerInch;
        switch (to) {
        case UnitCentimeter:
        case UnitMillimeter:
            v = v * kInchPerPoint;
            v = v * kMmPerInch;
            return to == UnitCentimeter ? v * 0.1f : v;
        case UnitPoint: return v;
        case UnitPica: return v / kPointsPerPica;
        case UnitInch: return v * kInchPerPoint;
        // Only pixels reach the default: 36 points are 0.5 inch, or 48 pixels at 96 per inch.
        default: v = v * kInchPerPoint; return v * res;
        }
    }

    // From pixels, through inches.
    v = v / res;
    switch (to) {
    case UnitMillimeter: return v * kMmPerInch;
    case UnitCentimeter: v = v * kMmPerInch; return v * 0.1f;
    case UnitPoint: return v * kPointsPerInch;
    case UnitPica: v = v * kPointsPerInch; return v / kPointsPerPica;
    // Only inches get here. The way through points rounds at each step, so shortening it could
    // change the last bits of the result.
    default: v = v * kPointsPerInch; return v * kInchPerPoint;
    }
}

} // namespace kq
