// Undoing a format change of a whole page reads the page's paragraphs back
// and lays them out: it should cost about what showing the page costs.
#include "bench/BenchApplication.h"
#include "editor/qt/QtTextMeasurer.h"
#include "editor/qt/TboBackup.h"
#include "tests/editor_qt/UndoStandIns.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace kq;
using namespace kq::testing;

using kq::bench::ensureApplication;

const char kSentence[] = "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, "
                         "<Y y1 >ch\xE9 la diritta via<Y > era smarrita. Ahi quanto a dir qual era &amp; cosa dura "
                         "<$00000005>esta selva selvaggia<%> e aspra e forte &lt;che nel pensier&gt; rinova la paura!";

// About 1 MB of paragraphs.
const std::string& megabytePage()
{
    static const std::string page = [] {
        std::string s;
        while (s.size() < (1u << 20))
            s += std::string(s.size() % 5 == 0 ? "<Z S1 c0000FF A2 I-20 l30 >" : "<Z S0 >") + kSentence;
        s += '\0';
        return s;
    }();
    return page;
}

// The application exists before the world's widgets.
struct ApplicationFirst {
    ApplicationFirst() { ensureApplication(); }
};

struct ScreenWorld : ApplicationFirst, UndoWorld {
    ScreenWorld()
    {
        box->SetTextServices({&screen, &styles, &silent});
    }
    QtTextMeasurer screen;
    SilentMessageBoxes silent;
};

// What showing the page costs: its markup read and laid out.
void BM_ReadAndLayOutPage(benchmark::State& state)
{
    ScreenWorld w;
    const std::string& markup = megabytePage();
    for (auto _ : state) {
        w.load(markup);
        benchmark::DoNotOptimize(w.box->TextEnd());
        state.PauseTiming();
        w.box->resize(10, 10);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(markup.size()));
    state.counters["paragraphs"] = double(w.box->ParagraphList().size());
}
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
