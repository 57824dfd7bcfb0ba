// Importing RTF: a 1 MB and a 10 MB file of text, tables and a few pictures
// read into a new document. Reported as bytes per second; the 10 MB file
// must cost no more than about ten times the 1 MB one.
#include "convert/RtfPages.h"
#include "convert/RtfPicture.h"
#include "convert/TXBKtortf.h"
#include "tests/convert/RtfImportTestSupport.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kq;
using namespace kq::test;

// A 32x32 24-bit DIB with a pattern, seeded so pictures differ.
std::string dibPicture(int seed)
{
    std::vector<std::uint8_t> b;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(v >> (8 * i)));
    };
    put32(40);
    put32(32);
    put32(32);
    b.push_back(1);
    b.push_back(0);
    b.push_back(24);
    b.push_back(0);
    for (int i = 0; i < 6; ++i)
        put32(0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            b.push_back(std::uint8_t(x * 8 + seed));
            b.push_back(std::uint8_t(y * 8));
            b.push_back(std::uint8_t((x ^ y) * 4));
        }
    return "{\\pict\\dibitmap0\\picwgoal480\\pichgoal480 " + RtfHexLines(b) + "}";
}

// About `bytes` of RTF: styled paragraphs, a 4x3 table every 50 paragraphs
// and one picture per megabyte.
std::string sampleRtf(std::size_t bytes)
{
    std::string s =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}\r\n"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\b\\fs28 heading 1;}}\r\n";
    int pictures = 0;
    for (int i = 0; s.size() < bytes; ++i) {
        if (i % 40 == 0)
            s += "\\pard\\s1 Capitolo " + std::to_string(i) + "\\par\r\n";
        s += "\\pard\\qj\\fi360 Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, "
             "{\\b ch\\'e9 la diritta via} era smarrita. {\\i Ahi quanto a dir} qual era \\cf1 cosa dura\\cf0 "
             "esta selva selvaggia e aspra e forte che nel pensier rinova la paura!\\par\r\n";
        if (i % 50 == 49) {
            for (int r = 0; r < 4; ++r) {
                s += "\\trowd\\cellx2000\\clcfpat2\\cellx4000\\cellx6000\\pard\\intbl ";
                s += "uno\\cell due\\cell tre\\cell\\row\r\n";
            }
            s += "\\pard\\par\r\n";
        }
        if (s.size() > std::size_t(pictures + 1) * (1u << 20) - (1u << 19))
            s += dibPicture(pictures++);
    }
    return s + "}";
}

void BM_ImportRtf(benchmark::State& state)
{
    const std::string rtf = sampleRtf(std::size_t(state.range(0)) << 20);
    for (auto _ : state) {
        RtfRun r;
        benchmark::DoNotOptimize(r.Read(rtf).size());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(rtf.size()));
}
BENCHMARK(BM_ImportRtf)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The same files as pages of a document: split every 60 paragraphs into
// chained pages, or (second argument 1) at headings with a contents page.
void BM_ImportRtfAsPages(benchmark::State& state)
{
    const std::string rtf = sampleRtf(std::size_t(state.range(0)) << 20);
    for (auto _ : state) {
        TXBKset doc;
        doc.New();
        MessageBoxRecorder boxes;
        TXBKtortf converter(boxes);
        converter.SetLinkedXBKset(&doc);
        converter.SplitByHeadings = state.range(1) != 0;
        RtfPages pages(converter);
        TRtfImp run(doc, converter.ImportOptions(false), pages);
        TRtfPage page(run);
        RtfStream s {rtf, 0};
        if (!run.Header().Read(s))
            state.SkipWithError("header refused");
        for (bool more = true; more;) {
            SkipLineBreaks(s);
            more = page.ReadBody(s, 0);
            pages.Store(page);
        }
        pages.FlushContents(run);
        benchmark::DoNotOptimize(doc.ObjectCount(testoHtml));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(rtf.size()));
}
BENCHMARK(BM_ImportRtfAsPages)->Args({1, 0})->Args({10, 0})->Args({1, 1})->Args({10, 1})->Unit(benchmark::kMillisecond);

} // namespace
