// The writer's main window left alone on a page that is one long paragraph
// (count plain words, or count links), the caret in it: the painting done
// over ten blinks of the caret. Rows give the paint events, the area they
// painted in pixels, and the time the paints took on the thread. Goal: the
// caret's rectangle each blink, and paint time that does not grow with the
// paragraph.
#include "bench/BenchApplication.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKcursor.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>

#include <chrono>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace kq;
using Clock = std::chrono::steady_clock;

constexpr int kBlinks = 10;

// Paint events of every widget, their area and the time they took.
class PaintMeter : public QObject {
public:
    int events = 0;
    double area = 0;
    double seconds = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_inside)
            return false;
        ++events;
        for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
            area += double(r.width()) * r.height();
        // Timed here: the event is delivered now and not again.
        m_inside = true;
        const auto t0 = Clock::now();
        QCoreApplication::sendEvent(watched, event);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        m_inside = false;
        return true;
    }

private:
    bool m_inside = false;
};

std::string longParagraph(int count, bool links, TXBKset& set)
{
    std::string text = "<Z S0 >";
    if (!links) {
        for (int i = 0; i < count; ++i)
            text += "parola" + std::to_string(i % 97) + ' ';
        return text;
    }
    const std::string ref = test::refTag(test::addObject(set, internetLink)->GetRef());
    for (int i = 0; i < count; ++i)
        text += ref + "voce" + std::to_string(i % 97) + "<%> ";
    return text;
}

void idleOnLongParagraph(benchmark::State& state, bool links)
{
    bench::ensureApplication();
    test::TempConfig config;
    test::MarkPresentationShown();
    test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    const fs::path book = config.folder() / "lunga.xbk";
    {
        TXBKset set;
        set.New();
        views::addPage(set, longParagraph(int(state.range(0)), links, set));
        if (!set.SaveToFile(book))
            std::abort();
    }
    auto services = MakeProgramServices(writer::kProgramName);
    services->messages = std::make_shared<SilentMessageBoxes>();
    writer::TMainForm form(services);
    form.resize(800, 600);
    form.show();
    views::pump();
    if (!form.LoadDocument(book, false))
        state.SkipWithError("not loaded");
    views::pump();
    form.Editor().SetMainPageNumber(0);
    views::pump(200);
    TXBKbox* box = form.Editor().MainPageView() ? form.Editor().MainPageView()->Box() : nullptr;
    if (!box) {
        state.SkipWithError("no page");
        return;
    }
    box->setFocus();
    box->FocusShowCaret();
    views::pump(200);
    PaintMeter meter;
    for (auto _ : state) {
        meter.events = 0;
        meter.area = meter.seconds = 0;
        qApp->installEventFilter(&meter);
        views::pump(kBlinks * CaretBlinkTimer::kIntervalMs);
        qApp->removeEventFilter(&meter);
        state.SetIterationTime(meter.seconds);
    }
    state.counters["paints"] = meter.events;
    state.counters["painted_px"] = meter.area;
    state.counters["paint_ms_per_blink"] = meter.seconds * 1000.0 / kBlinks;
}

void BM_IdleOnLongPlainParagraph(benchmark::State& state) { idleOnLongParagraph(state, false); }
void BM_IdleOnLongParagraphOfLinks(benchmark::State& state) { idleOnLongParagraph(state, true); }

BENCHMARK(BM_IdleOnLongPlainParagraph)->Arg(2000)->Arg(20000)->Arg(200000)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IdleOnLongParagraphOfLinks)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
