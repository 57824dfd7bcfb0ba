#pragma once
// Interim length conversion until the shared unit converter lands in the
// model: the six units 0 cm, 1 mm, 2 in, 3 pt, 4 pc, 5 px, at the fixed
// 96 pixels per inch of document lengths.

#include <cstdint>

namespace kq::interim {

constexpr int kScreenResolution = 96;

// Same arithmetic as the shared converter: through millimetres, points or
// pixels, rounding to single precision after each step.
float ConvertUnit(int fromUnit, int toUnit, float value);

} // namespace kq::interim

namespace kq {

// Nearest whole pixel, halves to the even neighbour, saturated to int32.
std::int32_t RoundHalfEven(float value);

} // namespace kq
