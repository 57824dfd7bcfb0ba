#include "printing/PrinterJobsDevice.h"

#include <QFileInfo>
#include <QPrinter>

namespace kq {

PrinterJobsDevice::PrinterJobsDevice(QPrinter& printer) : m_printer(printer), m_device(printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        m_file = printer.outputFileName();
}

PrinterJobsDevice::~PrinterJobsDevice()
{
    if (!m_file.isEmpty())
        m_printer.setOutputFileName(m_file);
}

QString PrinterJobsDevice::NumberedFile(const QString& file, int n)
{
    if (n <= 1)
        return file;
    const QFileInfo info(file);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? file : file.left(file.size() - suffix.size() - 1);
    return base + QLatin1Char('-') + QString::number(n) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

bool PrinterJobsDevice::BeginJob(const QString& title)
{
    ++m_jobs;
    if (!m_file.isEmpty())
        m_printer.setOutputFileName(NumberedFile(m_file, m_jobs));
    return m_device.BeginJob(title);
}

} // namespace kq
