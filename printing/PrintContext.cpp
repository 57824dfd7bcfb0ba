/*
 * Converts page-setup margins and document lengths into printer pixels for one job. PrintSetupOf
 * brings the margins to hundredths of a millimetre, and PrintContext multiplies by the printer
 * factors.
 */
#include "printing/PrintContext.h"

#include "components/qt/TPageSetupDialog.h"
#include "model/uConvert.h"

#include <cmath>

namespace kq {

namespace {

std::int32_t Round(double value)
{
    return std::int32_t(std::lround(value));
}

} // namespace

PrintSetup PrintSetupOf(const TPageSetupDialog& dialog)
{
    // Thousandths of an inch are 2.54 hundredths of a millimetre.
    const double k = dialog.Options().testFlag(TPageSetupFlags::poThousandthsOfInches) ? 2.54 : 1.0;
    PrintSetup setup;
    // A margin of 500 thousandths of an inch becomes 1270, or 12.7 mm.
    setup.marginLeft = Round(dialog.MarginLeft() * k);
    setup.marginTop = Round(dialog.MarginTop() * k);
    setup.marginRight = Round(dialog.MarginRight() * k);
    setup.marginBottom = Round(dialog.MarginBottom() * k);
    setup.factorX = dialog.HorizontalFactor();
    setup.factorY = dialog.VerticalFactor();
    return setup;
}

PrintContext::PrintContext(const PrintSetup& setup, QSize sheetPixels) : m_setup(setup), m_sheet(sheetPixels)
{
    // Both margins are added before rounding: 1000 + 1000 at factor 0.25 takes 500 pixels, leaving
    // 1980 of 2480.
    m_printableWidth = sheetPixels.width() - Round(double(setup.marginLeft + setup.marginRight) * setup.factorX);
    m_printableHeight = sheetPixels.height() - Round(double(setup.marginTop + setup.marginBottom) * setup.factorY);
    // Sheet after sheet would show nothing and the text would never advance.
    if (m_printableWidth <= 0 || m_printableHeight <= 0)
        throw PrintAreaError(kNoPrintableAreaMessage);
    m_originX = Round(double(setup.marginLeft) * setup.factorX);
    m_marginTop = Round(double(setup.marginTop) * setup.factorY);
}

std::int32_t PrintContext::ScreenToPrinterX(std::int32_t pixels) const
{
    // The factor is per hundredth of a millimetre, hence the 100: a length of 25.4 mm at factor
    // 0.25 gives 635 pixels.
    return Round(double(ConvertUnit(UnitPixel, UnitMillimeter, float(pixels))) * 100 * m_setup.factorX);
}

std::int32_t PrintContext::ScreenToPrinterY(std::int32_t pixels) const
{
    return Round(double(ConvertUnit(UnitPixel, UnitMillimeter, float(pixels))) * 100 * m_setup.factorY);
}

std::int32_t PrintContext::HorzPictureScale(std::int32_t pictureScale) const
{
    // The units leave a result times 100: 2646 at factor 0.25 gives 662, meaning 6.62 printer
    // pixels per screen pixel.
    return Round(double(pictureScale) * m_setup.factorX);
}

std::int32_t PrintContext::VertPictureScale(std::int32_t pictureScale) const
{
    return Round(double(pictureScale) * m_setup.factorY);
}

QImage& PrintContext::WorkBitmap(QSize size)
{
    // Every call returns the same image and wipes it, so a picture must be used before the next
    // call.
    if (m_work.size() != size)
        m_work = QImage(size, QImage::Format_RGB32);
    m_work.fill(Qt::white);
    return m_work;
}

} // namespace kq
