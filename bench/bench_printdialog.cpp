// "Stampa tutte" of a 100-page document to the PDF output: the print dialog
// listing the default order and printing it, beside the same pages printed
// by the page printer alone. The dialog should add under 5 %.
#include "bench/BenchApplication.h"
#include "components/qt/TPageSetupDialog.h"
#include "editor/qt/EditorPageViews.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "printing/PrintViews.h"
#include "printing/PrinterJobsDevice.h"
#include "printing/TXBKpageP.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/FormPlacement.h"
#include "writer/dialogs/base/PageChoiceList.h"
#include "writer/dialogs/printing/TFprint.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace kq;

const char kSentence[] = "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, "
                         "ch\xE9 la diritta via era smarrita.";

// The document, the page setup and the output folder that the three benchmarks share. The setup
// dialog is held by pointer because it owns a QPrinter, which needs the application object: a
// plain member would be built before the constructor's body has called ensureApplication. It is
// declared after the message boxes it is given.
struct HundredPages {
    static constexpr int kPages = 100;
    SilentMessageBoxes boxes;
    TXBKset doc;
    QTemporaryDir dir;
    std::unique_ptr<TPageSetupDialog> setup;

    HundredPages()
    {
        bench::ensureApplication();
        doc.New();
        auto services = std::make_shared<DocumentServices>(doc.Services());
        services->messages = std::make_shared<SilentMessageBoxes>();
        InstallEditorPageViews(*services);
        InstallPrintViews(*services);
        doc.SetServices(services);
        // Each page gets six short paragraphs and one closing zero.
        // PrintAllWithThePagePrinterAlone later asks for the pages by the numbers 0 to 99.
        for (int i = 0; i < kPages; ++i) {
            std::string markup;
            for (int p = 0; p < 6; ++p)
                markup += std::string("<Z S0 >") + kSentence;
            markup += '\0';
            auto made = std::make_unique<TXBKtesto>(&doc);
            made->Clear();
            made->SetInUse();
            made->SetName("Pagina " + std::to_string(i));
            made->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
            TXBKoggetto::Register(std::move(made));
        }
        setup = std::make_unique<TPageSetupDialog>(boxes);
        // Output goes to a PDF in the temporary folder, so no real printer is involved and each
        // pass writes to the same file name.
        setup->Printer().setOutputFormat(QPrinter::PdfFormat);
        setup->Printer().setOutputFileName(dir.filePath("stampa.pdf"));
    }
};

// Built at the first call, which the benchmarks make ahead of their timed loops, so making the
// pages is not measured.
HundredPages& pages()
{
    static HundredPages* made = new HundredPages; // lives to the end, past Qt's exit
    return *made;
}

void BM_PrintAllThroughTheDialog(benchmark::State& state)
{
    HundredPages& p = pages();
    FormPlacementStore placements;
    QtDialogServices services(p.boxes, placements);
    int listed = 0;
    for (auto _ : state) {
        PrinterJobsDevice device(p.setup->Printer());
        PrintDialogHost host;
        // The host only carries pointers. The document and setup outlive the loop, and the device
        // is declared before the dialog, so it is still there while the dialog closes.
        host.document = &p.doc;
        host.pageSetup = p.setup.get();
        host.device = &device;
        TFprint dialog(services, host);
        dialog.show();
        // The order is that of a user's clicks: the dialog is shown, BtutteClick fills the list,
        // and BOkClick prints what is listed.
        dialog.BtutteClick();
        // Reported as "pages", to be held against the count from the page printer alone: the two
        // times compare only if both handled the same number.
        listed = dialog.PagScelte->topLevelItemCount();
        dialog.BOkClick();
        dialog.hide();
    }
    state.counters["pages"] = listed;
}
BENCHMARK(BM_PrintAllThroughTheDialog)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// The dialog's share alone: made, shown, listing the order, closed; no page printed.
void BM_TheDialogWithoutPrinting(benchmark::State& state)
{
    HundredPages& p = pages();
    FormPlacementStore placements;
    QtDialogServices services(p.boxes, placements);
    for (auto _ : state) {
        PrinterJobsDevice device(p.setup->Printer());
        PrintDialogHost host;
        host.document = &p.doc;
        host.pageSetup = p.setup.get();
        host.device = &device;
        // The same steps as in the full run but without BOkClick. The device is still made and
        // handed over, so that its cost is in this figure too.
        TFprint dialog(services, host);
        dialog.show();
        dialog.BtutteClick();
        dialog.hide();
    }
}
BENCHMARK(BM_TheDialogWithoutPrinting)->Unit(benchmark::kMillisecond);

// The baseline: the same pages, printer and page setup without a dialog. One device serves the
// whole pass, while each page gets its own TXBKpageP.
void BM_PrintAllWithThePagePrinterAlone(benchmark::State& state)
{
    HundredPages& p = pages();
    int printed = 0;
    for (auto _ : state) {
        PrinterJobsDevice device(p.setup->Printer());
        // Reset in each pass, so the counter shows the pages of one pass and not the sum over all
        // iterations.
        printed = 0;
        for (int i = 0; i < HundredPages::kPages; ++i) {
            TXBKoggetto* page = p.doc.GetObject(testoHtml, i);
            // A number with no object, or with one marked free, is passed over and not counted.
            if (!page || page->IsFree())
                continue;
            TXBKpageP printer(device);
            printer.PrintPageBackground = true;
            // Nothing here catches what this throws, so a failed page ends the run and can't pass
            // for a fast one.
            printer.PrintOrThrow(*page, *p.setup);
            ++printed;
        }
    }
    state.counters["pages"] = printed;
}
BENCHMARK(BM_PrintAllWithThePagePrinterAlone)->Unit(benchmark::kMillisecond)->MinTime(5.0);

} // namespace
