// Searching every page of a large document for a word, as the search
// dialog does, beside a plain memmem over the same stored bytes.
#include "bench/BesidePeer.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 5000;

std::string pageMarkup(int n)
{
    std::string m;
    for (int p = 0; p < 8; ++p) {
        m += "<Z S0 ><Y c000000 F\"Times New Roman\" s12 y0 p0 >Pagina " + std::to_string(n) + ", paragrafo "
             + std::to_string(p) + ": testo di prova con parole comuni <$01000003>collegamento<%> e altro testo "
             + "perch\xE9 l'esempio sia lungo abbastanza &amp; vario.";
        if (p % 3 == 0)
            m += "<D>dati nascosti<d>";
    }
    m += '\0';
    return m;
}

struct Document {
    kq::TXBKset set;
    std::vector<kq::TXBKtesto*> pages;
    std::size_t bytes = 0;

    Document()
    {
        for (int n = 0; n < kPages; ++n) {
            auto page = std::make_unique<kq::TXBKtesto>(&set);
            page->Clear();
            page->SetInUse();
            const std::string m = pageMarkup(n);
            bytes += m.size();
            page->SetMainContent(std::vector<std::uint8_t>(m.begin(), m.end()));
            pages.push_back(static_cast<kq::TXBKtesto*>(kq::TXBKoggetto::Register(std::move(page))));
        }
    }
};

Document& document()
{
    static Document d;
    return d;
}

int memmemAllPages(const Document& d)
{
    int found = 0;
    for (kq::TXBKtesto* page : d.pages) {
        const std::vector<std::uint8_t>& bytes = *page->MainMemory();
        found += memmem(bytes.data(), bytes.size(), "inesistente", 11) != nullptr;
        found += memmem(bytes.data(), bytes.size(), "Mancante", 8) != nullptr;
    }
    return found;
}

// flags 0: without regard to case; flags 2: as written. The word is on no
// page. Beside it, in the same run, a plain memmem of the two words over the
// stored bytes.
void BM_FindTextAllPages(benchmark::State& state)
{
    Document& d = document();
    const int flags = int(state.range(0));
    kq::bench::RunBesidePeer(
        state,
        [&] {
            int found = 0;
            for (kq::TXBKtesto* page : d.pages)
                found += !page->FindText("inesistente", "", "Mancante", "", flags).empty();
            benchmark::DoNotOptimize(found);
        },
        [&] { benchmark::DoNotOptimize(memmemAllPages(d)); });
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.bytes));
}
BENCHMARK(BM_FindTextAllPages)->Arg(0)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
