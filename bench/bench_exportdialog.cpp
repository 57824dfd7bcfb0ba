// The export dialog's HTML export of 1,000 generated pages, through the
// dialog's own steps (rows taken, folder made, style sheet, pages): goal 5 s.
#include "bench/ExportConverters.h"
#include "bench/BenchApplication.h"
#include "convert/TXBKtoHtml.h"
#include "convert/TXBKtoTxt.h"
#include "convert/TXBKtortf.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/exchange/TFexp.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Building the pages and the dialog stays outside the loop, so the figure is the export alone.
void ExportDialogHtml(benchmark::State& state)
{
    kq::bench::ensureApplication();
    kq::test::TempConfig config;
    kq::TXBKset set;
    set.New();
    for (int i = 0; i < state.range(0); ++i) {
        auto page = std::make_unique<kq::TXBKtesto>(&set);
        page->Clear();
        page->SetInUse();
        std::string stored = "<Z S0 A1 >Pagina " + std::to_string(i) + " con un po' di testo e <Y s14 y1 >formato.";
        // The stored content carries its closing zero byte, which the vector below copies with the
        // text.
        stored += '\0';
        page->SetMainContent(std::vector<std::uint8_t>(stored.begin(), stored.end()));
        page->Record().Page().SetTextVersion(2);
        // The page is completed first and handed over last: after the move this function's pointer
        // is empty.
        kq::TXBKoggetto::Register(std::move(page));
    }
    kq::test::ScriptedDialogServices dialogs;
    // The document lives only in memory; libro.xbk is just the path given to the dialog, and
    // nothing here writes it.
    kq::bench::ExportConverters exchange(dialogs, set, config.folder() / "libro.xbk", config.folder() / "temp" / "");
    kq::TFexp form(dialogs, exchange.context);
    form.SetTargetFile(config.folder() / "out" / "libro.htm");
    // Must name the target file's own folder, with a closing slash.
    const std::string folder = (config.folder() / "out").string() + "/";
    for (auto _ : state)
        benchmark::DoNotOptimize(form.ExportHtml(folder, nullptr));
}
// A single iteration writes into a folder not yet filled by an earlier pass. For 1,000 pages the
// goal reads as 5000 ms, or 5 ms a page.
BENCHMARK(ExportDialogHtml)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
