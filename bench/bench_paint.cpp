// Painting a view of a page must cost the same at the end of a long page as
// on a short one: the first paragraph to paint is found by binary search and
// list numbers are counted only back to the start of their run. The goal is
// under 8 ms for a 1000 x 800 view. Run with the build type RelWithDebInfo.
#include "bench/BenchApplication.h"
#include "editor/Markup.h"
#include "editor/qt/QtTextMeasurer.h"
#include "editor/qt/TXBKbox.h"
#include "tests/editor_qt/BoxPageStandIn.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace kq;
using namespace kq::testing;

constexpr int kViewWidth = 1000;
constexpr int kViewHeight = 800;

using kq::bench::ensureApplication;

// About 100 bytes of markup a paragraph: 10,000 of them make 1 MB. Every
// fourth paragraph is numbered, runs and links change the font.
std::string pageOf(size_t paragraphs)
{
    static const char* const kinds[] = {"<Z S0 N6 I-20 l30 >", "<Z S0 >", "<Z S0 A2 >", "<Z S1 c0000FF >"};
    std::string s;
    for (size_t i = 0; i < paragraphs; ++i)
        s += std::string(kinds[i % 4]) +
             "Nel mezzo del cammin di <Y y1 >nostra vita<Y > mi ritrovai per una "
             "<$00000005>selva oscura<%>, che la diritta via era smarrita.";
    s += '\0';
    return s;
}

struct Page {
    explicit Page(size_t paragraphs) : page(kViewWidth, kViewHeight)
    {
        box = new TXBKbox(&page);
        box->SetPage(&page);
        box->SetTextServices({&screen, &styles, &silent});
        const std::string markup = pageOf(paragraphs);
        bytes = markup.size();
        Paragraphs ps;
        MarkupStream stream(markup);
        ReadParagraphBlock(*box, ps, stream, true);
        box->SetParagraphs(std::move(ps));
        box->SetBounds(0, 0, kViewWidth, kViewHeight);
        // Spelling marks on every tenth paragraph's first word.
        auto& list = box->ParagraphList();
        for (size_t i = 0; i < list.size(); i += 10)
            list[i]->spellMask = "!!!";
    }

    BoxPageStandIn page;
    TXBKbox* box = nullptr;
    QtTextMeasurer screen;
    StyleValuesCatalog styles;
    SilentMessageBoxes silent;
    size_t bytes = 0;
};

// Each iteration paints the next view down the page into an image, as a
// scroll by one page exposes it; at the end it starts again at the top.
void BM_PaintViewScrollingDown(benchmark::State& state)
{
    ensureApplication();
    Page page(size_t(state.range(0)));
    QImage view(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    const int end = page.box->TextEnd();
    int top = 0;
    std::int64_t views = 0;
    for (auto _ : state) {
        QPainter painter(&view);
        painter.translate(0, -top);
        page.box->PaintRect(painter, QRect(0, top, kViewWidth, kViewHeight));
        painter.end();
        ++views;
        top += kViewHeight;
        if (top + kViewHeight > end)
            top = 0;
    }
    // One iteration is one view: the time column is the time per view.
    state.counters["views"] = double(views);
    state.counters["paragraphs"] = double(page.box->ParagraphList().size());
    state.counters["page_MB"] = double(page.bytes) / (1 << 20);
    state.counters["views_on_page"] = double((end + kViewHeight - 1) / kViewHeight);
}
// Long enough to scroll the whole long page at least once.
BENCHMARK(BM_PaintViewScrollingDown)->Arg(100)->Arg(10000)->MinTime(4.0)->Unit(benchmark::kMillisecond);

// The same as every view's first paint after a layout: its runs are
// measured against their records.
void BM_PaintViewFirstTime(benchmark::State& state)
{
    ensureApplication();
    Page page(size_t(state.range(0)));
    QImage view(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    auto& paragraphs = page.box->ParagraphList();
    const int end = page.box->TextEnd();
    int top = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = FirstParagraphReaching(paragraphs, top);
             i < paragraphs.size() && paragraphs[i]->top < top + kViewHeight; ++i)
            paragraphs[i]->runsChecked = false;
        state.ResumeTiming();
        QPainter painter(&view);
        painter.translate(0, -top);
        page.box->PaintRect(painter, QRect(0, top, kViewWidth, kViewHeight));
        painter.end();
        top += kViewHeight;
        if (top + kViewHeight > end)
            top = 0;
    }
    state.counters["paragraphs"] = double(paragraphs.size());
}
BENCHMARK(BM_PaintViewFirstTime)->Arg(100)->Arg(10000)->MinTime(4.0)->Unit(benchmark::kMillisecond);

} // namespace
