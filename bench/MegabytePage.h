#pragma once
// A page of about 1 MB of paragraphs in a box on the screen's measurer, and
// what showing it costs (its markup read and laid out): the yardstick the
// editing benchmarks are compared with.
#include "bench/BenchApplication.h"
#include "editor/qt/QtTextMeasurer.h"
#include "tests/editor_qt/UndoStandIns.h"

#include <benchmark/benchmark.h>

#include <string>

namespace kq::bench {

inline const std::string& megabytePage()
{
    static const std::string page = [] {
        const char sentence[] = "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, "
                                "<Y y1 >ch\xE9 la diritta via<Y > era smarrita. Ahi quanto a dir qual era &amp; "
                                "cosa dura <$00000005>esta selva selvaggia<%> e aspra e forte &lt;che nel "
                                "pensier&gt; rinova la paura!";
        std::string s;
        while (s.size() < (1u << 20))
            s += std::string(s.size() % 5 == 0 ? "<Z S1 c0000FF A2 I-20 l30 >" : "<Z S0 >") + sentence;
        s += '\0';
        return s;
    }();
    return page;
}

// The application exists before the world's widgets.
struct ApplicationFirst {
    ApplicationFirst() { ensureApplication(); }
};

struct ScreenWorld : ApplicationFirst, testing::UndoWorld {
    ScreenWorld() { box->SetTextServices({&screen, &styles, &silent}); }
    QtTextMeasurer screen;
    SilentMessageBoxes silent;
};

inline void ReadAndLayOutPage(benchmark::State& state)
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

} // namespace kq::bench
