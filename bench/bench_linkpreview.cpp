// The link dialog's preview of a page open in the editor: the editor's
// unsaved text copied into the preview and shown, beside opening the same
// 1 MB page to its first paint (goal: under twice that).
#include "bench/BenchApplication.h"
#include "bench/MegabytePage.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "tests/support/ScriptedDialogServices.h"
#include "writer/dialogs/links/TFCollega.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kq;

// Compares two ways for the same large page to reach the screen. Each benchmark builds its own
// Book, a document with two pages of identical text, and links it to an editor widget. Every
// iteration leaves page 0 with the timer stopped, then times the way back to it together with a
// grab of the widget. The first benchmark does this in the editor itself, the second in the
// dialog, whose host names the editor and its document.
struct Book : bench::ApplicationFirst {
    Book()
    {
        doc.New();
        auto services = std::make_shared<DocumentServices>(doc.Services());
        services->messages = std::make_shared<SilentMessageBoxes>();
        InstallEditorPageViews(*services);
        doc.SetServices(services);
        const std::string& markup = bench::megabytePage();
        for (int i = 0; i < 2; ++i) {
            auto page = std::make_unique<TXBKtesto>(&doc);
            page->Clear();
            page->SetInUse();
            page->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
            TXBKoggetto::Register(std::move(page));
        }
    }
    TXBKset doc;
};

void BM_OpenMegabytePageToFirstPaint(benchmark::State& state)
{
    Book book;
    TInsiemeCornici set;
    set.resize(800, 600);
    set.SetLinkedXBKset(&book.doc);
    set.show();
    for (auto _ : state) {
        state.PauseTiming();
        set.SetMainPageNumber(-1);
        state.ResumeTiming();
        set.SetMainPageNumber(0);
        // grab renders the widget at once, so the paint falls inside the timed span without a turn
        // of the event loop.
        QImage shot = set.grab().toImage();
        benchmark::DoNotOptimize(shot);
    }
    set.SetLinkedXBKset(nullptr);
}
BENCHMARK(BM_OpenMegabytePageToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_EditorSynchronisedPreview(benchmark::State& state)
{
    Book book;
    TInsiemeCornici editor;
    editor.resize(800, 600);
    editor.SetLinkedXBKset(&book.doc);
    editor.show();
    editor.SetMainPageNumber(0);
    test::ScriptedDialogServices services;
    CollegaHost host;
    host.document = &book.doc;
    host.editor = &editor;
    TFCollega dialog(services, host);
    dialog.resize(900, 600);
    dialog.Mode = 0;
    dialog.show();
    for (auto _ : state) {
        state.PauseTiming();
        // Page 1 is not the one open in the editor; going there first makes the timed call a
        // change of page, not a repeat of the one before.
        dialog.ShowPage(1);
        state.ResumeTiming();
        dialog.ShowPage(0);
        QImage shot = dialog.PreviewTmp->grab().toImage();
        benchmark::DoNotOptimize(shot);
    }
    dialog.hide();
    editor.SetLinkedXBKset(nullptr);
}
BENCHMARK(BM_EditorSynchronisedPreview)->Unit(benchmark::kMillisecond);

} // namespace
