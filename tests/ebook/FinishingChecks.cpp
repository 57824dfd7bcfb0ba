// What the e-book's road leaves after its "Finishing" stage.
#include "tests/ebook/EbookRun.h"

#include "tests/support/XbkFileWalk.h"

#include <gtest/gtest.h>

#include <regex>

namespace kq::test::ebook {

void prepareFinishing(const Work&) {}

namespace {

std::string problemLines(const XbkFileWalk& walk)
{
    std::string out;
    for (const std::string& p : walk.problems())
        out += p + "\n";
    return out;
}

} // namespace

// The book as the finishing stage saved it: sound record by record, the page
// "Tappe" with what the author gave it, the HTML export readable, and the
// second opening left the file as it was.
void checkFinishing(const Work& work)
{
    // The reading stage packs the book after this one: its copy is kept.
    const std::string saved = readFile(work.out() / "finish-reopened.xbk");
    const XbkFileWalk walk(std::vector<std::uint8_t>(saved.begin(), saved.end()));
    EXPECT_EQ(problemLines(walk), "");
    EXPECT_EQ(readFile(work.out() / "finish-saved.xbk"), saved) << "the second opening changed the book";

    const std::int32_t tappe = walk.pageNamed("Tappe");
    ASSERT_GE(tappe, 0);
    const std::string markup = walk.pageMarkup(tappe);
    std::int32_t heading = -1;
    for (std::int32_t i = 0; i < walk.count(XbkFileWalk::kStyle); ++i)
        if (walk.live(XbkFileWalk::kStyle, i) &&
            walk.shortString(walk.recordAt(XbkFileWalk::kStyle, i) + 5) == "Titolo 1")
            heading = i;
    ASSERT_GE(heading, 0);
    const std::regex expected[] = {
        std::regex("<Z S" + std::to_string(heading) + " [^>]*>Le tappe<Z "),
        std::regex(">Dal rifugio si vede un panorama(<|$)"),
        // Red (0000FF stored, FF0000 written) and bold (1) on "vetta" alone.
        std::regex("Arrivo alla <Y cFF0000 (F\"[^\"]*\" )?(s[0-9]+ )?y1 [^>]*>vetta<"),
        // A table of three rows and three columns: nine cells.
        std::regex("<\\$08[0-9a-f]{6}>(<Z S[0-9]+ [^>]*>[^<]*<T>){9}"),
    };
    for (const std::regex& part : expected)
        EXPECT_TRUE(std::regex_search(markup, part)) << markup;
    EXPECT_EQ(markup.find("panoramma"), std::string::npos);
    EXPECT_EQ(walk.pageKeywords(tappe), std::set<std::string>{"montagna"});

    std::vector<fs::path> pages;
    for (const auto& file : fs::directory_iterator(work.html()))
        if (file.path().extension() == ".html" || file.path().extension() == ".htm")
            pages.push_back(file.path());
    std::size_t livePages = 0;
    for (std::int32_t i = 0; i < walk.count(XbkFileWalk::kPage); ++i)
        livePages += walk.live(XbkFileWalk::kPage, i) ? 1 : 0;
    EXPECT_GE(pages.size(), livePages) << "one HTML file for each page";
    bool tappeExported = false;
    for (const fs::path& page : pages)
        tappeExported = tappeExported || readFile(page).find("panorama") != std::string::npos;
    EXPECT_TRUE(tappeExported);
}

} // namespace kq::test::ebook
