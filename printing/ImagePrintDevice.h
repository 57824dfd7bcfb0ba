#pragma once
// A print device that paints every sheet into an image, white at the start,
// so tests can look at the pixels of what was printed.

#include "printing/PrintDevice.h"

#include <QImage>
#include <QPainter>

#include <vector>

namespace kq {

class ImagePrintDevice final : public PrintDevice {
public:
    ImagePrintDevice(QSize sheetPixels, QSizeF sheetMillimetres);
    // A sheet of the given size at the given resolution.
    static ImagePrintDevice AtResolution(QSizeF sheetMillimetres, int dotsPerInch);

    bool BeginJob(const QString& title) override;
    void NewSheet() override;
    QPainter& Painter() override { return m_painter; }
    void EndJob() override;

    QSize SheetPixels() const override { return m_pixels; }
    QSizeF SheetMillimetres() const override { return m_millimetres; }

    // The sheets of every job so far, and the titles of the jobs.
    const std::vector<QImage>& Sheets() const { return m_sheets; }
    const std::vector<QString>& Titles() const { return m_titles; }

private:
    void StartSheet();

    QSize m_pixels;
    QSizeF m_millimetres;
    std::vector<QImage> m_sheets;
    std::vector<QString> m_titles;
    QPainter m_painter;
};

} // namespace kq
