// Books of very large pictures: 8 (and 2) GIFs of 16384 x 4096 on the
// cover, each a few tens of KB stored and 320 MB decoded, opened in the
// reader's (the writer's) main window down to the first painted page: time,
// the process's peak resident memory and its growth. The document's
// pictures share one memory budget, so the peak should stay near the
// budget and the pictures past it show as placeholders, whatever the count.
// The second argument 0 lifts the budget, for the figure without it.
// Goal: a peak within twice the budget, a few seconds.

#include "bench/ProgramWindow.h"
#include "tests/support/PictureBook.h"
#include "tests/support/TempConfig.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace kq;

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

// Opens the book of state.range(0) pictures in the window through open().
template <class Open>
void openInWindow(benchmark::State& state, QWidget& window, Open&& open)
{
    const fs::path& file = books().of(int(state.range(0)));
    bench::timeOpens(state, window, [&] { return open(file); });
    state.counters["file_KB"] = double(fs::file_size(file)) / 1024.0;
}

void BM_LargePicturesReader(benchmark::State& state)
{
    (void)books().of(int(state.range(0))); // made as the writer saves it
    bench::ProgramWindowSetup setup(bench::Program::Reader);
    auto services = setup.services();
    if (state.range(1) == 0)
        services->pictureBudget = SIZE_MAX;
    const auto form = setup.reader(std::move(services));
    openInWindow(state, *form, [&](const fs::path& file) { return form->LoadDocument(file); });
}
BENCHMARK(BM_LargePicturesReader)->Args({2, 1})->Args({8, 1})->Args({2, 0})->Args({8, 0})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LargePicturesWriter(benchmark::State& state)
{
    bench::ProgramWindowSetup setup(bench::Program::Writer);
    auto services = setup.services();
    if (state.range(1) == 0)
        services->pictureBudget = SIZE_MAX;
    const auto form = setup.writer(std::move(services));
    openInWindow(state, *form, [&](const fs::path& file) { return form->LoadDocument(file, false); });
}
BENCHMARK(BM_LargePicturesWriter)->Args({2, 1})->Args({8, 1})->Args({2, 0})->Args({8, 0})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
