// Loading documents of many objects: the time must grow in proportion to the
// number of objects (the complexity line benchmark prints should read O(N)).
// - BM_LoadObjects: pages, links and special links in turns.
// - BM_LoadObjectsBesidePeer: the same files beside a plain loader in the
//   same iterations (ours_ms, peer_ms, ratio): the file read whole, then per
//   record an object of its own holding a copy of the record's bytes and of
//   its main content. The ratio should stay the same at every size.
// - BM_LoadOldPackedFiles: packed files and pictures in their old record
//   sizes, all of one name (each needs a name of its own).
// - BM_SaveVersion1Tags: an old page naming one picture many times; saving
//   converts its text and places a picture for every tag.
// - BM_LoadAndSaveSharedSpan: 2,000 records naming one 1 MB span; memory and
//   the saved file hold it once (counters: bytes saved).

#include "bench/BesidePeer.h"
#include "bench/WarmHeap.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKset.h"
#include "model/XBKlayout.h"
#include "tests/support/CraftedXbk.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// The peer: what a loader costs that keeps each record and main content in
// an object of its own, without sharing, checks or conversions.
struct PlainObject {
    std::vector<std::uint8_t> record;
    std::vector<std::uint8_t> content;
};

std::size_t plainLoad(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(fs::file_size(file));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    const XBKlayoutResult read = ReadXBKlayout(bytes);
    if (!read.ok())
        std::abort();
    const XBKlayout& layout = read.layout;
    const auto i32 = [&](std::size_t at) {
        std::int32_t v = 0;
        if (at + 4 <= bytes.size())
            std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    std::vector<std::vector<std::unique_ptr<PlainObject>>> lists(layout.rows.size());
    for (int kind = 0; kind < int(layout.rows.size()); ++kind) {
        const XBKkindRow row = layout.row(kind);
        const ContentFieldsOfKind fields = ContentFieldsFor(std::uint8_t(kind));
        lists[std::size_t(kind)].reserve(std::size_t(std::max(row.count, 0)));
        for (std::int32_t i = 0; i < row.count; ++i) {
            const std::size_t at = std::size_t(layout.recordPosition(kind, i));
            auto object = std::make_unique<PlainObject>();
            object->record.assign(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + std::size_t(row.recordSize)));
            if (fields.mainOffset >= 0 && fields.mainSize + 4 <= row.recordSize) {
                const std::size_t from = std::size_t(layout.contentStart) + std::size_t(std::uint32_t(i32(at + std::size_t(fields.mainOffset))));
                const std::size_t size = std::size_t(std::max(i32(at + std::size_t(fields.mainSize)), 0));
                if (size > 0 && from <= bytes.size() && size <= bytes.size() - from)
                    object->content.assign(bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(from + size));
            }
            lists[std::size_t(kind)].push_back(std::move(object));
        }
    }
    std::size_t objects = 0;
    for (const auto& list : lists)
        objects += list.size();
    return objects;
}

void BM_LoadObjectsBesidePeer(benchmark::State& state)
{
    MessageBoxRecorder boxes;
    const fs::path file = fileOf("objects", int(state.range(0)), test::craftedDocumentOf);
    (void)TXBKset().LoadFromFile(file);
    (void)plainLoad(file);
    kq::bench::RunBesidePeer(
        state,
        [&] {
            TXBKset set;
            if (!set.LoadFromFile(file))
                state.SkipWithError("not loaded");
            benchmark::DoNotOptimize(set.ObjectCount(testoHtml));
        },
        [&] { benchmark::DoNotOptimize(plainLoad(file)); });
    state.counters["us/object"] = state.counters["ours_ms"] * 1000 / double(state.range(0));
    state.counters["peer_us/object"] = state.counters["peer_ms"] * 1000 / double(state.range(0));
}
BENCHMARK(BM_LoadObjectsBesidePeer)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(400000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
