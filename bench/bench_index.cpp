// An index of 1000 pages inserted after the caret paragraph in one step: the
// entries' paragraphs made, measured and laid out, with direct links (0) or
// a special link each into a named frame (2). Goal: under 300 ms.
#include "bench/BenchApplication.h"
#include "bench/MegabytePage.h"
#include "editor/TXBKTextAttributes.h"
#include "model/ObjectRecord.h"
#include "model/TOggettiHel.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace kq;
using kq::bench::ScreenWorld;

constexpr int kPages = 1000;

void BM_InsertIndex(benchmark::State& state)
{
    ScreenWorld w;
    auto pageObject = w.object(testoHtml);
    w.page->pageObject = pageObject.get();
    std::vector<IndexEntry> entries;
    for (int i = 0; i < kPages; ++i) {
        TXBKoggetto* page = w.set->GetObject(testoHtml, w.set->RegisterObject(testoHtml, -1, w.object(testoHtml)));
        page->SetInUse();
        page->Record().Page().SetTitle("Pagina " + std::to_string(i) + " del libro, con un titolo lungo");
        // A chapter line every ten pages, its pages one level in.
        if (i % 10 == 0)
            entries.push_back({"1.Capitolo " + std::to_string(i / 10), nullptr});
        entries.push_back({"2.", page});
    }
    w.load("<Z S0 >Indice del libro");
    const auto mode = IndexLinkMode(state.range(0));
    TXBKPos caret;
    caret.paragraph = 0;
    caret.character = 5;
    for (auto _ : state) {
        w.box->SetSelection(caret, caret);
        w.box->GetTextAttributes()->InsertIndex(entries, mode, "");
        benchmark::DoNotOptimize(w.box->TextEnd());
        state.PauseTiming();
        w.list().UndoOne();
        state.ResumeTiming();
    }
    state.counters["entries"] = double(entries.size());
}
BENCHMARK(BM_InsertIndex)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
