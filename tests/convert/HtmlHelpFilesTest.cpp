/*
 * Checks the contents, index and project texts of HTML Help by looking for exact fragments, CRLF
 * line ends included. The page order stored in the document shapes the contents list, while
 * keywords and page titles feed the index. The project text ties the files together by name, so it
 * has to agree with what the other two parts write.
 */
#include "HtmlExportFixture.h"

#include "model/OrderText.h"

#include <gtest/gtest.h>

namespace kq::test {
namespace {

// Moves on by one character after each hit, so overlapping matches count too, and an empty part
// would match at every position.
std::size_t count(const std::string& text, std::string_view part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

void setOrder(TXBKset& set, const std::vector<OrderLine>& lines)
{
    std::vector<std::uint8_t> bytes;
    WriteOrderText(lines, bytes);
    set.GetPageOrderObject()->SetMainContent(std::move(bytes));
}

struct HelpBook {
    HtmlExport e;
    std::vector<TXBKoggetto*> pages;
    HelpBook()
    {
        // The pages are made before the order is set because its lines need their refs. The last
        // one, Fuori, is in the document but not in the page order.
        for (const char* title : {"Copertina", "Uno", "Due \"<&>\"", "Tre", "Quattro", "Fuori"})
            pages.push_back(e.page("<Z S0 >testo", title));
        e.setHeader([&](XBKheader& h) {
            h.coverPage = 0;
            h.title = "Guida = prova >";
            h.language = 0x410;
        });
        // A chapter with pages three levels deep, then back to the top.
        setOrder(e.set(), {
                              {0, kOrderRootCode, "root"},
                              {1, pages[0]->GetRef(), "x"},
                              {1, kOrderChapterCode, "Capitolo <1>"},
                              {2, pages[1]->GetRef(), "x"},
                              {3, pages[2]->GetRef(), "x"},
                              {1, pages[3]->GetRef(), "x"},
                              {1, pages[4]->GetRef(), "x"},
                          });
    }
    std::vector<std::int32_t> all() const { return {0, 1, 2, 3, 4, 5}; }
};

TEST(HtmlHelpFiles, ContentsNestBalancedWhenStepsGoBackSeveralLevels)
{
    HelpBook b;
    const std::string hhc = b.e.conv.HtmlHelpContentsText(b.all());
    EXPECT_EQ(count(hhc, "<UL>"), count(hhc, "</UL>")) << hhc;
    // One list is for the top level, one for the chapter's pages and one for the page below Uno.
    // Stepping from level 3 back to level 1 has to close two of them at once, before Tre.
    EXPECT_EQ(count(hhc, "<UL>"), 3u) << hhc;
    // The title loses its = and > but keeps the spaces around them, hence the double space. Entry
    // names are escaped instead.
    EXPECT_NE(hhc.find("<param name=\"comment\" value=\"title:Guida  prova \">"), std::string::npos) << hhc;
    EXPECT_NE(hhc.find("<param name=\"comment\" value=\"base:index.htm\">"), std::string::npos) << hhc;
    EXPECT_NE(hhc.find("<param name=\"Name\" value=\"Capitolo &lt;1&gt;\">"), std::string::npos);
    EXPECT_NE(hhc.find("<param name=\"Name\" value=\"Due &quot;&lt;&amp;&gt;&quot;\">"), std::string::npos);
    // The entry shows the page's own title, not the x stored in its order line.
    EXPECT_NE(hhc.find("        <LI><OBJECT type=\"text/sitemap\">\r\n              <param name=\"Name\" value=\"Uno\">"),
              std::string::npos)
        << hhc;
    EXPECT_EQ(hhc.find("Fuori"), std::string::npos);
}

TEST(HtmlHelpFiles, WithoutPageOrderNoContentsFileIsWrittenOrNamed)
{
    HtmlExport e;
    e.page("<Z S0 >x");
    const std::string hhc = e.conv.HtmlHelpContentsText({0});
    // The text itself still comes out, with an empty list. It is the writing step that creates no
    // file, and the project text then leaves out its contents line but keeps the index line.
    EXPECT_NE(hhc.find("  <UL>\r\n\r\n  </UL></BODY>\r\n</HTML>\r\n"), std::string::npos) << hhc;
    EXPECT_FALSE(e.conv.HasHtmlHelpContents());
    TempFolder folder;
    e.conv.WriteHtmlHelpContents((folder.path() / "help.hhc").string(), {0});
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "help.hhc"));
    const std::string hhp = e.conv.HtmlHelpProjectText((folder.path() / "help.hhp").string());
    EXPECT_EQ(hhp.find("Contents file="), std::string::npos) << hhp;
    EXPECT_NE(hhp.find("Index file=help.hhk\r\n"), std::string::npos) << hhp;
}

TEST(HtmlHelpFiles, IndexListsKeywordsSortedAndTitlesOnRequest)
{
    HelpBook b;
    // Created before alfa, so creation order alone would put the two the wrong way round.
    TXBKoggetto* zeta = addObject(b.e.set(), keyword);
    zeta->SetName("zeta");
    TXBKoggetto* alfa = addObject(b.e.set(), keyword);
    alfa->SetName("alfa");
    b.pages[3]->Record().Page().SetKeyword(0, alfa->Index());
    const std::string hhk = b.e.conv.HtmlHelpIndexText(b.all(), false);
    EXPECT_LT(hhk.find("value=\"alfa\""), hhk.find("value=\"zeta\""));
    // The match runs from the keyword to the end of its entry, so alfa must list Tre and no other
    // page.
    EXPECT_NE(hhk.find("value=\"alfa\">\r\n\t\t<param name=\"Name\" value=\"Tre\">\r\n\t\t<param name=\"Local\" "
                       "value=\"book_000003.html\">\r\n\t</OBJECT>"),
              std::string::npos)
        << hhk;
    EXPECT_EQ(hhk.find("value=\"Fuori\""), std::string::npos);
    // Fuori has no keyword, so it appears only when titles are asked for.
    EXPECT_NE(b.e.conv.HtmlHelpIndexText(b.all(), true).find("value=\"Fuori\""), std::string::npos);
}

TEST(HtmlHelpFiles, ProjectNamesItsFilesAfterTheProject)
{
    HelpBook b;
    TempFolder folder;
    b.e.conv.SetExportPath(folder.path().string());
    ASSERT_TRUE(b.e.conv.ExportPages(b.all()).ok);
    const std::string hhp = b.e.conv.HtmlHelpProjectText((folder.path() / "help.hhp").string());
    // The stem of help.hhp names the other files, with LOGFILE.txt joined straight to it. The
    // language is padded to four digits, 0x410 giving 0x0410, and the title keeps the = and > that
    // the contents text drops. Page 5 is listed although the page order omits it.
    for (const char* line : {"[OPTIONS]\r\n", "Compiled file=help.chm\r\n", "Contents file=help.hhc\r\n",
                             "Index file=help.hhk\r\n", "Error log file=helpLOGFILE.txt\r\n",
                             "Default topic=index.htm\r\n", "Language=0x0410\r\n", "Title=Guida = prova >\r\n",
                             "Create CHI file=No\r\n", "[FILES]\r\nbook_style.css\r\n", "book_000005.html\r\n"})
        EXPECT_NE(hhp.find(line), std::string::npos) << line << "\n" << hhp;
}

} // namespace
} // namespace kq::test
