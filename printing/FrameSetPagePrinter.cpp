#include "printing/FrameSetPagePrinter.h"

#include "components/qt/TPageSetupDialog.h"
#include "printing/PrintJob.h"
#include "printing/QPrinterDevice.h"
#include "printing/TXBKpageP.h"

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
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->text() == QLatin1String("Pages"))
            button->setText(QStringLiteral("Pagine"));
}

} // namespace

bool QtPrinterDialog::Execute(QPrinter& printer)
{
    QPrintDialog dialog(&printer, m_owner);
    mendUntranslatedCaptions(dialog);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrinterDialog::Setup(QPrinter& printer)
{
    QPrintDialog dialog(&printer, m_owner);
    dialog.setWindowTitle(QStringLiteral("Imposta stampante"));
    mendUntranslatedCaptions(dialog);
    // Nothing prints from here: the button only takes the choice.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->setText(QStringLiteral("Ok"));
    return dialog.exec() == QDialog::Accepted;
}

void FrameSetPagePrinter::PrintPage(TXBKoggetto& page, bool showDialog)
{
    m_setup.RecoverPrinter();
    m_setup.SetIniSettings(kFrameSetPrinterProfile);
    if (showDialog) {
        const bool confirmed = m_dialog.Execute(m_setup.Printer());
        m_setup.SaveSettings();
        if (!confirmed)
            return;
    }
    ReportingPrinterDevice device(m_setup.Printer());
    TXBKpageP printer(device);
    printer.PrintPageBackground = false;
    printer.PrintTableBackgrounds = false;
    printer.Riempi(&page, &m_setup);
}

} // namespace kq
