// Pages imported from HTML: the markup written for the edge cases, links,
// objects, charsets and the page marker.
#include "convert/HtmlTablePass.h"
#include "model/ObjectRecord.h"
#include "model/ZoneRecords.h"
#include "tests/convert/HtmlImportTestSupport.h"

using namespace kq;
using namespace kq::test;

namespace {

using HtmlReader = HtmlImportTest;

// The marks written for a paragraph start and for a cell start: they differ in the style number, 0
// for text and 1 for cells, and both restate the default run format.
const std::string kPara = "<Z S0 A0 >" + kRun;
const std::string kCell = "<Z S1 A0 >" + kRun;
// The y value carries the character style: 1 for bold and 2 for italic, against 0 in kRun.
const std::string kBold = "<Y c000000 F\"Times New Roman\" s12 y1 p0 >";
const std::string kItalic = "<Y c000000 F\"Times New Roman\" s12 y2 p0 >";

struct MarkupCase {
    const char* name;
    std::string html;
    std::string markup;
};

TEST_F(HtmlReader, EdgeCasesGiveExactMarkup)
{
    // The expected strings are whole pages, so an extra or missing mark fails. In the ragged table
    // the second row has one cell of two; the gap is filled with "<Z S0 ><patchtr><T>", which
    // keeps the count at four. The table with unclosed tags needs no filling, since a new TD or TR
    // ends the cell before it. A P after text gives two paragraph marks.
    const MarkupCase cases[] = {
        {"text only", "Solo testo", "<Z S0 >Solo testo"},
        {"escaped less-than", "a &lt; b &amp; c", "<Z S0 >a &lt; b &amp; c"},
        {"blanks and line break", "uno   due\ntre", "<Z S0 >uno due tre"},
        {"P after text", "primo<P>secondo", "<Z S0 >primo" + kPara + kPara + "secondo"},
        {"EM is italic", "<EM>forte</EM> no", "<Z S0 >" + kItalic + "forte" + kRun + " no"},
        {"ragged 2x2 table", "<TABLE><TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD></TR></TABLE>",
         kPara + "<$08000000>" + kCell + "a<T>" + kCell + "b<T>" + kCell + "c<T><Z S0 ><patchtr><T><Z S1 >"},
        {"LI without classes", "<UL><LI>punto</UL>", kPara + "<Z S0 A0 N10 >" + kRun + "punto"},
        {"unclosed cells and rows", "<table><tr><td>a<td>b<tr><td>c<td>d</table>",
         kPara + "<$08000000>" + kCell + "a<T>" + kCell + "b<T>" + kCell + "c<T>" + kCell + "d<T><Z S1 >"},
        {"lone less-than is text", "1 < 2", "<Z S0 >1 &lt; 2"},
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewDocument fresh;
        // The shared converter is linked to the new document before each import, so objects of one
        // case do not shift the numbers of the next.
        converter.SetLinkedXBKset(&fresh.set);
        const HtmlImportOutcome outcome = import({page("p.htm", c.html)});
        ASSERT_GE(outcome.firstPage, 0);
        std::string text = contentOf(*fresh.set.GetObject(testoHtml, outcome.firstPage));
        ASSERT_FALSE(text.empty());
        // The stored content ends in a 0 byte, which is checked and then removed before the
        // comparison.
        EXPECT_EQ(text.back(), '\0');
        text.pop_back();
        EXPECT_EQ(text, c.markup);
        EXPECT_EQ(CheckTableCells(text, fresh.set), "");
    }
}

TEST_F(HtmlReader, RaggedTableCountsFourCellsInItsRecord)
{
    const std::string text = markupOf("<TABLE><TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD></TR></TABLE>");
    const TXBKoggetto* table = doc.set.GetObject(tabellaHtml, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Record().Table().Rows(), 2);
    EXPECT_EQ(table->Record().Table().Columns(), 2);
    // Four cells at 4 bytes each make 16, so the cell missing from the markup counts as well.
    EXPECT_EQ(contentOf(*table).size(), 16u);
}

TEST_F(HtmlReader, PageLinksBecomeAutoImportsAndSchemesAddresses)
{
    // Links to local pages and links with a scheme take different paths: the first become speclink
    // objects that name a file, the second internetLink objects that keep the address. In the last
    // link "%20" is decoded and "#a" dropped, which gives "sub/p 3.html".
    const std::string text = markupOf("<A HREF=\"page2.htm\">due</A> <A HREF=\"http://x/y.htm\">web</A> "
                                      "<A HREF=\"https://x/z.html\">sicuro</A> <A HREF=\"sub/p%203.html#a\">tre</A>");
    ASSERT_EQ(doc.set.ObjectCount(speclink), 2);
    const TXBKoggetto* page2 = doc.set.GetObject(speclink, 0);
    EXPECT_EQ(page2->State(), 6);
    // No page is imported yet for this link, so the target stays at -1 and the content holds the
    // path by which it can be found later.
    EXPECT_EQ(page2->Record().SpecialLink().Target(), -1);
    EXPECT_EQ(contentOf(*page2), NormalPath(site / "page2.htm").generic_string());
    EXPECT_EQ(contentOf(*doc.set.GetObject(speclink, 1)), NormalPath(site / "sub" / "p 3.html").generic_string());
    ASSERT_EQ(doc.set.ObjectCount(internetLink), 2);
    EXPECT_EQ(doc.set.GetObject(internetLink, 0)->GetName(), "http://x/y.htm");
    EXPECT_EQ(doc.set.GetObject(internetLink, 1)->GetName(), "https://x/z.html");
    EXPECT_EQ(doc.set.GetObject(internetLink, 1)->State(), 4);
    // Whatever its kind, a link is written as the reference of its object before the text and <%>
    // after it.
    EXPECT_EQ(text, "<Z S0 >" + refTag(page2->GetRef()) + "due<%> " + refTag(doc.set.GetObject(internetLink, 0)->GetRef())
                        + "web<%> " + refTag(doc.set.GetObject(internetLink, 1)->GetRef()) + "sicuro<%> "
                        + refTag(doc.set.GetObject(speclink, 1)->GetRef()) + "tre<%>");
}

TEST_F(HtmlReader, PreviewStopsALongPage)
{
    std::string html;
    // 2000 words of 7 characters make 14000, well past the point near 5000 where a preview stops.
    // The upper bound allows for the end of the piece being written.
    for (int i = 0; i < 2000; ++i)
        html += "parola ";
    HtmlImportOptions preview;
    preview.preview = true;
    const std::string text = markupOf(html, preview);
    EXPECT_GT(text.size(), 4999u);
    EXPECT_LT(text.size(), 5100u);
}

TEST_F(HtmlReader, SkipTableLetsCellsFlowAsText)
{
    HtmlImportOptions skip;
    skip.skipTables = true;
    // The two cell texts join without a blank or a mark between them, and no table object is made.
    EXPECT_EQ(markupOf("<TABLE><TR><TD>a</TD><TD>b</TD></TR></TABLE>", skip), "<Z S0 >ab");
    EXPECT_EQ(doc.set.ObjectCount(tabellaHtml), 0);
}

TEST_F(HtmlReader, HeadGivesTitleKeywordsAndHeadText)
{
    // The head is split up: the title has its entities decoded, the keywords are cut at commas and
    // semicolons alike, and the generator line is dropped. What remains, the refresh line and the
    // comment, is kept as head text.
    const HtmlImportOutcome outcome = import({page("h.htm",
        "<HTML><HEAD><TITLE>Il &amp; titolo</TITLE>\r\n<META NAME=\"keywords\" CONTENT=\"uno, due;tre\">"
        "<META NAME=\"GENERATOR\" CONTENT=\"x\"><META HTTP-EQUIV=\"refresh\" CONTENT=\"5\">"
        "<!-- nota --></HEAD><BODY BGCOLOR=\"#FF0000\" TEXT=\"nero\">corpo</BODY></HTML>")});
    TXBKoggetto* imported = doc.set.GetObject(testoHtml, outcome.firstPage);
    ASSERT_NE(imported, nullptr);
    const auto p = imported->Record().Page();
    EXPECT_EQ(p.Title(), "Il & titolo");
    // Colours are stored with red in the lowest byte, so #FF0000 reads as 0x0000FF. "nero" is no
    // colour name of HTML and gives 0.
    EXPECT_EQ(p.BackgroundColour(), 0x0000FF);
    EXPECT_EQ(p.TextColour(), 0);
    ASSERT_EQ(doc.set.ObjectCount(keyword), 3);
    EXPECT_EQ(doc.set.GetObject(keyword, p.Keyword(2))->GetName(), "tre");
    EXPECT_EQ(imported->GetImportName(), NormalPath(site / "h.htm").generic_string());
    const std::vector<std::uint8_t>& aux = *imported->AuxContent();
    // The auxiliary content holds 8 bytes, then the import name, then the head text, so the text
    // starts at 8 plus the length of the name.
    const std::string head(aux.begin() + 8 + std::ptrdiff_t(imported->GetImportName().size()), aux.end());
    EXPECT_EQ(head, "<META HTTP-EQUIV=\"refresh\" CONTENT=\"5\">\r\n<!-- nota -->\r\n");
    std::string text = contentOf(*imported);
    EXPECT_EQ(text, std::string("<Z S0 >corpo") + '\0');
}

TEST_F(HtmlReader, Utf8PagesBecomeWindows1252)
{
    // UTF-8 is recognised from valid bytes, a byte-order mark or a META, and a declared charset
    // outweighs the bytes: C3 A9 under iso-8859-1 stays two characters. A lone E9 is not valid
    // UTF-8 and is left as it is. The euro sign E2 82 AC becomes 80, and the arrow, which
    // Windows-1252 lacks, becomes a question mark.
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"valid UTF-8", "perch\xC3\xA9 \xE2\x82\xAC", "perch\xE9 \x80"},
        {"byte-order mark", "\xEF\xBB\xBFperch\xC3\xA9", "perch\xE9"},
        {"META utf-8, a character the code page lacks",
         "<META charset=\"utf-8\">\xE2\x86\x92", "?"},
        {"Windows-1252 stays", "perch\xE9", "perch\xE9"},
        {"declared Latin-1 stays", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">\xC3\xA9",
         "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = markupOf(c.bytes);
        // Only the end is compared, because the markup begins with a paragraph mark.
        EXPECT_TRUE(text.ends_with(c.text)) << text;
    }
}

