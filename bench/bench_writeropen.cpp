// Opening a 5,000-page document in the writer's main window, down to its
// cover page, beside loading the same file into a bare document: the window
// should add under 50 ms.
// - BM_LoadIntoDocument: TXBKset::LoadFromFile alone.
// - BM_OpenInWriter: TMainForm::LoadDocument (load, caption, recent list,
//   cover page shown, mode switch).

#include "bench/BenchApplication.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/CraftedXbk.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "writer/MainForm.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>


namespace {

namespace fs = std::filesystem;
using namespace kq;

// Three objects in turns: a page, a link, a special link.
constexpr int kObjects = 15000;

struct Setup {
    test::TempFolder folder;
    // Settings and data folders of this run only.
    test::ScopedEnv settings{"KQ_CONFIG_ROOT", (folder.path() / "KQ").string()};
    test::ScopedEnv data{"XDG_DATA_HOME", (folder.path() / "data").string()};
    fs::path file = folder.path() / "grande.xbk";
    Setup()
    {
        const test::FileBytes bytes = test::craftedDocumentOf(kObjects);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void BM_LoadIntoDocument(benchmark::State& state)
{
    const fs::path file = setup().file;
    for (auto _ : state) {
        TXBKset set;
        if (!set.LoadFromFile(file))
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(set.ObjectCount(testoHtml));
    }
}
BENCHMARK(BM_LoadIntoDocument)->Unit(benchmark::kMillisecond);

void BM_OpenInWriter(benchmark::State& state)
{
    const fs::path file = setup().file;
    bench::ensureApplication();
    auto services = MakeProgramServices(writer::kProgramName);
    services->messages = std::make_shared<SilentMessageBoxes>();
    writer::TMainForm form(services);
    for (auto _ : state) {
        if (!form.LoadDocument(file, false))
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(form.Editor().MainPageNumber());
    }
}
BENCHMARK(BM_OpenInWriter)->Unit(benchmark::kMillisecond);

} // namespace
