#pragma once
// Which page a page shows above and below its text.

namespace kq {

class TXBKoggetto;

// The page shown as this page's header (footer): its own choice, else the
// document's for "globale"; nullptr for none, a free page or the page itself.
TXBKoggetto* HeaderPageOf(const TXBKoggetto& page);
TXBKoggetto* FooterPageOf(const TXBKoggetto& page);

} // namespace kq
