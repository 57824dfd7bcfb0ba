// Pages our HTML export writes, imported into an empty document: texts,
// styles, tables, pictures and links between the pages. One set is
// hand-written in the export's form, one is written by the export itself.
#include "convert/HtmlTablePass.h"
#include "tests/convert/HtmlImportTestSupport.h"

using namespace kq;
using namespace kq::test;

namespace {

using HtmlRoundTrip = HtmlImportTest;

// The comment before each DIV rule carries the style's name, and the class its number in the
// exporting document. The import needs the name to find the style again or to make it.
const char* const kStyleSheet =
    "/* Morvane Quil CSS */\r\n\r\n"
    "/* [nessuno stile] */\r\nDIV.s0 {\r\n\tfont-family:\"Times New Roman\";\r\n\tfont-size:12pt;\r\n"
    "\tcolor:#000000;\r\n\tmargin-left:10px;\r\n\tmargin-right:10px;\r\n\tmargin-top:0px;\r\n\tmargin-bottom:0px;\r\n"
    "\ttext-indent:0px;\r\n\ttext-align:left;\r\n\tlist-style-type:none;\t}\r\n"
    "A.s0 {\r\n\tcolor:#0000FF;\r\n\t}\r\n"
    "/* Titolo */\r\nDIV.s2 {\r\n\tfont-family:\"Arial\";\r\n\tfont-size:20pt;\r\n\tcolor:#800000;\r\n"
    "\tfont-weight:bold;\r\n\tmargin-left:0px;\r\n\tmargin-right:0px;\r\n\tmargin-top:6px;\r\n\tmargin-bottom:6px;\r\n"
    "\ttext-indent:0px;\r\n\ttext-align:center;\r\n\tlist-style-type:none;\t}\r\n"
    "A.s2 {\r\n\tcolor:#0000FF;\r\n\ttext-decoration:none;\r\n\t}\r\n";

// Wraps a body in the head the export writes. The pagQuil comment marks the page as our own and
// the LINK leads to the style sheet, which must therefore lie beside the page as x_style.css.
std::string exportedPage(const std::string& title, int index, const std::string& body)
{
    return "<HTML><HEAD>\r\n<TITLE>" + title + "</TITLE>\r\n<META NAME=\"GENERATOR\" CONTENT=\"Quorin\">\r\n"
           "<!-- pagQuil=\"" + std::to_string(index) + ";../libro.XBK\" -->\r\n<!-- ver3.0 -->\r\n"
           "<LINK REL=STYLESHEET HREF=\"x_style.css\" TYPE=\"text/css\">\r\n</HEAD>\r\n"
           "<BODY BGCOLOR=#FFFFFF TEXT=#000000 LINK=#0000FF VLINK=#800080>\r\n" + body + "</BODY></HTML>\r\n";
}

TEST_F(HtmlRoundTrip, ExportedPagesImportWithStylesTablesPicturesAndLinks)
{
    file(site / "x_style.css", kStyleSheet);
    picture(site / "x_img0.gif");
    // The page links to x_2.htm, which comes after it in the list of files, and x_2.htm links
    // back, so neither order of import could settle both links at once.
    const std::string one = page("x_1.htm", exportedPage("Primo", 1,
        "<DIV ALIGN=center class=s2>Capitolo&nbsp;uno</DIV>\r\n"
        "<DIV class=s0>Vai alla <A HREF=\"x_2.htm\">seconda</A> pagina.</DIV>\r\n"
        "<DIV class=s0><TABLE WIDTH=\"80%\" BORDER=\"1\" CELLPADDING=\"2\" CELLSPACING=\"2\">\r\n"
        "<TR>\r\n<TD WIDTH=50% VALIGN=TOP>\r\n<DIV class=s0>a</DIV>\r\n</TD>\r\n"
        "<TD WIDTH=50% VALIGN=TOP BGCOLOR=#00FF00>\r\n<DIV class=s0>b</DIV>\r\n</TD>\r\n</TR>\r\n"
        "</TABLE>\r\n</DIV>\r\n"
        "<DIV class=s0><IMG SRC=\"x_img0.gif\" BORDER=0 WIDTH=4 HEIGHT=3 ALT=\"foto\"></DIV>\r\n"));
    const std::string two = page("x_2.htm", exportedPage("Secondo", 2,
        "<DIV class=s0>Torna alla <A HREF=\"x_1.htm\">prima</A>.</DIV>\r\n"));

    NewDocument fresh;
    converter.SetLinkedXBKset(&fresh.set);
    const HtmlImportOutcome outcome = import({one, two});
    // Page links were left as paths by the import. They can be turned into references now that
    // both pages are in the document, and the expected markup below relies on it.
    fresh.set.ResolveAutoImports();
    EXPECT_TRUE(boxes.calls().empty());
    // The imported pages take neighbouring places at the end of the list, which is why the second
    // is found at firstPage + 1.
    ASSERT_EQ(outcome.firstPage, fresh.set.ObjectCount(testoHtml) - 2);

    TXBKoggetto* first = fresh.set.GetObject(testoHtml, outcome.firstPage);
    TXBKoggetto* second = fresh.set.GetObject(testoHtml, outcome.firstPage + 1);
    EXPECT_EQ(first->Record().Page().Title(), "Primo");
    EXPECT_EQ(second->Record().Page().Title(), "Secondo");

    // Styles: the sheet's two, found again (style 0) or made (Titolo).
    const TXBKoggetto* titleStyle = fresh.set.FindStyle("Titolo");
    ASSERT_NE(titleStyle, nullptr);
    EXPECT_EQ(titleStyle->Record().Style().FontName(), "Arial");
    EXPECT_EQ(titleStyle->Record().Style().FontSize(), 20);
    EXPECT_EQ(titleStyle->Record().Style().Alignment(), 2);
    // Class s2 is the number in the exporting document. The style may have another index here, so
    // the expected mark is built from the style that was found by name.
    const std::string s2 = "<Z S" + std::to_string(titleStyle->Index()) + " >";
    const std::int32_t plain = fresh.set.IndexOfStyle("[nessuno stile]");
    const std::string s0 = "<Z S" + std::to_string(plain) + " >";

    const TXBKoggetto* table = fresh.set.GetObject(tabellaHtml, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Record().Table().Rows(), 1);
    EXPECT_EQ(table->Record().Table().Columns(), 2);
    EXPECT_EQ(table->Record().Table().WidthPercent(), 80);
    EXPECT_EQ(table->Record().Table().BorderWidth(), 1);
    const std::vector<std::uint8_t> colours = table->ReadMainContent();
    // One row of two cells at 4 bytes each.
    ASSERT_EQ(colours.size(), 8u);
    // The second cell's colour starts at byte 4 with red in the lowest byte. #00FF00 has green
    // alone, so it reads the same in either byte order.
    EXPECT_EQ(colours[4] | colours[5] << 8 | colours[6] << 16, 0x00FF00);

    ASSERT_EQ(fresh.set.ObjectCount(immagineNew), 1);
    const TXBKoggetto* placed = fresh.set.GetObject(immagineNew, 0);
    EXPECT_EQ(placed->Record().PlacedPicture().Name(), "foto");
    // The picture file is kept as one object and its place on the page as another, which holds the
    // name from ALT.
    EXPECT_EQ(fresh.set.ObjectCount(immagine), 1);

    std::string text = contentOf(*first);
    text.pop_back();
    // The DIV around the table gives the s0 before the table mark, and each cell opens with its
    // own style and ends in <T>. The export's line breaks between the tags must leave no blanks.
    const std::string expected = s2 + "Capitolo uno" + s0 + "Vai alla " + refTag(second->GetRef()) + "seconda<%> pagina."
                                 + s0 + "<$08000000>" + s0 + "a<T>" + s0 + "b<T>" + s0 + refTag(placed->GetRef());
    EXPECT_EQ(text, expected);
    EXPECT_EQ(CheckTableCells(text, fresh.set), "");

    std::string back = contentOf(*second);
    back.pop_back();
    EXPECT_EQ(back, s0 + "Torna alla " + refTag(first->GetRef()) + "prima<%>.");
}

} // namespace

