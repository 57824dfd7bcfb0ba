// Pages, tables, lists, links and comments written as RTF.
#include "platform/BmpCodec.h"
#include "platform/JpegCodec.h"
#include "platform/SafeFileWriter.h"
#include "tests/convert/RtfTestSupport.h"
#include "tests/support/MetafileFixtures.h"

using namespace kq;
using namespace kq::test;

namespace {

// Exports page markup as RTF, either to out.rtf in the test folder or to a string for the
// clipboard, and looks for the fragments that matter instead of comparing whole files. Two helpers
// do the routine work: selection() for the clipboard and pageExport() for a page, both checking
// that the braces balance. Converter settings such as WinHelpMode stay on for the rest of a test,
// so the order of the exports inside a test matters. Other tests call ExportPages to cover several
// pages, the temporary body file and failures.
class RtfBody : public RtfFolderTest {
protected:
    // Style indexes 2 and 3 of the document.
    void SetUp() override
    {
        // GoogleTest calls only this override, so the base set-up has to be called here, before
        // doc is used.
        RtfFolderTest::SetUp();
        // The name carries the index the style will get: with three styles present the next is
        // "Stile 3".
        while (doc.set.ObjectCount(stileParagrafo) < 4)
            addStyle(doc.set, "Stile " + std::to_string(doc.set.ObjectCount(stileParagrafo)));
    }

    std::string selection(std::string_view markup)
    {
        std::string out;
        converter.ExportSelection(markup, out);
        EXPECT_FALSE(out.empty());
        EXPECT_EQ(out.back(), '\0');
        // The clipboard text ends in a NUL; it is dropped so that the tests compare RTF only.
        out.pop_back();
        EXPECT_TRUE(balanced(out)) << out;
        return out;
    }

    // Each call adds another page to the document and overwrites out.rtf, so a test must keep the
    // returned text if it needs an earlier export.
    std::string pageExport(std::string_view markup)
    {
        TXBKoggetto* page = addPage(doc.set, markup);
        const ExportStatus status = converter.ExportPage(nullptr, nullptr, page->Index());
        EXPECT_TRUE(status.ok) << status.message;
        const std::string rtf = readFile(folder / "out.rtf");
        EXPECT_TRUE(balanced(rtf)) << rtf;
        return rtf;
    }
};

} // namespace

