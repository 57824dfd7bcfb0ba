#pragma once
// The frame set's page printing: the page setup takes the stored profile
// "PrinterSettings1", the printer dialog may be shown (and the profile saved
// after it), then the page printer prints on the page setup's printer. A
// printer that cannot start the job is told with the no-printer message.

#include "editor/qt/FrameSetPrinter.h"

class QPrinter;
class QWidget;

namespace kq {

class TPageSetupDialog;

inline constexpr const char* kFrameSetPrinterProfile = "PrinterSettings1";

// Lets the user choose the printer and its settings; false when cancelled.
class PrinterDialog {
public:
    virtual ~PrinterDialog() = default;
    virtual bool Execute(QPrinter& printer) = 0;
    // The same dialog as the printer setup: it chooses, it does not print.
    virtual bool Setup(QPrinter& printer) { return Execute(printer); }
};

// The platform's printer dialog.
class QtPrinterDialog final : public PrinterDialog {
public:
    explicit QtPrinterDialog(QWidget* owner = nullptr) : m_owner(owner) {}
    bool Execute(QPrinter& printer) override;
    bool Setup(QPrinter& printer) override;

private:
    QWidget* m_owner;
};

class FrameSetPagePrinter final : public FrameSetPrinter {
public:
    FrameSetPagePrinter(TPageSetupDialog& setup, PrinterDialog& dialog) : m_setup(setup), m_dialog(dialog) {}
    void PrintPage(TXBKoggetto& page, bool showDialog) override;

private:
    TPageSetupDialog& m_setup;
    PrinterDialog& m_dialog;
};

} // namespace kq
