#pragma once
// What one print job shares among everything it prints: the page-setup
// factors, the printable area left inside the margins, and a work image on
// which pictures are composed before they go to the sheet.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <stdexcept>

namespace kq {

class TPageSetupDialog;

// The page setup a job is printed with.
struct PrintSetup {
    std::int32_t marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0; // hundredths of a mm
    float factorX = 0, factorY = 0; // printer pixels per hundredth of a millimetre
};

// The setup of the dialog, margins in hundredths of a millimetre whatever unit it uses.
PrintSetup PrintSetupOf(const TPageSetupDialog& dialog);

// Margins that leave nothing to print on; the text is for the user.
class PrintAreaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kNoPrintableAreaMessage = "I margini non lasciano spazio per la stampa.";

class PrintContext {
public:
    // Throws PrintAreaError when the margins leave no positive width or height
    // on a sheet of `sheetPixels`.
    PrintContext(const PrintSetup& setup, QSize sheetPixels);

    float PrinterFactorX() const { return m_setup.factorX; }
    float PrinterFactorY() const { return m_setup.factorY; }
    QSize SheetPixels() const { return m_sheet; }
    // The sheet less the margins, printer pixels.
    std::int32_t PrintableWidth() const { return m_printableWidth; }
    std::int32_t PrintableHeight() const { return m_printableHeight; }
    // Where the printable area begins on the sheet.
    std::int32_t OriginX() const { return m_originX; }
    std::int32_t MarginTopPixels() const { return m_marginTop; }

    // Screen pixels (document lengths) to printer pixels.
    std::int32_t ScreenToPrinterX(std::int32_t pixels) const;
    std::int32_t ScreenToPrinterY(std::int32_t pixels) const;
    // Printer pixels per screen pixel of pictures, times 100, for a picture
    // scale in ten-thousandths of a millimetre per screen pixel.
    std::int32_t HorzPictureScale(std::int32_t pictureScale) const;
    std::int32_t VertPictureScale(std::int32_t pictureScale) const;

    // A white image of this size, reused while pictures keep their size.
    QImage& WorkBitmap(QSize size);

private:
    PrintSetup m_setup;
    QSize m_sheet;
    std::int32_t m_printableWidth = 0;
    std::int32_t m_printableHeight = 0;
    std::int32_t m_originX = 0;
    std::int32_t m_marginTop = 0;
    QImage m_work;
};

} // namespace kq
