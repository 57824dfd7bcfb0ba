// Opening a 100 MB document in the writer's main window down to its first
// painted page, beside, in the same run:
// - the same window opening a document of the same first page alone (the
//   header and that page): a lazy open costs no more for a larger file;
// - `cat` and `sha256sum` of the large file: what reading it, and hashing
//   it, would cost.
// Counters: ours_ms, alone_ms, cat_ms, sha256sum_ms and our ratio to each.

#include "bench/BenchApplication.h"
#include "bench/BigDocument.h"
#include "model/qt/ProgramServices.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "tests/support/TempConfig.h"
#include "writer/MainForm.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace kq;
using Clock = std::chrono::steady_clock;

struct Setup {
    bench::BigDocument big;
    test::TempFolder folder;
    test::ScopedEnv settings{"KQ_CONFIG_ROOT", (folder.path() / "KQ").string()};
    test::ScopedEnv data{"XDG_DATA_HOME", (folder.path() / "data").string()};
    fs::path alone = folder.path() / "sola.xbk";
    Setup()
    {
        test::MarkPresentationShown();
        // The first page of the large document, on its own.
        TXBKset set(bench::silentServices());
        set.New();
        set.SetKeepBackup(false);
        auto page = std::make_unique<TXBKoggetto>(&set);
        (void)page->SetType(testoHtml);
        page->Clear();
        page->SetInUse();
        TXBKoggetto* registered = TXBKoggetto::Register(std::move(page));
        registered->Record().Page().SetTitle("Pagina 0");
        const std::string markup = "<Z S0 >Pagina 0 " + std::string(800, 'x');
        std::vector<std::uint8_t> bytes(markup.begin(), markup.end());
        bytes.push_back(0);
        registered->SetMainContent(std::move(bytes));
        if (!set.SaveToFile(alone))
            std::abort();
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double run(const std::string& command)
{
    const auto t0 = Clock::now();
    if (std::system(command.c_str()) != 0)
        std::abort();
    return seconds(t0);
}

void BM_OpenLargeBesidePeers(benchmark::State& state)
{
    Setup& s = setup();
    bench::ensureApplication();
    auto services = MakeProgramServices(writer::kProgramName);
    services->messages = std::make_shared<SilentMessageBoxes>();
    writer::TMainForm form(services);
    form.resize(800, 600);
    form.show();
    QCoreApplication::processEvents();
    const auto open = [&](const fs::path& file) {
        const auto t0 = Clock::now();
        if (!form.LoadDocument(file, false))
            state.SkipWithError("not loaded");
        form.repaint(); // the first page painted
        return seconds(t0);
    };
    const std::string quoted = "'" + s.big.file.string() + "'";
    double ours = 0, alone = 0, cat = 0, sha = 0;
    for (auto _ : state) {
        const double mine = open(s.big.file);
        state.SetIterationTime(mine);
        ours += mine;
        alone += open(s.alone);
        cat += run("cat " + quoted + " > /dev/null");
        sha += run("sha256sum " + quoted + " > /dev/null");
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours * 1000 / n;
    state.counters["alone_ms"] = alone * 1000 / n;
    state.counters["cat_ms"] = cat * 1000 / n;
    state.counters["sha256sum_ms"] = sha * 1000 / n;
    state.counters["ratio_alone"] = ours / alone;
    state.counters["ratio_cat"] = ours / cat;
    state.counters["ratio_sha256sum"] = ours / sha;
}
BENCHMARK(BM_OpenLargeBesidePeers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
