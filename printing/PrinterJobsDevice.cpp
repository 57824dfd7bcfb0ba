/*
 * Runs the jobs of a print command on a QPrinter, passing each one through on paper and joining
 * them into one file for PDF. For PDF, BeginJob opens the painter once and turns later jobs into
 * new sheets, EndJob leaves it open, and Finish closes it.
 */
#include "printing/PrinterJobsDevice.h"

#include <QPainter>
#include <QPrinter>

namespace kq {

PrinterJobsDevice::PrinterJobsDevice(QPrinter& printer, FileOffer offer)
    : m_printer(printer), m_device(printer), m_offer(std::move(offer))
{
    if (pdf())
        m_ownFile = printer.outputFileName();
}

PrinterJobsDevice::~PrinterJobsDevice()
{
    Finish();
    // An active QPrinter refuses a new file name, so the old one is put back after Finish has
    // ended the painter.
    if (pdf() && m_printer.printerState() != QPrinter::Active)
        m_printer.setOutputFileName(m_ownFile);
}

bool PrinterJobsDevice::pdf() const { return m_printer.outputFormat() == QPrinter::PdfFormat; }

bool PrinterJobsDevice::BeginJob(const QString& title)
{
    if (!pdf())
        return m_device.BeginJob(title);
    if (m_open) {
        // The next job of the command is the next sheet of the same file,
        // drawn as on a fresh one.
        m_device.Painter().restore();
        m_device.NewSheet();
        m_device.Painter().save();
        return true;
    }
    if (m_printer.outputFileName().isEmpty()) {
        const QString file = m_offer ? m_offer() : QString();
        if (file.isEmpty())
            throw PrintCancelled();
        m_printer.setOutputFileName(file);
    }
    if (!m_device.BeginJob(title))
        return false;
    m_open = true;
    m_written = m_printer.outputFileName();
    // Saved state for the next job to return to, whatever pen, clip or transform this one leaves
    // behind.
    m_device.Painter().save();
    return true;
}

void PrinterJobsDevice::EndJob()
{
    if (!pdf())
        m_device.EndJob();
}

void PrinterJobsDevice::Finish()
{
    if (!m_open)
        return;
    m_open = false;
    m_device.Painter().restore();
    m_device.EndJob();
}

} // namespace kq
