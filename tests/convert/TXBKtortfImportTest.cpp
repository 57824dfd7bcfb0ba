// RTF files imported as pages (split by breaks, by the paragraph limit and
// at headings), WinHelp topics, and RTF pasted as a selection stream.
#include "convert/RtfPages.h"
#include "convert/TXBKtortf.h"
#include "platform/BmpCodec.h"
#include "tests/convert/RtfImportTestSupport.h"
#include "tests/convert/RtfTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

using namespace kq;
using namespace kq::test;

namespace {

// The first two digits of hex8 are dropped, and link() puts "00" in their place, so the tag it
// builds matches for an index below 0x1000000.
std::string hex6(std::int32_t index) { return hex8(index).substr(2); }

// Markup of a link to a page: index 1 with the text "Indice" gives "<$00000001>Indice<%>".
std::string link(std::int32_t index, std::string_view text)
{
    return "<$00" + hex6(index) + ">" + std::string(text) + "<%>";
}

// Adds the one zero byte that ends a stored page, so that whole contents can be compared and a
// missing or doubled end shows as a difference.
std::string nul(std::string text) { return text + '\0'; }

// Imports into a document that already has pages. What a test reads is counted from before, so
// page(0), content(0) and index(0) mean the first page made since before was last set. A test that
// imports twice sets before again to number the second batch from 0, or leaves it and goes on
// counting.
class RtfImport : public RtfFolderTest {
protected:
    void SetUp() override
    {
        RtfFolderTest::SetUp();
        // Pages made by the import do not start at 0, where an unresolved
        // link points.
        addPage(doc.set, "<Z S0 >x");
        before = doc.set.ObjectCount(testoHtml);
    }

