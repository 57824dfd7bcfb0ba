// The editor prints its page and opens its links through what the main
// window owns: the page setup with its printer profile, the printer dialog
// and the program's launcher.
#include "writer/MainForm.h"

#include "components/qt/TPageSetupDialog.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"
#include "printing/FrameSetPagePrinter.h"
#include "printing/PrintJob.h"
#include "printing/PrinterJobsDevice.h"
#include "printing/TXBKpageP.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/printing/TFprint.h"
#include "writer/WindowPrinting.h"

#include <QStatusBar>

#include <string>

namespace kq::writer {

// Built at first use and kept, so the page setup, the printer dialog and the devices all come from
// the same object, whichever method asks first. The callbacks capture this window and read the
// document's file name when called, so a book saved under a new name is proposed under that name.
WindowPrinting& TMainForm::printing()
{
    if (!m_printing) {
        m_printing = std::make_unique<WindowPrinting>(m_services->Messages(), *this, *m_editor);
        // Without a printer, prints go to a PDF file the user names.
        m_printing->SetPdfFileOffer([this] { return AskPdfFile(dialogServices(), this, m_document->XBKFileName()); });
        m_printing->SetPdfFileProposal(
            [this] { return QString::fromStdString(ProposedPdfFile(m_document->XBKFileName()).string()); });
        m_printing->SetStatusReport([this](const QString& text) { statusBar()->showMessage(text); });
    }
    return *m_printing;
}

// Called for its effect: asking for the page setup builds the printing object if it is not there
// yet.
void TMainForm::setupPrinting() { printing().PageSetup(); }

TPageSetupDialog& TMainForm::PageSetupDialog1() { return printing().PageSetup(); }

void TMainForm::SetPrinterDialog(std::unique_ptr<PrinterDialog> dialog)
{
    printing().SetPrinterDialog(std::move(dialog));
}

void TMainForm::SetPrintDevices(std::function<std::unique_ptr<PrintDevice>()> make)
{
    printing().SetPrintDevices(std::move(make));
}

void TMainForm::SetLauncher(std::shared_ptr<Launcher> launcher)
{
    m_launcher = std::move(launcher);
    // Passes the member, not the parameter, which the move above has emptied. Window and editor
    // then share one launcher.
    m_editor->SetLauncher(m_launcher);
}

// The resource check runs inside the command runner and before the command, so if it throws, the
// command does not start.
bool TMainForm::RunPrintCommand(const std::function<void()>& command)
{
    return m_commands.run([&] {
        GuardLowResources();
        command();
    });
}

void TMainForm::StorePage()
{
    if (!IsModified())
        return;
    // Showing the page again takes its edits into the document.
    const int page = m_editor->MainPageNumber();
    // The page number is read before Clear, because it is what brings the same page back.
    m_editor->Clear();
    m_editor->SetMainPageNumber(page);
}

std::unique_ptr<PrintDevice> TMainForm::MakePrintDevice() { return printing().MakePrintDevice(); }

// The host only borrows the document, editor, page setup and device. The device must therefore
// outlive the dialog that gets the host, which is why callers create it first.
PrintDialogHost TMainForm::PrintHost(PrintDevice& device)
{
    PrintDialogHost host;
    host.document = m_document.get();
    host.editor = m_editor;
    host.pageSetup = &PageSetupDialog1();
    host.device = &device;
    // Marks both the editor and the window, which keep separate modified flags.
    host.markModified = [this] {
        m_editor->SetModified();
        SetModified(true);
    };
    return host;
}

// Order matters: the page's edits are stored before anything can print, and the device is finished
// only after the dialog has closed, whatever its result.
void TMainForm::FilePrint()
{
    RunPrintCommand([this] {
        StorePage();
        printing().SelectFrameSetProfile();
        const std::unique_ptr<PrintDevice> device = MakePrintDevice();
        auto dialog = std::make_unique<TFprint>(dialogServices(), PrintHost(*device), this);
        dialog->mode = 0;
        RunPerUseDialog(std::move(dialog));
        printing().Finish(*device);
    });
}

// Prints everything without waiting for the user: the dialog is shown without its own event loop,
// and its "all" and OK handlers are called directly.
void TMainForm::Stampatutte1Click()
{
    RunPrintCommand([this] {
        StorePage();
        printing().SelectFrameSetProfile();
        const std::unique_ptr<PrintDevice> device = MakePrintDevice();
        auto dialog = std::make_unique<TFprint>(dialogServices(), PrintHost(*device), this);
        dialog->mode = 0;
        dialog->show();
        try {
            dialog->BtutteClick();
            dialog->BOkClick();
        } catch (const PrintJobError&) {
            dialog->hide();
            m_services->messages->ShowError(NoPrinterMessage());
            return;
        }
        dialog->hide();
        printing().Finish(*device);
    });
}

// Opens the same dialog in mode 1. No page is stored and no job is finished here; the device is
// made because the host needs one.
void TMainForm::Ordinepredefinitopagine1Click()
{
    RunDialogCommand([this] {
        const std::unique_ptr<PrintDevice> device = MakePrintDevice();
        auto dialog = std::make_unique<TFprint>(dialogServices(), PrintHost(*device), this);
        dialog->mode = 1;
        RunPerUseDialog(std::move(dialog));
    });
}

void TMainForm::Stampapaginacorrente1Click()
{
    RunPrintCommand([this] {
        StorePage();
        // When the editor's page number matches no page object, nothing is printed.
        if (TXBKoggetto* page = m_document->GetObject(testoHtml, m_editor->MainPageNumber()))
            printing().PrintPage(*page, true);
    });
}

void TMainForm::Impostastampante1Click()
{
    RunPrintCommand([this] { printing().PrinterSetup(); });
}

void TMainForm::Impostamargini1Click()
{
    RunPrintCommand([this] { printing().MarginsSetup(); });
}

} // namespace kq::writer