TEST_F(HtmlReader, ImagesWithMapsDefinedAfterThemGetTheirZones)
{
    picture(site / "img" / "a b.gif");
    // The map comes after the picture that uses it, so zones can be filled in only once the map is
    // read. "#Zone" finds "zone" because case is ignored, and "a%20b.gif" finds the file with the
    // blank.
    const std::string text = markupOf(
        "<IMG SRC=\"img/a%20b.gif\" WIDTH=99999 HEIGHT=x ALT=\"alt\" USEMAP=\"#Zone\">"
        "<MAP NAME=\"zone\"><AREA SHAPE=rect COORDS=\"1,2,3,40\" HREF=\"http://a\"><AREA HREF=\"b.htm\"></MAP>"
        "<IMG SRC=\"missing.gif\">");
    ASSERT_EQ(doc.set.ObjectCount(immagineNew), 1);
    const TXBKoggetto* placed = doc.set.GetObject(immagineNew, 0);
    const auto p = placed->Record().PlacedPicture();
    // 99999 is held to the largest signed 16-bit value, and a height that is no number falls back
    // to 100.
    EXPECT_EQ(p.Width(), 32767);
    EXPECT_EQ(p.Height(), 100);
    EXPECT_EQ(p.Name(), "alt");
    EXPECT_EQ(p.ZoneLink(0), doc.set.GetObject(internetLink, 0)->GetRef());
    EXPECT_EQ(p.ZoneLink(1), doc.set.GetObject(speclink, 0)->GetRef());
    // Two areas were defined, so the third zone has no link.
    EXPECT_EQ(p.ZoneLink(2), -1);
    // Width at least 5; zone 1 has the default box.
    EXPECT_EQ(GetZone(*placed, 0), (ZoneRecord {p.ZoneLink(0), 1, 2, 5, 38}));
    EXPECT_EQ(GetZone(*placed, 1), (ZoneRecord {p.ZoneLink(1), 10, 0, 20, 20}));
    EXPECT_EQ(ZoneRecordBytes(GetZone(*placed, 0))[ZoneRecord::ReservedAt], 0) << "the word after the link";
    // The blank after the mark ends the page, and goes.
    EXPECT_EQ(text, "<Z S0 >" + refTag(placed->GetRef()) + "[i]");
}

