/*
 * Carries out the print commands of one window and the prints its editor starts. The page setup
 * dialog and the printer dialog are made when first needed, and the commands begin with
 * SelectFrameSetProfile, so they share one profile. Both routes get their device from
 * MakePrintDevice and end a finished print in Finish, which reports a written PDF. The functions
 * before the class choose the name and folder of that PDF.
 */
#include "writer/WindowPrinting.h"

#include "components/qt/TPageSetupDialog.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"
#include "model/uMsgDirBoxes.h"
#include "platform/InstallManifest.h"
#include "printing/FrameSetPagePrinter.h"
#include "printing/PrintJob.h"
#include "printing/PrinterJobsDevice.h"
#include "printing/TXBKpageP.h"
#include "writer/dialogs/base/DialogServices.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace kq {

namespace {

constexpr const char* kPrinterProfiles = "\\Software\\KQ\\printerProfiles";
// This is 25 mm, used for all four sides.
constexpr std::int32_t kDefaultMargin = 2500; // hundredths of a millimetre

} // namespace

namespace {

// A document an installation put in place: an uninstall takes it, and the
// folder it lies in may be a hidden one of the program's.
bool installedDocument(const std::filesystem::path& document)
{
    std::error_code ec;
    // Resolves links and also accepts a path whose last parts do not exist. If it fails, the
    // document counts as not installed.
    const std::filesystem::path file = std::filesystem::weakly_canonical(document, ec);
    if (ec)
        return false;
    // Each folder above the document may hold a manifest, which lists files relative to itself.
    // For /opt/app/docs/a.x the manifest in /opt/app is asked for "docs/a.x". The root is its own
    // parent, and that ends the climb.
    for (std::filesystem::path folder = file.parent_path();; folder = folder.parent_path()) {
        if (HasManifest(folder) && IsListedInManifest(folder, file.lexically_relative(folder).generic_string()))
            return true;
        if (folder == folder.parent_path())
            return false;
    }
}

std::filesystem::path documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system may name a documents folder that does not exist, so the home folder stands in for
    // it.
    const QString folder = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return std::filesystem::path(folder.toStdString());
}

} // namespace

// Without a document the result is the bare name "stampa.pdf". Otherwise the last extension is
// replaced and the document's folder kept, so /home/u/book.x gives /home/u/book.pdf, unless that
// folder is unsuitable; then only the file name moves to the documents folder.
std::filesystem::path ProposedPdfFile(const std::filesystem::path& document)
{
    std::filesystem::path proposed = document.empty() ? std::filesystem::path("stampa.pdf") : document;
    proposed.replace_extension(".pdf");
    if (document.empty())
        return proposed;
    // A print is the user's to keep: not where an uninstall takes it, nor
    // where it cannot be written.
    std::error_code ec;
    const QFileInfo folder(QString::fromStdString(std::filesystem::absolute(document, ec).parent_path().string()));
    if (installedDocument(document) || !folder.isDir() || !folder.isWritable())
        return documentsFolder() / proposed.filename();
    return proposed;
}

QString AskPdfFile(DialogServices& services, QWidget* parent, const std::filesystem::path& document)
{
    const std::filesystem::path proposed = ProposedPdfFile(document);
    const std::optional<std::filesystem::path> chosen =
        services.ChooseSaveFile(parent, QStringLiteral("Nessuna stampante installata: stampa in un file PDF"),
                                QStringLiteral("File PDF|*.pdf"), proposed);
    // An empty result tells the caller that no file was chosen.
    if (!chosen || chosen->empty())
        return {};
    std::filesystem::path file = *chosen;
    // An extension the user typed is kept: "report" becomes "report.pdf", but "report.txt" stays
    // as it is.
    if (file.extension().empty())
        file += ".pdf";
    return QString::fromStdString(file.string());
}

// The editor's page printer, set up when the editor first prints.
class WindowPrinting::EditorPrinter final : public FrameSetPrinter {
public:
    explicit EditorPrinter(WindowPrinting& printing) : m_printing(printing) {}
    void PrintPage(TXBKoggetto& page, bool showDialog) override
    {
        // Called for its side effect: the first call installs the default printer dialog, and
        // m_pagePrinter with it. The pointer stays null if a null dialog was set before, and then
        // nothing is printed.
        m_printing.PageSetup();
        if (m_printing.m_pagePrinter)
            m_printing.m_pagePrinter->PrintPage(page, showDialog);
    }

private:
    WindowPrinting& m_printing;
};