    // Binary mode keeps the bytes as given, line ends included. The stream is a temporary that
    // closes at the end of its statement, so the file is complete before an import opens it.
    std::string file(const std::string& name, std::string_view bytes)
    {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Adds the brace that closes the group kHead opens. A body therefore has to balance its own
    // braces.
    std::string rtf(const std::string& name, std::string_view body)
    {
        return file(name, std::string(kHead) + std::string(body) + "}");
    }
    std::int32_t pagesMade() const { return doc.set.ObjectCount(testoHtml) - before; }
    // The pointer is dereferenced unchecked, so a test that might get fewer pages should ASSERT on
    // pagesMade() before it reads one.
    TXBKoggetto& page(std::int32_t n) const { return *doc.set.GetObject(testoHtml, before + n); }
    std::string content(std::int32_t n) const { return contentOf(page(n)); }
    std::int32_t index(std::int32_t n) const { return before + n; }
    // "<Z S" + the document style RTF style 0 became + " >".
    std::string para() const { return "<Z S0 >"; }

    std::int32_t before = 0;
};

// With a limit of 6, the 20 paragraphs fall into 6 + 6 + 6 + 2. The paragraphs holding the chain's
// links do not count towards the limit: the middle pages keep six numbered ones beside a link at
// each end.
TEST_F(RtfImport, TwentyParagraphsAtLimitSixGiveFourChainedPages)
{
    converter.MaxParagraphsPerPage = 6;
    std::string body;
    for (int n = 1; n <= 20; ++n)
        body += std::to_string(n) + "\\par ";
    const int first = converter.ImportFiles({rtf("a.rtf", body)}, true);

    ASSERT_EQ(pagesMade(), 4);
    EXPECT_EQ(first, index(3));  // the page stored at the end of the segment
    auto paragraphs = [&](int from, int to) {
        std::string out;
        for (int n = from; n <= to; ++n)
            out += para() + std::to_string(n);
        return out;
    };
    // What a page cut by the limit ends with: an empty paragraph, the link to page n, another
    // empty paragraph and two zero bytes. The last page of the chain has no such link and ends
    // with a single zero, hence nul() for it below.
    auto forward = [&](int n) { return "<Z S0 ><Z S0 >" + link(index(n), "continua...") + "<Z S0 >" + std::string(2, '\0'); };
    auto backLink = [&](int n) { return "<Z S0 >" + link(index(n), "...continua") + "<Z S0 >"; };
    EXPECT_EQ(content(0), paragraphs(1, 6) + forward(1));
    EXPECT_EQ(content(1), backLink(0) + paragraphs(7, 12) + forward(2));
    EXPECT_EQ(content(2), backLink(1) + paragraphs(13, 18) + forward(3));
    EXPECT_EQ(content(3), nul(backLink(2) + paragraphs(19, 20)));
    for (int n = 0; n < 4; ++n) {
        // Nothing follows the end of the text.
        const std::string c = content(n);
        EXPECT_EQ(c.find_first_not_of('\0', c.find('\0')), std::string::npos) << n;
    }
}

TEST_F(RtfImport, PageBreaksSplitOrNot)
{
    const std::string name = rtf("b.rtf", "uno\\par\\page due\\par\\page tre\\par");
    // Where breaks split the text, the first of the three pages is returned, while the limit test
    // above gets the last of its four.
    EXPECT_EQ(converter.ImportFiles({name}, true), index(0));
    ASSERT_EQ(pagesMade(), 3);
    // The break ends the paragraph before it.
    EXPECT_EQ(content(0), nul(para() + "uno" + para()));
    EXPECT_EQ(content(1), nul(para() + "due" + para()));
    EXPECT_EQ(content(2), nul(para() + "tre"));

    // Counting starts again here, so index(0) and content(0) below mean the page of the second
    // import.
    before = doc.set.ObjectCount(testoHtml);
    EXPECT_EQ(converter.ImportFiles({name}, false), index(0));
    ASSERT_EQ(pagesMade(), 1);
    // The unsplit page is the three split ones joined without their zero bytes. The \par and the
    // \page each open a paragraph, which leaves an empty one between "uno" and "due".
    EXPECT_EQ(content(0), nul(para() + "uno" + para() + para() + "due" + para() + para() + "tre"));
}

// The page break after paragraph 8 falls inside the second part cut by the limit. With one page
// per file it must not start a page, nor upset the order in which the parts are stored and
// chained.
TEST_F(RtfImport, OnePagePerFileKeepsLimitPartsInOrderAcrossBreaks)
{
    converter.MaxParagraphsPerPage = 6;
    std::string body;
    for (int n = 1; n <= 16; ++n)
        body += std::to_string(n) + (n == 8 ? "\\par\\page " : "\\par ");
    converter.ImportFiles({rtf("a.rtf", body)}, false);
    ASSERT_EQ(pagesMade(), 3);
    std::string numbers;
    for (std::int32_t n = 0; n < 3; ++n) {
        const std::string c = content(n);
        // Collects the digits that directly follow a paragraph tag, which is 7 characters long.
        // Empty paragraphs and those that open with a link have no digit there and add nothing. As
        // the pages are read by index, parts stored in the wrong order would show as numbers out
        // of sequence.
        for (std::size_t at = c.find("<Z S0 >"); at != std::string::npos; at = c.find("<Z S0 >", at + 1)) {
            std::size_t end = at + 7;
            while (end < c.size() && std::isdigit(static_cast<unsigned char>(c[end])))
                ++end;
            if (end > at + 7)
                numbers += c.substr(at + 7, end - at - 7) + " ";
        }
    }
    EXPECT_EQ(numbers, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 ");
    EXPECT_NE(content(2).find(link(index(1), "...continua")), std::string::npos);
}

// Text left over from the first file would appear in front of "beta". The index returned is that
// of the first file's page.
TEST_F(RtfImport, TwoFilesInOnePageEachHoldOnlyTheirOwnText)
{
    EXPECT_EQ(converter.ImportFiles({rtf("a.rtf", "alfa\\par"), rtf("b.rtf", "beta\\par")}, false), index(0));
    ASSERT_EQ(pagesMade(), 2);
    EXPECT_EQ(content(0), nul(para() + "alfa"));
    EXPECT_EQ(content(1), nul(para() + "beta"));
}

TEST_F(RtfImport, FileThatIsNotRtfIsNamedInOneWarningAndTheNextIsRead)
{
    const std::vector<std::string> files = {rtf("a.rtf", "alfa\\par"), file("b.rtf", "solo testo"),
                                            rtf("c.rtf", "gamma\\par")};
    std::vector<int> progress;
    // In phase 2 the total is the number of files, not of pages. The file that cannot be read
    // still counts: the last position is 2, the third file, although two pages are made.
    converter.SetOnExpProgress([&](const void*, int pag, int tot, int phase) {
        if (phase == 2) {
            EXPECT_EQ(tot, 3);
            progress.push_back(pag);
        }
    });
    EXPECT_EQ(converter.ImportFiles(files, true), index(0));
    ASSERT_EQ(pagesMade(), 2);
    EXPECT_EQ(content(0), nul(para() + "alfa"));
    EXPECT_EQ(content(1), nul(para() + "gamma"));
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Problemi con alcuni dei files da importare. Formato sconosciuto.\r\n" + files[1]);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 2);
}

// A colour table of a million entries without their ";" reads as one run
// of three million words: where the memory runs out the box says so, not
// that the file is in use elsewhere. The import runs in a child process
// whose address space ends a little above what it holds already.
TEST_F(RtfImport, AFileOutgrowingTheMemoryIsToldSo)
{
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer's allocator ends the process where the memory
    // runs out instead of throwing std::bad_alloc (allocator_may_return_null
    // changes that for malloc only), so the running out cannot be told here.
    GTEST_SKIP() << "not with the address sanitizer";
#endif
    std::string table = "{\\colortbl;";
    // An entry takes 18 bytes, so the text comes to about 18 MB, against the 128 MB of room given
    // below.
    for (int i = 0; i < 1000000; ++i)
        table += "\\red1\\green2\\blue3";
    const std::string big = file("colori.rtf", std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}") + table
                                                    + "}\\pard alfa\\par}");
    // Does not return: it lowers the limit of the process it runs in, imports, and exits with the
    // verdict. The first number in statm is the size of the address space in pages; times the page
    // size it is in bytes, the unit RLIMIT_AS takes.
    const auto importWithin = [&](std::size_t room) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + room;
        const rlimit limit {cap, cap};
        setrlimit(RLIMIT_AS, &limit);
        converter.ImportFiles({big}, true);
        // The whole list is compared, so a second box, or another text, fails as well.
        const bool told = boxes.texts()
                          == std::vector<std::string>{"Memoria insufficiente per leggere il file. Per leggere il "
                                                      "file, provate a dividere il testo in 2 o 3 capitoli, e a "
                                                      "salvarli separatamente."};
        // _Exit leaves without running destructors or exit handlers, so nothing more has to find
        // memory under the lowered limit.
        std::_Exit(told ? 0 : 1);
    };
    EXPECT_EXIT(importWithin(std::size_t(128) << 20), ::testing::ExitedWithCode(0), "");
}

TEST_F(RtfImport, NothingImportedAndHugeFiles)
{
    EXPECT_EQ(converter.ImportFiles({file("x.rtf", "niente")}, true), kNoImportedPage);
    EXPECT_EQ(converter.ImportFiles({(folder / "missing.rtf").string()}, true), kNoImportedPage);
    // A sparse file over the limit is refused before it is read.
    const std::string huge = rtf("huge.rtf", "x");
    std::filesystem::resize_file(huge, TXBKtortf::kMaxImportFileSize + 1);
    // Drops the boxes of the two imports above, so that the count below is of the oversized file
    // alone.
    boxes.clear();
    EXPECT_EQ(converter.ImportFiles({huge}, true), kNoImportedPage);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].caption, "Errore!");
    EXPECT_EQ(boxes.calls()[0].text, "Memoria insufficiente per leggere il file. Per leggere il file, provate a "
                                     "dividere il testo in 2 o 3 capitoli, e a salvarli separatamente.");
    EXPECT_EQ(pagesMade(), 0);
}

