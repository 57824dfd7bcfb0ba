// Making a whole 1 MB page bold and undoing it, beside what showing the page
// costs (its markup read and laid out): the goal is within three times that.
#include "bench/MegabytePage.h"
#include "editor/TXBKTextAttributes.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kq;
using namespace kq::testing;
using kq::bench::megabytePage;
using kq::bench::ScreenWorld;

// What showing the page costs: its markup read and laid out.
void BM_ReadAndLayOutPage(benchmark::State& state) { kq::bench::ReadAndLayOutPage(state); }
BENCHMARK(BM_ReadAndLayOutPage)->Unit(benchmark::kMillisecond);

// The bold button over the whole page, then undo.
void BM_BoldPageAndUndo(benchmark::State& state)
{
    ScreenWorld w;
    w.load(megabytePage());
    for (auto _ : state) {
        w.box->SelectAll();
        w.box->GetTextAttributes()->ModifyStyle(fsBold, 0);
        w.list().UndoOne();
        benchmark::DoNotOptimize(w.box->TextEnd());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(megabytePage().size()));
    state.counters["paragraphs"] = double(w.box->ParagraphList().size());
}
BENCHMARK(BM_BoldPageAndUndo)->Unit(benchmark::kMillisecond);

} // namespace
