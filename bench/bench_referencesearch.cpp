// Where one picture is used, over a book of 500 pages of 5 KB each: the lines
// the deletion dialog lists for it (goal: under 1 s to the last line).
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "writer/dialogs/images/TOzSearchThread.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kq;

TXBKoggetto* add(TXBKset& set, std::uint8_t kind)
{
    auto object = std::make_unique<TXBKoggetto>(&set);
    (void)object->SetType(kind);
    object->Clear();
    object->SetInUse();
    return TXBKoggetto::Register(std::move(object));
}

void BM_ReferenceSearch500Pages(benchmark::State& state)
{
    TXBKset set;
    set.New();
    TXBKoggetto* picture = add(set, immagine);
    picture->SetName("Logo");
    for (int i = 0; i < 500; ++i) {
        TXBKoggetto* page = add(set, testoHtml);
        page->SetName("Pagina " + std::to_string(i));
        std::string markup = "<Z S0 >";
        while (markup.size() < 5000)
            markup += "Testo di una pagina qualunque con parole diverse. ";
        markup.push_back('\0');
        page->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
        if (i % 10 == 0)
            page->Record().Page().SetBackgroundPicture(picture->Index());
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(TOzSearchThread::LinesFor(set, picture->GetRef()));
}
BENCHMARK(BM_ReferenceSearch500Pages)->Unit(benchmark::kMillisecond);

} // namespace
