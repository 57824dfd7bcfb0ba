// The background spell check of a 20 KB Italian page shown in a page view:
// the user-interface thread's busy time per paragraph (handing out texts,
// finding the paragraph again for each result, marking and repainting), the
// goal being under 1 ms. The worker's own pauses (300 ms, then 100 ms a
// paragraph) are not counted.
#include "bench/BenchApplication.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "editor/spell/TOzSpellChecker.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/uMsgDirBoxes.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace kq;
using Clock = std::chrono::steady_clock;

using kq::bench::ensureApplication;

// Measures how long the user-interface thread is kept busy by a spell check that runs beside it.
// The sentences are combined into a page, which is registered in a new document and shown through
// an editor widget linked to the checker. Each iteration starts the check and turns the event loop
// by hand until the thread has ended, adding up only the turns that handled something. That sum,
// divided by iterations and paragraphs, is the figure to read.
const char* const kSentences[] = {
    "Il gatto mangia la pappa nella cucina della nonna, perch\xE9 ha fame. ",
    "La citt\xE0 si sveglia presto e le strade si riempiono di persone che vanno al lavoro. ",
    "Nel pomeriggio l'insegnante spiega la lezione di storia agli studenti attenti. ",
    "Dopo cena leggiamo un libro oppure guardiamo un film insieme agli amici. ",
    "Questa frase contiene un errore: il gatto mangai la pappa. ",
    "Le montagne innevate sono bellissime d'inverno, quando il cielo \xE8 limpido. ",
};

std::string pageMarkup(int& paragraphs)
{
    std::string s;
    paragraphs = 0;
    // The size is tested before a paragraph is added, so the text passes 20 KB by less than one
    // paragraph, and the count rises with each one written.
    for (int i = 0; s.size() < 20 * 1024; ++i, ++paragraphs) {
        s += "<Z S0 >";
        // Steps of two through six sentences: paragraph 0 takes 0, 2 and 4, paragraph 1 takes 1, 3
        // and 5. The sentence with the deliberate error, number 4, is thus in every second
        // paragraph.
        for (int k = 0; k < 3; ++k)
            s += kSentences[(i + k * 2) % std::size(kSentences)];
    }
    s += '\0';
    return s;
}

void BM_PageBackgroundCheckUiTime(benchmark::State& state)
{
    ensureApplication();
    // Declared before the document and the editor widget, so it is destroyed after both.
    TOzSpellChecker checker;
    checker.UserDictionaryPath = "/nonexistent/CUSTOM.DIC";
    checker.SetLanguage(kLangItalian);
    checker.Open();
    if (!checker.IsOpen()) {
        state.SkipWithError("it_IT is not installed");
        return;
    }
    TXBKset doc;
    doc.New();
    auto services = std::make_shared<DocumentServices>(doc.Services());
    services->messages = std::make_shared<SilentMessageBoxes>();
    InstallEditorPageViews(*services);
    doc.SetServices(services);
    int paragraphs = 0;
    const std::string markup = pageMarkup(paragraphs);
    auto page = std::make_unique<TXBKtesto>(&doc);
    page->Clear();
    page->SetInUse();
    page->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
    TXBKoggetto::Register(std::move(page));
    TInsiemeCornici set;
    set.resize(800, 600);
    set.SetLinkedXBKset(&doc);
    set.AutoSpellCheck = true;
    set.SetLinkedSpellChecker(&checker);
    // Shown: the marked paragraphs are repainted too.
    if (state.range(0))
        set.show();
    set.SetMainPageNumber(0);
    TXBKpage* view = set.MainPageView();

    double busyMicros = 0;
    for (auto _ : state) {
        view->StartSpellThread(true);
        Clock::duration busy {};
        while (view->SpellThreadRunning()) {
            const auto t0 = Clock::now();
            // The dispatcher is called directly because its processEvents tells whether anything
            // was handled, which QCoreApplication's does not. Idle turns sleep 200 microseconds
            // and add nothing to the busy time.
            const bool handled = QCoreApplication::instance()->eventDispatcher()->processEvents(QEventLoop::AllEvents);
            if (handled)
                busy += Clock::now() - t0;
            else
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        busyMicros += std::chrono::duration<double, std::micro>(busy).count();
    }
    state.counters["paragraphs"] = paragraphs;
    // A total of 12000 microseconds over 2 iterations of 60 paragraphs would give 100 per
    // paragraph, against a goal of 1000.
    state.counters["ui_us_per_paragraph"] = busyMicros / double(state.iterations()) / paragraphs;
    set.SetLinkedXBKset(nullptr);
}
// The argument is 0 for a widget never shown and 1 for a visible one. Wall time is used because
// the run is mostly waiting, which CPU time would leave out.
BENCHMARK(BM_PageBackgroundCheckUiTime)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