WindowPrinting::WindowPrinting(MessageBoxes& messages, QWidget& window, TXBKCustomFrameSet& editor)
    : m_messages(messages)
    , m_window(window)
    , m_editor(editor)
    , m_editorPrinter(std::make_unique<EditorPrinter>(*this))
{
    // The editor receives a bare pointer while this object owns the printer, so this object has to
    // outlive the editor's printing.
    m_editor.SetPagePrinter(m_editorPrinter.get());
}

WindowPrinting::~WindowPrinting() = default;

TPageSetupDialog& WindowPrinting::PageSetup()
{
    makePageSetup();
    // A printer dialog given before then stays.
    if (!m_setUp)
        SetPrinterDialog(std::make_unique<QtPrinterDialog>(&m_window, [this] {
            // m_pdfProposal is read when the dialog asks, so it may be set after the dialog was
            // made.
            return m_pdfProposal ? m_pdfProposal() : QString();
        }));
    return *m_pageSetup;
}

void WindowPrinting::makePageSetup()
{
    if (m_pageSetup)
        return;
    m_pageSetup = std::make_unique<TPageSetupDialog>(m_messages, &m_window);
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

void WindowPrinting::SetPrinterDialog(std::unique_ptr<PrinterDialog> dialog)
{
    // The page printer is built on the current dialog, so it goes before that dialog is replaced.
    m_pagePrinter.reset();
    // Set for a null dialog too, so that PageSetup does not put the default one in its place.
    m_setUp = true;
    m_printerDialog = std::move(dialog);
    if (!m_printerDialog)
        return;
    makePageSetup();
    // The editor's prints go where the print commands' go.
    PrintDevices devices;
    devices.make = [this] { return MakePrintDevice(); };
    devices.finished = [this](PrintDevice& device) { Finish(device); };
    m_pagePrinter = std::make_unique<FrameSetPagePrinter>(*m_pageSetup, *m_printerDialog, std::move(devices));
}

// A device factory that has been set takes precedence over the real printer.
std::unique_ptr<PrintDevice> WindowPrinting::MakePrintDevice()
{
    if (m_devices)
        return m_devices();
    return std::make_unique<PrinterJobsDevice>(PageSetup().Printer(), m_pdfOffer);
}

TPageSetupDialog& WindowPrinting::SelectFrameSetProfile()
{
    // A print that failed before leaves the printer as usable as before it.
    PageSetup().RecoverPrinter();
    PageSetup().SetIniSettings(kFrameSetPrinterProfile);
    return *m_pageSetup;
}

void WindowPrinting::PrinterSetup()
{
    TPageSetupDialog& setup = SelectFrameSetProfile();
    if (setup.NoPrinter()) {
        m_messages.ShowError(NoPrinterMessage());
        return;
    }
    if (m_printerDialog)
        m_printerDialog->Setup(setup.Printer());
    // Reached without a printer dialog as well; only a missing printer leaves the settings
    // unsaved.
    setup.SaveSettings();
}

void WindowPrinting::MarginsSetup()
{
    TPageSetupDialog& setup = SelectFrameSetProfile();
    setup.Execute();
    // The settings are saved whatever way the dialog was closed.
    setup.SaveSettings();
}

// A cancelled print ends silently and a failed one shows its reason. In both cases Finish is
// skipped, so no PDF is announced.
void WindowPrinting::PrintPage(TXBKoggetto& page, bool background)
{
    TPageSetupDialog& setup = SelectFrameSetProfile();
    const std::unique_ptr<PrintDevice> device = MakePrintDevice();
    TXBKpageP printer(*device);
    printer.PrintPageBackground = background;
    printer.PrintTableBackgrounds = false;
    try {
        printer.PrintOrThrow(page, setup);
    } catch (const PrintCancelled&) {
        return;
    } catch (const PrintJobError& e) {
        m_messages.ShowError(NoPrinterMessage() + " (" + e.what() + ")");
        return;
    }
    Finish(*device);
}

void WindowPrinting::Finish(PrintDevice& device)
{
    // The device is finished before it is asked for its file. An empty name means there is no PDF
    // to report.
    device.Finish();
    const QString file = device.WrittenFile();
    if (!file.isEmpty() && m_status)
        m_status(QStringLiteral("Stampa salvata nel file PDF %1").arg(file));
}

} // namespace kq
