/*
 * Shows a document colour in a swatch by setting it as the Window role of the swatch's palette.
 */
#include "writer/dialogs/tables/TableColours.h"

#include <QFrame>
#include <QPalette>

namespace kq {

void SetSwatchColour(QFrame& swatch, std::int32_t word)
{
    QPalette palette = swatch.palette();
    palette.setColor(QPalette::Window, ColourOfWord(word));
    swatch.setPalette(palette);
}

} // namespace kq
