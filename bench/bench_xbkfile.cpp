// Saving and loading a large document: 5,000 pages and 200 pictures of
// 500 KB (about 100 MB), made in a temporary folder. Compare with copying
// the same file (BM_CopyFile, or `cp` by hand); BM_SaveBesideSyncedCopy puts
// a save beside a copy of the same bytes made durable (fsync and rename).

#include "bench/BesidePeer.h"
#include "bench/BigDocument.h"
#include "model/TXBKset.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace kq;
using kq::bench::BigDocument;
using kq::bench::silentServices;

BigDocument& big()
{
    static BigDocument document;
    return document;
}

void BM_Load(benchmark::State& state)
{
    (void)big(); // made before the timing starts
    for (auto _ : state) {
        TXBKset set(silentServices());
        if (!set.LoadFromFile(big().file))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(set.ObjectCount(testoHtml));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(big().file)));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(5);

// A loaded document saved to another file: pictures stream from the open
// file; the save ends by loading the new file again.
void BM_SaveLoaded(benchmark::State& state)
{
    TXBKset set(silentServices());
    set.SetKeepBackup(false);
    if (!set.LoadFromFile(big().file))
        state.SkipWithError("load failed");
    const fs::path copy = big().folder / "copia.xbk";
    for (auto _ : state) {
        if (!set.SaveToFile(copy))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(big().file)));
}
BENCHMARK(BM_SaveLoaded)->Unit(benchmark::kMillisecond)->Iterations(5);

// Saving over the open document, backup kept.
void BM_SaveOverItself(benchmark::State& state)
{
    const fs::path own = big().folder / "proprio.xbk";
    fs::copy_file(big().file, own, fs::copy_options::overwrite_existing);
    TXBKset set(silentServices());
    if (!set.LoadFromFile(own))
        state.SkipWithError("load failed");
    set.SetKeepBackup(true);
    for (auto _ : state) {
        if (!set.SaveToFile(own))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(own)));
}
BENCHMARK(BM_SaveOverItself)->Unit(benchmark::kMillisecond)->Iterations(5);

// What a durable copy costs at the least: the bytes read and written in
// large blocks, flushed, renamed over the target.
void syncedCopy(const fs::path& from, const fs::path& to)
{
    const fs::path temp = to.string() + ".tmp";
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    std::vector<char> buffer(1 << 20);
    for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;)
        if (::write(out, buffer.data(), size_t(n)) != n)
            std::abort();
    ::fsync(out);
    ::close(out);
    ::close(in);
    if (::rename(temp.c_str(), to.c_str()) != 0)
        std::abort();
}

// A loaded document saved to another file, beside the durable copy of its
// file in the same run.
void BM_SaveBesideSyncedCopy(benchmark::State& state)
{
    TXBKset set(silentServices());
    set.SetKeepBackup(false);
    if (!set.LoadFromFile(big().file))
        state.SkipWithError("load failed");
    const fs::path copy = big().folder / "copia.xbk";
    const fs::path synced = big().folder / "sincronizzata.xbk";
    kq::bench::RunBesidePeer(
        state,
        [&] {
            if (!set.SaveToFile(copy))
                state.SkipWithError("save failed");
        },
        [&] { syncedCopy(big().file, synced); });
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(big().file)));
}
BENCHMARK(BM_SaveBesideSyncedCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CopyFile(benchmark::State& state)
{
    (void)big();
    const fs::path copy = big().folder / "cp.xbk";
    for (auto _ : state)
        fs::copy_file(big().file, copy, fs::copy_options::overwrite_existing);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(big().file)));
}
BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
