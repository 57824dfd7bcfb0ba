// "Pagina +1" across a 200-page document of 5 KB pages in the writer's main
// window: each step should take under 50 ms.
// - BM_PageStep: one Pagina11Click(+1), wrapping back to page 0 at the end.

#include "bench/BenchApplication.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>


namespace {

namespace fs = std::filesystem;
using namespace kq;

// Times single page steps in a real main window over a generated book. Setup writes the book once
// into a temporary folder and points the settings and data folders there; the benchmark then loads
// it into a form and steps forward, one page per iteration. The setup must come before the
// application and the services, so that they start with the redirected folders.
constexpr int kPages = 200;
constexpr std::size_t kPageBytes = 5000;

struct Setup {
    // Members are initialised in the order declared: the folder must come first, as the two
    // environment values and the file path are built from it.
    test::TempFolder folder;
    // Settings and data folders of this run only.
    test::ScopedEnv settings{"KQ_CONFIG_ROOT", (folder.path() / "KQ").string()};
    test::ScopedEnv data{"XDG_DATA_HOME", (folder.path() / "data").string()};
    fs::path file = folder.path() / "pagine.xbk";
    Setup()
    {
        test::MarkPresentationShown();
        TXBKset set;
        set.New();
        const std::string paragraph = "Una riga di testo per riempire la pagina di prova. ";
        for (int i = 0; i < kPages; ++i) {
            std::string text;
            // Adds whole paragraphs until the page holds at least 5000 bytes, so a page may run
            // over by part of one.
            while (text.size() < kPageBytes)
                text += views::pageMarkup(paragraph + paragraph);
            views::addPage(set, text);
        }
        if (!set.SaveToFile(file))
            std::abort();
    }
};

void BM_PageStep(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count; the 200 pages are written only on the first call.
    static Setup setup;
    bench::ensureApplication();
    auto services = MakeProgramServices(writer::kProgramName);
    services->messages = std::make_shared<SilentMessageBoxes>();
    writer::TMainForm form(services);
    form.resize(800, 600);
    form.show();
    if (!form.LoadDocument(setup.file, false)) {
        state.SkipWithError("not loaded");
        return;
    }
    form.Editor().SetMainPageNumber(0);
    for (auto _ : state) {
        // On the last page, 199, the jump back to page 0 is made with the timer stopped, so only
        // forward steps are measured.
        if (form.Editor().MainPageNumber() >= kPages - 1) {
            state.PauseTiming();
            form.Editor().SetMainPageNumber(0);
            state.ResumeTiming();
        }
        form.Pagina11Click(1);
        // Handles the events the step has posted, repaints among them, within the timed span.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.Editor().MainPageNumber());
    }
}
BENCHMARK(BM_PageStep)->Unit(benchmark::kMillisecond);

} // namespace
