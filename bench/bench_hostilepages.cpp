// Showing and leaving the hostile pages of the views' tests, each at growing
// sizes of its parameter: nesting depth, floating frames per page, frames of
// a layout, table cells. Also loading a file of one-byte records and a start
// that reads every setting. Goals: each under 1 s and 200 MB, growing
// linearly in its parameter.
#include "bench/ProcessMemory.h"
#include "bench/BenchApplication.h"
#include "platform/Registry.h"
#include "tests/support/CraftedXbk.h"
#include "tests/support/TempConfig.h"
#include "tests/views/HostilePages.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace kq;
using bench::memoryKb;
using bench::resetPeak;
using namespace kq::views;
using kq::bench::ensureApplication;

using Build = TXBKtesto* (*)(HostileDocument&, int);

void showAndLeave(benchmark::State& state, Build build)
{
    ensureApplication();
    double peakMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<HostileDocument>();
        const TXBKtesto* page = build(*d, int(state.range(0)));
        resetPeak();
        state.ResumeTiming();
        d->show(page);
        d->leave();
        pump();
        state.PauseTiming();
        peakMb = std::max(peakMb, double(memoryKb("VmHWM:")) / 1024.0);
        d.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMb;
}

TXBKtesto* nested(HostileDocument& d, int depth) { return NestedTables(d, depth); }
TXBKtesto* fan(HostileDocument& d, int perPage) { return FloatingFan(d, perPage); }
TXBKtesto* frames(HostileDocument& d, int count)
{
    d.set.SetShowNested(true);
    return FrameFan(d, count, 160 * 1024);
}
TXBKtesto* framesOfMegabyte(HostileDocument& d, int count)
{
    d.set.SetShowNested(true);
    return FrameFan(d, count, 1024 * 1024);
}
TXBKtesto* cells(HostileDocument& d, int count) { return ManyCells(d, count); }

// The shown fan made narrower and wider: each width lays every frame in
// view out again. Goal: growing linearly in the frames, each change well
// under the event loop's 2 s.
void BM_FloatingFanWidths(benchmark::State& state)
{
    ensureApplication();
    auto d = std::make_unique<HostileDocument>();
    // Frames at half the page's width and height follow its width.
    const TXBKtesto* page = FloatingFan(*d, int(state.range(0)), 6, 50);
    d->show(page);
    int changes = 0;
    for (auto _ : state) {
        d->set.resize(changes % 2 ? 600 : 350, 400);
        pump();
        ++changes;
    }
    state.counters["views"] = d->set.ViewBudget().ViewsInUse();
}

// The same fan made taller and shorter: the frames take their share of the
// new height, and the pages they show are not laid out again unless the
// page's scroll bar changes its width.
void BM_FloatingFanHeights(benchmark::State& state)
{
    ensureApplication();
    auto d = std::make_unique<HostileDocument>();
    d->show(FloatingFan(*d, int(state.range(0)), 6, 50));
    int changes = 0;
    for (auto _ : state) {
        d->set.resize(600, changes % 2 ? 500 : 250);
        pump();
        ++changes;
    }
    state.counters["views"] = d->set.ViewBudget().ViewsInUse();
}

void BM_NestedTables(benchmark::State& s) { showAndLeave(s, nested); }
void BM_FloatingFan(benchmark::State& s) { showAndLeave(s, fan); }
void BM_FrameFan160KB(benchmark::State& s) { showAndLeave(s, frames); }
void BM_FrameFan1MB(benchmark::State& s) { showAndLeave(s, framesOfMegabyte); }
void BM_ManyCells(benchmark::State& s) { showAndLeave(s, cells); }

// Past 32 levels the tables show as text: 100, 1,000 and 10,000 levels cost
// in proportion to the tables, each view made but not laid out.
BENCHMARK(BM_NestedTables)->Arg(6)->Arg(12)->Arg(24)->Arg(48)->Arg(100)->Arg(1000)->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatingFan)->Arg(3)->Arg(6)->Arg(10)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatingFanWidths)->Arg(3)->Arg(6)->Arg(10)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatingFanHeights)->Arg(3)->Arg(6)->Arg(10)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameFan160KB)->Arg(32)->Arg(64)->Arg(128)->Arg(255)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameFan1MB)->Arg(8)->Arg(64)->Arg(255)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ManyCells)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A file of count page records stored with one byte each: the record file
// is about count bytes, so 1,048,576 records make the 1 MB file
// (1.14 GB, some 1,130 bytes per record, when every object held the whole
// 668-byte record buffer). Goal: a few hundred bytes per record.
void BM_OneByteRecords(benchmark::State& state)
{
    test::TempFolder dir;
    const auto file = dir.path() / "uno.xbk";
    {
        test::CraftedXbk crafted;
        crafted.setRecordSize(testoHtml, 1);
        for (int i = 0; i < state.range(0); ++i)
            crafted.add(testoHtml).view().setU8(0, std::uint8_t(i));
        const test::FileBytes bytes = crafted.bytes();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }
    double peakMb = 0;
    double grownMb = 0;
    for (auto _ : state) {
        const long before = memoryKb("VmRSS:");
        resetPeak();
        TXBKset doc;
        benchmark::DoNotOptimize(doc.LoadFromFile(file));
        grownMb = std::max(grownMb, double(memoryKb("VmHWM:") - before) / 1024.0);
        peakMb = std::max(peakMb, double(memoryKb("VmHWM:")) / 1024.0);
    }
    state.counters["peak_MB"] = peakMb;
    state.counters["file_MB"] = double(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    state.counters["bytes_per_record"] = grownMb * 1024 * 1024 / double(state.range(0));
}
BENCHMARK(BM_OneByteRecords)->Arg(100000)->Arg(200000)->Arg(400000)->Arg(1 << 20)->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A start that reads each of count settings once.
void BM_SettingsStart(benchmark::State& state)
{
    test::TempConfig config;
    const RegKey key = RegKey::create(RegRoot::CurrentUser, "Software\\KQ\\Prova");
    {
        // Written as one file: a write per key would itself be quadratic.
        std::string text = "KQREG 1\nK Software\nK Software\\KQ\nK Software\\KQ\\Prova\n";
        for (int i = 0; i < state.range(0); ++i)
            text += "I v" + std::to_string(i) + "=" + std::to_string(i) + "\n";
        text += "END\n";
        std::ofstream(hiveFilePath(RegRoot::CurrentUser)) << text;
    }
    for (auto _ : state)
        for (int i = 0; i < state.range(0); ++i)
            benchmark::DoNotOptimize(key.valueExists("v" + std::to_string(i)));
}
BENCHMARK(BM_SettingsStart)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
