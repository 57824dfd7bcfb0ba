// Page markup is read whenever a page is shown and written whenever it is
// stored, copied or backed up for undo: a 1 MB page both ways.
#include "bench/BenchApplication.h"
#include "bench/WarmHeap.h"
#include "editor/qt/QtTextMeasurer.h"
#include "tests/editor/MarkupTestHost.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

using namespace kq;
using namespace kq::testing;

// About 1 MB of paragraphs with runs, links and escapes, ended by its NUL.
std::string samplePage()
{
    static const std::string page = [] {
        std::string s;
        for (int i = 0; s.size() < (1u << 20); ++i) {
            s += (i % 5 == 0) ? "<Z S1 c0000FF A2 I-20 l30 >" : "<Z S0 >";
            s += "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, ";
            s += "<Y y1 >ch\xE9 la diritta via<Y > era smarrita. Ahi quanto a dir qual era &amp; cosa dura ";
            s += "<$00000005>esta selva selvaggia<%> e aspra e forte &lt;che nel pensier&gt; rinova la paura!";
        }
        s += '\0';
        return s;
    }();
    return page;
}

// Reading is held to a rate: 200 MB/s of markup.
constexpr double kGoalMBPerSecond = 200;

// Reads the page (and frees what it built) in every iteration, and beside it
// decodes the same bytes into a QString (one 2-byte unit per character, the
// plainest reading of a page), so a loaded machine shows in both figures.
// Prints our rate, the peer's, the goal and the ratios (above 1: slower).
template <class Host>
void ReadBesideGoal(benchmark::State& state, Host& host, const std::string& page)
{
    using Clock = std::chrono::steady_clock;
    double seconds = 0;
    double peerSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            auto ps = readBlock(host, page);
            benchmark::DoNotOptimize(ps.data());
        }
        const auto t1 = Clock::now();
        {
            const QString peer = QString::fromUtf8(page.data(), qsizetype(page.size()));
            benchmark::DoNotOptimize(peer.constData());
        }
        const auto t2 = Clock::now();
        seconds += std::chrono::duration<double>(t1 - t0).count();
        peerSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double megabytes = double(state.iterations()) * double(page.size()) / 1e6;
    const double rate = megabytes / seconds;
    state.counters["ours_MB_s"] = rate;
    state.counters["peer_MB_s"] = megabytes / peerSeconds;
    state.counters["goal_MB_s"] = kGoalMBPerSecond;
    state.counters["ratio"] = kGoalMBPerSecond / rate;
    state.counters["peer_ratio"] = seconds / peerSeconds;
}

struct QuietHost : TestHost {
    SilentMessageBoxes silent;
    MessageBoxes& Messages() override { return silent; }
};

void BM_ReadMarkup(benchmark::State& state)
{
    const std::string page = samplePage();
    QuietHost host;
    ReadBesideGoal(state, host, page);
}
BENCHMARK(BM_ReadMarkup)->Unit(benchmark::kMillisecond);

void BM_WriteMarkup(benchmark::State& state)
{
    QuietHost host;
    const auto ps = readBlock(host, samplePage());
    size_t size = 0;
    for (auto _ : state) {
        std::string out;
        out.reserve(1u << 21);
        for (const auto& p : ps)
            p->WriteMarkupAll(out, TMarkupMode::mmStore);
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}
BENCHMARK(BM_WriteMarkup)->Unit(benchmark::kMillisecond);

// The same page measured with the screen fonts.
void BM_ReadMarkupScreenFonts(benchmark::State& state)
{
    bench::ensureApplication();
    struct Host : QuietHost {
        QtTextMeasurer screen;
        TextMeasurer& Canvas() override { return screen; }
    } host;
    const std::string page = samplePage();
    ReadBesideGoal(state, host, page);
}
BENCHMARK(BM_ReadMarkupScreenFonts)->Unit(benchmark::kMillisecond);

} // namespace
