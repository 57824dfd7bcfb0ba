// The RTF writer on large input, beside the plain-text writer on the same
// markup: a copied selection, a whole document through the body file, and
// a picture's hex dump. Figures in bytes of input per second.
#include "convert/PlainText.h"
#include "convert/RtfPicture.h"
#include "convert/TXBKtortf.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/uMsgDirBoxes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Both RTF export benchmarks hand this to their converter. It answers Yes at once, so a question
// raised during an export cannot stop a timed loop to wait for a user.
class NoBoxes final : public kq::MessageBoxes {
public:
    int show(const kq::MessageRequest&) override { return kq::kIdYes; }
};

// Repeats one 84-byte paragraph with an entity and a style change that is undone, so input grows
// in step with the count: 20,000 paragraphs make 1,680,000 bytes. No closing zero is added; a
// caller that needs one appends it.
std::string largeMarkup(std::size_t paragraphs)
{
    std::string markup;
    for (std::size_t i = 0; i < paragraphs; ++i)
        markup += "<Z S0 >Una riga di testo con &egrave; e <Y s14 y1 >un po' di formato<Y s12 y0 > qui.";
    return markup;
}

void RtfSelectionLarge(benchmark::State& state)
{
    const std::string markup = largeMarkup(std::size_t(state.range(0)));
    NoBoxes boxes;
    kq::TXBKtortf converter(boxes);
    for (auto _ : state) {
        // A fresh string for each pass, so the export cannot gain from capacity left by the one
        // before.
        std::string out;
        converter.ExportSelection(markup, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(markup.size()));
}
BENCHMARK(RtfSelectionLarge)->Arg(20000);

void TextSelectionLarge(benchmark::State& state)
{
    const std::string markup = largeMarkup(std::size_t(state.range(0)));
    const kq::MarkupObjectResolver none;
    for (auto _ : state)
        benchmark::DoNotOptimize(kq::MarkupToText(markup, none));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(markup.size()));
}
BENCHMARK(TextSelectionLarge)->Arg(20000);

// 200 pages of 100 paragraphs into one file.
void RtfWholeDocument(benchmark::State& state)
{
    kq::TXBKset set;
    set.New();
    std::string page = largeMarkup(100);
    // The stored page content ends with a zero byte, which also counts in the rate below: 100 * 84
    // + 1 = 8,401 bytes a page.
    page += '\0';
    std::vector<std::int32_t> pages;
    for (int i = 0; i < state.range(0); ++i) {
        auto object = std::make_unique<kq::TXBKtesto>(&set);
        object->Clear();
        object->SetInUse();
        object->SetMainContent(std::vector<std::uint8_t>(page.begin(), page.end()));
        // Register takes the object over and leaves the local pointer empty, so the index is read
        // from the pointer it returns.
        pages.push_back(kq::TXBKoggetto::Register(std::move(object))->Index());
    }
    NoBoxes boxes;
    kq::TXBKtortf converter(boxes);
    converter.SetLinkedXBKset(&set);
    // Each pass exports to this same path, so one removal after the loop is enough.
    const std::filesystem::path target = std::filesystem::temp_directory_path() / "kq_bench_rtf.rtf";
    converter.SetExportFileName(target.string());
    for (auto _ : state)
        if (!converter.ExportPages(pages).ok)
            state.SkipWithError("export failed");
    std::filesystem::remove(target);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(page.size()) * state.range(0));
}
BENCHMARK(RtfWholeDocument)->Arg(200)->Unit(benchmark::kMillisecond);

void RtfPictureHex(benchmark::State& state)
{
    // Filler bytes, not a real PNG. The rate counts these raw bytes, not the longer hex text made
    // from them.
    kq::RtfPictureData data {"\\pngblip", 100, 100, std::vector<std::uint8_t>(std::size_t(state.range(0)), 0x5A)};
    for (auto _ : state)
        benchmark::DoNotOptimize(kq::RtfPictureGroup(data, 1500, 1500));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(RtfPictureHex)->Arg(1 << 20);

} // namespace
