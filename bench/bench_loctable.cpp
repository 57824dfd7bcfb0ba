// A form applies its localisation table once, when it is created: every
// localisable property looks its key up by a scan of the table's lines.
#include "components/LocalizationTable.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A table of `keys` captions (two lines each) and the keys a form of as many
// objects, each with a caption and a hint, asks for.
std::string table(int keys)
{
    std::string text;
    for (int i = 0; i < keys; ++i)
        text += "*_*component" + std::to_string(i) + "_caption\r\n Didascalia L''HTML \xA7!numero " +
                std::to_string(i) + "\r\n";
    return text;
}

void BM_LocaliseForm(benchmark::State& state)
{
    const int keys = int(state.range(0));
    const std::string text = table(keys);
    std::vector<std::string> idents;
    for (int i = 0; i < keys; ++i) {
        idents.push_back(kq::StringPropertyIdent("Component" + std::to_string(i), "caption"));
        idents.push_back(kq::StringPropertyIdent("Component" + std::to_string(i), "hint")); // never found
    }
    for (auto _ : state) {
        const kq::LocalizationTable parsed(text);
        for (const std::string& ident : idents)
            benchmark::DoNotOptimize(parsed.findTrimmed(kq::kStringSection, ident));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(idents.size()));
}
BENCHMARK(BM_LocaliseForm)->Arg(50)->Arg(150)->Arg(400);

} // namespace
