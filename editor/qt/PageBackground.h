#pragma once
// A text box paints its page's background over the whole view: it takes the
// colour, picture and fixing from the page's record when shown and whenever
// the page's properties changed.

namespace kq {

class TXBKbox;
class TXBKoggetto;

void ShowPageBackground(TXBKbox& box, const TXBKoggetto& page);

} // namespace kq
