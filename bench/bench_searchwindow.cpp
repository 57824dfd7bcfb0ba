// The search window's "in the e-book" search over 2,000 pages with the term
// on the last one (goal 300 ms), and the link diagram's "from" search of a
// page linked from 1,000 pages: its first batch (goal 50 ms) and all of it
// (goal 500 ms).
#include "bench/BenchApplication.h"
#include "model/u3UtilsNumbers.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/dialogs/search/TFcerca.h"
#include "writer/dialogs/search/TOzSearchThread.h"

#include <QComboBox>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace kq;
using namespace kq::views;
using kq::bench::ensureApplication;
using Clock = std::chrono::steady_clock;

// Eight paragraphs of ordinary text with a link each, as a real page has.
std::string longPage(int n, const std::string& extra)
{
    std::string m;
    for (int p = 0; p < 8; ++p)
        m += "<Z S0 ><Y c000000 F\"Times New Roman\" s12 >Pagina " + std::to_string(n) + ", paragrafo "
             + std::to_string(p) + ": testo di prova con parole comuni e altro testo perch\xE9 l'esempio sia lungo."
             + extra;
    return m;
}

void BM_FindInNextPages(benchmark::State& state)
{
    ensureApplication();
    test::TempConfig config;
    ShownDocument d;
    constexpr int kPages = 2000;
    for (int n = 0; n < kPages; ++n)
        addPage(d.doc, longPage(n, n == kPages - 1 ? " ippogrifo" : ""));
    d.set.SetMainPageNumber(0);
    test::ScriptedDialogServices services;
    SearchHost host;
    host.document = &d.doc;
    host.editor = &d.set;
    TFcerca form(services, host);
    form.findChild<QComboBox*>(QStringLiteral("Edit2"))->setCurrentText(QStringLiteral("ippogrifo"));
    for (auto _ : state) {
        std::string term;
        TXBKoggetto* page = form.FindInNextPages(term);
        if (!page || RefIndex(page->GetRef()) != kPages - 1)
            state.SkipWithError("the term was not found on the last page");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_FindInNextPages)->Unit(benchmark::kMillisecond);

// 1,000 pages link to page 0 among 1,000 that do not; the times run from the
// search's start to its first report and to its end, through the event loop.
void BM_DiagramFrom(benchmark::State& state)
{
    ensureApplication();
    ShownDocument d;
    TXBKoggetto* target = addPage(d.doc, pageMarkup("bersaglio"));
    const std::string link = " <$" + IntToHexLower(std::uint32_t(target->GetRef()), 8) + ">qui<%>";
    for (int n = 0; n < 2000; ++n)
        addPage(d.doc, longPage(n, n % 2 == 0 ? link : ""));
    double firstMs = 0, allMs = 0;
    for (auto _ : state) {
        bool ended = false;
        Clock::time_point first{};
        const Clock::time_point start = Clock::now();
        new TOzSearchThreadDa(
            d.doc, target->GetRef(), [&] { ended = true; },
            [&](TOzSearchThreadDaPer&) {
                if (first == Clock::time_point{})
                    first = Clock::now();
            },
            nullptr);
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const Clock::time_point end = Clock::now();
        firstMs = std::chrono::duration<double, std::milli>(first - start).count();
        allMs = std::chrono::duration<double, std::milli>(end - start).count();
        state.SetIterationTime(allMs / 1000.0);
        pump(); // frees the finished search
    }
    state.counters["first_ms"] = firstMs;
    state.counters["all_ms"] = allMs;
}
BENCHMARK(BM_DiagramFrom)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
