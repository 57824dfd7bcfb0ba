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

#include <string>

namespace kq::writer {

namespace {

constexpr const char* kPrinterProfiles = "\\Software\\KQ\\printerProfiles";
constexpr std::int32_t kDefaultMargin = 2500; // hundredths of a millimetre

} // namespace

void TMainForm::setupPrinting()
{
    // Asking the system for its printer takes long: done when first needed;
    // a printer dialog given before then stays.
    makePageSetup();
    if (!m_printingSetUp)
        SetPrinterDialog(std::make_unique<QtPrinterDialog>(this));
}

TPageSetupDialog& TMainForm::PageSetupDialog1()
{
    setupPrinting();
    return *m_pageSetup;
}

void TMainForm::makePageSetup()
{
    if (m_pageSetup)
        return;
    m_pageSetup = std::make_unique<TPageSetupDialog>(m_services->Messages(), this);
    m_pageSetup->SetOptions(TPageSetupFlags::poDefaultMinMargins | TPageSetupFlags::poMargins
                            | TPageSetupFlags::poHundredthsOfMillimeters);
    m_pageSetup->SetRegString(kPrinterProfiles);
    // Minimums first: a margin never goes below its minimum.
    m_pageSetup->SetMinMarginLeft(0);
    m_pageSetup->SetMinMarginTop(0);
    m_pageSetup->SetMinMarginRight(0);
    m_pageSetup->SetMinMarginBottom(0);
    m_pageSetup->SetMarginLeft(kDefaultMargin);
    m_pageSetup->SetMarginTop(kDefaultMargin);
    m_pageSetup->SetMarginRight(kDefaultMargin);
    m_pageSetup->SetMarginBottom(kDefaultMargin);
}

void TMainForm::SetPrinterDialog(std::unique_ptr<PrinterDialog> dialog)
{
    // The editor never holds a printer whose dialog is gone.
    m_editor->SetPagePrinter(nullptr);
    m_pagePrinter.reset();
    m_printingSetUp = true;
    m_printerDialog = std::move(dialog);
    if (!m_printerDialog)
        return;
    makePageSetup();
    m_pagePrinter = std::make_unique<FrameSetPagePrinter>(*m_pageSetup, *m_printerDialog);
    m_editor->SetPagePrinter(m_pagePrinter.get());
}

void TMainForm::SetLauncher(std::shared_ptr<Launcher> launcher)
{
    m_launcher = std::move(launcher);
    m_editor->SetLauncher(m_launcher);
}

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
    m_editor->Clear();
    m_editor->SetMainPageNumber(page);
}

std::unique_ptr<PrintDevice> TMainForm::MakePrintDevice()
{
    if (m_printDevices)
        return m_printDevices();
    return std::make_unique<PrinterJobsDevice>(PageSetupDialog1().Printer());
}

PrintDialogHost TMainForm::PrintHost(PrintDevice& device)
{
    PrintDialogHost host;
    host.document = m_document.get();
    host.editor = m_editor;
    host.pageSetup = &PageSetupDialog1();
    host.device = &device;
    host.markModified = [this] {
        m_editor->SetModified();
        SetModified(true);
    };
    return host;
}

void TMainForm::FilePrint()
{
    RunPrintCommand([this] {
        StorePage();
        PageSetupDialog1().SetIniSettings(kFrameSetPrinterProfile);
        const std::unique_ptr<PrintDevice> device = MakePrintDevice();
        auto dialog = std::make_unique<TFprint>(dialogServices(), PrintHost(*device), this);
        dialog->mode = 0;
        RunPerUseDialog(std::move(dialog));
    });
}

void TMainForm::Stampatutte1Click()
{
    RunPrintCommand([this] {
        StorePage();
        PageSetupDialog1().SetIniSettings(kFrameSetPrinterProfile);
        const std::unique_ptr<PrintDevice> device = MakePrintDevice();
        auto dialog = std::make_unique<TFprint>(dialogServices(), PrintHost(*device), this);
        dialog->mode = 0;
        dialog->show();
        try {
            dialog->BtutteClick();
            dialog->BOkClick();
        } catch (const PrintJobError&) {
            dialog->hide();
            m_services->messages->ShowError(kNoPrinterMessage);
            return;
        }
        dialog->hide();
    });
}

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
        PageSetupDialog1().SetIniSettings(kFrameSetPrinterProfile);
        TXBKoggetto* page = m_document->GetObject(testoHtml, m_editor->MainPageNumber());
        if (!page)
            return;
        const std::unique_ptr<PrintDevice> device = MakePrintDevice();
        TXBKpageP printer(*device);
        printer.PrintPageBackground = true;
        printer.PrintTableBackgrounds = false;
        try {
            printer.PrintOrThrow(*page, PageSetupDialog1());
        } catch (const PrintJobError& e) {
            m_services->messages->ShowError(std::string(kNoPrinterMessage) + " (" + e.what() + ")");
        }
    });
}

void TMainForm::Impostastampante1Click()
{
    RunPrintCommand([this] {
        PageSetupDialog1().SetIniSettings(kFrameSetPrinterProfile);
        if (PageSetupDialog1().NoPrinter()) {
            m_services->messages->ShowError(kNoPrinterMessage);
            return;
        }
        if (m_printerDialog)
            m_printerDialog->Execute(PageSetupDialog1().Printer());
        PageSetupDialog1().SaveSettings();
    });
}

void TMainForm::Impostamargini1Click()
{
    RunPrintCommand([this] {
        PageSetupDialog1().SetIniSettings(kFrameSetPrinterProfile);
        PageSetupDialog1().Execute();
        PageSetupDialog1().SaveSettings();
    });
}

} // namespace kq::writer
