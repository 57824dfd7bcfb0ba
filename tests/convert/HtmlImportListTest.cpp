// The pages a start page reaches, level by level.
#include "convert/HtmlImportList.h"
#include "convert/HtmlImportPaths.h"
#include "tests/convert/HtmlImportTestSupport.h"

using namespace kq;
using namespace kq::test;

namespace {

class HtmlImportList : public HtmlImportTest {
protected:
    std::string full(const std::string& name) { return NormalPath(site / name).generic_string(); }
    std::vector<std::string> list(const std::string& start, int levels)
    {
        std::vector<std::string> result;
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
    EXPECT_EQ(list(start, 2), (std::vector<std::string> {full("a.htm"), full("b.html"), full("c.txt"), full("x.htm")}));
    // Each address looked at once: the second link to a.htm and the link
    // back to the start cost nothing.
    EXPECT_EQ(steps, 1 + 4);
    EXPECT_EQ(list(start, 3).back(), full("deep.htm"));
    EXPECT_TRUE(list(start, 1).empty());
    EXPECT_TRUE(list(start, 0).empty());
}

TEST_F(HtmlImportList, LinkBackToTheStartIsNotListed)
{
    const std::string a = page("a.htm", "<A HREF=\"b.htm\">");
    page("b.htm", "<A HREF=\"a.htm\">");
    EXPECT_EQ(list(a, 2), std::vector<std::string> {full("b.htm")});
    EXPECT_EQ(list(a, 4), std::vector<std::string> {full("b.htm")});
}

TEST_F(HtmlImportList, BaseWithAWebAddressChangesNothing)
{
    const std::string start = page("s.htm", "<BASE HREF=\"http://example.com/dir/\"><A HREF=\"a.htm\">");
    EXPECT_EQ(list(start, 2), std::vector<std::string> {full("a.htm")});
    const std::string local = page("t.htm", "<base href=\"sub/\"><A HREF=\"a.htm\">");
    EXPECT_EQ(list(local, 2), std::vector<std::string> {full("sub/a.htm")});
}

} // namespace