TEST_F(HtmlReader, FormsBecomeFormObjects)
{
    // The input of unknown type gives no field, so the static fields are the text input, the list
    // and the text area, in that order. The submit input becomes a button.
    const std::string text = markupOf(
        "<FORM METHOD=get ACTION=\"/cgi\" ENCTYPE=\"multipart/form-data\"><INPUT NAME=n VALUE=v SIZE=300 CHECKED>"
        "<INPUT TYPE=submit><INPUT TYPE=weird><SELECT NAME=s SIZE=3 MULTIPLE><OPTION VALUE=1 SELECTED>Uno"
        "<OPTION>Due</SELECT><TEXTAREA ROWS=2 NAME=t>riga\r\n<b>x</b></TEXTAREA><? ORDER=7></FORM>");
    ASSERT_EQ(doc.set.ObjectCount(inizioForm), 1);
    const auto form = doc.set.GetObject(inizioForm, 0)->Record();
    EXPECT_EQ(form.view().u8(273), 1);
    EXPECT_EQ(form.FormStart().Name(), "/cgi");
    ASSERT_EQ(doc.set.ObjectCount(inputStat), 3);
    const TXBKoggetto* field = doc.set.GetObject(inputStat, 0);
    EXPECT_EQ(field->State(), 1);
    EXPECT_EQ(field->Record().StaticField().Value(), "v");
    // The size is a single byte: 300 is held to 255, where a plain cast would leave 44.
    EXPECT_EQ(field->Record().view().u8(179), 255);
    EXPECT_EQ(field->Record().view().u8(181), 1);
    // A submit input without a VALUE gets a default caption.
    EXPECT_EQ(doc.set.GetObject(bottoneCGI, 0)->Record().Button().Caption(), "Submit");
    const TXBKoggetto* list = doc.set.GetObject(inputStat, 1);
    EXPECT_EQ(list->State(), 8);
    // Three lines for each option: its text, its value, and X when selected. "Due" has neither
    // value nor selection, so two empty lines follow it.
    EXPECT_EQ(contentOf(*list), "Uno\n1\nX\nDue\n\n\n");
    const TXBKoggetto* area = doc.set.GetObject(inputStat, 2);
    EXPECT_EQ(area->State(), 4);
    // Tags inside a text area are text and must come through unchanged.
    EXPECT_EQ(contentOf(*area), "riga\r\n<b>x</b>");
    EXPECT_EQ(doc.set.GetObject(shortObj, 0)->Record().ShortObject().Value(), 7);
    EXPECT_EQ(text.find("</FORM"), std::string::npos);
}

