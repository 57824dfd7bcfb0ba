// Laying out a table of 10 columns and 200 rows of short texts, beside
// laying out the same texts as plain paragraphs of a page. Goal: a table
// laid out anew in under 16 ms. And keys typed into a cell of a 41 x 10
// table in the writer's window: the cells whose lines each key breaks anew
// and the table's layouts per key. Goal: one cell and no table layout per
// key that leaves the cell's size alone.
#include "bench/BenchApplication.h"
#include "bench/ProgramWindow.h"
#include "editor/Markup.h"
#include "editor/TableStreams.h"
#include "editor/qt/QtTextMeasurer.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "editor/qt/TInsiemeCornici.h"
#include "tests/editor_qt/BoxPageStandIn.h"
#include "tests/views/HostilePages.h"

#include <benchmark/benchmark.h>

#include <QKeyEvent>

#include <chrono>
#include <filesystem>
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
    // How often the cells' lines were broken.
    std::uint64_t textLayouts() const
    {
        std::uint64_t sum = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                sum += table->GetCell(r, c)->TextLayouts();
        return sum;
    }

    TXBKset document;
    std::unique_ptr<TXBKoggetto> object;
    TMyyTable* table = nullptr;
};

// The width alternates: a cell keeps its lines only where its column keeps
// its width (cell_texts: the cells broken anew per layout).
void BM_TableLayoutCells(benchmark::State& state)
{
    ensureApplication();
    TablePage t;
    bool wide = false;
    const std::uint64_t before = t.textLayouts();
    for (auto _ : state) {
        t.table->LayoutCells(wide ? 790 : 780, false);
        wide = !wide;
        benchmark::DoNotOptimize(t.table->height());
    }
    state.counters["cells"] = double(kRows * kColumns);
    state.counters["cell_texts"] = double(t.textLayouts() - before) / double(state.iterations());
}
BENCHMARK(BM_TableLayoutCells)->Unit(benchmark::kMillisecond);

// The same width again: the cells are only moved, none broken anew.
void BM_TableLayoutCellsSameWidth(benchmark::State& state)
{
    ensureApplication();
    TablePage t;
    t.table->LayoutCells(780, false);
    const std::uint64_t before = t.textLayouts();
    for (auto _ : state) {
        t.table->LayoutCells(780, false);
        benchmark::DoNotOptimize(t.table->height());
    }
    state.counters["cell_texts"] = double(t.textLayouts() - before) / double(state.iterations());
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

constexpr int kWideRows = 10;
constexpr int kWideColumns = 41;

void sendKey(QWidget& target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&target, &release);
    QCoreApplication::processEvents();
}

// A letter and a Backspace in turn into a middle cell of a 41 x 10 table of
// one-letter cells, each key followed by what it posts and paints. The
// argument: 0, the cell holds a letter too, and the letter typed takes a
// second line (the cell is narrower than two letters): its row grows and
// shrinks at each key; 1, the cell is empty, and keeps its size.
void BM_KeyInWideTableWriter(benchmark::State& state)
{
    bench::ProgramWindowSetup setup(bench::Program::Writer);
    test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "larga.xbk";
    {
        views::HostileDocument d;
        TXBKoggetto* t = d.table(kWideRows, kWideColumns);
        std::vector<std::string> cells(std::size_t(kWideRows * kWideColumns), "x");
        if (state.range(0) == 1)
            cells[std::size_t(kWideRows / 2 * kWideColumns + kWideColumns / 2)].clear();
        const TXBKtesto* page = d.page("prima<Z S0 >" + views::HostileDocument::tableMarkup(t, cells) + "<Z S0 >dopo");
        d.doc.Header().setI32(XBKheader::CoverPageAt, page->Index());
        if (!d.doc.SaveToFile(file)) {
            state.SkipWithError("not saved");
            return;
        }
    }
    std::unique_ptr<writer::TMainForm> form = setup.writer(setup.services());
    bench::showForOpen(*form);
    if (!form->LoadDocument(file, false)) {
        state.SkipWithError("not loaded");
        return;
    }
    QCoreApplication::processEvents();
    form->repaint();
    TMyyTable* table = nullptr;
    for (TMyyTable* t : form->Editor().findChildren<TMyyTable*>())
        if (t->ColumnCount() == kWideColumns)
            table = t;
    TXBKbox* cell = table ? table->GetCell(kWideRows / 2, kWideColumns / 2) : nullptr;
    if (!cell) {
        state.SkipWithError("no table shown");
        return;
    }
    const TXBKPos end = cell->TextEndPos();
    cell->SetSelection(end, end);
    cell->setFocus();
    form->Editor().SelectionChanged(cell);
    QCoreApplication::processEvents();
    const auto textLayouts = [&] {
        std::uint64_t sum = 0;
        for (int r = 0; r < kWideRows; ++r)
            for (int c = 0; c < kWideColumns; ++c)
                sum += table->GetCell(r, c)->TextLayouts();
        return sum;
    };
    const std::uint64_t cellsBefore = textLayouts();
    const std::uint64_t tableBefore = table->CellLayouts();
    std::int64_t keys = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        sendKey(*cell, Qt::Key_Y, QStringLiteral("y"));
        sendKey(*cell, Qt::Key_Backspace, QString());
        keys += 2;
    }
    const double perKey = 1.0 / double(std::max<std::int64_t>(keys, 1));
    state.counters["ms_per_key"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() * perKey;
    state.counters["cell_texts_per_key"] = double(textLayouts() - cellsBefore) * perKey;
    state.counters["table_layouts_per_key"] = double(table->CellLayouts() - tableBefore) * perKey;
}
BENCHMARK(BM_KeyInWideTableWriter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