// Headings of level 1 and 2 cut the text into three sections: "prima", then "Uno" up to and
// including "Tre", then "Due" with "fine". The contents page makes four. It takes index 0, ahead
// of the sections it lists, and is the page returned.
TEST_F(RtfImport, HeadingsSplitIntoSectionsListedOnAContentsPage)
{
    converter.SplitByHeadings = true;
    converter.MaxHeadingLevel = 2;
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}"
                             "{\\s1 heading 1;}{\\s2 heading 2;}{\\s3 heading 3;}}\r\n";
    const std::string name = file("h.rtf", head + "prima\\par\\pard\\s1 Uno\\par\\pard testo\\par\\pard\\s3 Tre\\par"
                                                  "\\pard\\s2 Due\\par\\pard fine\\par}");
    const int shown = converter.ImportFiles({name}, true);
    ASSERT_EQ(pagesMade(), 4);  // contents, two sections made at headings, the last stored
    const std::int32_t contents = index(0);
    EXPECT_EQ(shown, contents);
    const std::string toContents = "<Z S0 >" + link(contents, "Indice") + "<Z S0 >";
    EXPECT_TRUE(content(1).starts_with("<Z S")) << content(1);
    EXPECT_NE(content(1).find("prima"), std::string::npos);
    EXPECT_EQ(content(1).find("Uno"), std::string::npos);
    // A section cut off at a heading ends with two zero bytes, as a page cut by the paragraph
    // limit does; the one stored at the end of the text has one.
    EXPECT_TRUE(content(1).ends_with(toContents + std::string(2, '\0'))) << content(1);
    EXPECT_NE(content(2).find("Uno"), std::string::npos);
    EXPECT_NE(content(2).find("Tre"), std::string::npos);  // level 3 does not split
    EXPECT_EQ(content(2).find("Due"), std::string::npos);
    EXPECT_NE(content(3).find("Due"), std::string::npos);
    EXPECT_NE(content(3).find("fine"), std::string::npos);
    // The last section, stored at the end, leads back to the contents too.
    EXPECT_TRUE(content(3).ends_with(toContents + std::string(1, '\0'))) << content(3);
    // Every section is listed, at the level of the heading it begins with.
    EXPECT_EQ(content(0), nul("<Z S0 >INDICE<Z S0 ><Z S0 >" + link(index(1), std::to_string(index(1))) + "<Z S0 >"
                              + "<Z S0 >" + link(index(2), std::to_string(index(2))) + "<Z S0 >"
                              + "<Z S0 >. " + link(index(3), std::to_string(index(3))) + "<Z S0 >"));

    // One page per file: the file's page holds the last section, listed too.
    before = doc.set.ObjectCount(testoHtml);
    // Headings cut the text even with one page per file, so the same four pages result and the
    // contents page is again the one returned.
    EXPECT_EQ(converter.ImportFiles({name}, false), index(0));
    ASSERT_EQ(pagesMade(), 4);
    EXPECT_NE(content(3).find("fine"), std::string::npos);
    EXPECT_TRUE(content(3).ends_with("<Z S0 >" + link(index(0), "Indice") + "<Z S0 >" + std::string(1, '\0')));
    // "Due" is a level 2 heading, so its entry has ". " before the link; the entries for level 1
    // and for the text before the first heading have nothing there. An entry's text is the page's
    // own index in decimal.
    EXPECT_NE(content(0).find("<Z S0 >. " + link(index(3), std::to_string(index(3))) + "<Z S0 >"), std::string::npos);
}

