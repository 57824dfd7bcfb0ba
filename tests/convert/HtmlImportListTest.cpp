// The pages a start page reaches, level by level.
#include "convert/HtmlImportList.h"
#include "convert/HtmlImportPaths.h"
#include "tests/convert/HtmlImportTestSupport.h"

#include <malloc.h>

using namespace kq;
using namespace kq::test;

namespace {

// Runs BuildImportList over pages written into the site folder and counts its callbacks, so a test
// can check both the list and the number of pages looked at.
class HtmlImportList : public HtmlImportTest {
protected:
    std::string full(const std::string& name) { return NormalPath(site / name).generic_string(); }
    std::vector<std::string> list(const std::string& start, int levels)
    {
        std::vector<std::string> result;
        // Reset on each call, so steps speaks for the latest list alone.
        steps = 0;
        BuildImportList(start, result, [this] { ++steps; }, levels);
        return result;
    }
    int steps = 0;
};

TEST_F(HtmlImportList, LinkedPagesInTheOrderOfTheirLinks)
{
    const std::string start = page("start.htm",
        "<A HREF=\"a.htm\">a</A><a href='b.html'>b</a><A HREF=\"start.htm\">me</A><IMG SRC=\"c.txt\">"
        "<IMG SRC=\"pic.gif\"><A HREF=\"x.htm#part\">x</A><A HREF=\"http://web/y.htm\">y</A>"
        "<A HREF=\"https://web/z.html\">z</A><A HREF=\"../outside.htm\">o</A><A HREF=\"a.htm\">again</A>");
    page("a.htm", "<A HREF=\"deep.htm\">");
    for (const char* name : {"b.html", "c.txt", "x.htm", "deep.htm", "pic.gif"})
        page(name, "");
    // Two levels mean the start page and what it links to. The picture, the web addresses and the
    // page above the folder drop out, x.htm loses its "#part", and deep.htm, linked from a.htm,
    // needs a third level.
    EXPECT_EQ(list(start, 2), (std::vector<std::string> {full("a.htm"), full("b.html"), full("c.txt"), full("x.htm")}));
    // Each address looked at once: the second link to a.htm and the link
    // back to the start cost nothing.
    EXPECT_EQ(steps, 1 + 4);
    EXPECT_EQ(list(start, 3).back(), full("deep.htm"));
    // One level is the start page itself, which is not part of its own list.
    EXPECT_TRUE(list(start, 1).empty());
    EXPECT_TRUE(list(start, 0).empty());
}

TEST_F(HtmlImportList, OnlyPagesThatExistAreListedEachByItsCanonicalName)
{
    // The three spellings of vera/a.htm, two of them through the folder link, give one entry.
    // alias.htm resolves to vera/c.htm, so the later direct link adds nothing, and a folder named
    // like a page is no page.
    const std::string start = page("s.htm",
        "<A HREF=\"manca.htm\"><A HREF=\"vera/a.htm\"><A HREF=\"link/a.htm\"><A HREF=\"link/../vera/./a.htm\">"
        "<A HREF=\"nessuna/b.htm\"><A HREF=\"cartella.htm\"><A HREF=\"alias.htm\"><A HREF=\"vera/c.htm\">");
    page("vera/a.htm", "");
    page("vera/c.htm", "");
    std::filesystem::create_directory(site / "cartella.htm");
    std::filesystem::create_directory_symlink("vera", site / "link");
    std::filesystem::create_symlink("vera/c.htm", site / "alias.htm");
    EXPECT_EQ(list(start, 2), (std::vector<std::string> {full("vera/a.htm"), full("vera/c.htm")}));
}

TEST_F(HtmlImportList, OnePageOfManyLinksIsReadInStepsOfBoundedWork)
{
    // Links to missing pages, then one to a page that exists.
    std::string links;
    for (int i = 0; i < 200; ++i)
        links += "<A HREF=\"m" + std::to_string(i) + ".htm\">";
    const std::string start = page("s.htm", links + "<A HREF=\"a.htm\">");
    page("a.htm", "");
    ImportListCrawl crawl(start, 2);
    // The budgets fit kFileWork for a file and one unit for a link: 100 of the 201 links here, 90
    // in the next step, and the last 11 plus the reading of a.htm in the third.
    EXPECT_FALSE(crawl.Step(ImportListCrawl::kFileWork + 100));
    EXPECT_EQ(crawl.Looked(), 1u);
    EXPECT_EQ(crawl.Waiting(), 0u);
    EXPECT_FALSE(crawl.Step(90));
    EXPECT_EQ(crawl.Waiting(), 0u);
    EXPECT_TRUE(crawl.Step(ImportListCrawl::kFileWork + 20));
    EXPECT_EQ(crawl.Result(), std::vector<std::string> {full("a.htm")});
}

TEST_F(HtmlImportList, LinkBackToTheStartIsNotListed)
{
    // The two pages link to each other, so more levels must neither loop nor bring the start page
    // into the list.
    const std::string a = page("a.htm", "<A HREF=\"b.htm\">");
    page("b.htm", "<A HREF=\"a.htm\">");
    EXPECT_EQ(list(a, 2), std::vector<std::string> {full("b.htm")});
    EXPECT_EQ(list(a, 4), std::vector<std::string> {full("b.htm")});
}

TEST_F(HtmlImportList, BaseWithAWebAddressChangesNothing)
{
    const std::string start = page("s.htm", "<BASE HREF=\"http://example.com/dir/\"><A HREF=\"a.htm\">");
    page("a.htm", "");
    // A second a.htm in sub/ shows which folder the link was resolved against.
    page("sub/a.htm", "");
    EXPECT_EQ(list(start, 2), std::vector<std::string> {full("a.htm")});
    const std::string local = page("t.htm", "<base href=\"sub/\"><A HREF=\"a.htm\">");
    EXPECT_EQ(list(local, 2), std::vector<std::string> {full("sub/a.htm")});
}

// Links that each lead into their own chain of missing folders: the crawl
// keeps what the page holds, not a name for every depth of every chain.
TEST_F(HtmlImportList, ChainsOfMissingFoldersKeepLittle)
{
    // 400 folders make 800 characters, so the 20 links hold about 16 KB. A stored name for each
    // depth of each chain would take megabytes and break the limit below.
    std::string chain;
    for (int d = 0; d < 400; ++d)
        chain += "c/";
    std::string links;
    for (int i = 0; i < 20; ++i)
        links += "<A HREF=\"m" + std::to_string(i) + "/" + chain + "p.htm\">";
    const std::string start = page("s.htm", links + "<A HREF=\"a.htm\">");
    page("a.htm", "");
    // uordblks is the number of heap bytes in use. Taken after the pages are written and again
    // while crawl still lives, the difference is what the crawl holds.
    const auto before = std::int64_t(mallinfo2().uordblks);
    ImportListCrawl crawl(start, 2);
    while (!crawl.Step(ImportListCrawl::kFileWork))
        ;
    const std::int64_t kept = std::int64_t(mallinfo2().uordblks) - before;
    EXPECT_EQ(crawl.Result(), std::vector<std::string> {full("a.htm")});
    EXPECT_LT(kept, 2 * std::int64_t(links.size()));
}

// Folders spelled through links to themselves ("l -> .", "m -> ."): each
// chain leads back to the one real folder, so the crawl keeps a node per
// real folder, not one per name of every chain.
TEST_F(HtmlImportList, ChainsThroughSelfLinksKeepOneNodePerRealFolder)
{
    page("sub/x.htm", "");
    std::filesystem::create_directory_symlink(".", site / "l");
    std::filesystem::create_directory_symlink(".", site / "m");
    // The target is relative to the folder of the link, so sub/su leads back to site and
    // sub/su/.../q.htm is site/q.htm.
    std::filesystem::create_directory_symlink("..", site / "sub" / "su");
    std::string links;
    unsigned bits = 12345;
    for (int i = 0; i < 20; ++i) {
        std::string chain;
        for (int d = 0; d < 400; ++d) {
            // A fixed seed repeats the same chains on each run. Bit 16 is used because the low
            // bits of such a generator repeat after a few values.
            bits = bits * 1103515245u + 12345u;
            chain += (bits >> 16) & 1 ? "l/" : "m/";
        }
        links += "<A HREF=\"" + chain + "p" + std::to_string(i % 2) + ".htm\">";
        links += "<A HREF=\"sub/su/" + chain + "q.htm\">";
    }
    const std::string start = page("s.htm", links);
    page("p0.htm", "");
    page("p1.htm", "");
    page("q.htm", "");
    const auto before = std::int64_t(mallinfo2().uordblks);
    ImportListCrawl crawl(start, 2);
    while (!crawl.Step(ImportListCrawl::kFileWork))
        ;
    const std::int64_t kept = std::int64_t(mallinfo2().uordblks) - before;
    // First appearance sets the order: round 0 links p0 and then q, round 1 brings p1, and the
    // other 18 rounds repeat these.
    EXPECT_EQ(crawl.Result(), (std::vector<std::string> {full("p0.htm"), full("q.htm"), full("p1.htm")}));
    EXPECT_LT(kept, std::int64_t(links.size()));
}

} // namespace
