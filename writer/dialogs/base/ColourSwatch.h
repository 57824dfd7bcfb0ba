#pragma once
// A swatch showing a document colour (0x00BBGGRR); the conversions to and
// from Qt's colours are ToQColor and FromQColor.

#include <cstdint>

class QWidget;

namespace kq {

void SetSwatchColour(QWidget& swatch, std::int32_t word);

} // namespace kq
