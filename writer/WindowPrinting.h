#pragma once
// What a main window prints with: the page setup with its printer profile,
// the printer dialog and the frame set's page printer, made once when first
// needed (asking the system for its printer takes long). The frame set has
// its printer from the start, so a print link works before any print
// command. The writer and the reader own one each, and share the set-up
// commands.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QString>

class QWidget;

namespace kq {

class DialogServices;
class FrameSetPagePrinter;
class MessageBoxes;
class PrintDevice;
class PrinterDialog;
class TPageSetupDialog;
class TXBKCustomFrameSet;
class TXBKoggetto;

// The PDF file a print of the document is offered to: the document's name
// with ".pdf", beside it, or in the user's documents folder when an
// installation put the document in place (its uninstall would take the
// folder) or the folder cannot be written.
std::filesystem::path ProposedPdfFile(const std::filesystem::path& document);
// The save dialog that offers a PDF file in place of a printer, proposing
// ProposedPdfFile; empty after Cancel.
QString AskPdfFile(DialogServices& services, QWidget* parent, const std::filesystem::path& document);

class WindowPrinting {
public:
    // Gives the editor its page printer. The editor must go first, or be
    // given no printer, before this goes.
    WindowPrinting(MessageBoxes& messages, QWidget& window, TXBKCustomFrameSet& editor);
    ~WindowPrinting();
    WindowPrinting(const WindowPrinting&) = delete;
    WindowPrinting& operator=(const WindowPrinting&) = delete;

    // Made on first use, with a printer dialog unless one was given.
    TPageSetupDialog& PageSetup();
    // The editor's page printing and the printer setup use it.
    void SetPrinterDialog(std::unique_ptr<PrinterDialog> dialog);
    // Asked for a PDF file when the printer is the PDF output without one
    // (no printer installed); empty: the print is cancelled.
    void SetPdfFileOffer(std::function<QString()> offer) { m_pdfOffer = std::move(offer); }
    // The file the printer dialogs offer a PDF printer without one.
    void SetPdfFileProposal(std::function<QString()> proposal) { m_pdfProposal = std::move(proposal); }
    // Tells the user where a print went.
    void SetStatusReport(std::function<void(const QString&)> report) { m_status = std::move(report); }
    // Where print jobs go (unset: the page setup's printer).
    void SetPrintDevices(std::function<std::unique_ptr<PrintDevice>()> make) { m_devices = std::move(make); }
    std::unique_ptr<PrintDevice> MakePrintDevice();
    // The frame set's printer profile, which every print command prints with.
    TPageSetupDialog& SelectFrameSetProfile();

    // The printer dialog, then the profile stored; no printer says so.
    void PrinterSetup();
    // The margins dialog, then the profile stored.
    void MarginsSetup();
    // One page as one job; a job that cannot start is shown, not thrown.
    void PrintPage(TXBKoggetto& page, bool background);
    // Ends a print command's jobs and says where a PDF went.
    void Finish(PrintDevice& device);

private:
    class EditorPrinter;

    void makePageSetup();

    MessageBoxes& m_messages;
    QWidget& m_window;
    TXBKCustomFrameSet& m_editor;
    // Declared in the order the page printer needs them; it goes first.
    std::unique_ptr<TPageSetupDialog> m_pageSetup;
    std::unique_ptr<PrinterDialog> m_printerDialog;
    std::unique_ptr<FrameSetPagePrinter> m_pagePrinter;
    std::unique_ptr<EditorPrinter> m_editorPrinter;
    std::function<std::unique_ptr<PrintDevice>()> m_devices;
    std::function<QString()> m_pdfOffer;
    std::function<QString()> m_pdfProposal;
    std::function<void(const QString&)> m_status;
    bool m_setUp = false;
};

} // namespace kq
