// A caret move on the 1 MB page in the writer's main window, with what follows
// it: the toolbars, ruler and status bar updated and the ruler placed over
// the box. The goal is under 1 ms a move.
#include "bench/MegabytePage.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;
using namespace kq;

void BM_CaretMoveWithUpdater(benchmark::State& state)
{
    std::string pattern = (fs::temp_directory_path() / "kqbench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    const fs::path folder = pattern;
    ::setenv("KQ_CONFIG_ROOT", (folder / "KQ").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    const fs::path file = folder / "mega.xbk";
    {
        TXBKset set;
        set.New();
        const std::string& page = bench::megabytePage();
        views::addPage(set, std::string_view(page.data(), page.size() - 1));
        if (!set.SaveToFile(file))
            std::abort();
    }
    bench::ensureApplication();
    auto services = MakeProgramServices(writer::kProgramName);
    services->messages = std::make_shared<SilentMessageBoxes>();
    {
        writer::TMainForm form(services);
        form.resize(1000, 700);
        form.show();
        views::pump();
        form.LoadDocument(file, false);
        form.Editor().SetMainPageNumber(1);
        views::pump();
        TXBKpage* view = form.Editor().MainPageView();
        TXBKbox* box = view ? view->Box() : nullptr;
        if (!box) {
            state.SkipWithError("no box");
            return;
        }
        const auto paragraphs = std::int32_t(box->ParagraphList().size());
        std::int32_t at = 0;
        for (auto _ : state) {
            at = (at + 997) % paragraphs;
            TXBKPos pos;
            pos.paragraph = at;
            box->SetSelection(pos, pos);
            form.Editor().SelectionChanged(box);
            form.EditorRulerPosChanged(box);
        }
        state.counters["paragraphs"] = double(paragraphs);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_CaretMoveWithUpdater)->Unit(benchmark::kMicrosecond);

} // namespace
