#pragma once
// How a frame set prints its page: the page setup, the printer dialog and the
// page printer belong to the printing library, which hands an implementation
// to the set. Tests use their own.

namespace kq {

class TXBKoggetto;

class FrameSetPrinter {
public:
    virtual ~FrameSetPrinter() = default;
    // Prints the page, asking for the printer first when showDialog; a
    // cancelled dialog prints nothing. Failures are told through the page's
    // document boxes. The page is never changed.
    virtual void PrintPage(TXBKoggetto& page, bool showDialog) = 0;
};

} // namespace kq
