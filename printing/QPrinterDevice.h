#pragma once
// Jobs on a QPrinter: a CUPS printer or the PDF output, as the page setup
// chose it. Sheets are the whole paper; margins are left by the caller.

#include "printing/PrintDevice.h"

#include <QPainter>

class QPrinter;

namespace kq {

class QPrinterDevice final : public PrintDevice {
public:
    explicit QPrinterDevice(QPrinter& printer) : m_printer(printer) {}

    bool BeginJob(const QString& title) override;
    void NewSheet() override;
    QPainter& Painter() override { return m_painter; }
    void EndJob() override;

    QSize SheetPixels() const override;
    QSizeF SheetMillimetres() const override;

private:
    QPrinter& m_printer;
    QPainter m_painter;
};

} // namespace kq