TEST_F(HtmlReader, CommentsScriptsAndListNumbers)
{
    const std::string text = markupOf("a<!-- nota -->b<SCRIPT>var x = '</b>';</SCRIPT>c<!lisnum>1. <!/lisnum>d");
    ASSERT_EQ(doc.set.ObjectCount(shortObj), 2);
    const TXBKoggetto* comment = doc.set.GetObject(shortObj, 0);
    EXPECT_EQ(comment->State(), 10);
    EXPECT_EQ(comment->Record().ShortObject().Value(), 1);
    // The comment's own text, blanks included, follows a fixed first line.
    EXPECT_EQ(contentOf(*comment), "n.n.\r\n nota ");
    const TXBKoggetto* script = doc.set.GetObject(shortObj, 1);
    EXPECT_EQ(script->State(), 11);
    const std::vector<std::uint8_t>& aux = *script->AuxContent();
    // The script is stored whole with its tags after 4 leading bytes. The "</b>" within its string
    // must not be taken for markup.
    EXPECT_EQ(std::string(aux.begin() + 4, aux.end()), "<SCRIPT>var x = '</b>';</SCRIPT>");
    // The list number between the lisnum tags is dropped with them, so "c" and "d" meet.
    EXPECT_EQ(text, "<Z S0 >a" + refTag(comment->GetRef()) + "b" + refTag(script->GetRef()) + "cd");
}

