/*
 * Paints each sheet of a job into its own white image. BeginJob and NewSheet both go through
 * StartSheet, which moves the single painter to a new image; EndJob releases it, and the images
 * stay.
 */
#include "printing/ImagePrintDevice.h"

#include <cmath>

namespace kq {

ImagePrintDevice::ImagePrintDevice(QSize sheetPixels, QSizeF sheetMillimetres)
    : m_pixels(sheetPixels), m_millimetres(sheetMillimetres)
{
}

ImagePrintDevice ImagePrintDevice::AtResolution(QSizeF sheetMillimetres, int dotsPerInch)
{
    // Millimetres to inches to dots: 210 mm at 300 dpi gives 2480.3, so 2480 pixels.
    const auto pixels = [&](qreal mm) { return int(std::lround(mm / 25.4 * dotsPerInch)); };
    return ImagePrintDevice(QSize(pixels(sheetMillimetres.width()), pixels(sheetMillimetres.height())),
                            sheetMillimetres);
}

bool ImagePrintDevice::BeginJob(const QString& title)
{
    if (m_pixels.isEmpty())
        return false;
    m_titles.push_back(title);
    StartSheet();
    return m_painter.isActive();
}

void ImagePrintDevice::StartSheet()
{
    // The painter must let go before push_back, which may move the images it draws on.
    if (m_painter.isActive())
        m_painter.end();
    QImage sheet(m_pixels, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    m_sheets.push_back(std::move(sheet));
    m_painter.begin(&m_sheets.back());
}

void ImagePrintDevice::NewSheet()
{
    StartSheet();
}

void ImagePrintDevice::EndJob()
{
    if (m_painter.isActive())
        m_painter.end();
}

} // namespace kq
