// The editor prints its page and opens its links through what the main
// window owns: the page setup with its printer profile, the printer dialog
// and the program's launcher.
#include "writer/MainForm.h"

#include "components/qt/TPageSetupDialog.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "printing/FrameSetPagePrinter.h"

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

} // namespace kq::writer
