// A book whose cover holds a table in the one cell of a table, depth levels
// deep, opened in the writer's (the reader's) main window down to its first
// painted page: the time to the window and the most layouts any one table
// took. Goal: each under a second, growing linearly in the depth.
#include "bench/ProcessMemory.h"
#include "bench/BenchApplication.h"
#include "editor/Markup.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/XBKheader.h"
#include "model/qt/ProgramServices.h"
#include "platform/Edition.h"
#include "reader/MainForm.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/views/HostilePages.h"
#include "writer/MainForm.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace kq;
using Clock = std::chrono::steady_clock;

struct Books {
    test::TempFolder folder;
    std::map<int, fs::path> made;

    // depth tables, or one table named depth times.
    const fs::path& of(int depth, bool oneTable)
    {
        auto& file = made[oneTable ? -depth : depth];
        if (file.empty()) {
            file = folder.path() / ((oneTable ? "una" : "annidate") + std::to_string(depth) + ".xbk");
            views::HostileDocument d;
            const TXBKtesto* page =
                oneTable ? views::OneTableInItsOwnCell(d, depth) : views::NestedTables(d, depth);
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

template <class Make>
void openInWindow(benchmark::State& state, Make&& make)
{
    const fs::path& file = books().of(int(state.range(0)), state.range(1) != 0);
    double seconds = 0, layouts = 0, peakMb = 0;
    for (auto _ : state) {
        auto [window, open] = make();
        window->resize(800, 600);
        window->show();
        QCoreApplication::processEvents();
        bench::resetPeak();
        const auto t0 = Clock::now();
        if (!open(file))
            state.SkipWithError("not loaded");
        QCoreApplication::processEvents();
        window->repaint(); // the cover painted
        const double mine = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(mine);
        seconds += mine;
        layouts = std::max(layouts, mostLayouts(*window));
        peakMb = std::max(peakMb, double(bench::memoryKb("VmHWM:")) / 1024.0);
    }
    state.counters["open_s"] = seconds / double(state.iterations());
    state.counters["layouts_per_table"] = layouts;
    state.counters["peak_MB"] = peakMb;
    state.counters["file_KB"] = double(fs::file_size(file)) / 1024.0;
}

void BM_NestedTablesWriter(benchmark::State& state)
{
    bench::ensureApplication();
    test::TempConfig config;
    test::MarkPresentationShown();
    test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    auto services = MakeProgramServices(writer::kProgramName);
    services->messages = std::make_shared<SilentMessageBoxes>();
    openInWindow(state, [&] {
        auto form = std::make_shared<writer::TMainForm>(services);
        auto open = [form](const fs::path& file) { return form->LoadDocument(file, false); };
        return std::pair {std::shared_ptr<QWidget>(form), std::function<bool(const fs::path&)>(open)};
    });
}

void BM_NestedTablesReader(benchmark::State& state)
{
    bench::ensureApplication();
    test::TempConfig config;
    test::StoredUserName name;
    test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    setReaderEdition(true);
    auto services = MakeProgramServices(reader::kProgramName);
    services->messages = std::make_shared<SilentMessageBoxes>();
    reader::ReaderHooks hooks;
    hooks.macroSocket = QString::fromStdString((config.folder() / "velmar").string());
    openInWindow(state, [&] {
        auto form = std::make_shared<reader::TMainForm>(services, reader::ReaderSwitches {}, hooks);
        auto open = [form](const fs::path& file) { return form->LoadDocument(file); };
        return std::pair {std::shared_ptr<QWidget>(form), std::function<bool(const fs::path&)>(open)};
    });
    setReaderEdition(false);
}

// 32 is the deepest shown as tables; deeper levels show as text. The second
// argument: 0 for a table of its own at each level, 1 for one table named in
// its own cell at every level.
void depths(benchmark::internal::Benchmark* b)
{
    for (const int one : {1, 0})
        for (const int depth : {8, 16, 24, 32, 1000, 10000})
            b->Args({depth, one});
}
BENCHMARK(BM_NestedTablesWriter)->Apply(depths)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NestedTablesReader)->Apply(depths)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
