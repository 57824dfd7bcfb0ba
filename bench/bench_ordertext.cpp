// The order text of a large book: reading it when the tree loads and
// writing it when the order is stored.
#include "model/OrderText.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A root, then chapters of 20 pages each, with one sub-chapter per chapter.
std::vector<std::uint8_t> bookOrder(int pages)
{
    std::string text = "a0,-2,libro.xbk\r\n";
    for (int page = 0; page < pages; ++page) {
        if (page % 20 == 0)
            text += "a1,-3,Capitolo " + std::to_string(page / 20) + ", parte prima\r\n";
        if (page % 20 == 10)
            text += "a2,-3,Paragrafo\r\n";
        text += (page % 20 >= 10 ? "a3," : "a2,") + std::to_string(page) + ",x\r\n";
    }
    return {text.begin(), text.end()};
}

void BM_ReadOrderText(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = bookOrder(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(kq::ReadOrderText(bytes));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_ReadOrderText)->Arg(1000)->Arg(20000);

void BM_WriteOrderText(benchmark::State& state)
{
    const kq::OrderTextRead read = kq::ReadOrderText(bookOrder(int(state.range(0))));
    for (auto _ : state) {
        std::vector<std::uint8_t> out;
        kq::WriteOrderText(read.lines, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WriteOrderText)->Arg(1000)->Arg(20000);

} // namespace
