#pragma once
// Character formats at the screen: the platform font carries name, size,
// style and colour (no vertical position). Sizes are points at the 96 pixels
// per inch of document lengths, whatever the screen.

#include "editor/MyFont.h"
#include "editor/StyleDeltas.h"

#include <QColor>
#include <QFont>

namespace kq {

// A font as the screen takes it: the face with its size and style, and the
// colour the text is drawn in.
struct ScreenFont {
    QFont font;
    QColor color;
};

QColor ToQColor(std::int32_t colour);     // 0x00BBGGRR
std::int32_t FromQColor(const QColor& c); // to 0x00BBGGRR

// Pixel size of a point size at 96 per inch, kept within what a screen font
// can be (1 to 2000 pixels) whatever a damaged document says.
int PointsToPixels(std::int32_t points);
// The point size of a font, from its pixel size when it has one.
std::int32_t PointsOf(const QFont& font);

QFont ToQFont(const TMyFont& font);

// Name, size, style and colour; the position is not carried over.
void AssignTo(const TMyFont& source, ScreenFont& dest);
void AssignTo(const TXBKFontStyle& source, ScreenFont& dest);
void AssignTo(const TXBKParaStyle& source, ScreenFont& dest);

// Colour, name, style and size of the screen font through the setters;
// base and position stay as they are.
void Assign(TXBKFontStyle& dest, const ScreenFont& source);
// The same for a paragraph delta, then its font delta does the same.
void Assign(TXBKParaStyle& dest, const ScreenFont& source);

} // namespace kq
