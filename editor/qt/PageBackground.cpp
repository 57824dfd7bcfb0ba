/*
 * Copies the background colour, picture and fixing from a page's record into its text box; only a
 * stored 1 means fixed.
 */
#include "editor/qt/PageBackground.h"

#include "editor/qt/TXBKbox.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"

namespace kq {

void ShowPageBackground(TXBKbox& box, const TXBKoggetto& page)
{
    const auto fields = page.Record().Page();
    box.SetBackColor(fields.BackgroundColour());
    box.SetBackPicture(page.GetImageObject());
    box.SetFixedBackground(fields.FixedBackground() == 1);
}

} // namespace kq
