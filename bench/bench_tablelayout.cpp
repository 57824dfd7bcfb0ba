// Laying out a table of 10 columns and 200 rows of short texts, beside
// laying out the same texts as plain paragraphs of a page. Goal: a table
// laid out anew in under 16 ms.
#include "bench/BenchApplication.h"
#include "editor/Markup.h"
#include "editor/TableStreams.h"
#include "editor/qt/QtTextMeasurer.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/editor_qt/BoxPageStandIn.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace kq;
using namespace kq::testing;
using kq::bench::ensureApplication;

constexpr int kRows = 200;
constexpr int kColumns = 10;

std::string cellText(int r, int c)
{
    return "cella " + std::to_string(r) + "." + std::to_string(c);
}

struct Page {
    Page() : page(800, 600)
    {
        box = new TXBKbox(&page);
        box->SetPage(&page);
        box->SetTextServices({&screen, &styles, &silent});
    }
    BoxPageStandIn page;
    TXBKbox* box = nullptr;
    QtTextMeasurer screen;
    StyleValuesCatalog styles;
    SilentMessageBoxes silent;
};

struct TablePage : Page {
    TablePage()
    {
        object = document.MakeObjectOfKind(tabellaHtml);
        object->SetSet(&document);
        auto f = object->Record().Table();
        f.SetRows(kRows);
        f.SetColumns(kColumns);
        f.SetCellSpacing(2);
        f.SetWidthMode(1);
        f.SetWidthPercent(100);
        f.SetBackground(-1);
        for (int c = 0; c < kColumns; ++c) {
            f.SetColumnKind(size_t(c), c == 0 ? kColumnPixels : kColumnWeight);
            f.SetColumnWidth(size_t(c), c == 0 ? 60 : 10);
        }
        table = new TMyyTable(box);
        table->SetPage(&page);
        table->SetTextServices({&screen, &styles, &silent});
        table->SetTableObject(object.get());
        std::string cells;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                cells += "<Z S0 >" + cellText(r, c) + "<T>";
        cells.push_back('\0');
        MarkupStream stream(cells);
        table->PlaceFromMarkup(*box, stream, MarkupRemap {}, 0);
    }
    ~TablePage() { delete table; }

    TXBKset document;
    std::unique_ptr<TXBKoggetto> object;
    TMyyTable* table = nullptr;
};

// Every cell broken anew: the width alternates, so no cell keeps its lines.
void BM_TableLayoutCells(benchmark::State& state)
{
    ensureApplication();
    TablePage t;
    bool wide = false;
    for (auto _ : state) {
        t.table->LayoutCells(wide ? 790 : 780, false);
        wide = !wide;
        benchmark::DoNotOptimize(t.table->height());
    }
    state.counters["cells"] = double(kRows * kColumns);
}
BENCHMARK(BM_TableLayoutCells)->Unit(benchmark::kMillisecond);

// The same width again: the cells are only moved.
void BM_TableLayoutCellsSameWidth(benchmark::State& state)
{
    ensureApplication();
    TablePage t;
    t.table->LayoutCells(780, false);
    for (auto _ : state) {
        t.table->LayoutCells(780, false);
        benchmark::DoNotOptimize(t.table->height());
    }
}
BENCHMARK(BM_TableLayoutCellsSameWidth)->Unit(benchmark::kMillisecond);

// The 2000 texts as paragraphs of a page, every one broken anew.
void BM_SameTextsAsParagraphs(benchmark::State& state)
{
    ensureApplication();
    Page p;
    std::string markup;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            markup += "<Z S0 >" + cellText(r, c);
    markup.push_back('\0');
    Paragraphs ps;
    MarkupStream stream(markup);
    ReadParagraphBlock(*p.box, ps, stream, true);
    p.box->SetParagraphs(std::move(ps));
    p.box->SetBounds(0, 0, 800, 600);
    auto& list = p.box->ParagraphList();
    for (auto _ : state) {
        for (auto& para : list)
            para->MarkChanged();
        p.box->RelayoutParagraphs(0, std::int32_t(list.size()) - 1);
        benchmark::DoNotOptimize(p.box->TextEnd());
    }
    state.counters["paragraphs"] = double(list.size());
}
BENCHMARK(BM_SameTextsAsParagraphs)->Unit(benchmark::kMillisecond);

} // namespace
