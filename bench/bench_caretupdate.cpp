// A caret move on the 1 MB page in the writer's main window, with what follows
// it: the toolbars, ruler and status bar updated and the ruler placed over
// the box. The goal is under 1 ms a move.
#include "bench/BenchApplication.h"
#include "bench/MegabytePage.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/qt/ProgramServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"

#include <benchmark/benchmark.h>

#include <filesystem>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;
using namespace kq;

// Only the loop at the end is timed; the window, the page and the first display are made before
// it. A missing folder or box marks the run as skipped instead of giving a figure.
void BM_CaretMoveWithUpdater(benchmark::State& state)
{
    std::string pattern = (fs::temp_directory_path() / "kqbench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Both variables below point into this folder, and are set before the application, the
    // services and the window are made, so that anything reading them then finds the benchmark's
    // own folders.
    const fs::path folder = pattern;
    ::setenv("KQ_CONFIG_ROOT", (folder / "KQ").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    test::MarkPresentationShown();
    bench::ensureApplication();
    auto services = MakeProgramServices(writer::kProgramName);
    services->messages = std::make_shared<SilentMessageBoxes>();
    {
        // The window lives in an inner block, so it is destroyed before the folder its variables
        // name is removed.
        writer::TMainForm form(services);
        form.resize(1000, 700);
        form.show();
        views::pump();
        // The page's links point at no object of this document: left out.
        std::string page = bench::megabytePage();
        // Drops the closing zero byte that megabytePage() puts after its text.
        page.pop_back();
        // Erasing moves the rest of the text down to the same position, so the search goes on from
        // there without stepping forward. Only the marks go; the words between them stay.
        for (const std::string mark : {"<$00000005>", "<%>"})
            for (auto at = page.find(mark); at != std::string::npos; at = page.find(mark, at))
                page.erase(at, mark.size());
        const TXBKtesto* added = views::addPage(form.mainXBKset(), page);
        form.Editor().SetMainPageNumber(added->Index());
        views::pump();
        // The view is asked for after events have run, and may be null, as may its box.
        TXBKpage* view = form.Editor().MainPageView();
        TXBKbox* box = view ? view->Box() : nullptr;
        if (!box) {
            state.SkipWithError("no box");
            return;
        }
        const auto paragraphs = std::int32_t(box->ParagraphList().size());
        std::int32_t at = 0;
        for (auto _ : state) {
            // A long stride makes each move land far from the last. With 4,000 paragraphs it
            // visits 997, 1994, 2991, 3988, then 985. As 997 is prime, every paragraph is visited
            // before one repeats, unless their number is a multiple of 997.
            at = (at + 997) % paragraphs;
            TXBKPos pos;
            pos.paragraph = at;
            box->SetSelection(pos, pos);
            // Both updates are called here directly, so their cost falls inside the timed move.
            form.Editor().SelectionChanged(box);
            form.EditorRulerPosChanged(box);
        }
        state.counters["paragraphs"] = double(paragraphs);
        state.counters["pages"] = double(form.mainXBKset().ObjectCount(testoHtml));
        state.counters["shown"] = double(form.Editor().MainPageNumber());
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
// In microseconds, the goal of 1 ms reads as 1000.
BENCHMARK(BM_CaretMoveWithUpdater)->Unit(benchmark::kMicrosecond);

} // namespace