// Each file gives two sections, "a" and the one that starts at "H". With CommonContents the four
// links share one contents page; without it there is one such page for each of the two files.
TEST_F(RtfImport, ContentsPageSharedByTheFilesOrOnePerSegment)
{
    converter.SplitByHeadings = true;
    const std::string head = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}}\r\n";
    // A heading style inside a table does not cut the table.
    const std::string body = "a\\par\\pard\\s1 H\\par\\pard\\s1\\trowd\\cellx1000\\intbl T\\cell\\row\\pard b\\par";
    const std::vector<std::string> files = {file("a.rtf", head + body + "}"), file("b.rtf", head + body + "}")};
    auto contentsPages = [&] {
        int n = 0;
        for (std::int32_t i = 0; i < pagesMade(); ++i)
            if (content(i).starts_with("<Z S0 >INDICE"))
                ++n;
        return n;
    };
    converter.CommonContents = true;
    converter.ImportFiles(files, true);
    EXPECT_EQ(contentsPages(), 1);
    const std::string contents = content(0);
    EXPECT_EQ(countOf(contents, "<%>"), 4u) << contents;  // two sections of each file
    // The one zero byte is the last byte, so the second file's entries went in before the end of
    // the text and not after it.
    EXPECT_EQ(contents.find('\0'), contents.size() - 1);
    int tables = 0;
    for (std::int32_t i = 1; i < pagesMade(); ++i) {
        // The tag that places the table and the text of its cell must be on the same page. A cut
        // at the heading style inside the row would part them and make the two counts differ.
        EXPECT_EQ(countOf(content(i), "<$08"), countOf(content(i), "T<T>")) << content(i);
        tables += int(countOf(content(i), "T<T>"));
    }
    EXPECT_EQ(tables, 2);

    before = doc.set.ObjectCount(testoHtml);
    converter.CommonContents = false;
    converter.ImportFiles(files, true);
    EXPECT_EQ(contentsPages(), 2);
}

