#pragma once
// The frame set's page printing: the page setup takes the stored profile
// "PrinterSettings1", the printer dialog may be shown (and the profile saved
// after it), then the page printer prints on the page setup's printer. A
// printer that cannot start the job is told with the no-printer message.

#include "editor/qt/FrameSetPrinter.h"

#include <functional>
#include <memory>

#include <QString>

class QPrinter;
class QWidget;

namespace kq {

class PrintDevice;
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

// The platform's printer dialog. A PDF printer without a file offers the
// proposed file (the dialog would make one of the last job's title).
class QtPrinterDialog final : public PrinterDialog {
public:
    using FileProposal = std::function<QString()>;

    explicit QtPrinterDialog(QWidget* owner = nullptr, FileProposal proposal = {})
        : m_owner(owner), m_proposal(std::move(proposal))
    {
    }
    bool Execute(QPrinter& printer) override;
    bool Setup(QPrinter& printer) override;

private:
    bool run(QPrinter& printer, bool setup);

    QWidget* m_owner;
    FileProposal m_proposal;
};

// Where a main window's prints go: a device per print (a PDF file asked
// for when there is no printer) and what to do once it has printed.
struct PrintDevices {
    std::function<std::unique_ptr<PrintDevice>()> make;
    std::function<void(PrintDevice&)> finished;
};

class FrameSetPagePrinter final : public FrameSetPrinter {
public:
    // Without devices the page prints on the page setup's printer.
    FrameSetPagePrinter(TPageSetupDialog& setup, PrinterDialog& dialog, PrintDevices devices = {})
        : m_setup(setup), m_dialog(dialog), m_devices(std::move(devices))
    {
    }
    void PrintPage(TXBKoggetto& page, bool showDialog) override;

private:
    void printOn(TXBKoggetto& page);

    TPageSetupDialog& m_setup;
    PrinterDialog& m_dialog;
    PrintDevices m_devices;
};

} // namespace kq
