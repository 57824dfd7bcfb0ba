// Code-page conversion runs on every string crossing to the screen and back.
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"

#include <benchmark/benchmark.h>

namespace {

std::string sampleText(size_t size)
{
    std::string s;
    // Whole phrases are appended, so the result can pass the requested size: each seven make 99
    // bytes, and 1,048,576 asked for gives 1,048,578.
    for (size_t i = 0; s.size() < size; ++i)
        s += (i % 7 == 0) ? "perch\xE9 \x80 " : "testo di prova ";
    return s;
}

void BM_Cp1252ToUtf8(benchmark::State& state)
{
    const std::string text = sampleText(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(kq::cp1252ToUtf8(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Cp1252ToUtf8)->Arg(1 << 20);

void BM_Utf8ToCp1252(benchmark::State& state)
{
    // Converted before the timed loop. In UTF-8 \xE9 takes two bytes and \x80 three, so 99 bytes
    // become 102 and the rate below counts the longer input.
    const std::string utf8 = kq::cp1252ToUtf8(sampleText(size_t(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(kq::utf8ToCp1252(utf8));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8.size()));
}
BENCHMARK(BM_Utf8ToCp1252)->Arg(1 << 20);

void BM_FindNoCase(benchmark::State& state)
{
    // The filler never contains the word, so the only match is at the very end and differs in
    // case.
    const std::string text = sampleText(size_t(state.range(0))) + "PAROLA";
    for (auto _ : state)
        benchmark::DoNotOptimize(kq::findNoCase1252(text, "parola"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_FindNoCase)->Arg(1 << 20);

} // namespace