// The same fixture with WinHelpMode on, where footnotes name the topics and hidden text after a
// hotspot names its target.
class WinHelpImport : public RtfImport {
protected:
    void SetUp() override
    {
        RtfImport::SetUp();
        converter.WinHelpMode = true;
    }
};

TEST_F(WinHelpImport, TopicFootnotesGiveNameTitleAndKeywords)
{
    // The mark of a footnote decides what it gives: "#" the name other topics link to, "$" the
    // title, "K" the keywords. "uno; due;;" yields two keywords, since the space after a ";" is
    // trimmed and empty parts are dropped.
    const std::string name = rtf("t.rtf", "#{\\footnote # intro}${\\footnote $ Introduzione}K{\\footnote K uno; due;;}"
                                          "Testo\\par\\page Altro\\par");
    EXPECT_EQ(converter.ImportFiles({name}, true), index(0));
    ASSERT_EQ(pagesMade(), 2);
    EXPECT_EQ(page(0).GetImportName(), "intro");
    EXPECT_EQ(page(0).GetName(), "Introduzione");
    EXPECT_EQ(content(0), nul(para() + "Testo" + para()));
    const auto fields = page(0).Record().Page();
    // A keyword slot without a keyword holds -1, so this has to hold before the slot is used to
    // look up an object.
    ASSERT_GE(fields.Keyword(0), 0);
    EXPECT_EQ(doc.set.GetObject(keyword, fields.Keyword(0))->GetName(), "uno");
    EXPECT_EQ(doc.set.GetObject(keyword, fields.Keyword(1))->GetName(), "due");
    EXPECT_EQ(fields.Keyword(2), -1);
    // A topic without "#" footnote.
    EXPECT_EQ(page(1).GetImportName(), "BadPageId" + std::to_string(index(1)));
    // The two new keywords come first with kind 1, then the two topics with kind 0.
    ASSERT_EQ(converter.ImportReport.size(), 4u);
    EXPECT_EQ(converter.ImportReport[0].text, "uno");
    EXPECT_EQ(converter.ImportReport[0].kind, 1);
    const std::string number = std::to_string(index(0));
    // Dots fill "(intro:" and the number up to 32 characters, not counting the ")". With a
    // one-digit number that is 32 - 7 - 1 = 24 dots, followed by the two that stand before the
    // title.
    EXPECT_EQ(converter.ImportReport[2].text,
              "(intro:" + number + ")" + std::string(32 - 7 - number.size(), '.') + "..Introduzione");
    EXPECT_EQ(converter.ImportReport[2].kind, 0);

    // An existing keyword is used again, and not reported.
    converter.ImportReport.clear();
    converter.ImportFiles({rtf("u.rtf", "K{\\footnote K due}x\\par")}, true);
    // before was not set again, so the third page counted from it is the one just imported.
    EXPECT_EQ(page(2).Record().Page().Keyword(0), fields.Keyword(1));
    ASSERT_EQ(converter.ImportReport.size(), 1u);
    EXPECT_EQ(converter.ImportReport[0].kind, 0);
}

