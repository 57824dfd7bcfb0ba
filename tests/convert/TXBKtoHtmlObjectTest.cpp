/*
 * Checks the HTML written for the objects that page text refers to, such as links, anchors,
 * tables, forms, raw HTML and floating frames, and the rules of the style sheet. A test fills an
 * export fixture with objects, puts their references into page markup and looks for exact pieces
 * of the result. The body call gives a bare fragment, which is wrapped in HTML and BODY tags
 * before it goes to the parser, while write gives a whole page. File names carry the page number,
 * so the order in which a test creates its pages decides the names it expects.
 */
#include "HtmlExportFixture.h"
#include "HtmlTestSupport.h"

#include "convert/TXBKtoHtmlBody.h"
#include "model/FloatingFrameRecord.h"
#include "model/WindowData.h"

#include <gtest/gtest.h>

namespace kq::test {
namespace {

bool has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

void setAuxTXBKtoHtmlObject(TXBKoggetto* object, std::string_view html)
{
    // The text begins at offset 4, behind four zero bytes: "ab" is stored as 00 00 00 00 61 62.
    std::vector<std::uint8_t> bytes(4, 0);
    bytes.insert(bytes.end(), html.begin(), html.end());
    object->SetAuxContent(std::move(bytes));
}

TXBKoggetto* specialLinkTXBKtoHtmlObject(TXBKset& set, int action, int mode, std::int32_t target, std::string_view window = "win")
{
    TXBKoggetto* link = addObject(set, speclink, action);
    auto l = link->Record().SpecialLink();
    l.SetTarget(target);
    l.SetTargetMode(std::uint8_t(mode));
    l.SetScope(1);
    // This value comes back as the anchor name an-1 in the button case with mode 6.
    l.SetAnchor(-1);
    l.SetWindowName(window);
    return link;
}

TEST(TXBKtoHtmlObjects, WindowFeatures)
{
    TWindowData sized;
    sized.Width = 400;
    sized.Height = 300;
    // Being a copy, it keeps the width and height, so the extra entries in its expected string
    // come from the fields set below. The string for sized has no screenX, left, screenY or top at
    // all.
    TWindowData placed = sized;
    placed.Left = 10;
    placed.Top = 20;
    placed.ScreenX = 5;
    placed.ScreenY = 6;
    placed.Resizable = true;
    const std::vector<std::uint8_t> sizedBytes = sized.toBytes();
    const std::vector<std::uint8_t> placedBytes = placed.toBytes();
    // Must give the same empty quoted list as a null pointer: 21 bytes are not read as window
    // data.
    const std::vector<std::uint8_t> shortBytes(21, 0);
    EXPECT_EQ(WindowFeatures(&sizedBytes),
              ",'height=300,width=400,dependent=0,fullscreen=0,location=0,menubar=0,resizable=0,scrollbars=0,"
              "status=0,toolbar=0'");
    EXPECT_EQ(WindowFeatures(&placedBytes),
              ",'height=300,width=400,screenX=5,left=10,screenY=6,top=20,dependent=0,fullscreen=0,location=0,"
              "menubar=0,resizable=1,scrollbars=0,status=0,toolbar=0'");
    EXPECT_EQ(WindowFeatures(nullptr), ",''");
    EXPECT_EQ(WindowFeatures(&shortBytes), ",''");
}

// HTML forbids one A element inside another, so the link has to close before the anchor and open
// again behind it with the same class and HREF. Value 3 of the anchor object gives the name an3.
TEST(TXBKtoHtmlObjects, AnchorInsideLinkReopensTheLink)
{
    HtmlExport e;
    TXBKoggetto* target = e.page("<Z S0 >t");
    TXBKoggetto* anchor = addObject(e.set(), shortObj, 14);
    anchor->Record().ShortObject().SetValue(3);
    const std::string out = e.body("<Z S0 >" + ref(target) + "go" + ref(anchor) + "on<%>");
    EXPECT_TRUE(has(out, "go</A><A NAME=\"an3\"></A><A class=s0 HREF=\"book_000000.html\">on</A>")) << out;
}

TEST(TXBKtoHtmlObjects, EmptyTableOfTwoByTwo)
{
    HtmlExport e;
    TXBKoggetto* table = addTable(e.set(), 2, 2);
    table->Record().Table().SetContentFlag(0);
    const std::string out = e.body(ref(table) + "<T><T><T><T>");
    std::size_t count = 0;
    // Searching on from at + 1 steps past the last hit. End tags are not counted, because a slash
    // follows their opening bracket.
    for (std::size_t at = out.find("<TD"); at != std::string::npos; at = out.find("<TD", at + 1))
        ++count;
    EXPECT_EQ(count, 4u) << out;
    // The last cell breaks the line before its end tag; the next check looks for a cell that
    // closes straight after its blank.
    EXPECT_TRUE(has(out, "&nbsp;\r\n</TD></TR></TABLE>")) << out;
    EXPECT_TRUE(has(out, "&nbsp;</TD>\r\n<TD")) << out;
    EXPECT_TRUE(ParsedHtml("<HTML><BODY>" + out + "</BODY></HTML>").errors().empty());
}

TEST(TXBKtoHtmlObjects, SelectListOptions)
{
    HtmlExport e;
    TXBKoggetto* list = addObject(e.set(), inputStat, 9);
    list->Record().StaticField().SetName("colour");
    // Three lines make one option: label, value and a mark. Red, r, X gives value r and SELECTED;
    // Blue, b and an empty line gives value b without it. Lines may end in CR LF or in LF alone,
    // and the text mixes both.
    const std::string items = "Red\r\nr\r\nX\r\nBlue\nb\n\n";
    list->SetMainContent(std::vector<std::uint8_t>(items.begin(), items.end()));
    const std::string out = e.body("<Z S0 >" + ref(list));
    EXPECT_TRUE(has(out, "<OPTION VALUE=\"r\" SELECTED >Red\r\n")) << out;
    EXPECT_TRUE(has(out, "<OPTION VALUE=\"b\" >Blue\r\n")) << out;
}

TEST(TXBKtoHtmlObjects, FormStartEnclosesItsParagraph)
{
    HtmlExport e;
    TXBKoggetto* form = addObject(e.set(), inizioForm, 1);
    // The ampersand and the quotes must come out as entities, or the first quote would end the
    // ACTION attribute.
    form->Record().FormStart().SetName("send.cgi?a=1&b=\"2\"");
    form->Record().view().setU8(273, 2);
    const std::string out = e.body("<Z S0 >before<Z S0 A1 >half " + ref(form) + "rest<Z S0 >after");
    const std::size_t formAt = out.find("<FORM ");
    ASSERT_NE(formAt, std::string::npos);
    // The form object stands in the middle of the right-aligned paragraph, yet its tag must come
    // before that paragraph's DIV. The search finds the end of the FORM tag, and + 3 skips the
    // bracket, CR and LF, so the DIV has to start exactly there.
    EXPECT_EQ(out.find("<DIV ALIGN=right"), out.find(">\r\n", formAt) + 3) << out;
    EXPECT_TRUE(has(out, "METHOD=\"POST\" ACTION=\"send.cgi?a=1&amp;b=&quot;2&quot;\"")) << out;
    EXPECT_TRUE(has(out, "</FORM>")) << out;
    EXPECT_TRUE(ParsedHtml("<HTML><BODY>" + out + "</BODY></HTML>").errors().empty()) << out;
}

// Neither cell holds anything that ends its form, so the end of the cell has to close it. A form
// left open would cross the TD end tag and show up as a parser error.
TEST(TXBKtoHtmlObjects, FormsInTwoCellsCloseWithTheirCells)
{
    HtmlExport e;
    TXBKoggetto* table = addTable(e.set(), 1, 2);
    TXBKoggetto* f1 = addObject(e.set(), inizioForm, 1);
    TXBKoggetto* f2 = addObject(e.set(), inizioForm, 1);
    const std::string out =
        e.body("<Z S0 >" + ref(table) + "<Z S0 >" + ref(f1) + "one<T><Z S0 >" + ref(f2) + "two<T>");
    const std::string html = "<HTML><BODY>" + out + "</BODY></HTML>";
    ParsedHtml parsed(html);
    // The streamed part runs on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(parsed.errors().empty()) << out << parsed.errors().front();
    EXPECT_EQ(parsed.all("//td/form").size(), 2u) << out;
}

TEST(TXBKtoHtmlObjects, PopupLinkPutsTheOpenFunctionIntoTheHead)
{
    HtmlExport e;
    TXBKoggetto* target = e.page("<Z S0 >t");
    // A plain quote in the window name would end the HREF attribute. The expected text has byte
    // 0x94 in its place, the closing curly quote of Windows-1252, and the apostrophes of the
    // script call are entities.
    TXBKoggetto* link = specialLinkTXBKtoHtmlObject(e.set(), 1, 4, target->GetRef(), "pop\"up");
    link->SetMainContent(TWindowData {}.toBytes());
    TXBKoggetto* p = e.page("<Z S0 >" + ref(link) + "open<%>");
    const std::string html = e.write(p);
    EXPECT_TRUE(has(html, "function QuilF_open(newURL, newName, newFeatures, orgName)")) << html;
    EXPECT_TRUE(has(html, "HREF=\"javascript:QuilF_open(&#39;book_000000.html&#39;,&#39;pop\x94up&#39;,&#39;height=300"))
        << html;
    EXPECT_TRUE(ParsedHtml(html).errors().empty());
}

TEST(TXBKtoHtmlObjects, ButtonLinksDoSomethingInEveryMode)
{
    const struct {
        int action;
        int mode;
        const char* onClick;
    } cases[] = {
        {1, 0, " onClick=\"javascript:location='book_000000.html'\" "},
        {1, 5, " onClick=\"javascript:location='book_000000.html'\" "},
        {1, 1, " onClick=\"javascript:window.open('book_000000.html','win')\" "},
        {5, 0, " onClick=\"javascript:location='book_000000.html'\" "},
        {1, 6, " onClick=\"javascript:location='#an-1'\" "},
    };
    // A new export in each round starts the page numbers again, which keeps the target at
    // book_000000.html.
    for (const auto& c : cases) {
        HtmlExport e;
        TXBKoggetto* target = e.page("<Z S0 >t");
        TXBKoggetto* link = specialLinkTXBKtoHtmlObject(e.set(), c.action, c.mode, target->GetRef());
        TXBKoggetto* button = addObject(e.set(), bottoneCGI, 4);
        button->Record().Button().SetLink(link->GetRef());
        button->Record().Button().SetPicture(-1);
        button->Record().Button().SetCaption("Vai");
        TXBKoggetto* p = e.page("<Z S0 >" + ref(button));
        p->Record().Page().SetGroupNumber(1);
        p->Record().Page().SetOrderNumber(1);
        // Object 0 has the number in the target's file name, so following the page order and
        // following the link lead to the same file. The mode 6 row expects a bare anchor with no
        // file name.
        TXBKoggetto* next = e.set().GetObject(testoHtml, 0);
        next->Record().Page().SetGroupNumber(1);
        next->Record().Page().SetOrderNumber(2);
        const std::string html = e.write(p);
        EXPECT_TRUE(has(html, c.onClick)) << c.mode << "\n" << html;
    }
}

TEST(TXBKtoHtmlObjects, PageInliningItselfIsWrittenOnce)
{
    HtmlExport e;
    TXBKoggetto* raw = addObject(e.set(), shortObj, 11);
    TXBKoggetto* p = e.page("<Z S0 >SELF" + ref(raw));
    // Set last because the two refer to each other: the page text needs the reference of raw, and
    // the raw text needs that of the page.
    setAuxTXBKtoHtmlObject(raw, "[!RefP:" + hex8(p->GetRef()) + "]");
    const std::string html = e.write(p);
    std::size_t count = 0;
    for (std::size_t at = html.find("SELF"); at != std::string::npos; at = html.find("SELF", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << html;
    // The marker for the page already being written is replaced by nothing, which leaves the bare
    // brackets and stops the recursion.
    EXPECT_TRUE(has(html, "[]"));
}

TEST(TXBKtoHtmlObjects, MarkersNameFilesAndInlinePages)
{
    HtmlExport e;
    TXBKoggetto* other = e.page("<Z S0 >OTHER");
    TXBKoggetto* picture = addObject(e.set(), immagine);
    picture->Record().Picture().SetFileName("Photo.JPG");
    TXBKoggetto* raw = addObject(e.set(), shortObj, 11);
    // RefL becomes a file name, RefI a picture's file name and RefP the page's content in place.
    // RefQ is no known marker and has to stay as typed, and ffffffff belongs to no object here.
    setAuxTXBKtoHtmlObject(raw, "<a href=\"!RefL:" + hex8(other->GetRef()) + "\">!RefI:" + hex8(picture->GetRef()) + " !RefP:"
                    + hex8(other->GetRef()) + " !RefQ:x !RefI:ffffffff");
    const std::string out = e.body("<Z S0 >" + ref(raw));
    // The picture is named by its number, and the extension of Photo.JPG is put in lower case.
    EXPECT_TRUE(has(out, "<a href=\"book_000000.html\">book_i000000.jpg <DIV class=s0>\r\nOTHER&nbsp;</DIV>")) << out;
    EXPECT_TRUE(has(out, " !RefQ:x "));
    // Writing the marker also lists the picture for export; the one with ffffffff adds no entry.
    ASSERT_EQ(e.pictures.size(), 1u);
    EXPECT_EQ(e.pictures[0], picture);
}

TEST(TXBKtoHtmlObjects, CommentsCannotEndEarly)
{
    HtmlExport e;
    TXBKoggetto* comment = addObject(e.set(), shortObj, 10);
    comment->Record().ShortObject().SetValue(1);
    // Two hyphens in a row could end the comment, so they are split by a blank. The hyphen at the
    // end gets a blank too, or it would join the closing marker.
    const std::string text = "a -- b --> c-";
    comment->SetMainContent(std::vector<std::uint8_t>(text.begin(), text.end()));
    const std::string out = e.body("<Z S0 >" + ref(comment));
    EXPECT_TRUE(has(out, "<!-- a - - b - -> c-  -->")) << out;
}

TEST(TXBKtoHtmlObjects, PicturesInTextGiveTheErrorBox)
{
    HtmlExport e;
    TXBKoggetto* picture = addObject(e.set(), immagine);
    const std::string out = e.body("<Z S0 >" + ref(picture) + "x");
    EXPECT_FALSE(has(out, "<IMG"));
    ASSERT_EQ(e.boxes.texts().size(), 1u);
    EXPECT_EQ(e.boxes.texts()[0], "bug: ogg immagine non deve + esser presente qui");
}

TEST(TXBKtoHtmlStyles, StyleSheetRules)
{
    HtmlExport e;
    TXBKoggetto* style = e.set().GetObject(stileParagrafo, 0);
    ASSERT_NE(style, nullptr);
    // Setters on s write through to the style's record: the calls after the first style sheet
    // change the second one.
    auto s = style->Record().Style();
    // The star and slash would close the CSS comment that holds the name, so they are dropped and
    // the blanks on both sides remain.
    s.SetName("Normale */ x");
    s.SetLineHeight(-32000);
    s.SetLinkStyle(4);
    s.SetLinkFontSize(0);
    s.SetUnit(5);
    s.SetLeftMargin(10);
    const std::string css = e.conv.StyleSheetText();
    // With position 0, rfind tests whether the text starts with this string.
    EXPECT_EQ(css.rfind("/* Morvane Quil CSS */\r\n\r\n/* Normale  x */\r\nDIV.s0 {\r\n", 0), 0u) << css;
    // Cuts the text before the next style, so its rules cannot satisfy or spoil the checks on
    // style 0.
    const std::string rule0 = css.substr(0, css.find("DIV.s1"));
    EXPECT_FALSE(has(rule0, "line-height"));
    EXPECT_TRUE(has(rule0, "\tmargin-left:10px;\r\n"));
    const std::string link0 = rule0.substr(rule0.find("A.s0 {"));
    EXPECT_FALSE(has(link0, "text-decoration")) << link0;
    EXPECT_FALSE(has(link0, "font-size")) << link0;
    // Link style 0 writes text-decoration:none, whereas style 4 above writes no decoration line.
    s.SetLinkStyle(0);
    s.SetNumbering(6);
    const std::string again = e.conv.StyleSheetText();
    EXPECT_TRUE(has(again, "\tlist-style-type:decimal;\t}\r\nA.s0 {\r\n"));
    EXPECT_TRUE(has(again, "\ttext-decoration:none;\r\n"));
}

} // namespace
} // namespace kq::test

namespace kq::test {
namespace {

TEST(TXBKtoHtmlObjects, FloatingFrameMarginsColourAndScrollingFromTheDialogsLayout)
{
    HtmlExport e;
    TXBKoggetto* shown = e.page("<Z S0 >s");
    TXBKoggetto* frame = addObject(e.set(), inputStat, 18);
    auto f = FloatingFrame(frame->Record());
    f.SetShownPage(shown->GetRef());
    f.SetScrolling(1);
    f.SetMarginV(7);
    f.SetMarginH(9);
    // The low byte is red: 0x0000FF is written as #FF0000.
    f.SetMarginColour(0x0000FF);
    f.SetWidth(250);
    f.SetHeight(120);
    f.SetPercent(0);
    const std::string out = e.body("<Z S0 >" + ref(frame));
    EXPECT_TRUE(has(out, "<IFRAME  MARGINHEIGHT=\"7\" MARGINWIDTH=\"9\"")) << out;
    EXPECT_TRUE(has(out, "HEIGHT=\"120\" WIDTH=\"250\"")) << out;
    EXPECT_TRUE(has(out, "BORDERCOLOR=#FF0000 SCROLLING=yes")) << out;
}

} // namespace
} // namespace kq::test
