// Copy and paste of a 1 MB page with 200 links and 20 pictures through the
// selection stream, beside reading the page's markup alone.
#include "bench/WarmHeap.h"
#include "tests/editor/PasteTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace kq;
using namespace kq::testing;

// Eight upper-case digits with leading zeros: 26 gives 0000001A. The cast prints a negative value
// as its 32-bit pattern, so -1 gives FFFFFFFF and the nine-byte buffer always has room for the
// closing zero.
std::string hex8(std::int32_t v)
{
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(v));
    return buf;
}

// A page of about 1 MB: 200 page-local links used all over it and 20 images
// showing 20 pictures.
struct SamplePage {
    // The order matters: links and images come first because the markup names them by index, then
    // the text is set, and only then can it be copied into the stream.
    SamplePage()
    {
        std::vector<std::int32_t> links;
        for (int i = 0; i < 200; ++i)
            links.push_back(page.AddLink("http://example.org/" + std::to_string(i)));
        std::vector<std::int32_t> images;
        for (int i = 0; i < 20; ++i) {
            auto picture = page.document.MakeObjectOfKind(immagine);
            picture->SetSet(&page.document);
            picture->Clear();
            picture->SetInUse();
            picture->SetMainContent(std::vector<std::uint8_t>(20000, std::uint8_t(i)));
            TXBKoggetto* registered = TXBKoggetto::Register(std::move(picture), -1);
            TXBKoggetto* image = page.AddEmbedded(immagineNew);
            image->Record().PlacedPicture().SetPicture(registered->Index());
            // The image's index is taken to be the last one given out, so nothing else may be
            // added to the page between AddEmbedded and this line.
            images.push_back(page.nextIndex - 1);
        }
        // A paragraph averages about 207 bytes, so this makes some 5,000 of them. Each link is
        // used about 25 times, and the last image goes in at i = 3800, well before the end.
        for (int i = 0; markup.size() < (1u << 20); ++i) {
            markup += (i % 5 == 0) ? "<Z S1 c0000FF A2 I-20 l30 >" : "<Z S0 >";
            markup += "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, ";
            markup += "<$" + hex8(links[size_t(i) % links.size()]) + ">che la diritta via<%> era smarrita. ";
            // An image reference has FF in place of the index's top two digits: index 26 is
            // written as <$FF00001A>.
            if (i % 200 == 0 && size_t(i / 200) < images.size())
                markup += "<$FF" + hex8(images[size_t(i / 200)]).substr(2) + ">";
            markup += "Ahi quanto a dir qual era &amp; cosa dura esta selva selvaggia e aspra e forte.";
        }
        page.SetText(markup);
        const auto last = std::int32_t(page.paragraphs.size()) - 1;
        // The end position is the length of the last paragraph's text as read, not of its markup,
        // so SetText has to run first.
        stream = page.Copy(At(0, 0), At(last, std::int32_t(page.paragraphs.back()->text.size())));
    }
    PastePage page;
    std::string markup;
    std::vector<std::uint8_t> stream;
};

SamplePage& sample()
{
    // Built once, on first use, and shared by the three benchmarks. Each calls sample() before its
    // loop, so the building is not timed.
    static SamplePage s;
    return s;
}

void BM_ReadPageMarkup(benchmark::State& state)
{
    SamplePage& s = sample();
    for (auto _ : state) {
        s.page.SetText(s.markup);
        benchmark::DoNotOptimize(s.page.paragraphs.size());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(s.markup.size()));
}
BENCHMARK(BM_ReadPageMarkup)->Unit(benchmark::kMillisecond);

void BM_CopyPage(benchmark::State& state)
{
    SamplePage& s = sample();
    // Puts the page back to the full markup before the end position is worked out from its
    // paragraphs.
    s.page.SetText(s.markup);
    const auto last = std::int32_t(s.page.paragraphs.size()) - 1;
    const TXBKPos end = At(last, std::int32_t(s.page.paragraphs.back()->text.size()));
    for (auto _ : state) {
        const auto stream = s.page.Copy(At(0, 0), end);
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(s.markup.size()));
}
BENCHMARK(BM_CopyPage)->Unit(benchmark::kMillisecond);

void BM_PastePageIntoAnotherDocument(benchmark::State& state)
{
    SamplePage& s = sample();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<PastePage>();
        // One empty paragraph gives the paste position At(0, 0) something to refer to.
        target->SetText("<Z S0 >");
        state.ResumeTiming();
        const PasteResult r = LoadSelection(*target, s.stream, At(0, 0));
        benchmark::DoNotOptimize(r.end.paragraph);
        state.PauseTiming();
        // The filled document is destroyed while the clock is stopped, so only the paste counts.
        // Timing must run again before the pass ends, because the next one begins by pausing it.
        target.reset();
        state.ResumeTiming();
    }
    // The rate is in markup bytes, as in the other two benchmarks, so the three can be compared;
    // the stream's own size is reported separately.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(s.markup.size()));
    state.counters["stream_bytes"] = double(s.stream.size());
}
BENCHMARK(BM_PastePageIntoAnotherDocument)->Unit(benchmark::kMillisecond);

} // namespace
