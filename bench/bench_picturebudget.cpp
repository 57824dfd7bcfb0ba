// Books of very large pictures: 8 (and 2) GIFs of 16384 x 4096 on the
// cover, each a few tens of KB stored and 320 MB decoded, opened in the
// reader's (the writer's) main window down to the first painted page: time,
// the process's peak resident memory and its growth. The document's
// pictures share one memory budget, so the peak should stay near the
// budget and the pictures past it show as placeholders, whatever the count.
// The second argument 0 lifts the budget, for the figure without it; the
// third 1 shows each picture at 800 x 200, where it is decoded at about that
// size (the book).
// Goal: a peak within twice the budget, a few seconds; shown small, a peak
// of tens of MB and every picture drawn.
// Figures (8 pictures, loaded machine): before decoding at the size shown,
// the reader peaked at 364 MB (4.1 s) and the writer at 635 MB (6.3 s) with 7
// of the 8 pictures as placeholders, however small they were shown (2
// pictures without the budget: 940 MB). Shown at 800 x 200 now: reader 52 MB,
// writer 70 MB, 3.7 s, all 8 drawn, with or without the budget.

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
    std::map<std::pair<int, bool>, fs::path> made;

    // Shown small: each at 800 x 200, else at its own size.
    const fs::path& of(int count, bool small)
    {
        auto& file = made[{count, small}];
        if (file.empty()) {
            const std::string name = std::to_string(count) + (small ? "p" : "g");
            fs::create_directories(folder.path() / name);
            file = folder.path() / name / "grandi.xbk";
            std::vector<test::BookPicture> pictures;
            for (int i = 0; i < count; ++i)
                pictures.push_back({"grande" + std::to_string(i), rgba(i * 30 % 256, 255 - i * 20, 128)});
            if (!test::SavePictureBook(file, pictures, 16384, 4096, small ? 800 : 0, small ? 200 : 0))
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
    const fs::path& file = books().of(int(state.range(0)), state.range(2) != 0);
    bench::timeOpens(state, window, [&] { return open(file); });
    state.counters["file_KB"] = double(fs::file_size(file)) / 1024.0;
}

void BM_LargePicturesReader(benchmark::State& state)
{
    (void)books().of(int(state.range(0)), state.range(2) != 0); // made as the writer saves it
    bench::ProgramWindowSetup setup(bench::Program::Reader);
    auto services = setup.services();
    if (state.range(1) == 0)
        services->pictureBudget = SIZE_MAX;
    const auto form = setup.reader(std::move(services));
    openInWindow(state, *form, [&](const fs::path& file) { return form->LoadDocument(file); });
}
BENCHMARK(BM_LargePicturesReader)->Args({2, 1, 0})->Args({8, 1, 0})->Args({2, 0, 0})->Args({8, 0, 0})->Args({8, 1, 1})->Args({8, 0, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LargePicturesWriter(benchmark::State& state)
{
    bench::ProgramWindowSetup setup(bench::Program::Writer);
    auto services = setup.services();
    if (state.range(1) == 0)
        services->pictureBudget = SIZE_MAX;
    const auto form = setup.writer(std::move(services));
    openInWindow(state, *form, [&](const fs::path& file) { return form->LoadDocument(file, false); });
}
BENCHMARK(BM_LargePicturesWriter)->Args({2, 1, 0})->Args({8, 1, 0})->Args({2, 0, 0})->Args({8, 0, 0})->Args({8, 1, 1})->Args({8, 0, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
