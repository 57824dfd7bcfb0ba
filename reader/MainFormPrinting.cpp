// The reader's print commands: the print dialog, all pages in the default
// order, the shown page, the printer and the margins. Unlike the writer's
// they neither guard resources nor store page edits (there are none), and
// nothing they do marks the document modified.
#include "reader/MainForm.h"

#include "components/qt/TPageSetupDialog.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "printing/FrameSetPagePrinter.h"
#include "printing/PrintJob.h"
#include "writer/WindowPrinting.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/printing/TFprint.h"

#include <QStatusBar>

namespace kq::reader {

class TMainForm::PrintScope {
public:
    explicit PrintScope(TMainForm& form) : m_form(form) { ++form.m_printDepth; }
    ~PrintScope() { --m_form.m_printDepth; }
    PrintScope(const PrintScope&) = delete;
    PrintScope& operator=(const PrintScope&) = delete;

private:
    TMainForm& m_form;
};

WindowPrinting& TMainForm::printing()
{
    if (!m_printing) {
        m_printing = std::make_unique<WindowPrinting>(m_services->Messages(), *this, *m_editor);
        // Without a printer, prints go to a PDF file the user names.
        m_printing->SetPdfFileOffer([this] { return AskPdfFile(*m_dialogServices, this, m_document->XBKFileName()); });
        m_printing->SetPdfFileProposal(
            [this] { return QString::fromStdString(ProposedPdfFile(m_document->XBKFileName()).string()); });
        m_printing->SetStatusReport([this](const QString& text) { statusBar()->showMessage(text); });
    }
    return *m_printing;
}

TPageSetupDialog& TMainForm::PageSetupDialog1() { return printing().PageSetup(); }

void TMainForm::SetPrinterDialog(std::unique_ptr<PrinterDialog> dialog)
{
    printing().SetPrinterDialog(std::move(dialog));
}

void TMainForm::SetPrintDevices(std::function<std::unique_ptr<PrintDevice>()> make)
{
    printing().SetPrintDevices(std::move(make));
}

namespace {

PrintDialogHost printHost(TXBKset& document, TInsiemeCornici& editor, TPageSetupDialog& setup, PrintDevice& device)
{
    PrintDialogHost host;
    host.document = &document;
    host.editor = &editor;
    host.pageSetup = &setup;
    host.device = &device;
    return host;
}

} // namespace

void TMainForm::FilePrint()
{
    PrintScope scope(*this);
    TPageSetupDialog& setup = printing().SelectFrameSetProfile();
    const std::unique_ptr<PrintDevice> device = printing().MakePrintDevice();
    TFprint dialog(*m_dialogServices, printHost(*m_document, *m_editor, setup, *device), this);
    dialog.mode = 0;
    dialog.exec();
    printing().Finish(*device);
}

void TMainForm::Stampatutte1Click()
{
    PrintScope scope(*this);
    TPageSetupDialog& setup = printing().SelectFrameSetProfile();
    const std::unique_ptr<PrintDevice> device = printing().MakePrintDevice();
    TFprint dialog(*m_dialogServices, printHost(*m_document, *m_editor, setup, *device), this);
    dialog.mode = 0;
    dialog.show();
    // A printer error goes to the command's one error box.
    dialog.BtutteClick();
    dialog.BOkClick();
    dialog.hide();
    printing().Finish(*device);
}

void TMainForm::Stampacorrente1Click()
{
    PrintScope scope(*this);
    // The main page, even when it is shown inside nested frames; no background.
    if (TXBKoggetto* page = m_document->GetObject(testoHtml, m_editor->MainPageNumber()))
        printing().PrintPage(*page, false);
}

void TMainForm::Impostastampante1Click()
{
    PrintScope scope(*this);
    printing().PrinterSetup();
}

void TMainForm::Impostamargini1Click()
{
    PrintScope scope(*this);
    printing().MarginsSetup();
}

} // namespace kq::reader
