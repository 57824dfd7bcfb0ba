// Documents of tiny records: what they cost in memory beside the size of the
// file they come from (the peer), in one run.
// - BM_OneByteRecordsBesideFile: 400,000 one-byte page records loaded into a
//   document: heap held per record (allocator count, document alive), peak
//   resident growth per record, the file's bytes per record and the ratio
//   of the memory to the file's size. Goal: a ratio of 4 at most.
// - BM_MillionTinyRecordsSaved: the 1,048,576 one-byte page records loaded
//   and saved to another file (which the document then reads again): time,
//   the peak resident growth and the heap held after the load and after the
//   save. Goal: the peak of the load and the save within 1 GB.
// - BM_MegabyteOfTinyRecordsWriter / ...Reader: the crafted 1 MB file of
//   1,048,576 one-byte records opened in the writer's (the reader's) main
//   window down to its first painted page: time, the process's peak
//   resident memory and its growth. Goal: 10 s and 500 MB.

#include "bench/BigDocument.h"
#include "bench/ProcessMemory.h"
#include "bench/ProgramWindow.h"
#include "model/TXBKset.h"
#include "tests/support/CraftedXbk.h"
#include "tests/support/TempConfig.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace kq;
using bench::memoryKb;
using bench::trimAndResetPeak;
using Clock = std::chrono::steady_clock;

// Allocated bytes, the large blocks the allocator maps on their own too.
double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

struct Files {
    test::TempFolder folder;
    std::map<int, fs::path> made;

    // count page records stored with one byte each.
    const fs::path& of(int count)
    {
        auto& file = made[count];
        if (file.empty()) {
            file = folder.path() / ("minuscoli" + std::to_string(count) + ".xbk");
            const test::FileBytes bytes = test::tinyPageRecords(count);
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        std::streamsize(bytes.size()));
        }
        return file;
    }
};

Files& files()
{
    static Files f;
    return f;
}

void BM_OneByteRecordsBesideFile(benchmark::State& state)
{
    const int count = int(state.range(0));
    const fs::path& file = files().of(count);
    const double fileBytes = double(fs::file_size(file));
    double heap = 0, grown = 0;
    for (auto _ : state) {
        trimAndResetPeak();
        const long rssBefore = memoryKb("VmRSS:");
        const double heapBefore = heapBytes();
        {
            TXBKset doc(bench::silentServices());
            if (!doc.LoadFromFile(file))
                state.SkipWithError("not loaded");
            heap = std::max(heap, heapBytes() - heapBefore);
            grown = std::max(grown, double(memoryKb("VmHWM:") - rssBefore) * 1024.0);
        }
    }
    state.counters["heap_per_record"] = heap / count;
    state.counters["peak_per_record"] = grown / count;
    state.counters["file_per_record"] = fileBytes / count;
    state.counters["ratio"] = heap / fileBytes;
    state.counters["peak_ratio"] = grown / fileBytes;
}
BENCHMARK(BM_OneByteRecordsBesideFile)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MillionTinyRecordsSaved(benchmark::State& state)
{
    const fs::path& file = files().of(1 << 20);
    const fs::path saved = file.parent_path() / "salvato.xbk";
    double seconds = 0, grownMb = 0, loadedMb = 0, savedMb = 0;
    for (auto _ : state) {
        fs::remove(saved);
        trimAndResetPeak();
        const long rssBefore = memoryKb("VmRSS:");
        const double heapBefore = heapBytes();
        const auto t0 = Clock::now();
        {
            TXBKset doc(bench::silentServices());
            if (!doc.LoadFromFile(file))
                state.SkipWithError("not loaded");
            loadedMb = (heapBytes() - heapBefore) / (1024.0 * 1024.0);
            if (!doc.SaveToFile(saved))
                state.SkipWithError("not saved");
            savedMb = (heapBytes() - heapBefore) / (1024.0 * 1024.0);
            grownMb = std::max(grownMb, double(memoryKb("VmHWM:") - rssBefore) / 1024.0);
        }
        const double mine = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(mine);
        seconds += mine;
    }
    state.counters["seconds"] = seconds / double(state.iterations());
    state.counters["peak_grown_MB"] = grownMb;
    state.counters["heap_loaded_MB"] = loadedMb;
    state.counters["heap_saved_MB"] = savedMb;
}
BENCHMARK(BM_MillionTinyRecordsSaved)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Opens the megabyte of tiny records in the window through open(), down to
// its painted first page.
template <class Open>
void openInWindow(benchmark::State& state, QWidget& window, Open&& open)
{
    const fs::path& file = files().of(1 << 20);
    const bench::OpenFigures figures = bench::timeOpens(state, window, [&] { return open(file); });
    state.counters["file_MB"] = double(fs::file_size(file)) / (1024.0 * 1024.0);
    state.counters["ratio"] = figures.grownMb * 1024.0 * 1024.0 / double(fs::file_size(file));
}

void BM_MegabyteOfTinyRecordsWriter(benchmark::State& state)
{
    bench::ProgramWindowSetup setup(bench::Program::Writer);
    const auto form = setup.writer(setup.services());
    openInWindow(state, *form, [&](const fs::path& file) { return form->LoadDocument(file, false); });
}
BENCHMARK(BM_MegabyteOfTinyRecordsWriter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MegabyteOfTinyRecordsReader(benchmark::State& state)
{
    bench::ProgramWindowSetup setup(bench::Program::Reader);
    const auto form = setup.reader(setup.services());
    openInWindow(state, *form, [&](const fs::path& file) { return form->LoadDocument(file); });
}
BENCHMARK(BM_MegabyteOfTinyRecordsReader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
