// A page's text must be as quick to edit at the end of a very long page as
// on a short one: one typed character lays out one paragraph, whatever the
// page's length. Showing a page reads its markup and lays it out.
#include "bench/WarmHeap.h"
#include "bench/BenchApplication.h"
#include "editor/Markup.h"
#include "editor/qt/QtTextMeasurer.h"
#include "editor/qt/TXBKbox.h"
#include "tests/editor_qt/BoxPageStandIn.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace kq;
using namespace kq::testing;

using kq::bench::ensureApplication;

const char kSentence[] = "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, "
                         "<Y y1 >ch\xE9 la diritta via<Y > era smarrita. Ahi quanto a dir qual era &amp; cosa dura "
                         "<$00000005>esta selva selvaggia<%> e aspra e forte &lt;che nel pensier&gt; rinova la paura!";

std::string pageOf(size_t paragraphs)
{
    std::string s;
    for (size_t i = 0; i < paragraphs; ++i)
        s += std::string(i % 5 == 0 ? "<Z S1 c0000FF A2 I-20 l30 >" : "<Z S0 >") + kSentence;
    s += '\0';
    return s;
}

// About 1 MB of the same paragraphs.
const std::string& megabytePage()
{
    static const std::string page = [] {
        std::string s;
        while (s.size() < (1u << 20))
            s += std::string(s.size() % 5 == 0 ? "<Z S1 c0000FF A2 I-20 l30 >" : "<Z S0 >") + kSentence;
        s += '\0';
        return s;
    }();
    return page;
}

struct Page {
    Page() : page(800, 600)
    {
        box = new TXBKbox(&page);
        box->SetPage(&page);
        box->SetTextServices({&screen, &styles, &silent});
    }
    Paragraphs read(const std::string& markup)
    {
        Paragraphs ps;
        MarkupStream stream(markup);
        ReadParagraphBlock(*box, ps, stream, true);
        return ps;
    }
    void show(const std::string& markup)
    {
        box->SetParagraphs(read(markup));
        box->SetBounds(0, 0, 800, 600);
    }

    BoxPageStandIn page;
    TXBKbox* box = nullptr;
    QtTextMeasurer screen;
    StyleValuesCatalog styles;
    SilentMessageBoxes silent;
};

// Inserts c before character at of paragraph p, measured in the font in
// force there, as typing does; returns the inserted record's index.
void insertChar(TXBKbox& box, TXBKparag& p, size_t at, char c)
{
    TXBKcharRecord record = p.records[at];
    box.Canvas().SetFont(p.style.Font());
    record.fontIndex = -1;
    record.objectIndex = -1;
    PairMemory memory;
    memory.previous = at > 0 ? (unsigned char)p.text[at - 1] : -1;
    record.width = TXBKparag::MeasureChar(box.Canvas(), (unsigned char)c, memory);
    p.text.insert(at, 1, c);
    p.records.insert(p.records.begin() + std::ptrdiff_t(at), record);
    p.MarkChanged();
}

void eraseChar(TXBKparag& p, size_t at)
{
    p.text.erase(at, 1);
    p.records.erase(p.records.begin() + std::ptrdiff_t(at));
    p.MarkChanged();
}

// One character typed into the middle paragraph and taken out again: two
// edits per iteration, each laying out its paragraph.
void BM_TypeCharInTheMiddle(benchmark::State& state)
{
    ensureApplication();
    Page page;
    page.show(pageOf(size_t(state.range(0))));
    const auto middle = std::int32_t(page.box->ParagraphList().size() / 2);
    TXBKparag& p = *page.box->ParagraphList()[size_t(middle)];
    const size_t at = p.text.size() / 2;
    for (auto _ : state) {
        insertChar(*page.box, p, at, 'a');
        page.box->RelayoutParagraphs(middle, middle);
        eraseChar(p, at);
        page.box->RelayoutParagraphs(middle, middle);
    }
    state.SetItemsProcessed(2 * std::int64_t(state.iterations()));
    state.counters["edit_us"] =
        benchmark::Counter(2 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypeCharInTheMiddle)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same with a line break typed and removed: the paragraph grows by a
// line and every paragraph below it moves.
void BM_TypeLineInTheMiddle(benchmark::State& state)
{
    ensureApplication();
    Page page;
    page.show(pageOf(size_t(state.range(0))));
    const auto middle = std::int32_t(page.box->ParagraphList().size() / 2);
    TXBKparag& p = *page.box->ParagraphList()[size_t(middle)];
    const std::string word(120, 'w');
    for (auto _ : state) {
        for (char c : word)
            insertChar(*page.box, p, p.text.size(), c);
        page.box->RelayoutParagraphs(middle, middle);
        p.text.resize(p.text.size() - word.size());
        p.records.erase(p.records.end() - std::ptrdiff_t(word.size()) - 1, p.records.end() - 1);
        p.MarkChanged();
        page.box->RelayoutParagraphs(middle, middle);
    }
    state.SetItemsProcessed(2 * std::int64_t(state.iterations()));
}
BENCHMARK(BM_TypeLineInTheMiddle)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Every paragraph broken again, as after a change of width.
void BM_FullRelayout(benchmark::State& state)
{
    ensureApplication();
    Page page;
    page.show(pageOf(size_t(state.range(0))));
    auto& ps = page.box->ParagraphList();
    for (auto _ : state) {
        for (auto& p : ps)
            p->MarkChanged();
        page.box->RelayoutParagraphs(0, std::int32_t(ps.size()) - 1);
    }
}
BENCHMARK(BM_FullRelayout)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Read1MB(benchmark::State& state)
{
    ensureApplication();
    Page page;
    const std::string& markup = megabytePage();
    for (auto _ : state) {
        Paragraphs ps = page.read(markup);
        benchmark::DoNotOptimize(ps.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(markup.size()));
}
BENCHMARK(BM_Read1MB)->Unit(benchmark::kMillisecond);

void BM_ReadAndLayOut1MB(benchmark::State& state)
{
    ensureApplication();
    Page page;
    const std::string& markup = megabytePage();
    for (auto _ : state) {
        page.box->SetParagraphs(page.read(markup));
        page.box->SetBounds(0, 0, 800, 600);
        benchmark::DoNotOptimize(page.box->TextEnd());
        // A new page: its box lays out anew.
        page.box->resize(10, 10);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(markup.size()));
    state.counters["paragraphs"] = double(page.box->ParagraphList().size());
}
BENCHMARK(BM_ReadAndLayOut1MB)->Unit(benchmark::kMillisecond);

} // namespace
