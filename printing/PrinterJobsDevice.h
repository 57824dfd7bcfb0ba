#pragma once
// The jobs of one print on the page setup's printer. When the printer writes
// a PDF file, every job after the first goes to a numbered file beside it
// ("name.pdf", "name-2.pdf", "name-3.pdf"...), so no job overwrites another;
// the printer's own file name comes back when the print ends.

#include "printing/QPrinterDevice.h"

#include <QString>

namespace kq {

class PrinterJobsDevice final : public PrintDevice {
public:
    explicit PrinterJobsDevice(QPrinter& printer);
    ~PrinterJobsDevice() override;
    PrinterJobsDevice(const PrinterJobsDevice&) = delete;
    PrinterJobsDevice& operator=(const PrinterJobsDevice&) = delete;

    bool BeginJob(const QString& title) override;
    void NewSheet() override { m_device.NewSheet(); }
    QPainter& Painter() override { return m_device.Painter(); }
    void EndJob() override { m_device.EndJob(); }
    QSize SheetPixels() const override { return m_device.SheetPixels(); }
    QSizeF SheetMillimetres() const override { return m_device.SheetMillimetres(); }

    // The file job n (from 1) of a PDF print goes to.
    static QString NumberedFile(const QString& file, int n);

private:
    QPrinter& m_printer;
    QPrinterDevice m_device;
    QString m_file;
    int m_jobs = 0;
};

} // namespace kq