#include "convert/PlainText.h"
#include "convert/TXBKtoHtml.h"
#include "tests/convert/HtmlExportFixture.h"
#include "tests/convert/HtmlTestSupport.h"

namespace {

// Takes off the closing 0 byte, so the text can be compared with markup written in the test.
std::string pageText(const TXBKoggetto& page)
{
    std::string text = contentOf(page);
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

TEST(HtmlExportImport, OurExportImportsIntoAnEmptyDocument)
{
    HtmlExport source;
    TXBKset& set = source.set();
    // The style is filled in before it is registered. Register takes over ownership and returns
    // the pointer that is used from then on, and the index read from it goes into the markup.
    auto style = std::make_unique<TXBKoggetto>(&set);
    (void)style->SetType(stileParagrafo);
    style->Clear();
    style->SetInUse();
    style->SetName("Titolo");
    style->Record().Style().SetFontName("Arial");
    style->Record().Style().SetFontSize(20);
    style->Record().Style().SetUnit(5);
    const TXBKoggetto* title = TXBKoggetto::Register(std::move(style));
    TXBKoggetto* table = addTable(set, 2, 2);
    TXBKoggetto* first = source.page("", "Primo");
    // Both pages must exist before their texts are put together, because each text holds the
    // reference of the other.
    TXBKoggetto* second = source.page("", "Secondo");
    const std::string s2 = "<Z S" + std::to_string(title->Index()) + " >";
    // Four cells for the 2 by 2 table added above, each with its style mark and <T>, then a
    // paragraph after the table.
    const std::string one = s2 + "Capitolo<Z S0 >Vai alla " + refTag(second->GetRef()) + "seconda<%> pagina.<Z S0 >"
                            + refTag(table->GetRef()) + "<Z S1 >a<T><Z S1 >b<T><Z S1 >c<T><Z S1 >d<T><Z S0 >fine";
    const std::string two = "<Z S0 >Torna alla " + refTag(first->GetRef()) + "prima<%>.";
    first->SetMainContent(std::vector<std::uint8_t>(one.begin(), one.end() + 1));
    second->SetMainContent(std::vector<std::uint8_t>(two.begin(), two.end() + 1));

    TempFolder folder;
    source.conv.SetExportPath(folder.path().string());
    ASSERT_TRUE(source.conv.ExportPages({first->Index(), second->Index()}).ok);
    // The exporting converter names the files, so the test asks it for the names and does not
    // repeat its rules.
    const std::string firstFile = (folder.path() / source.conv.GetObjectFileName(first, 0)).string();
    const std::string secondFile = (folder.path() / source.conv.GetObjectFileName(second, 0)).string();

    NewDocument target;
    MessageBoxRecorder boxes;
    // A second converter, linked to an empty document, so nothing of the source can help the
    // import.
    TXBKtoHtml reader(boxes);
    reader.SetLinkedXBKset(&target.set);
    const int firstPage = reader.ImportFiles({firstFile, secondFile}, false);
    // Without this the links between the two pages would still be paths, and the searches for
    // their references below would fail.
    target.set.ResolveAutoImports();
    ASSERT_GE(firstPage, 0);
    EXPECT_TRUE(boxes.calls().empty());
    const TXBKoggetto* a = target.set.GetObject(testoHtml, firstPage);
    const TXBKoggetto* b = target.set.GetObject(testoHtml, firstPage + 1);
    ASSERT_NE(b, nullptr);

    // The same texts, table and links between the pages.
    const MarkupObjectResolver sourceObjects {nullptr, nullptr, &set};
    const MarkupObjectResolver targetObjects {nullptr, nullptr, &target.set};
    EXPECT_EQ(MarkupToText(pageText(*a), targetObjects), MarkupToText(one, sourceObjects));
    EXPECT_EQ(MarkupToText(pageText(*b), targetObjects), MarkupToText(two, sourceObjects));
    // The plain text does not show where a link leads, so its target is checked apart: the
    // reference must be that of the imported page.
    EXPECT_NE(pageText(*a).find(refTag(b->GetRef()) + "seconda<%>"), std::string::npos) << pageText(*a);
    EXPECT_NE(pageText(*b).find(refTag(a->GetRef()) + "prima<%>"), std::string::npos) << pageText(*b);
    ASSERT_EQ(target.set.ObjectCount(tabellaHtml), 1);
    EXPECT_EQ(target.set.GetObject(tabellaHtml, 0)->Record().Table().Rows(), 2);
    EXPECT_EQ(target.set.GetObject(tabellaHtml, 0)->Record().Table().Columns(), 2);
    EXPECT_EQ(CheckTableCells(pageText(*a), target.set), "");

    // The styles come back equal, with their names.
    const TXBKoggetto* imported = target.set.FindStyle("Titolo");
    ASSERT_NE(imported, nullptr);
    // Compares the formats, which FindStyle does not vouch for: it found the style by name.
    EXPECT_TRUE(imported->SameStyle(*title));
    // The title must also use the imported style, under the index it has in the new document.
    EXPECT_NE(pageText(*a).find("<Z S" + std::to_string(imported->Index()) + " >Capitolo"), std::string::npos)
        << pageText(*a);
    EXPECT_EQ(a->Record().Page().Title(), "Primo");
}

} // namespace
