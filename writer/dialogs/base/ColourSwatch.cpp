/*
 * Fills a plain widget with a document colour through its palette's window role, which auto-fill
 * makes Qt paint.
 */
#include "writer/dialogs/base/ColourSwatch.h"

#include "editor/qt/QtFonts.h"

#include <QPalette>
#include <QWidget>

namespace kq {

void SetSwatchColour(QWidget& swatch, std::int32_t word)
{
    swatch.setAutoFillBackground(true);
    QPalette palette = swatch.palette();
    palette.setColor(QPalette::Window, ToQColor(word));
    swatch.setPalette(palette);
}

} // namespace kq
