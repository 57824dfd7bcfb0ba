// A book whose cover holds a table in the one cell of a table, depth levels
// deep, opened in the writer's (the reader's) main window down to its first
// painted page: the time to the window and the most layouts any one table
// took. Goal: each under a second, growing linearly in the depth.
#include "bench/ProgramWindow.h"
#include "editor/Markup.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/XBKheader.h"
#include "tests/support/TempConfig.h"
#include "tests/views/HostilePages.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace {

namespace fs = std::filesystem;
using namespace kq;

struct Books {
    test::TempFolder folder;
    std::map<std::pair<int, int>, fs::path> made;

    // depth tables (0), one table named depth times (1), or depth
    // two-column tables each beside a word (2).
    const fs::path& of(int depth, int shape)
    {
        auto& file = made[{depth, shape}];
        if (file.empty()) {
            static const char* const names[] = {"annidate", "una", "accanto"};
            file = folder.path() / (names[shape] + std::to_string(depth) + ".xbk");
            views::HostileDocument d;
            const TXBKtesto* page = shape == 1 ? views::OneTableInItsOwnCell(d, depth)
                                    : shape == 2 ? views::NestedBesideAWord(d, depth)
                                                 : views::NestedTables(d, depth);
            d.doc.Header().setI32(XBKheader::CoverPageAt, page->Index());
            if (!d.doc.SaveToFile(file))
                std::abort();
        }
        return file;
    }
};

Books& books()
{
    static Books b;
    return b;
}

// The most layouts any one table of the window took.
double mostLayouts(QWidget& window)
{
    std::uint64_t most = 0;
    for (const TMyyTable* t : window.findChildren<TMyyTable*>())
        most = std::max(most, t->CellLayouts());
    return double(most);
}

// A new window for each open, as the file names the first time it is opened.
template <class Make>
void openInWindow(benchmark::State& state, Make&& make)
{
    const fs::path& file = books().of(int(state.range(0)), int(state.range(1)));
    double seconds = 0, layouts = 0, peakMb = 0;
    for (auto _ : state) {
        auto [window, open] = make();
        bench::showForOpen(*window);
        const auto figures = bench::timeOpen(*window, [&] { return open(file); });
        if (!figures) {
            state.SkipWithError("not loaded");
            break;
        }
        state.SetIterationTime(figures->seconds);
        seconds += figures->seconds;
        layouts = std::max(layouts, mostLayouts(*window));
        peakMb = std::max(peakMb, figures->peakMb);
    }
    state.counters["open_s"] = seconds / double(state.iterations());
    state.counters["layouts_per_table"] = layouts;
    state.counters["peak_MB"] = peakMb;
    state.counters["file_KB"] = double(fs::file_size(file)) / 1024.0;
}

void BM_NestedTablesWriter(benchmark::State& state)
{
    bench::ProgramWindowSetup setup(bench::Program::Writer);
    openInWindow(state, [&] {
        std::shared_ptr<writer::TMainForm> form = setup.writer(setup.services());
        auto open = [form](const fs::path& file) { return form->LoadDocument(file, false); };
        return std::pair {std::shared_ptr<QWidget>(form), std::function<bool(const fs::path&)>(open)};
    });
}

void BM_NestedTablesReader(benchmark::State& state)
{
    bench::ProgramWindowSetup setup(bench::Program::Reader);
    openInWindow(state, [&] {
        std::shared_ptr<reader::TMainForm> form = setup.reader(setup.services());
        auto open = [form](const fs::path& file) { return form->LoadDocument(file); };
        return std::pair {std::shared_ptr<QWidget>(form), std::function<bool(const fs::path&)>(open)};
    });
}

// 32 is the deepest shown as tables; deeper levels show as text. The second
// argument: the shape, as Books::of takes it.
void depths(benchmark::internal::Benchmark* b)
{
    for (const int shape : {1, 0, 2})
        for (const int depth : {8, 16, 24, 32, 1000, 10000})
            b->Args({depth, shape});
    b->Args({100000, 1});
}
BENCHMARK(BM_NestedTablesWriter)->Apply(depths)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NestedTablesReader)->Apply(depths)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
