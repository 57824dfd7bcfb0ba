// "Determina lista" on a site of pages that all link to each other: 1,000
// pages of 1,000 links at two levels. Each address should be made canonical
// and looked at once, so the time follows the links read, not links x pages
// of file-system walks. And one page of many links to pages that do not
// exist (250,000 links, 5 MB): crawled in the dialog's slices, the longest
// slice must stay under 50 ms and the whole within a few hundred MB. And
// links into long chains of missing folders. And links spelled through
// folders that link to themselves: one node per real folder.
#include "bench/ProcessMemory.h"
#include "convert/HtmlImportList.h"
#include "writer/dialogs/exchange/TFimp.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

// Crawls a page in the dialog's slices: the longest slice, the whole time
// and the memory beside the page's size.
void crawlInSlices(benchmark::State& state, const std::filesystem::path& root)
{
    kq::bench::resetPeak();
    const long before = kq::bench::memoryKb("VmRSS:");
    double longest = 0;
    std::size_t slices = 0;
    for (auto _ : state) {
        kq::ImportListCrawl crawl((root / "inizio.htm").string(), 2);
        for (bool done = false; !done; ++slices) {
            const auto start = std::chrono::steady_clock::now();
            done = crawl.Step(kq::TFimp::kCrawlSliceWork);
            longest = std::max(longest,
                               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["pageMB"] = double(std::filesystem::file_size(root / "inizio.htm")) / (1 << 20);
    state.counters["slices"] = double(slices);
    state.counters["longestSliceMs"] = longest;
    state.counters["peakMB"] = double(kq::bench::memoryKb("VmHWM:") - before) / 1024;
    std::filesystem::remove_all(root);
}

std::filesystem::path benchFolder(const char* name)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    return root;
}

void OnePageOfManyLinks(benchmark::State& state)
{
    const std::filesystem::path root = benchFolder("kq_bench_links_");
    {
        std::ofstream page(root / "inizio.htm");
        for (std::int64_t i = 0; i < state.range(0); ++i)
            page << "<A HREF=\"pagina" << i << ".htm\">" << i << "</A>\n";
    }
    crawlInSlices(state, root);
}
BENCHMARK(OnePageOfManyLinks)->Arg(250000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Links that each lead into their own chain of missing folders (links,
// depth): each link should cost its length, so 100 x 2,000 (400 KB) and
// 2,000 x 2,000 (8 MB) take time and memory in proportion to the page and
// slices of a few tens of ms.
void ChainsOfMissingFolders(benchmark::State& state)
{
    const std::filesystem::path root = benchFolder("kq_bench_chains_");
    {
        std::string chain;
        for (std::int64_t d = 0; d < state.range(1); ++d)
            chain += "c/";
        std::ofstream page(root / "inizio.htm");
        for (std::int64_t i = 0; i < state.range(0); ++i)
            page << "<A HREF=\"m" << i << "/" << chain << "p.htm\">" << i << "</A>\n";
    }
    crawlInSlices(state, root);
}
BENCHMARK(ChainsOfMissingFolders)->Args({100, 2000})->Args({2000, 2000})->Iterations(1)->Unit(benchmark::kMillisecond);

// Links spelled through two links to the page's own folder ("l -> .",
// "m -> ."), each a chain of the given depth (links, depth): 4,000 x 2,000
// is a 16 MB page. Every chain is the one real folder, so memory should
// follow the page, not its names.
void ChainsThroughSelfLinks(benchmark::State& state)
{
    const std::filesystem::path root = benchFolder("kq_bench_selflinks_");
    std::filesystem::create_directory_symlink(".", root / "l");
    std::filesystem::create_directory_symlink(".", root / "m");
    std::ofstream(root / "p.htm") << "";
    {
        std::ofstream page(root / "inizio.htm");
        unsigned bits = 12345;
        for (std::int64_t i = 0; i < state.range(0); ++i) {
            page << "<A HREF=\"";
            for (std::int64_t d = 0; d < state.range(1); ++d) {
                bits = bits * 1103515245u + 12345u;
                page << ((bits >> 16) & 1 ? "l/" : "m/");
            }
            page << "p.htm\">" << i << "</A>\n";
        }
    }
    crawlInSlices(state, root);
}
BENCHMARK(ChainsThroughSelfLinks)->Args({200, 2000})->Args({4000, 2000})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
