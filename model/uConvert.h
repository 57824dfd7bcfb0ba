#pragma once
// Lengths between the six units offered to the user and written into style
// sheets. Unit numbers: 0 cm, 1 mm, 2 in, 3 pt, 4 pc (12 points), 5 px;
// their names are LengthUnitNames.

#include <cstdint>

namespace kq {

enum : std::uint8_t {
    UnitCentimeter = 0,
    UnitMillimeter = 1,
    UnitInch = 2,
    UnitPoint = 3,
    UnitPica = 4,
    UnitPixel = 5,
};

// The same length in unit to, rounded to single precision after each step.
// The same unit, or a unit number outside 0-5, gives value unchanged.
float ConvertUnit(std::uint8_t from, std::uint8_t to, float value);

// Pixels per inch used for pixels: taken from the platform layer on first
// use, or when InitConvertUnit is called (at start-up; tests after changing it).
void InitConvertUnit();
int ScreenResolution();

} // namespace kq
