/*
 * Prints one page of a frame set, either on the page setup's printer or on a device made for that
 * print. PrintPage restores the printer and loads the stored profile, optionally runs the dialog,
 * then picks the route. On the first route a refused job is turned into the user's message inside
 * the device wrapper; on the second, printOn catches the exceptions and shows them itself. Both
 * routes switch page and table backgrounds off.
 */
#include "printing/FrameSetPagePrinter.h"

#include "components/qt/TPageSetupDialog.h"
#include "printing/PrintJob.h"
#include "printing/QPrinterDevice.h"
#include "printing/TXBKpageP.h"
#include "model/TXBKoggetto.h"
#include "model/uMsgDirBoxes.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>
#include <string>

namespace kq {

namespace {

// The printer as the page printer sees it; a job the printer refuses becomes
// the no-printer message with the reason in brackets, which the page printer
// shows through the document's boxes.
class ReportingPrinterDevice final : public PrintDevice {
public:
    explicit ReportingPrinterDevice(QPrinter& printer) : m_device(printer) {}

    // Never returns false: a refusal leaves as an exception carrying the full text, so PrintJob's
    // shorter message is not raised on this route.
    bool BeginJob(const QString& title) override
    {
        if (!m_device.BeginJob(title))
            throw PrintJobError(NoPrinterMessage() + " (" + kJobNotStartedMessage + ")");
        return true;
    }
    void NewSheet() override { m_device.NewSheet(); }
    QPainter& Painter() override { return m_device.Painter(); }
    void EndJob() override { m_device.EndJob(); }
    QSize SheetPixels() const override { return m_device.SheetPixels(); }
    QSizeF SheetMillimetres() const override { return m_device.SheetMillimetres(); }

private:
    QPrinterDevice m_device;
};

// Qt's Italian translation lacks the caption of the page-range choice.
void mendUntranslatedCaptions(QPrintDialog& dialog)
{
    // Matches on the exact caption, so a button that already has a translated text is left alone.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->text() == QLatin1String("Pages"))
            button->setText(QStringLiteral("Pagine"));
}

} // namespace

bool QtPrinterDialog::Execute(QPrinter& printer)
{
    return run(printer, false);
}

bool QtPrinterDialog::Setup(QPrinter& printer)
{
    return run(printer, true);
}

bool QtPrinterDialog::run(QPrinter& printer, bool setup)
{
    // A proposal is made only for PDF output that has no file yet; a name already chosen is never
    // replaced.
    const bool propose =
        m_proposal && printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
    // Has to happen before the dialog is built on this printer, which would otherwise offer a name
    // of its own.
    if (propose)
        printer.setOutputFileName(m_proposal());
    QPrintDialog dialog(&printer, m_owner);
    mendUntranslatedCaptions(dialog);
    if (setup) {
        dialog.setWindowTitle(QStringLiteral("Imposta stampante"));
        // Nothing prints from here: the button only takes the choice.
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->setText(QStringLiteral("Ok"));
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Declined, the file is asked for when a print needs it.
    if (propose && !accepted)
        printer.setOutputFileName(QString());
    return accepted;
}

void FrameSetPagePrinter::PrintPage(TXBKoggetto& page, bool showDialog)
{
    m_setup.RecoverPrinter();
    m_setup.SetIniSettings(kFrameSetPrinterProfile);
    if (showDialog) {
        // The dialog changes the page setup's own printer, so the settings are saved straight
        // after it, also when it was cancelled; only the printing depends on the answer.
        const bool confirmed = m_dialog.Execute(m_setup.Printer());
        m_setup.SaveSettings();
        if (!confirmed)
            return;
    }
    if (m_devices.make) {
        printOn(page);
        return;
    }
    ReportingPrinterDevice device(m_setup.Printer());
    TXBKpageP printer(device);
    printer.PrintPageBackground = false;
    printer.PrintTableBackgrounds = false;
    printer.Riempi(&page, &m_setup);
}

void FrameSetPagePrinter::printOn(TXBKoggetto& page)
{
    // Made outside the try block, so an exception from make() passes to the caller. The device is
    // declared before the page printer and so outlives it.
    const std::unique_ptr<PrintDevice> device = m_devices.make();
    TXBKpageP printer(*device);
    printer.PrintPageBackground = false;
    printer.PrintTableBackgrounds = false;
    try {
        printer.PrintOrThrow(page, m_setup);
    } catch (const PrintCancelled&) {
        return;
    } catch (const PrintJobError& e) {
        page.Messages().ShowError(NoPrinterMessage() + " (" + e.what() + ")");
        return;
    } catch (const PrintAreaError& e) {
        page.Messages().ShowError(e.what());
        return;
    }
    // Reached only after a print without exceptions. The device is destroyed on return, so the
    // callback must not keep the reference.
    if (m_devices.finished)
        m_devices.finished(*device);
}

} // namespace kq
