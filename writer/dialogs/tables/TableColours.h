#pragma once
// Colours of the table dialogs: document words (0x00BBGGRR) to and from
// Qt's colours, and the swatches that show them.

#include <QColor>

#include <cstdint>

class QFrame;

namespace kq {

inline std::int32_t WordOfColour(const QColor& c)
{
    return std::int32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}
inline QColor ColourOfWord(std::int32_t w) { return QColor(w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF); }
void SetSwatchColour(QFrame& swatch, std::int32_t word);

} // namespace kq
