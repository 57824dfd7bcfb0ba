// "Sostituisci tutte nella pagina" on a page whose one paragraph holds N
// matches, without confirmations: the search window's replace-all, against
// the same work done one match at a time (find next, replace the selection),
// as the window did it before. Each pass swaps the two words back and forth.
#include "bench/BenchApplication.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKbox.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/dialogs/search/TFcerca.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kq;
using namespace kq::views;
using kq::bench::ensureApplication;

// For n = 3 this gives "Inizio Lago Lago Lago fine". The first and last words hold neither Lago
// nor Mare, so there are exactly n matches in either direction, and as both words have four
// letters the text keeps its length.
std::string manyMatches(int n)
{
    std::string text = "Inizio ";
    for (int i = 0; i < n; ++i)
        text += "Lago ";
    return text + "fine";
}

// Shows the page first, since the box is taken from the shown page, then puts an empty selection
// at the start of its text so that the next search meets every match.
void toPageStart(ShownDocument& d)
{
    d.set.SetMainPageNumber(0);
    TXBKbox* box = d.box();
    box->SetSelection(box->TextStartPos(), box->TextStartPos());
}

void BM_ReplaceAllInPage(benchmark::State& state)
{
    ensureApplication();
    test::TempConfig config;
    ShownDocument d;
    addPage(d.doc, pageMarkup(manyMatches(int(state.range(0)))));
    d.set.SetMainPageNumber(0);
    test::ScriptedDialogServices services;
    SearchHost host;
    host.document = &d.doc;
    host.editor = &d.set;
    TFcerca form(services, host);
    // Without this tick removed the window would ask about the replacements. The controls are
    // found by object name, and findChild gives null for a name that does not exist.
    form.findChild<QCheckBox*>(QStringLiteral("CBconfT"))->setChecked(false);
    auto* from = form.findChild<QComboBox*>(QStringLiteral("EsostSrc"));
    auto* to = form.findChild<QComboBox*>(QStringLiteral("EsostDest"));
    // Turns the direction round after each pass: Lago to Mare, then Mare to Lago. Every pass so
    // finds the same number of matches without rebuilding the page.
    bool back = false;
    for (auto _ : state) {
        state.PauseTiming();
        toPageStart(d);
        from->setCurrentText(back ? QStringLiteral("Mare") : QStringLiteral("Lago"));
        to->setCurrentText(back ? QStringLiteral("Lago") : QStringLiteral("Mare"));
        state.ResumeTiming();
        form.BsostTutteClick();
        state.PauseTiming();
        // Looks for the word just replaced, so it must come before the direction is turned. The
        // first paragraph is enough, as it holds all the matches.
        if (d.box()->ParagraphList().front()->text.find(back ? "Mare" : "Lago") != std::string::npos)
            state.SkipWithError("a match was left");
        back = !back;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReplaceAllInPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReplaceOneAtATime(benchmark::State& state)
{
    ensureApplication();
    test::TempConfig config;
    ShownDocument d;
    addPage(d.doc, pageMarkup(manyMatches(int(state.range(0)))));
    bool back = false;
    for (auto _ : state) {
        state.PauseTiming();
        toPageStart(d);
        const std::string s = back ? "Mare" : "Lago", r = back ? "Lago" : "Mare";
        state.ResumeTiming();
        // Each replacement removes one match and the new word does not contain the old one, so the
        // loop ends: with 100 matches FindNext succeeds 100 times, then fails.
        while (d.set.FindNext(s))
            if (TXBKTextAttributes* attributes = d.box()->GetTextAttributes())
                attributes->ReplaceSelection(r);
        back = !back;
    }
}
// Fixed at one iteration, so only Lago to Mare is timed here.
BENCHMARK(BM_ReplaceOneAtATime)->Arg(100)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
