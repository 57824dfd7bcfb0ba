// "Determina lista" on a site of pages that all link to each other: 1,000
// pages of 1,000 links at two levels. Each address should be made canonical
// and looked at once, so the time follows the links read, not links x pages
// of file-system walks.
#include "convert/HtmlImportList.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

struct Site {
    explicit Site(int pages)
    {
        root = std::filesystem::temp_directory_path() / ("kq_bench_list_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        std::string links;
        for (int i = 0; i < pages; ++i)
            links += "<A HREF=\"p" + std::to_string(i) + ".htm\">" + std::to_string(i) + "</A>\n";
        for (int i = 0; i < pages; ++i)
            std::ofstream(root / ("p" + std::to_string(i) + ".htm")) << links;
    }
    ~Site() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

void DetermineList(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const Site site(pages);
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<std::string> result;
        kq::BuildImportList((site.root / "p0.htm").string(), result, {}, 3);
        found = result.size();
    }
    state.counters["pages"] = double(found);
}
BENCHMARK(DetermineList)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
