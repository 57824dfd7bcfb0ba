// Loading documents of many objects: the time must grow in proportion to the
// number of objects (the complexity line benchmark prints should read O(N)).
// - BM_LoadObjects: pages, links and special links in turns.
// - BM_LoadOldPackedFiles: packed files and pictures in their old record
//   sizes, all of one name (each needs a name of its own).
// - BM_SaveVersion1Tags: an old page naming one picture many times; saving
//   converts its text and places a picture for every tag.
// - BM_LoadAndSaveSharedSpan: 2,000 records naming one 1 MB span; memory and
//   the saved file hold it once (counters: bytes saved).

#include "bench/WarmHeap.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "tests/support/CraftedXbk.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace kq;

struct Folder {
    fs::path path;
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "kqbench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

// The file for a shape and a size, written once.
fs::path fileOf(const std::string& shape, int n, test::FileBytes (*make)(int))
{
    static std::map<std::string, fs::path> made;
    const std::string name = shape + std::to_string(n) + ".xbk";
    if (auto it = made.find(name); it != made.end())
        return it->second;
    const fs::path file = folder().path / name;
    const test::FileBytes bytes = make(n);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return made[name] = file;
}

void load(benchmark::State& state, const fs::path& file)
{
    MessageBoxRecorder boxes;
    // One untimed load first: the heap then holds a document of this size,
    // as a running program's does, and the rows compare the loading, not
    // the first touch of fresh memory.
    (void)TXBKset().LoadFromFile(file);
    for (auto _ : state) {
        TXBKset set;
        if (!set.LoadFromFile(file))
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(set.ObjectCount(testoHtml));
    }
    state.SetComplexityN(state.range(0));
    state.counters["objects/s"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    // The growth row: seconds per object, the same at every size when linear.
    state.counters["s/object"] = benchmark::Counter(double(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadObjects(benchmark::State& state)
{
    load(state, fileOf("objects", int(state.range(0)), test::craftedDocumentOf));
}
BENCHMARK(BM_LoadObjects)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_LoadOldPackedFiles(benchmark::State& state)
{
    load(state, fileOf("oldfiles", int(state.range(0)), [](int n) { return test::oldSizeFilesOfOneName(n / 2); }));
}
BENCHMARK(BM_LoadOldPackedFiles)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

test::FileBytes oldPageNamingOnePicture(int tags)
{
    test::CraftedXbk file;
    file.header().version = 1;
    test::craftedPicture(file, {}, "foto.gif");
    test::craftedPage(file, test::repeatedText("<$05000000>", tags)).Page().SetTextVersion(1);
    return file.bytes();
}

void BM_SaveVersion1Tags(benchmark::State& state)
{
    MessageBoxRecorder boxes;
    const fs::path file = fileOf("v1tags", int(state.range(0)), oldPageNamingOnePicture);
    const fs::path out = folder().path / "salvato.xbk";
    for (auto _ : state) {
        state.PauseTiming();
        TXBKset set;
        set.SetKeepBackup(false);
        if (!set.LoadFromFile(file))
            state.SkipWithError("not loaded");
        state.ResumeTiming();
        if (!set.SaveToFile(out))
            state.SkipWithError("not saved");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveVersion1Tags)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_LoadAndSaveSharedSpan(benchmark::State& state)
{
    MessageBoxRecorder boxes;
    const fs::path file = fileOf("shared", int(state.range(0)),
                                 [](int n) { return test::recordsSharingOneSpan(n, std::size_t(1) << 20); });
    const fs::path out = folder().path / "condiviso.xbk";
    for (auto _ : state) {
        TXBKset set;
        set.SetKeepBackup(false);
        if (!set.LoadFromFile(file) || !set.SaveToFile(out))
            state.SkipWithError("not loaded or saved");
    }
    state.counters["saved bytes"] = double(fs::file_size(out));
    state.counters["file bytes"] = double(fs::file_size(file));
}
BENCHMARK(BM_LoadAndSaveSharedSpan)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
