// The example e-book's self-installing package: the archive of the stripped
// reader, the setup text and the document at level 9, then the package file.
// Goal: 2 s. The reported counter "bytes" is the package's size.
#include "platform/ZipWriter.h"
#include "writer/PackageFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

void BM_ExamplePackage(benchmark::State& state)
{
    const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
    const fs::path utilities = build / "data" / "RozizUrida";
    const fs::path work = fs::temp_directory_path() / ("kq-bench-package-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const std::vector<kq::ZipInput> inputs{{utilities / "velmar", "velmar"},
                                           {utilities / "!!licenseE.txt", "!!licenseE.txt"},
                                           {build / "data" / "es_xbk" / "esempio.xbk", "esempio.xbk"}};
    for (auto _ : state) {
        kq::WriteZipArchive(work / "esempio.zip", inputs, 9, {});
        kq::writer::WritePackageFile(work / "esempio.run", utilities / "tandrel", work / "esempio.zip");
    }
    state.counters["bytes"] = double(fs::file_size(work / "esempio.run"));
    state.counters["archive"] = double(fs::file_size(work / "esempio.zip"));
    fs::remove_all(work);
}
BENCHMARK(BM_ExamplePackage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