TEST_F(WinHelpImport, HotspotBeforeItsTopicMakesTheTopicPage)
{
    const std::string name = rtf("h.rtf", "#{\\footnote # main}Vedi {\\uldb Sopra}{\\v intro} qui\\par\\page "
                                          "#{\\footnote # intro}Introduzione\\par");
    // "main" is the first topic in the file but gets the second index, because the page for
    // "intro" is made while "main" is still being read. The index returned is that of "main".
    EXPECT_EQ(converter.ImportFiles({name}, true), index(1));
    ASSERT_EQ(pagesMade(), 2);
    // The hotspot made the target page before its topic was read.
    EXPECT_EQ(page(0).GetImportName(), "intro");
    EXPECT_EQ(page(1).GetImportName(), "main");
    EXPECT_EQ(content(1), nul(para() + "Vedi " + link(index(0), "Sopra") + " qui" + para()));
    EXPECT_EQ(content(0), nul(para() + "Introduzione"));
}

TEST_F(WinHelpImport, MacroHotspotsStayTextAndWindowNamesAreNotPartOfTheTopic)
{
    const std::string name = rtf("m.rtf", "#{\\footnote # main}{\\uldb Avanti}{\\v !Next()} {\\uldb Sopra}{\\v intro>win}"
                                          " {\\uldb Altro}{\\v *intro@altro.hlp}\\par\\page #{\\footnote # intro}I\\par");
    converter.ImportFiles({name}, true);
    ASSERT_EQ(pagesMade(), 2);
    EXPECT_EQ(page(0).GetImportName(), "intro");
    EXPECT_EQ(content(1), nul(para() + "Avanti " + link(index(0), "Sopra") + " " + link(index(0), "Altro") + para()));
}

TEST_F(WinHelpImport, BitmapReferencesBecomePlacedPicturesOfTheSourceFolder)
{
    const std::vector<std::uint8_t> bmp = encodeBmp(RgbaImage(4, 3, rgba(255, 0, 0)));
    {
        // The inner block closes the stream, so the bitmap is completely written before the import
        // reads it.
        std::ofstream out(folder / "a.bmp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
    }
    file("note.txt", "testo");
    std::filesystem::create_directories(folder / "sub");
    const std::string name = (folder / "sub" / "t.rtf").string();
    // Neither reference is replaced: "../a.bmp" does exist but lies outside the folder of the RTF
    // file, and x.bmp does not exist.
    std::ofstream(name, std::ios::binary)
        << std::string(kHead) + "#{\\footnote # t}\\{bmc ../a.bmp\\} \\{bmc x.bmp\\}\\par}";
    // Of the three references the first becomes a picture. The second names an existing file that
    // is no bitmap and the third names nothing, so both stay as text, without their backslashes.
    std::ofstream((folder / "t.rtf"), std::ios::binary)
        << std::string(kHead) + "#{\\footnote # u}A\\{bmc a.bmp\\}B\\{bml note.txt\\}\\{bmr \\}\\par}";

    converter.ImportFiles({name}, true);
    EXPECT_EQ(content(0), nul(para() + "{bmc ../a.bmp} {bmc x.bmp}"));
    // Taken between the two imports, this count is also the index the picture placed by the second
    // one gets.
    const std::int32_t placedBefore = doc.set.ObjectCount(immagineNew);
    converter.ImportFiles({(folder / "t.rtf").string()}, true);
    ASSERT_EQ(doc.set.ObjectCount(immagineNew), placedBefore + 1);
    const TXBKoggetto* placed = doc.set.GetObject(immagineNew, placedBefore);
    EXPECT_EQ(content(1), nul(para() + "A" + refTag(placed->GetRef()) + "B{bml note.txt}{bmr }"));
    const TXBKoggetto* picture = doc.set.GetObject(immagine, placed->Record().PlacedPicture().Picture());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Record().Picture().Width(), 4);
}

