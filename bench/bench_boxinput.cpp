// Typing must keep up with the keyboard on a very long page: a key press
// goes through the box's event handling, edits its paragraph, lays out that
// paragraph and repaints what changed. Compare with BM_TypeCharInTheMiddle
// of bench_textbox, the layout alone.
#include "bench/BenchApplication.h"
#include "editor/Markup.h"
#include "editor/qt/QtTextMeasurer.h"
#include "editor/qt/TXBKbox.h"
#include "tests/editor_qt/BoxPageStandIn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace {

using namespace kq;
using namespace kq::testing;
using kq::bench::ensureApplication;

const char kSentence[] = "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, "
                         "ch\xE9 la diritta via era smarrita. Ahi quanto a dir qual era cosa dura "
                         "esta selva selvaggia e aspra e forte che nel pensier rinova la paura!";

constexpr int kKeys = 1000;

// Counts the paints, so that the figure shows the repaint really ran.
struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    std::int64_t paints = 0;
};

// 1,000 key presses into the first paragraph of a page of n paragraphs, each
// followed by the repaint it asks for: letters and Backspaces in turn, so
// the paragraph keeps its size.
void BM_KeyPressesWithRepaint(benchmark::State& state)
{
    ensureApplication();
    BoxPageStandIn page(800, 600);
    QtTextMeasurer screen;
    StyleValuesCatalog styles;
    SilentMessageBoxes silent;
    auto* box = new TXBKbox(&page);
    box->SetPage(&page);
    box->SetTextServices({&screen, &styles, &silent});
    box->setFocusPolicy(Qt::StrongFocus);
    std::string markup;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        markup += std::string("<Z S0 >") + kSentence;
    MarkupStream stream(markup);
    box->ReadParagraphsPlain(0, &stream, std::nullopt, std::nullopt);
    box->SetBounds(0, 0, 800, 600);
    page.show();
    while (!page.windowHandle() || !page.windowHandle()->isExposed())
        QApplication::processEvents();
    // The first paragraph, where the page shows it: every paragraph lies
    // below the edit.
    TXBKPos caret;
    caret.paragraph = 0;
    caret.character = 20;
    caret = box->ResolvePosition(caret);
    box->SetSelection(caret, caret);
    QApplication::processEvents();
    PaintCounter counter;
    box->installEventFilter(&counter);
    for (auto _ : state) {
        for (int i = 0; i < kKeys; ++i) {
            QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(box, i % 2 == 0 ? &letter : &back);
            QApplication::processEvents();
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kKeys);
    state.counters["paints_per_key"] = double(counter.paints) / double(state.iterations() * kKeys);
    // Seconds per key press.
    state.counters["per_key"] = benchmark::Counter(double(state.iterations()) * kKeys,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeyPressesWithRepaint)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
