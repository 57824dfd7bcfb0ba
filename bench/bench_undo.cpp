// Undoing a format change of a whole page reads the page's paragraphs back
// and lays them out: it should cost about what showing the page costs.
#include "bench/MegabytePage.h"
#include "editor/qt/TboBackup.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kq;
using namespace kq::testing;
using kq::bench::megabytePage;
using kq::bench::ScreenWorld;

// What showing the page costs: its markup read and laid out.
void BM_ReadAndLayOutPage(benchmark::State& state) { kq::bench::ReadAndLayOutPage(state); }
BENCHMARK(BM_ReadAndLayOutPage)->Unit(benchmark::kMillisecond);

// The whole page selected, its alignment and font changed and laid out; the
// step then puts it back.
void BM_UndoFormatOfPage(benchmark::State& state)
{
    ScreenWorld w;
    w.load(megabytePage());
    Paragraphs& ps = w.box->ParagraphList();
    const auto last = std::int32_t(ps.size()) - 1;
    for (auto _ : state) {
        state.PauseTiming();
        w.box->SelectAll();
        TboBackup::Create(*w.box, "Formato paragrafo");
        for (auto& p : ps) {
            p->style.Set(ParaField::Alignment, 1);
            p->style.Set(ParaField::Size, 14);
        }
        // As the format verbs do: the paragraphs are read again in the new format.
        w.box->ReparseParagraphs(0, last);
        w.box->RelayoutParagraphs(0, last);
        state.ResumeTiming();
        w.list().UndoOne();
        benchmark::DoNotOptimize(w.box->TextEnd());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(megabytePage().size()));
    state.counters["paragraphs"] = double(ps.size());
}
BENCHMARK(BM_UndoFormatOfPage)->Unit(benchmark::kMillisecond);

} // namespace
