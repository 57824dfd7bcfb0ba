// Opening a page in a frame set: reading its working copy, laying it out and
// the first grab, beside reading the markup alone; and switching between two
// pages as a reader paging back and forth does (goal: under 50 ms a switch).
// The growth table opens pages of 100 to 50,000 paragraphs to their first
// grab beside QTextEdit::setPlainText of the same text to its first grab.
#include "bench/WarmHeap.h"
#include "bench/BenchApplication.h"
#include "bench/BesidePeer.h"
#include "editor/Markup.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"

#include <QApplication>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace kq;

using kq::bench::ensureApplication;

const char kSentence[] = "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, "
                         "<Y y1 >ch\xE9 la diritta via<Y > era smarrita. Ahi quanto a dir qual era &amp; cosa dura "
                         "esta selva selvaggia e aspra e forte &lt;che nel pensier&gt; rinova la paura!";

std::string markupOf(size_t bytes)
{
    std::string s;
    while (s.size() < bytes)
        s += std::string("<Z S0 >") + kSentence;
    s += '\0';
    return s;
}

// The sentence as the peer shows it: no tags, entities resolved, in UTF-8.
const char kPlainSentence[] = "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, "
                              "ch\xC3\xA9 la diritta via era smarrita. Ahi quanto a dir qual era & cosa dura "
                              "esta selva selvaggia e aspra e forte <che nel pensier> rinova la paura!";

std::string markupOfParagraphs(int paragraphs)
{
    std::string s;
    for (int i = 0; i < paragraphs; ++i)
        s += std::string("<Z S0 >") + kSentence;
    s += '\0';
    return s;
}

QString plainOfParagraphs(int paragraphs)
{
    QString s;
    const QString sentence = QString::fromUtf8(kPlainSentence);
    for (int i = 0; i < paragraphs; ++i) {
        if (i)
            s += QLatin1Char('\n');
        s += sentence;
    }
    return s;
}

struct Shown {
    explicit Shown(const std::vector<std::string>& pages)
    {
        doc.New();
        auto services = std::make_shared<DocumentServices>(doc.Services());
        services->messages = std::make_shared<SilentMessageBoxes>();
        InstallEditorPageViews(*services);
        doc.SetServices(services);
        for (const std::string& markup : pages) {
            auto page = std::make_unique<TXBKtesto>(&doc);
            page->Clear();
            page->SetInUse();
            page->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
            TXBKoggetto::Register(std::move(page));
        }
        set.resize(800, 600);
        set.SetLinkedXBKset(&doc);
        set.show();
    }
    ~Shown() { set.SetLinkedXBKset(nullptr); }
    struct ApplicationFirst {
        ApplicationFirst() { ensureApplication(); }
    } application;
    TXBKset doc;
    TInsiemeCornici set;
};

// Runs the idle slices until the shown page is read whole.
void finishIdleReading(Shown& shown)
{
    TXBKpage* page = shown.set.MainPageView();
    TXBKbox* box = page ? page->Box() : nullptr;
    while (box && box->TailUnread())
        QCoreApplication::processEvents();
}

// Opens the 1 MB page to its first grab each iteration; `whole` reads and
// lays out its tail at once after the grab, as a search or a move to the
// end asks for it.
void openMegabytePage(benchmark::State& state, bool whole)
{
    Shown shown({markupOf(1u << 20)});
    for (auto _ : state) {
        state.PauseTiming();
        finishIdleReading(shown);
        shown.set.SetMainPageNumber(-1);
        state.ResumeTiming();
        shown.set.SetMainPageNumber(0);
        QImage shot = shown.set.grab().toImage();
        benchmark::DoNotOptimize(shot);
        if (whole)
            shown.set.MainPageView()->Box()->FinishReading();
    }
}

void BM_OpenMegabytePageToFirstGrab(benchmark::State& state)
{
    openMegabytePage(state, false);
}
BENCHMARK(BM_OpenMegabytePageToFirstGrab)->Unit(benchmark::kMillisecond);

void BM_OpenPageToFirstGrab_BesideSetPlainText(benchmark::State& state)
{
    const int paragraphs = int(state.range(0));
    Shown shown({markupOfParagraphs(paragraphs)});
    const QString plain = plainOfParagraphs(paragraphs);
    QTextEdit edit;
    edit.resize(800, 600);
    edit.show();
    kq::bench::RunBesidePeerAfter(
        state,
        // A long page's tail is read in idle time: the page closed next is whole.
        [&] { finishIdleReading(shown); },
        [&] {
            shown.set.SetMainPageNumber(-1);
            shown.set.SetMainPageNumber(0);
            QImage shot = shown.set.grab().toImage();
            benchmark::DoNotOptimize(shot);
        },
        [&] {
            edit.clear();
            edit.setPlainText(plain);
            QImage shot = edit.grab().toImage();
            benchmark::DoNotOptimize(shot);
        });
    state.counters["paragraphs"] = paragraphs;
}
BENCHMARK(BM_OpenPageToFirstGrab_BesideSetPlainText)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The whole cost of a long page.
void BM_OpenMegabytePageToWholeText(benchmark::State& state)
{
    openMegabytePage(state, true);
}
BENCHMARK(BM_OpenMegabytePageToWholeText)->Unit(benchmark::kMillisecond);

void BM_ReadMegabyteMarkupAlone(benchmark::State& state)
{
    Shown shown({markupOf(1u << 20)});
    shown.set.SetMainPageNumber(0);
    TXBKbox& box = *shown.set.MainPageView()->Box();
    const std::string markup = markupOf(1u << 20);
    for (auto _ : state) {
        Paragraphs ps;
        MarkupStream stream(markup);
        ReadParagraphBlock(box, ps, stream, true);
        benchmark::DoNotOptimize(ps);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(markup.size()));
}
BENCHMARK(BM_ReadMegabyteMarkupAlone)->Unit(benchmark::kMillisecond);

void BM_SwitchTwo20KBPages(benchmark::State& state)
{
    Shown shown({markupOf(20 * 1024), markupOf(20 * 1024)});
    constexpr int kSwitches = 100;
    for (auto _ : state) {
        for (int i = 0; i < kSwitches; ++i) {
            shown.set.SetMainPageNumber(i % 2);
            QImage shot = shown.set.grab().toImage();
            benchmark::DoNotOptimize(shot);
        }
    }
    // Seconds a switch.
    state.counters["per_switch"] = benchmark::Counter(double(state.iterations()) * kSwitches,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SwitchTwo20KBPages)->Unit(benchmark::kMillisecond);

} // namespace
