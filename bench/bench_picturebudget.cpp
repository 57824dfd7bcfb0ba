// Books of very large pictures: 8 (and 2) GIFs of 16384 x 4096 on the
// cover, each a few tens of KB stored and 320 MB decoded, opened in the
// reader's (the writer's) main window down to the first painted page: time,
// the process's peak resident memory and its growth. The document's
// pictures share one memory budget, so the peak should stay near the
// budget and the pictures past it show as placeholders, whatever the count.
// The second argument 0 lifts the budget, for the figure without it.
// Goal: a peak within twice the budget, a few seconds.

#include "bench/BenchApplication.h"
#include "bench/ProcessMemory.h"
#include "model/MessageBoxRecorder.h"
#include "model/qt/ProgramServices.h"
#include "platform/Edition.h"
#include "reader/MainForm.h"
#include "tests/support/PictureBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "writer/MainForm.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace kq;
using bench::memoryKb;
using Clock = std::chrono::steady_clock;

struct Books {
    test::TempFolder folder;
    std::map<int, fs::path> made;

    const fs::path& of(int count)
    {
        auto& file = made[count];
        if (file.empty()) {
            fs::create_directories(folder.path() / std::to_string(count));
            file = folder.path() / std::to_string(count) / "grandi.xbk";
            std::vector<test::BookPicture> pictures;
            for (int i = 0; i < count; ++i)
                pictures.push_back({"grande" + std::to_string(i), rgba(i * 30 % 256, 255 - i * 20, 128)});
            if (!test::SavePictureBook(file, pictures, 16384, 4096))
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

template <class Open>
void openInWindow(benchmark::State& state, QWidget& window, Open&& open)
{
    const fs::path& file = books().of(int(state.range(0)));
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();
    double seconds = 0, peakMb = 0, grownMb = 0;
    for (auto _ : state) {
        malloc_trim(0);
        bench::resetPeak();
        const long before = memoryKb("VmRSS:");
        const auto t0 = Clock::now();
        if (!open(file))
            state.SkipWithError("not loaded");
        window.repaint();
        QCoreApplication::processEvents();
        const double mine = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(mine);
        seconds += mine;
        peakMb = std::max(peakMb, double(memoryKb("VmHWM:")) / 1024.0);
        grownMb = std::max(grownMb, double(memoryKb("VmHWM:") - before) / 1024.0);
    }
    state.counters["open_s"] = seconds / double(state.iterations());
    state.counters["peak_MB"] = peakMb;
    state.counters["grown_MB"] = grownMb;
    state.counters["file_KB"] = double(fs::file_size(file)) / 1024.0;
}

void BM_LargePicturesReader(benchmark::State& state)
{
    bench::ensureApplication();
    test::TempConfig config;
    test::StoredUserName name;
    test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    (void)books().of(int(state.range(0))); // made as the writer saves it
    setReaderEdition(true);
    {
        auto services = MakeProgramServices(reader::kProgramName);
        services->messages = std::make_shared<SilentMessageBoxes>();
        if (state.range(1) == 0)
            services->pictureBudget = SIZE_MAX;
        reader::ReaderHooks hooks;
        hooks.macroSocket = QString::fromStdString((config.folder() / "velmar").string());
        reader::TMainForm form(services, {}, hooks);
        openInWindow(state, form, [&](const fs::path& file) { return form.LoadDocument(file); });
    }
    setReaderEdition(false);
}
BENCHMARK(BM_LargePicturesReader)->Args({2, 1})->Args({8, 1})->Args({2, 0})->Args({8, 0})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LargePicturesWriter(benchmark::State& state)
{
    bench::ensureApplication();
    test::TempConfig config;
    test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    auto services = MakeProgramServices(writer::kProgramName);
    services->messages = std::make_shared<SilentMessageBoxes>();
    if (state.range(1) == 0)
        services->pictureBudget = SIZE_MAX;
    writer::TMainForm form(services);
    openInWindow(state, form, [&](const fs::path& file) { return form.LoadDocument(file, false); });
}
BENCHMARK(BM_LargePicturesWriter)->Args({2, 1})->Args({8, 1})->Args({2, 0})->Args({8, 0})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