TEST_F(HtmlReader, EmbedsKeepTheirSizeOrTakeTheGenericObjectsOne)
{
    const std::string text = markupOf("a<EMBED SRC=x.mid WIDTH=200 HEIGHT=40>b<EMBED SRC=y.swf>"
                                      "c<EMBED WIDTH=\"50%\" HEIGHT=\"25%\">d");
    ASSERT_EQ(doc.set.ObjectCount(multiMedia), 3);
    struct Size {
        int width, height, percent;
    };
    // Pixels are kept, a missing size becomes 70 by 70, and percentages are stored as plain
    // numbers with a flag that tells them from pixels.
    const Size sizes[] = {{200, 40, 0}, {70, 70, 0}, {50, 25, 1}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TXBKoggetto* embed = doc.set.GetObject(multiMedia, i);
        EXPECT_EQ(embed->State(), 5);
        const auto m = embed->Record().Multimedia();
        EXPECT_EQ(m.Width(), sizes[i].width);
        EXPECT_EQ(m.Height(), sizes[i].height);
        EXPECT_EQ(m.SizeInPercent(), sizes[i].percent);
        EXPECT_EQ(m.Media(), -1);
        EXPECT_NE(text.find(refTag(embed->GetRef())), std::string::npos);
    }
}

TEST_F(HtmlReader, NoPageWhenNoFileExists)
{
    // A missing file is reported by the -1 alone, without a box.
    EXPECT_EQ(import({(site / "none.htm").string()}).firstPage, -1);
    EXPECT_TRUE(boxes.calls().empty());
}

struct MarkerCase {
    const char* name;
    std::string text;
    std::int32_t index;
    std::string path; // relative to the page's folder when not absolute
};

TEST_F(HtmlReader, ReadPageMarkerFindsTheMarkerWhereverItStands)
{
    // Both spellings, pagQuil and pageQuil, count. A relative path is taken from the page's folder
    // and an absolute one stays. Of the Windows path just the file name remains, and it is looked
    // for beside the page. The case with a wrong number and extension gives 0 and no path, as does
    // a page without a marker.
    const MarkerCase cases[] = {
        {"export marker, relative path", "<HTML><HEAD>\r\n<!-- pagQuil=\"12;../libro.xbk\" -->\r\n", 12, "../libro.xbk"},
        {"marker after other text", "<HTML><HEAD><TITLE>t</TITLE><!--pageQuil=\"3;/abs/doc.XBK\"-->", 3, "/abs/doc.XBK"},
        {"not a number, not a document", "<!-- pagQuil=\"x;doc.txt\" -->", 0, ""},
        {"Windows path", "<!-- pagQuil=\"5;C:\\dati\\libro.XBK\" -->", 5, "libro.XBK"},
        {"other HTML", "<HTML><BODY>niente</BODY></HTML>", 0, ""},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HtmlPageMarker marker = ReadPageMarker(page("m.htm", c.text));
        EXPECT_EQ(marker.pageIndex, c.index);
        const std::string expected =
            c.path.empty() ? "" : c.path.starts_with("/") ? c.path : NormalPath(site / c.path).generic_string();
        EXPECT_EQ(marker.documentPath, expected);
    }
    // A file that cannot be read gives the same empty marker as a page without one.
    const HtmlPageMarker none = ReadPageMarker((site / "none.htm").string());
    EXPECT_EQ(none.pageIndex, 0);
    EXPECT_EQ(none.documentPath, "");
}

} // namespace