// A paste makes no page but one byte string: three numbers, the count of objects, the objects
// themselves, the count of paragraphs, then the markup with its zero byte. The checks read it from
// front to back and share the position at, so their order cannot change.
TEST_F(RtfImport, PasteGivesASelectionStream)
{
    std::string stream;
    converter.ImportClipboard(std::string(kHead) + "{\\b uno}\\par due{\\annotation nota}\\par}", stream, 0, false);
    std::size_t at = 0;
    // Reads four bytes, lowest first, and moves at past them. The cast to an unsigned byte keeps a
    // value of 0x80 or more from filling the higher bits with its sign.
    auto i32 = [&] {
        std::int32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::int32_t(std::uint8_t(stream[at + std::size_t(i)])) << (8 * i);
        at += 4;
        return v;
    };
    EXPECT_EQ(i32(), 1);
    EXPECT_EQ(i32(), 0);
    EXPECT_EQ(i32(), 0);
    ASSERT_EQ(i32(), 1);
    EXPECT_EQ(i32(), shortObj);
    EXPECT_EQ(i32(), 0);
    TXBKoggetto comment(&doc.set);
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
    // Moves at past the object, so the next number read is the count of paragraphs.
    ASSERT_TRUE(comment.LoadFromStream(bytes, at));
    EXPECT_EQ(contentOf(comment), "\r\nnota");
    EXPECT_EQ(i32(), 2);
    // Bold is part of the first paragraph's tag and ends with its group. The annotation leaves a
    // tag where it stood, and the last \par opens no third paragraph.
    EXPECT_EQ(stream.substr(at), nul("<Z S0 y1 >uno" + para() + "due<$FF000000>"));
    EXPECT_FALSE(converter.clipboardMode);
    EXPECT_EQ(pagesMade(), 0);
}

TEST_F(RtfImport, PasteOfWhatIsNotRtfGivesOneEmptyParagraph)
{
    for (const std::string_view data : {std::string_view("testo"), std::string_view("{\\rtf1 }")}) {
        std::string stream;
        converter.ImportClipboard(data, stream, 0, false);
        // The length is given because the literal holds zero bytes: five numbers of 4 bytes, with
        // no objects and one paragraph, then 7 characters of markup and the closing zero, 28 in
        // all.
        EXPECT_EQ(stream, std::string("\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0<Z S0 >\0", 28)) << data;
    }
}

} // namespace

