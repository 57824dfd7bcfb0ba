// Fuzz target of the HTML import list: any start page is crawled in steps
// of any size to an end, listing each existing page of its folder once by
// its canonical name, never the start page, a missing page or a file
// outside the folder, and the same list however the work is cut.
#include "convert/HtmlImportList.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "%s %s\n", what, detail.c_str());
    std::abort();
}

// Pages the links of the tokens name, a folder reached through a symbolic
// link, and a page outside the folder.
struct Site {
    Site()
    {
        root = fs::temp_directory_path() / ("kq_fuzz_list_" + std::to_string(::getpid()));
        fs::create_directories(root / "site" / "sub");
        const auto page = [&](const char* name, const char* html) { std::ofstream(root / name) << html; };
        page("site/page2.htm", "<A HREF=\"a.htm\"><A HREF=\"sub/c.html\"><A HREF=\"../up.htm\">");
        page("site/a.htm", "<a href='page2.htm'><IMG SRC=\"note.txt\"><A HREF=\"link/c.html#x\">");
        page("site/note.txt", "<A HREF=\"start.htm\">");
        page("site/sub/c.html", "<BASE HREF=\"../\"><A HREF=\"a.htm\"><A HREF=\"sub/../page2.htm\">");
        page("up.htm", "<A HREF=\"site/a.htm\">");
        std::error_code error;
        fs::create_directory_symlink("sub", root / "site" / "link", error);
        start = (root / "site" / "start.htm").string();
        folder = fs::canonical(root / "site").generic_string() + "/";
    }
    ~Site()
    {
        std::error_code error;
        fs::remove_all(root, error);
    }
    fs::path root;
    std::string start;
    std::string folder;
};

std::vector<std::string> crawled(const std::string& start, int levels, std::size_t work)
{
    kq::ImportListCrawl crawl(start, levels);
    // The work is bounded: every step ends, and the steps end.
    for (int steps = 0; !crawl.Step(work); ++steps)
        if (steps > 1000000)
            fail("the crawl does not end");
    return crawl.Result();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static Site site;
    std::ofstream(site.start, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const int levels = 1 + int(size % 4);
    const std::vector<std::string> whole = crawled(site.start, levels, std::size_t(1) << 30);
    std::set<std::string> names;
    for (const std::string& file : whole) {
        if (!names.insert(file).second)
            fail("listed twice:", file);
        if (file.rfind(site.folder, 0) != 0)
            fail("listed outside the folder:", file);
        std::error_code error;
        if (!fs::is_regular_file(file, error))
            fail("listed but no page:", file);
        if (fs::canonical(file, error).generic_string() != file)
            fail("listed by a name not canonical:", file);
        if (fs::equivalent(file, site.start, error))
            fail("the start page listed:", file);
    }
    if (crawled(site.start, levels, 1 + size % 7) != whole)
        fail("a list that depends on the steps");
    return 0;
}
