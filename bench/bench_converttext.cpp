// The plain-text converter on a large page: markup written as text, and a
// text file read as page markup. Figures in bytes of input per second.
#include "convert/PlainText.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string largeMarkup(std::size_t paragraphs)
{
    std::string markup;
    for (std::size_t i = 0; i < paragraphs; ++i)
        markup += "<Z S0 >Una riga di testo con &egrave; e <Y s14 y1 >un po' di formato<Y s12 y0 > qui.";
    return markup;
}

void MarkupToTextLarge(benchmark::State& state)
{
    const std::string markup = largeMarkup(std::size_t(state.range(0)));
    const kq::MarkupObjectResolver none;
    for (auto _ : state)
        benchmark::DoNotOptimize(kq::MarkupToText(markup, none));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(markup.size()));
}
BENCHMARK(MarkupToTextLarge)->Arg(20000);

void TextFileToMarkupLarge(benchmark::State& state)
{
    std::string text;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += "Una riga di testo <con> & caratteri perch\xC3\xA9 \tda proteggere.\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(kq::TextFileToMarkup(text));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(TextFileToMarkupLarge)->Arg(20000);

} // namespace