namespace {

// Each paragraph of a page's markup: its style's name and its plain text.
std::vector<std::string> paragraphs(const TXBKset& set, std::string_view markup)
{
    std::vector<std::string> out;
    markup = markup.substr(0, markup.find('\0'));
    for (std::size_t at = markup.find("<Z S"); at != std::string_view::npos;) {
        std::size_t digits = at + 4;
        std::int32_t style = 0;
        while (digits < markup.size() && std::isdigit(static_cast<unsigned char>(markup[digits])))
            style = style * 10 + (markup[digits++] - '0');
        const std::size_t next = markup.find("<Z S", at + 1);
        // The last paragraph has no tag after it and runs to the end of the markup.
        const std::string_view body = markup.substr(at, next == std::string_view::npos ? next : next - at);
        std::string text;
        // Drops everything from "<" to ">", so "Testo <Y y1 >forte<Y y0 > e normale." is compared
        // as "Testo forte e normale.".
        bool inTag = false;
        for (char c : body) {
            if (c == '<')
                inTag = true;
            else if (c == '>')
                inTag = false;
            else if (!inTag)
                text += c;
        }
        // The name is compared and not the number, as the same style may have another index in the
        // other document.
        const TXBKoggetto* object = set.GetObject(stileParagrafo, style);
        // Paragraphs without text are left out, so empty ones added on the way do not count as a
        // difference.
        if (!text.empty())
            out.push_back((object ? object->GetName() : std::string("?")) + ": " + text);
        at = next;
    }
    return out;
}

TEST_F(RtfImport, ExportedPagesImportBackWithTheirTextsAndStyles)
{
    const std::int32_t title = addStyle(doc.set, "Titolo", "Arial", 18)->Index();
    const std::int32_t body = addStyle(doc.set, "Corpo", "Times New Roman", 11)->Index();
    const std::string t = std::to_string(title);
    const std::string b = std::to_string(body);
    const std::vector<std::string> markups = {
        "<Z S" + t + " >Primo capitolo<Z S" + b + " >Testo <Y y1 >forte<Y y0 > e normale.<Z S" + b + " >Fine",
        "<Z S" + t + " >Secondo<Z S" + b + " >Altro testo, con virgole; e punti.",
    };
    std::vector<std::int32_t> order;
    for (const std::string& markup : markups)
        order.push_back(addPage(doc.set, markup)->Index());
    ASSERT_TRUE(converter.ExportPages(order).ok);

    // The import goes into a second document through a second converter, so the texts compared
    // below come from the file and not from the pages exported.
    NewDocument back;
    TXBKtortf reader(boxes);
    reader.SetLinkedXBKset(&back.set);
    const std::int32_t first = back.set.ObjectCount(testoHtml);
    EXPECT_EQ(reader.ImportFiles({(folder / "out.rtf").string()}, true), first);

    ASSERT_EQ(back.set.ObjectCount(testoHtml), first + std::int32_t(markups.size()));
    for (std::size_t n = 0; n < markups.size(); ++n) {
        const std::vector<std::string> expected = paragraphs(doc.set, markups[n]);
        EXPECT_EQ(paragraphs(back.set, contentOf(*back.set.GetObject(testoHtml, first + std::int32_t(n)))), expected)
            << n;
    }
    for (const std::string_view name : {"Titolo", "Corpo"}) {
        // Both names mean style objects here; this before hides the fixture's page count inside
        // the loop.
        const TXBKoggetto* before = doc.set.FindStyle(name);
        const TXBKoggetto* after = back.set.FindStyle(name);
        ASSERT_NE(after, nullptr) << name;
        EXPECT_EQ(after->Record().Style().FontName(), before->Record().Style().FontName());
        EXPECT_EQ(after->Record().Style().FontSize(), before->Record().Style().FontSize());
    }
    // The two converters share the recorder, so neither the export nor the import showed a box.
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(RtfImport, HeaderGroupsWithTextBecomePages)
{
    // The header has text and is stored as a page ahead of the body. An empty footer group, or one
    // with just an empty paragraph, makes none. The index returned is that of the body, not of the
    // header.
    const int shown = converter.ImportFiles({rtf("h.rtf", "{\\header Testata\\par}{\\footer }{\\footerf \\pard\\par}Corpo\\par")}, true);
    ASSERT_EQ(pagesMade(), 2);
    EXPECT_EQ(content(0), nul(para() + "Testata"));
    EXPECT_EQ(content(1), nul(para() + "Corpo"));
    EXPECT_EQ(shown, index(1));
}

} // namespace