TEST_F(RtfBody, ParagraphInStyleThree)
{
    const std::string rtf = pageExport("<Z S3 >a{b}");
    // The RTF number is not the document's index: style 3 is written as \s1, and the stylesheet
    // entry checked below uses the same number. \fs counts half points, so 24 is 12 points.
    EXPECT_NE(rtf.find("\\pard\\plain \\s1\\f0\\fs24\\cf1\\i0\\b0\\ul0\\strike0\\up0\\ql\\fi0"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find(" a\\{b\\}\\par \r\n"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\stylesheet{\\s1 \\widctlpar \\f0\\fs24"), std::string::npos) << rtf;
    // The second brace closes the stylesheet, so this is its last entry.
    EXPECT_NE(rtf.find(" Stile 3;}}"), std::string::npos) << rtf;
}

TEST_F(RtfBody, TextAndRuns)
{
    struct Case {
        std::string markup;
        std::string part;
    };
    // A bold or italic run writes the whole group of switches, turning the others off, so nothing
    // carries over from the text before. Size 20 becomes \fs40, in half points. Size 12 is already
    // in force, so nothing is written and "xb" stays together.
    const Case cases[] = {
        {"<Z S0 >\xE9~", "\\'e9\\'7e\\par "},
        {"<Z S0 >&lt;&amp;&gt;", "<&>\\par "},
        {"<Z S0 >x<Y g1 >b", "x\\i0\\b\\ul0\\strike0 b"},
        {"<Z S0 >x<Y i1 >b", "x\\i\\b0\\ul0\\strike0 b"},
        {"<Z S0 >x<Y s20 >b", "x\\fs40 b"},
        // Half points of the largest size a tag can give, not wrapped negative.
        {"<Z S0 >x<Y s2147483647 >b", "x\\fs4294967294 b"},
        {"<Z S0 >x<Y F\"Courier New\" >b", "x\\f1 b"},
        {"<Z S0 >x<Y c0000ff >b", "x\\cf2 b"},
        {"<Z S0 >x<Y p2 >b", "x\\up6 b"},
        {"<Z S0 >x<Y y12 >b", "x\\i0\\b0\\ul\\strike b"},
        {"<Z S0 >x<Y s12 >b", "xb\\par "},
        {"before<Z S0 >x", " x\\par "},
        {"no tag at all", ""},
    };
    for (const Case& c : cases) {
        const std::string rtf = selection(c.markup);
        // An empty part means that the markup has no paragraph tag and so must give no paragraph.
        if (c.part.empty())
            EXPECT_EQ(rtf.find("\\par"), std::string::npos) << c.markup;
        else
            EXPECT_NE(rtf.find(c.part), std::string::npos) << c.markup << "\n" << rtf;
    }
    // The table only shows that x is written; this shows that text ahead of the first paragraph
    // tag is dropped.
    EXPECT_EQ(selection("before<Z S0 >x").find("before"), std::string::npos);
}

TEST_F(RtfBody, TwoByTwoTable)
{
    TXBKoggetto* table = addTable(doc.set, 2, 2);
    // Each <T> ends a cell, row by row: a and b, then c and d. After the fourth the table is full
    // and "after" is normal text.
    const std::string rtf = pageExport("<Z S0 >before<Z S0 >" + refTag(table->GetRef())
                                       + "<Z S0 >a<T><Z S0 >b<T><Z S0 >c<T><Z S0 >d<T><Z S0 >after");
    EXPECT_EQ(countOf(rtf, "\\trowd"), 2u);
    // The space in the search text keeps \cellx from being counted.
    EXPECT_EQ(countOf(rtf, "\\cell "), 4u);
    EXPECT_EQ(countOf(rtf, "\\row "), 2u);
    EXPECT_EQ(countOf(rtf, "\\pard\\intbl"), 4u);
    EXPECT_NE(rtf.find("a\\cell \\pard\\intbl"), std::string::npos) << rtf;
    // \pard resets the paragraph, which takes the text after the last row out of the table.
    EXPECT_NE(rtf.find("d\\cell \\row \\pard\\plain"), std::string::npos) << rtf;
    // RTF needs the cell edges of a row before the contents of its cells.
    EXPECT_LT(rtf.find("\\cellx"), rtf.find("a\\cell"));
}

TEST_F(RtfBody, TableWidthsAndColours)
{
    TXBKoggetto* table = addTable(doc.set, 1, 3);
    auto fields = table->Record().Table();
    // Kind 0 is a percentage of the text width, kind 1 is pixels and kind 2 takes what is left, so
    // the third column needs no width.
    fields.SetColumnKind(0, 0);
    fields.SetColumnWidth(0, 50);
    fields.SetColumnKind(1, 1);
    fields.SetColumnWidth(1, 96);
    fields.SetColumnKind(2, 2);
    fields.SetBorderWidth(1);
    fields.SetContentFlag(1);
    table->SetMainContent({0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x01});
    const std::string rtf = selection("<Z S1 >" + refTag(table->GetRef()) + "<Z S1 >a<T>b<T>c<T>");
    // Paper 11905 less margins 2 x 1417: 9071 twips; half is 4535, an inch
    // 1440, the rest 3096.
    EXPECT_NE(rtf.find("\\cellx4535"), std::string::npos) << rtf;
    // \cellx gives the right edge and not the width: 4535 + 1440 = 5975, and adding 3096 reaches
    // 9071. The 96 pixels become 1440 twips, 15 for each pixel.
    EXPECT_NE(rtf.find("\\cellx5975"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\cellx9071"), std::string::npos) << rtf;
    EXPECT_EQ(countOf(rtf, "\\clcfpat"), 2u) << rtf;
    EXPECT_EQ(countOf(rtf, "\\clcbpat"), 2u) << rtf;
    EXPECT_EQ(countOf(rtf, "\\clshdng10000"), 0u) << rtf;
    // A border of one pixel is 15 twips, the same scale as the column widths.
    EXPECT_NE(rtf.find("\\trbrdrt\\brdrs\\brdrw15"), std::string::npos) << rtf;
}

TEST_F(RtfBody, TablesWithoutCellsOrNested)
{
    // With no rows and no columns there is no cell for the <T> after x to close.
    TXBKoggetto* empty = addTable(doc.set, 0, 0);
    TXBKoggetto* outer = addTable(doc.set, 1, 2);
    TXBKoggetto* inner = addTable(doc.set, 1, 2);
    const std::string rtf = selection("<Z S0 >" + refTag(empty->GetRef()) + "<Z S0 >x<T><Z S0 >"
                                      + refTag(outer->GetRef()) + "<Z S0 >" + refTag(inner->GetRef())
                                      + "<Z S0 >i1<T><Z S0 >i2<T><Z S0 >o1<T><Z S0 >o2<T><Z S0 >end");
    // Five cell marks go in, but only two rows and three cells come out.
    EXPECT_EQ(countOf(rtf, "\\row "), 2u) << rtf;
    EXPECT_EQ(countOf(rtf, "\\cell "), 3u) << rtf;
    // After the nested table, the outer one still closes its row and returns to normal paragraphs.
    EXPECT_NE(rtf.find("o2\\cell \\row \\pard\\plain"), std::string::npos) << rtf;
}

TEST_F(RtfBody, NumberedListsRestart)
{
    // N6 gives numbers and N10 bullets. The plain paragraph ends the first list, so "ancora"
    // starts again at 1.
    const std::string rtf = selection("<Z S0 N6 >uno<Z S0 N6 >due<Z S0 N6 >tre<Z S0 >piano<Z S0 N6 >ancora"
                                      "<Z S0 N10 >punto");
    // Once for "uno" and once for "ancora"; 2 and 3 occur only in the first list.
    EXPECT_EQ(countOf(rtf, "{\\pntext 1.\\tab}"), 2u) << rtf;
    EXPECT_EQ(countOf(rtf, "{\\pntext 2.\\tab}"), 1u);
    EXPECT_EQ(countOf(rtf, "{\\pntext 3.\\tab}"), 1u);
    EXPECT_LT(rtf.find("{\\pntext 3.\\tab}"), rtf.find("piano"));
    EXPECT_NE(rtf.find("{\\*\\pn \\pnlvlbody\\pndec\\pnstart1\\pnhang\\pnindent"), std::string::npos);
    EXPECT_NE(rtf.find("{\\pntxtb\\'b7}}{\\pntext\\f1\\'b7\\tab}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("Symbol;}"), std::string::npos);
    // Each list is a list of its own for readers that number by list tables
    // ("nessuno stile" holds "uno" too: look for the paragraphs).
    const std::size_t uno = rtf.find(" uno\\par"), piano = rtf.find(" piano\\par"), ancora = rtf.find(" ancora\\par");
    ASSERT_NE(uno, std::string::npos) << rtf;
    // A missing text gives npos, the largest value, so this check fails for it as well as for a
    // wrong order.
    EXPECT_LT(rtf.find("{\\pntext 1.\\tab}\\ls1"), uno);
    EXPECT_LT(rtf.find("{\\pntext 1.\\tab}\\ls2"), ancora);
    // npos would pass here, but the check above has already ruled it out.
    EXPECT_GT(rtf.find("{\\pntext 1.\\tab}\\ls2"), piano);
    // The bullets after them are a bulleted list of their own.
    EXPECT_LT(rtf.find("{\\pntext\\f1\\'b7\\tab}\\ls3"), rtf.find(" punto\\par"));
    // Two numbered lists and one bulleted list.
    EXPECT_EQ(countOf(rtf, "{\\listoverride\\listid"), 3u);
    // Number format 23 is RTF's bullet, so just one of the three lists has it.
    EXPECT_EQ(countOf(rtf, "\\levelnfc23"), 1u);
    EXPECT_LT(rtf.find("{\\*\\listtable"), uno) << rtf;
}

TEST_F(RtfBody, WebLinks)
{
    TXBKoggetto* link = addObject(doc.set, internetLink);
    // Both characters would do harm in the output: the quote would end the quoted address and the
    // brace would open a group. They are written as %22 and \{.
    link->Record().Link().SetAddress("http://a.it/?q=\"x\"{");
    const std::string markup = "<Z S0 >vai " + refTag(link->GetRef()) + "qui<%> ora";

    const std::string normal = pageExport(markup);
    EXPECT_NE(normal.find("vai {\\field{\\*\\fldinst { HYPERLINK \"http://a.it/?q=%22x%22\\{\"}}{\\fldrslt qui}}"),
              std::string::npos)
        << normal;

    // A link left open is closed.
    const std::string open = pageExport("<Z S0 >" + refTag(link->GetRef()) + "never closed");
    // Both field groups are closed ahead of \par, so the paragraph end stays outside the link.
    EXPECT_NE(open.find("never closed}}\\par"), std::string::npos) << open;

    // From here on links are written the WinHelp way: double underlined text followed by hidden
    // text that holds the macro.
    converter.WinHelpMode = true;
    const std::string help = pageExport(markup);
    EXPECT_NE(help.find("vai \\uldb qui\\ul0\\uldb0{\\field{\\fldrslt {\\v !ExecFile(\"http://a.it/?q=%22x%22\\{\")}}}"),
              std::string::npos)
        << help;
    EXPECT_EQ(help.find("\\ul0\\i"), std::string::npos) << "no single underline words in help";

    // The clipboard keeps the text only.
    const std::string copied = selection(markup);
    EXPECT_EQ(copied.find("HYPERLINK"), std::string::npos);
}

TEST_F(RtfBody, DocumentInformationIsEscaped)
{
    // The title, authors and company hold braces or a backslash, which would break up the info
    // group if copied as they are.
    setHeader(doc.set, [](XBKheader& h) {
        h.title = "a}b\\c{";
        h.authors = "Io {e} te";
        h.rights = "(c) \xA9";
        h.company = "K}Q";
        h.saveCounter = 7;
    });
    // The set-up leaves four styles, so this one gets index 4, used by the tag below.
    addStyle(doc.set, "Q}A", "Font{x}");
    const std::string rtf = pageExport("<Z S4 >t");
    EXPECT_NE(rtf.find("{\\info{\\title a\\}b\\\\c\\{}{\\author Io \\{e\\} te}{\\operator }{\\*\\copyright (c) "
                       "\\'a9}{\\company K\\}Q}{\\version7}{\\revtim\\yr"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find(" Font\\{x\\};}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find(" Q\\}A;}"), std::string::npos) << rtf;
    // Clipboard text carries no document information.
    EXPECT_EQ(selection("<Z S0 >t").find("{\\info"), std::string::npos);
}

TEST_F(RtfBody, FontFamilies)
{
    const std::string rtf = selection("<Z S0 >a<Y F\"Courier New\" >b<Y F\"Times New Roman\" >c<Y F\"Nessuno\" >d");
    // The font already in use is f0, so Courier New becomes f1 and the unknown name f2. An unknown
    // name gets no family word but still a pitch.
    EXPECT_NE(rtf.find("{\\f1\\fmodern\\fprq1 Courier New;}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\f0\\froman\\fprq2 Times New Roman;}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\f2\\fprq2 Nessuno;}"), std::string::npos) << rtf;
    // The service returns a Windows pitch-and-family byte and gives the same answer for whatever
    // name is asked. 0x40 is the script family, written as \fscript.
    converter.services.pitchAndFamily = [](std::string_view) { return std::optional<std::uint8_t>(0x40); };
    EXPECT_NE(selection("<Z S0 >a<Y F\"Nessuno\" >d").find("{\\f1\\fscript\\fprq1 Nessuno;}"), std::string::npos);
}

TEST_F(RtfBody, Comments)
{
    TXBKoggetto* signed_ = addObject(doc.set, shortObj, 10);
    // The first line is the author, and the rest is the comment. The entity has to come out as a
    // plain ampersand and the braces escaped.
    const std::string withAuthor = "mario\r\nBel {testo} &amp; altro";
    signed_->SetMainContent(std::vector<std::uint8_t>(withAuthor.begin(), withAuthor.end()));
    TXBKoggetto* anonymous = addObject(doc.set, shortObj, 10);
    // Without a line break the whole content is the comment, and the author becomes "Quil".
    anonymous->SetMainContent({'s', 'o', 'l', 'o'});
    const std::string rtf =
        pageExport("<Z S0 >x" + refTag(signed_->GetRef()) + "y" + refTag(anonymous->GetRef()));
    // The initials are the first letter of the author in upper case, here M for mario. The comment
    // stands in hidden text, and \v0 brings back visible text for the y.
    EXPECT_NE(rtf.find("x\\v{\\*\\atnid M}{\\*\\atnauthor mario}\\chatn {\\*\\annotation \\pard\\plain\\fs20 "
                       "\\widctlpar{\\chatn }Bel \\{testo\\} & altro}\\v0 y"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("{\\*\\atnid Q}{\\*\\atnauthor Quil}"), std::string::npos);
    // Splitting off the author must not change the object in the document.
    EXPECT_EQ(contentOf(*signed_), withAuthor);
}

TEST_F(RtfBody, HeadersFootersAndSections)
{
    TXBKoggetto* head = addPage(doc.set, "<Z S0 >Testata");
    TXBKoggetto* foot = addPage(doc.set, "<Z S0 >Piede");
    // The default header serves the pages that name none, while the third page below brings its
    // own footer.
    setHeader(doc.set, [&](XBKheader& h) { h.defaultHeaderPage = head->Index(); });
    TXBKoggetto* one = addPage(doc.set, "<Z S0 >Uno");
    TXBKoggetto* two = addPage(doc.set, "<Z S0 >Due");
    TXBKoggetto* three = addPage(doc.set, "<Z S0 >Tre");
    three->Record().Page().SetFooterPage(foot->Index());
    ASSERT_TRUE(converter.ExportPages({one->Index(), two->Index(), three->Index()}).ok);
    const std::string rtf = readFile(folder / "out.rtf");
    EXPECT_TRUE(balanced(rtf));
    // Three pages share the header, yet it is written once: a later RTF section keeps the header
    // of the one before it.
    EXPECT_EQ(countOf(rtf, "{\\header "), 1u) << rtf;
    EXPECT_NE(rtf.find("{\\footer }"), std::string::npos);
    EXPECT_NE(rtf.find("{\\footer \\pard\\plain"), std::string::npos);
    // Three pages need two section breaks, since none follows the last.
    EXPECT_EQ(countOf(rtf, "\\sect\\sectd "), 2u);
    EXPECT_LT(rtf.find("Uno"), rtf.find("Due"));
    // ExportPages collects the page text in a temporary file, which must be gone after success
    // too.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(doc.set.GetTempDir()) / "rtfBody.tmp"));

    ASSERT_TRUE(converter.ExportPage(nullptr, nullptr, three->Index()).ok);
    const std::string page = readFile(folder / "out.rtf");
    EXPECT_NE(page.find("{{\\header \\pard\\plain"), std::string::npos) << page;
    // The footer group closes before the page's own text starts.
    EXPECT_NE(page.find("Piede\\par \r\n}\\pard"), std::string::npos) << page;
}

TEST_F(RtfBody, FailedWritesLeaveNoBodyFile)
{
    TXBKoggetto* page = addPage(doc.set, "<Z S0 >Uno");
    const std::filesystem::path body = std::filesystem::path(doc.set.GetTempDir()) / "rtfBody.tmp";
    {
        // The fault lasts as long as this object, so the inner block keeps it away from the
        // exports that follow.
        SafeFileFaultInjection faults({.failWrite = 1});
        const ExportStatus status = converter.ExportPages({page->Index()});
        EXPECT_FALSE(status.ok);
        EXPECT_EQ(status.message, "Errore nella scrittura file " + (folder / "out.rtf").string());
    }
    EXPECT_FALSE(std::filesystem::exists(body));
    // The failed export leaves no partial file under the target name.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.rtf"));
    {
        // Here the writing succeeds and the final rename fails, which must be reported as a
        // failure too.
        SafeFileFaultInjection faults({.failRename = true});
        EXPECT_FALSE(converter.ExportPage(nullptr, nullptr, page->Index()).ok);
    }
    // An index with no page gives a failed status.
    EXPECT_FALSE(converter.ExportPage(nullptr, nullptr, 9999).ok);
}

TEST_F(RtfBody, LargeBodyAsksOnce)
{
    // One page stays below the limit and two pass it: 3,000,000, then 6,000,000 characters.
    const std::string big = "<Z S0 >" + std::string(3000000, 'x');
    TXBKoggetto* one = addPage(doc.set, big);
    TXBKoggetto* two = addPage(doc.set, big);
    TXBKoggetto* three = addPage(doc.set, "<Z S0 >ultima");
    // The answer has to be set before the export that asks for it.
    boxes.answer(kIdNo);
    // Answering No leaves out the remaining pages but still counts as success, and the file is
    // closed properly.
    ASSERT_TRUE(converter.ExportPages({one->Index(), two->Index(), three->Index()}).ok);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].buttons, MessageButtons::YesNo);
    EXPECT_NE(boxes.calls()[0].text.find("Il file ha superato i 5Mb"), std::string::npos);
    const std::string rtf = readFile(folder / "out.rtf");
    EXPECT_TRUE(balanced(rtf));
    EXPECT_EQ(rtf.find("ultima"), std::string::npos);
    // The page that passed the limit is kept whole: two times 3,000,000 characters plus the RTF
    // around them.
    EXPECT_GT(rtf.size(), 6000000u);
}

TEST_F(RtfBody, PicturesAtTheirShownSize)
{
    const Bytes jpeg = encodeJpeg(RgbaImage(20, 10, rgba(1, 2, 3)), 90);
    const std::filesystem::path file = folder / "foto.jpg";
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(jpeg.data(), 1, jpeg.size(), f);
        // Closed here so that all bytes are on disk before the picture is added from the file.
        std::fclose(f);
    }
    TXBKoggetto* picture = doc.set.AddImageFile(file.string());
    ASSERT_NE(picture, nullptr);
    // A second object places the image on a page and holds the shown size, here twice the 20 x 10
    // of the file.
    TXBKoggetto* placed = TXBKoggetto::Register(doc.set.AddImmagineNew(picture));
    placed->Record().PlacedPicture().SetWidth(40);
    placed->Record().PlacedPicture().SetHeight(20);
    const std::string markup = "<Z S0 >" + refTag(placed->GetRef());

    const std::string rtf = pageExport(markup);
    std::string hex;
    // The picture data is written as hexadecimal lines of 32 bytes, so the first line is enough to
    // compare.
    for (const std::uint8_t c : jpeg.size() > 32 ? Bytes(jpeg.begin(), jpeg.begin() + 32) : jpeg) {
        static constexpr char digits[] = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    // \picw and \pich give the image's own pixels, while the goals give the shown size in twips:
    // 40 x 15 = 600 and 20 x 15 = 300.
    EXPECT_NE(rtf.find("{{\\pict\\jpegblip\\picw20\\pich10\\picwgoal600\\pichgoal300\r\n" + hex + "\r\n"),
              std::string::npos)
        << rtf.substr(0, 2000);

    converter.WinHelpMode = true;
    converter.PicturesInRtf = true;
    EXPECT_NE(pageExport(markup).find("\\jpegblip"), std::string::npos);
    // The RTF now only names a bitmap file, which the export writes next to it.
    converter.PicturesInRtf = false;
    // The same picture twice: both places refer to the one file foto.bmp.
    const std::string help = pageExport(markup + refTag(placed->GetRef()));
    EXPECT_EQ(countOf(help, "\\{bmc foto.bmp\\}"), 2u) << help;
    EXPECT_TRUE(std::filesystem::exists(folder / "foto.bmp"));

    // A bitmap that cannot be saved fails the export, and the body file goes.
    std::FILE* blocker = std::fopen((folder / "blocker").c_str(), "wb");
    std::fclose(blocker);
    converter.SetExportPath((folder / "blocker" / "sub").string());
    TXBKoggetto* page = addPage(doc.set, markup);
    const ExportStatus status = converter.ExportPages({page->Index()});
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, "Problemi scrivendo il file temporaneo...");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(doc.set.GetTempDir()) / "rtfBody.tmp"));
}

TEST_F(RtfBody, MetafilesAsTheyAreAndAsWinHelpBitmaps)
{
    // 2000 x 1000 units at 960 per inch: 200 x 100 pixels, 5291 x 2645 HIMETRIC.
    WmfWriter w;
    w.window(0, 0, 2000, 1000).brush(0, colorRef(255, 0, 0)).select(0).rectangle(0, 0, 2000, 1000);
    const MetaBytes wmf = w.bytes(0, 0, 2000, 1000, 960);
    const std::filesystem::path file = folder / "disegno.wmf";
    writeFileAtomically(file, wmf);
    TXBKoggetto* picture = doc.set.AddImageFile(file.string());
    ASSERT_NE(picture, nullptr);
    TXBKoggetto* placed = TXBKoggetto::Register(doc.set.AddImmagineNew(picture));
    placed->Record().PlacedPicture().SetWidth(100);
    placed->Record().PlacedPicture().SetHeight(50);
    const std::string markup = "<Z S0 >" + refTag(placed->GetRef());

    // The bytes after the placeable header, at the size the picture is shown.
    std::string hex;
    for (std::size_t i = 22; i < 22 + 32; ++i) {
        static constexpr char digits[] = "0123456789abcdef";
        hex += digits[wmf[i] >> 4];
        hex += digits[wmf[i] & 15];
    }
    const std::string rtf = pageExport(markup);
    // Metafiles give their own size in hundredths of a millimetre, cut to whole numbers: 2000 /
    // 960 x 2540 = 5291. The goals follow the shown 100 x 50 pixels at 15 twips each.
    EXPECT_NE(rtf.find("{{\\pict\\wmetafile8\\picw5291\\pich2645\\picwgoal1500\\pichgoal750\r\n" + hex + "\r\n"),
              std::string::npos)
        << rtf.substr(0, 2000);

    // WinHelp bitmaps: the metafile drawn by the converter's drawer.
    converter.WinHelpMode = true;
    // Ignores the metafile and returns one colour in the size asked for, which shows both that it
    // was called and with what size.
    converter.services.drawMetafile = [](std::span<const std::uint8_t>, int width, int height) {
        return RgbaImage(width, height, rgba(0, 128, 0));
    };
    EXPECT_EQ(countOf(pageExport(markup), "\\{bmc disegno.bmp\\}"), 1u);
    const RgbaImage bitmap = decodeBmp(readFileBytes((folder / "disegno.bmp").string()));
    // The bitmap has the metafile's own 200 pixels and not the shown 100; the page's size does not
    // reduce it.
    ASSERT_EQ(bitmap.width, 200);
    EXPECT_EQ(bitmap.pixel(100, 50), rgba(0, 128, 0));
}

TEST_F(RtfBody, WinHelpJumpsAndMacros)
{
    converter.WinHelpMode = true;
    // Made before the table below, which reads its reference and index.
    TXBKoggetto* target = addPage(doc.set, "<Z S0 >t");
    target->SetName("Arrivo");
    const auto web = [&](std::string_view address) {
        TXBKoggetto* link = addObject(doc.set, internetLink);
        link->Record().Link().SetAddress(address);
        return link;
    };
    // The state chooses the action, such as a page jump or a search; mode and target matter for
    // the jump to a page.
    const auto special = [&](int state, int mode, std::int32_t to) {
        TXBKoggetto* link = addObject(doc.set, speclink, state);
        link->Record().SpecialLink().SetTargetMode(std::uint8_t(mode));
        link->Record().SpecialLink().SetTarget(to);
        return link;
    };
    struct Case {
        TXBKoggetto* link;
        std::string end;
    };
    // The start shared by links that lead somewhere: underlining ends, then a field opens with
    // hidden text for the target.
    const std::string J = "\\ul0\\uldb0{\\field{\\fldrslt {\\v ";
    // Addresses lose their run: or quil: prefix, and altro.xbk becomes altro.hlp. A page jump uses
    // the page name and index, as in Arrivo_ and a number. The ftp address, mode 5, the target
    // 0x00FFFFF0 and state 9 give no hidden text: the words stay underlined and lead nowhere.
    const Case cases[] = {
        {web("MAILTO:a@b.it"), J + "!ExecFile(\"MAILTO:a@b.it\")}}}"},
        {web("run:prog \"x\""), J + "!ExecProgram(\"prog %22x%22\")}}}"},
        {web("quil:altro.xbk|3"), J + "!JumpContext(\"altro.hlp\",3)}}}"},
        {web("ftp://x"), "\\ul0\\uldb0 "},
        {special(1, 0, target->GetRef()), J + "Arrivo_" + std::to_string(target->Index()) + "}}}"},
        {special(1, 5, target->GetRef()), "\\ul0\\uldb0 "},
        {special(1, 2, 0x00FFFFF0), "\\ul0\\uldb0 "},
        {special(3, 0, -1), J + "!Search()}}}"},
        {special(4, 0, -1), J + "!Prev()}}}"},
        {special(9, 0, -1), "\\ul0\\uldb0 "},
    };
    for (const Case& c : cases) {
        const std::string rtf = pageExport("<Z S0 >" + refTag(c.link->GetRef()) + "qui<%>.");
        // The full stop shows that normal text goes on directly after the link, with nothing
        // written in between.
        EXPECT_NE(rtf.find("\\uldb qui" + c.end + "."), std::string::npos) << c.end << "\n" << rtf;
    }
}
