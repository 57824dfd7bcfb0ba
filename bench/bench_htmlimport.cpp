// The HTML reader on large pages (text, tables, links, pictures), 1 MB and
// 10 MB in the same run, beside libxml2's HTML parser on the same bytes.
// Figures in bytes of input per second; the 10 MB page should take less
// than 12 times the 1 MB one.
#include "bench/BesidePeer.h"
#include "convert/HtmlReader.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"
#include "platform/GifCodec.h"

#include <benchmark/benchmark.h>

#ifdef KQ_HAVE_LIBXML2
#include <libxml/HTMLparser.h>
#endif

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// Times the HTML reader on generated pages, alone and, where libxml2 is available, beside its
// parser. largePage() builds the input in memory, while Site keeps a temporary folder with the
// pictures the pages name, shared by the benchmarks and removed at exit. Each run of the reader
// gets its own services, document and import context, with NoBoxes answering messages so that none
// waits for a user.
class NoBoxes final : public kq::MessageBoxes {
public:
    int show(const kq::MessageRequest&) override { return kq::kIdOk; }
};

// The process id in the folder name keeps two runs at the same time apart. One small GIF is
// encoded once and written under four names.
struct Site {
    Site()
    {
        root = std::filesystem::temp_directory_path() / ("kq_bench_html_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        const kq::Bytes gif = kq::encodeGif(kq::gifFromRgba(kq::RgbaImage(8, 8, 0xFF336699u)));
        for (int i = 0; i < 4; ++i)
            std::ofstream(root / ("pic" + std::to_string(i) + ".gif"), std::ios::binary)
                .write(reinterpret_cast<const char*>(gif.data()), std::streamsize(gif.size()));
    }
    ~Site()
    {
        // The error_code form does not throw on a file-system failure, which in a destructor would
        // end the program.
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    std::filesystem::path root;
};

Site& site()
{
    static Site s;
    return s;
}

std::string largePage(std::size_t bytes)
{
    std::string html = "<HTML><HEAD><TITLE>Pagina grande</TITLE></HEAD><BODY>\r\n";
    // The size is tested before a block is added, so the page ends at or a little past the
    // requested bytes. Block 0 already has a table, then every tenth block; link targets repeat
    // after 50 pages and 200 addresses.
    for (int block = 0; html.size() < bytes; ++block) {
        html += "<P ALIGN=left>Una riga di testo con <B>grassetto</B>, <I>corsivo</I> e &egrave; &amp; &nbsp;entit&agrave;, "
                "con un <A HREF=\"pagina" + std::to_string(block % 50) + ".htm\">collegamento</A> e un "
                "<A HREF=\"http://example.com/" + std::to_string(block % 200) + "\">indirizzo</A>.</P>\r\n";
        if (block % 10 == 0) {
            html += "<TABLE BORDER=1 WIDTH=\"80%\"><TR><TD WIDTH=50%>cella uno</TD><TD BGCOLOR=#00FF00>cella due</TD></TR>"
                    "<TR><TD>tre <IMG SRC=\"pic" + std::to_string(block % 4) + ".gif\" WIDTH=8 HEIGHT=8></TD>"
                    "<TD><FONT SIZE=+1 COLOR=\"#FF0000\">quattro</FONT></TD></TR></TABLE>\r\n";
        }
    }
    return html + "</BODY></HTML>\r\n";
}

void HtmlReaderScan(benchmark::State& state)
{
    // The argument is in megabytes: 1 << 20 is 1,048,576 bytes, 10 << 20 is 10,485,760.
    const std::string html = largePage(std::size_t(state.range(0)) << 20);
    // This first use of site() creates the folder, ahead of the timed loop.
    const std::filesystem::path file = site().root / "pagina.htm";
    for (auto _ : state) {
        // Built anew each time so that nothing imported earlier adds to the work. Making and
        // destroying the document is therefore part of the measured time.
        auto services = std::make_shared<kq::DocumentServices>();
        services->messages = std::make_shared<NoBoxes>();
        kq::TXBKset set(services);
        set.New();
        kq::HtmlImportContext context(set, kq::ImportFolder(site().root), {});
        benchmark::DoNotOptimize(kq::ScanHtmlPage(context, html, file));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(html.size()));
}
BENCHMARK(HtmlReaderScan)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

#ifdef KQ_HAVE_LIBXML2
void Libxml2HtmlReadMemory(benchmark::State& state)
{
    const std::string html = largePage(std::size_t(state.range(0)) << 20);
    for (auto _ : state) {
        // The encoding is given, so the parser need not detect it. The options silence its error
        // and warning reports and forbid network access.
        htmlDocPtr doc = htmlReadMemory(html.data(), int(html.size()), "pagina.htm", "windows-1252",
                                        HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        // The tree belongs to the caller. Freeing it inside the loop keeps memory level and counts
        // the teardown, as the reader's side does with its document.
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(html.size()));
}
BENCHMARK(Libxml2HtmlReadMemory)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Both in the same iterations: ours_ms, peer_ms and their ratio in one row.
void HtmlReaderBesideLibxml2(benchmark::State& state)
{
    const std::string html = largePage(std::size_t(state.range(0)) << 20);
    const std::filesystem::path file = site().root / "pagina.htm";
    // SettleHeap is passed ahead of each side, so both get the same preparation.
    kq::bench::RunBesidePeerAfter(
        state, kq::bench::SettleHeap,
        [&] {
            auto services = std::make_shared<kq::DocumentServices>();
            services->messages = std::make_shared<NoBoxes>();
            kq::TXBKset set(services);
            set.New();
            kq::HtmlImportContext context(set, kq::ImportFolder(site().root), {});
            benchmark::DoNotOptimize(kq::ScanHtmlPage(context, html, file));
        },
        kq::bench::SettleHeap,
        [&] {
            htmlDocPtr doc = htmlReadMemory(html.data(), int(html.size()), "pagina.htm", "windows-1252",
                                            HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        });
}
BENCHMARK(HtmlReaderBesideLibxml2)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

} // namespace
