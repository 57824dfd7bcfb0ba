#include "printing/QPrinterDevice.h"

#include <QPrinter>

namespace kq {

bool QPrinterDevice::BeginJob(const QString& title)
{
    // A PDF printer without a file stays active after a refused start and
    // refuses every setting after it: it is not started at all.
    if (m_printer.outputFormat() == QPrinter::PdfFormat && m_printer.outputFileName().isEmpty())
        return false;
    m_printer.setDocName(title);
    m_printer.setFullPage(true);
    return m_painter.begin(&m_printer);
}

void QPrinterDevice::NewSheet()
{
    m_printer.newPage();
}

void QPrinterDevice::EndJob()
{
    if (m_painter.isActive())
        m_painter.end();
}

QSize QPrinterDevice::SheetPixels() const
{
    return m_printer.pageLayout().fullRectPixels(m_printer.resolution()).size();
}

QSizeF QPrinterDevice::SheetMillimetres() const
{
    return m_printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
}

} // namespace kq
