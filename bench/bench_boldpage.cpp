// Making a whole 1 MB page bold and undoing it, beside what showing the page
// costs (its markup read and laid out): the goal is within three times that.
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/QtTextMeasurer.h"
#include "tests/editor_qt/UndoStandIns.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace kq;
using namespace kq::testing;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_boldpage";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication app(argc, argv);
    }
}

const char kSentence[] = "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, "
                         "<Y y2 >ch\xE9 la diritta via<Y > era smarrita. Ahi quanto a dir qual era &amp; cosa dura "
                         "<$00000005>esta selva selvaggia<%> e aspra e forte &lt;che nel pensier&gt; rinova la paura!";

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

struct ApplicationFirst {
    ApplicationFirst() { ensureApplication(); }
};

struct ScreenWorld : ApplicationFirst, UndoWorld {
    ScreenWorld() { box->SetTextServices({&screen, &styles, &silent}); }
    QtTextMeasurer screen;
    SilentMessageBoxes silent;
};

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
