#pragma once
// The jobs of one print command on the page setup's printer. On paper every
// job is a print job of its own. When the printer writes a PDF file, the
// jobs of the command become the sheets of one file: a print command makes
// one PDF, whatever number of pages it prints. Without a file name (no
// printer was ever set up) the file is asked for when the first job starts;
// the printer's own file name comes back when the command ends.

#include "printing/PrintJob.h"
#include "printing/QPrinterDevice.h"

#include <QString>

#include <functional>

namespace kq {

class PrinterJobsDevice final : public PrintDevice {
public:
    // Asked for the PDF file when the printer has none; empty: cancelled.
    using FileOffer = std::function<QString()>;

    explicit PrinterJobsDevice(QPrinter& printer, FileOffer offer = {});
    ~PrinterJobsDevice() override;
    PrinterJobsDevice(const PrinterJobsDevice&) = delete;
    PrinterJobsDevice& operator=(const PrinterJobsDevice&) = delete;

    // Throws PrintCancelled when the file offer was declined.
    bool BeginJob(const QString& title) override;
    void NewSheet() override { m_device.NewSheet(); }
    QPainter& Painter() override { return m_device.Painter(); }
    void EndJob() override;
    QSize SheetPixels() const override { return m_device.SheetPixels(); }
    QSizeF SheetMillimetres() const override { return m_device.SheetMillimetres(); }
    void Finish() override;
    QString WrittenFile() const override { return m_written; }

private:
    bool pdf() const;

    QPrinter& m_printer;
    QPrinterDevice m_device;
    FileOffer m_offer;
    QString m_ownFile; // the printer's file name before the command
    QString m_written;  // the PDF this command wrote to, once a job started
    bool m_open = false;
};

} // namespace kq
