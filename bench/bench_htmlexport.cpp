// The HTML writer on a large page, beside the plain-text writer on the same
// markup: figures in bytes of markup per second.
#include "convert/PlainText.h"
#include "convert/TXBKtoHtml.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/uMsgDirBoxes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Measures turning the same generated markup into HTML and into plain text. The HTML side needs a
// document, so the markup is stored in a page registered with a TXBKset that the converter is
// linked to, and NoBoxes answers each message with OK instead of waiting for a user. The text side
// takes the string directly. All of this is set up before the timed loops.
class NoBoxes final : public kq::MessageBoxes {
public:
    int show(const kq::MessageRequest&) override { return kq::kIdOk; }
};

std::string largeMarkup(std::size_t paragraphs)
{
    std::string markup;
    // Each paragraph is 87 bytes, so 20,000 of them make 1,740,000 bytes.
    for (std::size_t i = 0; i < paragraphs; ++i)
        markup += "<Z S0 A1 >Una riga di testo con &egrave; e <Y s14 y1 >un po' di formato<Y s12 y0 > qui.";
    return markup;
}

void HtmlBodyLarge(benchmark::State& state)
{
    kq::TXBKset set;
    set.New();
    std::string markup = largeMarkup(std::size_t(state.range(0)));
    auto page = std::make_unique<kq::TXBKtesto>(&set);
    page->Clear();
    page->SetInUse();
    // The stored page ends in a zero byte, which the rate below leaves out.
    std::string stored = markup + '\0';
    page->SetMainContent(std::vector<std::uint8_t>(stored.begin(), stored.end()));
    page->Record().Page().SetTextVersion(2);
    // page is moved from here on; the loop must use the returned pointer.
    kq::TXBKoggetto* p = kq::TXBKoggetto::Register(std::move(page));
    NoBoxes boxes;
    kq::TXBKtoHtml converter(boxes);
    converter.SetLinkedXBKset(&set);
    for (auto _ : state) {
        std::string html;
        converter.WritePage(p, html, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(html);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(markup.size()));
}
BENCHMARK(HtmlBodyLarge)->Arg(20000);

void TextOfSameMarkup(benchmark::State& state)
{
    const std::string markup = largeMarkup(std::size_t(state.range(0)));
    const kq::MarkupObjectResolver none;
    for (auto _ : state)
        benchmark::DoNotOptimize(kq::MarkupToText(markup, none));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(markup.size()));
}
BENCHMARK(TextOfSameMarkup)->Arg(20000);

} // namespace
