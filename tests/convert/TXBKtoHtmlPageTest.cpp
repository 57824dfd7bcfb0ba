/*
 * Checks whole pages and the files an export leaves: head and meta tags, paragraphs and character
 * formatting, header pages, redirects, frame sets and stored options. Pages are built from markup
 * in a fixture, written to a string or a temporary folder, then searched for exact text or parsed
 * to prove that the tags nest. Page numbers follow the order of creation and appear in the file
 * names: book_000002.html is a page by itself, book-000000.html the same kind of page as the
 * content of a frame. Tests that write files set the export path before they call the converter.
 */
#include "HtmlExportFixture.h"
#include "HtmlTestSupport.h"

#include "model/FrameLayoutStream.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace kq::test {
namespace {

bool hasTXBKtoHtmlPage(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Strips blanks, CR and LF from both ends but leaves no-break spaces, which one check below
// expects to find.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const std::size_t start = text.find_first_not_of("\r\n ");
    // Text made of nothing but blanks is empty by now; substr with npos would throw.
    return start == std::string::npos ? std::string() : text.substr(start);
}

TEST(TXBKtoHtmlPage, HeadDeclaresCharsetAndTitle)
{
    HtmlExport e;
    // The part in braces stays out of the title: the expected text is Capitolo alone.
    const std::string html = e.write(e.page("<Z S0 >x", "{grp}Capitolo"));
    EXPECT_TRUE(hasTXBKtoHtmlPage(html, "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">"));
    EXPECT_TRUE(hasTXBKtoHtmlPage(html, "<TITLE>Capitolo\r\n</TITLE>\r\n"));
    EXPECT_TRUE(hasTXBKtoHtmlPage(html, "<META NAME=\"title\" CONTENT=\"Capitolo\">\r\n"));
    EXPECT_TRUE(hasTXBKtoHtmlPage(html, "<LINK REL=STYLESHEET HREF=\"book_style.css\" TYPE=\"text/css\">\r\n"));
    EXPECT_TRUE(hasTXBKtoHtmlPage(html, "<META NAME=\"generator\" CONTENT=\"https://quorin.example/ Quorin\">"));
    EXPECT_TRUE(ParsedHtml(html).errors().empty());
}

TEST(TXBKtoHtmlPage, PageWithoutTitleHasNoTitleElementNorMeta)
{
    HtmlExport e;
    const std::string html = e.write(e.page("<Z S0 >x", ""));
    EXPECT_FALSE(hasTXBKtoHtmlPage(html, "<TITLE>"));
    EXPECT_FALSE(hasTXBKtoHtmlPage(html, "NAME=\"title\""));
}

TEST(TXBKtoHtmlPage, KeywordMetaListsEveryKeywordWithTrailingComma)
{
    HtmlExport e;
    TXBKoggetto* a = addObject(e.set(), keyword);
    a->SetName("a");
    TXBKoggetto* b = addObject(e.set(), keyword);
    b->SetName("b");
    TXBKoggetto* p = e.page("<Z S0 >x");
    // Keywords are stored by index in numbered slots. Slots 0 and 3 are filled and the gap between
    // them adds no empty entry, so the list reads a,b, with a comma after the last one too.
    p->Record().Page().SetKeyword(0, a->Index());
    p->Record().Page().SetKeyword(3, b->Index());
    EXPECT_TRUE(hasTXBKtoHtmlPage(e.write(p), "<META NAME=\"keywords\" CONTENT=\"a,b,\">\r\n"));
    // The option is looked up at each write, so the same page loses the tag without being rebuilt.
    e.conv.ExpMetaKey = false;
    EXPECT_FALSE(hasTXBKtoHtmlPage(e.write(p), "keywords"));
}

// Compares values after parsing instead of the raw HTML: if the parser gives back exactly the text
// that went in, the escaping was right in the title, the attributes and the body alike.
TEST(TXBKtoHtmlPage, TextsWithMarkupCharactersAreEscapedEverywhere)
{
    HtmlExport e;
    const std::string tricky = "A \"<&>' B";
    e.setHeader([&](XBKheader& h) {
        h.authors = tricky;
        h.rights = "(c) <me>";
    });
    TXBKoggetto* p = e.page("<Z S0 >x &lt;&amp;&gt; \"'", tricky);
    const std::string html = e.write(p);
    ParsedHtml parsed(html);
    EXPECT_TRUE(parsed.errors().empty()) << parsed.errors().front();
    EXPECT_EQ(trimmed(parsed.first("//title")), tricky);
    EXPECT_EQ(parsed.first("//meta[@name='title']/@content"), tricky);
    EXPECT_EQ(parsed.first("//meta[@name='author']/@content"), tricky);
    EXPECT_EQ(parsed.first("//meta[@name='copyright']/@content"), "(c) <me>");
    // The entities in the markup are decoded on reading and escaped again on writing. The last two
    // bytes are the UTF-8 form of the no-break space that ends the body; the parser returns UTF-8
    // although the page is declared as windows-1252.
    EXPECT_EQ(trimmed(parsed.first("//div")), "x <&> \"'\xC2\xA0");
}

// Browsers fold runs of blanks into one, so the first blank stays plain and the following ones
// become entities: three blanks give one plain and two entities. A no-break space in the source
// (0xA0) interrupts the run, so the blank after it is plain again.
TEST(TXBKtoHtmlPage, BlankRunsBecomeNoBreakSpaces)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a b", "a b"},
        {"a  b", "a &nbsp;b"},
        {"a   b", "a &nbsp;&nbsp;b"},
        {"a \xA0 b", "a &nbsp; b"},
    };
    for (const auto& c : cases) {
        HtmlExport e;
        const std::string out = e.body(std::string("<Z S0 >") + c.text);
        // The entity added here is the one that ends the body, not part of the run under test.
        EXPECT_TRUE(hasTXBKtoHtmlPage(out, std::string(c.expected) + "&nbsp;</DIV>")) << c.text << "\n" << out;
    }
}

TEST(TXBKtoHtmlPage, BodyAlwaysEndsWithNoBreakSpace)
{
    HtmlExport e;
    // Without a paragraph tag there is no DIV either, just the closing blank.
    EXPECT_EQ(e.body(""), "&nbsp;");
    EXPECT_EQ(e.body("<Z S0 >"), "<DIV class=s0>\r\n&nbsp;</DIV>");
}

TEST(TXBKtoHtmlPage, NumberedListsCountAndRestartAfterPlainParagraph)
{
    HtmlExport e;
    // N6 paragraphs are numbered and the N0 paragraph resets the counter: one and two get 1 and 2,
    // again gets 1.
    const std::string out = e.body("<Z S0 N6 >one<Z S0 N6 >two<Z S0 N0 >plain<Z S0 N6 >again");
    // The text is part of the search string because the number 1 occurs twice in the output.
    const std::size_t one = out.find("<!lisnum>1. <!/lisnum>one");
    const std::size_t two = out.find("<!lisnum>2. <!/lisnum>two");
    const std::size_t again = out.find("<!lisnum>1. <!/lisnum>again");
    // npos is the largest value, so a missing item could pass the comparisons of order below.
    ASSERT_NE(one, std::string::npos) << out;
    ASSERT_NE(two, std::string::npos) << out;
    ASSERT_NE(again, std::string::npos) << out;
    EXPECT_LT(one, two);
    EXPECT_LT(two, again);
}

TEST(TXBKtoHtmlPage, ParagraphTagByStyleSheetMode)
{
    HtmlExport e;
    // In this mode the alignment is an ALIGN attribute alone; with ecUseCSS the same paragraph has
    // the attribute and a style.
    e.conv.ExpCSS = ecEmulateFF;
    EXPECT_TRUE(hasTXBKtoHtmlPage(e.body("<Z S0 A1 >r"), "<DIV ALIGN=right class=s0>\r\n")) << e.body("<Z S0 A1 >r");
    e.conv.ExpCSS = ecUseCSS;
    EXPECT_TRUE(hasTXBKtoHtmlPage(e.body("<Z S0 A1 >r"), "<DIV ALIGN=right class=s0 style='text-align: right;'>\r\n"));
    // A0 writes no ALIGN attribute but still a left text-align, and M5 with l20 becomes a margin
    // of 20px.
    EXPECT_TRUE(hasTXBKtoHtmlPage(e.body("<Z S0 A0 M5 l20 >r"), "<DIV class=s0 style='text-align: left;margin-left: 20px;'>"));
}

// The markup switches formats on and off in overlapping order, which HTML does not allow. In the
// first case bold ends while the italic opened inside it goes on, so the italic has to be closed
// and opened again around the end of bold. The second case also leaves a format on when the next
// paragraph starts, and the third mixes colour and size with bold.
TEST(TXBKtoHtmlPage, FormattingNestsWhateverOrderItChanges)
{
    HtmlExport e;
    const char* cases[] = {
        "<Z S0 ><Y g1 >b<Y i1 >bi<Y g0 >i<Y i0 >n",
        "<Z S0 ><Y p1 >sub<Y g1 >sb<Y p0 >b<Y p2 g0 >sup<Z S0 >next",
        "<Z S0 ><Y cFF0000 >red<Y g1 >rb<Y c000000 >b<Y g0 s20 >big",
    };
    for (const char* markup : cases) {
        const std::string html = e.write(e.page(markup));
        ParsedHtml parsed(html);
        EXPECT_TRUE(parsed.errors().empty()) << markup << "\n" << html << "\n" << parsed.errors().front();
    }
}

TEST(TXBKtoHtmlPage, HeaderPageGivesOneBodyWithThePagesColours)
{
    HtmlExport e;
    TXBKoggetto* header = e.page("<Z S0 >HEAD", "Testata");
    header->Record().Page().SetBackgroundColour(0x0000FF);
    TXBKoggetto* p = e.page("<Z S0 >MAIN");
    p->Record().Page().SetBackgroundColour(0x00FF00);
    // The header page is given by its index, not by its reference.
    p->Record().Page().SetHeaderPage(header->Index());
    const std::string html = e.write(p);
    // First and last hit agree when there is no second BODY tag; the header page must add its
    // content without a body of its own.
    EXPECT_EQ(html.find("<BODY"), html.rfind("<BODY"));
    // The colour is that of the page itself; the one set on the header page must not win.
    EXPECT_TRUE(hasTXBKtoHtmlPage(html, "BGCOLOR=#00FF00"));
    EXPECT_LT(html.find("HEAD&nbsp;"), html.find("MAIN&nbsp;"));
    EXPECT_TRUE(ParsedHtml(html).errors().empty());
}

TEST(TXBKtoHtmlPage, CoverPageWithCoverNameGetsRedirectFile)
{
    HtmlExport e;
    TempFolder folder;
    e.conv.SetExportPath(folder.path().string());
    e.conv.ExpTipoExt = 1;
    TXBKoggetto* cover = e.page("<Z S0 >cover", "Copertina");
    TXBKoggetto* props = e.set().GetPropsObject();
    ASSERT_NE(props, nullptr);
    // This property supplies the address in the refresh tag, while the redirect file itself is
    // named book_index.html.
    props->SetProp("index", "start.html");
    e.setHeader([&](XBKheader& h) {
        // The cover is stored by index but the property object by reference, so the two values
        // cannot be swapped.
        h.coverPage = cover->Index();
        h.coverExportedAsIndex = 1;
        h.propertyObjectRef = props->GetRef();
    });
    const std::string path = e.conv.WriteRedirectPage(cover, folder.path().string());
    EXPECT_EQ(std::filesystem::path(path).filename(), "book_index.html");
    const std::string html = readText(path);
    EXPECT_TRUE(hasTXBKtoHtmlPage(html, "<META HTTP-EQUIV=\"refresh\" CONTENT=\"0;URL=start.html\">")) << html;
    EXPECT_TRUE(hasTXBKtoHtmlPage(html, "Caricamento in corso..."));
    EXPECT_TRUE(ParsedHtml(html).errors().empty());
    // Any other page has no redirect.
    EXPECT_EQ(e.conv.WriteRedirectPage(e.page("<Z S0 >x"), folder.path().string()), "");
}

TEST(TXBKtoHtmlPage, PageMarkerNamesTheDocumentRelativeToTheExportFolder)
{
    HtmlExport e;
    TempFolder folder;
    // The document lies one level above the export folder: from someone/books/web the way to it is
    // ../mine.xbk.
    std::filesystem::create_directories(folder.path() / "someone" / "books");
    e.page("<Z S0 >x");
    // The document has to be saved before the export, as the marker names its file.
    ASSERT_TRUE(e.set().SaveToFile(folder.path() / "someone" / "books" / "mine.xbk"));
    e.conv.SetExportPath((folder.path() / "someone" / "books" / "web").string());
    const std::string html = e.write(e.set().GetObject(testoHtml, 0));
    EXPECT_TRUE(hasTXBKtoHtmlPage(html, "<!-- pagQuil=\"0;../mine.xbk\" -->\r\n<!-- ver3.0 -->\r\n")) << html;
    // The folders above the document must not show up in a page that may be published.
    EXPECT_FALSE(hasTXBKtoHtmlPage(html, "someone"));
}

TEST(TXBKtoHtmlPage, TimedPageRefreshesToTheNextPage)
{
    HtmlExport e;
    // Takes number 0, so that the next slide becomes page 1 and can be told from the first page.
    e.page("<Z S0 >cover");
    TXBKoggetto* next = e.page("<Z S0 >next");
    TXBKoggetto* p = e.page("<Z S0 >x");
    p->Record().Page().SetNextSlide(next->GetRef());
    // The delay goes in front of the address: 5 gives "5;URL=".
    p->Record().Page().SetSlideDelay(5);
    EXPECT_TRUE(hasTXBKtoHtmlPage(e.write(p), "<META HTTP-EQUIV=\"refresh\" CONTENT=\"5;URL=book_000001.html\">\r\n"));
}

} // namespace
} // namespace kq::test

namespace kq::test {
namespace {

TEST(TXBKtoHtmlOptions, OptionsRoundTripThroughTheOptionsStore)
{
    // Stays in scope for the whole test, so both converters work on the same temporary store.
    TempConfig config;
    MessageBoxRecorder boxes;
    TXBKtoHtml written(boxes);
    written.ExpOrigName = true;
    written.ExpSepImage = true;
    // Both meta options are true and the other two values are 1 and "images" when nothing is
    // stored, as the next test shows for three of them. Values that differ from the defaults prove
    // that they were really read.
    written.ExpMetaTitle = false;
    written.ExpMetaKey = false;
    written.ExpCompatibleOB = true;
    written.ExpAlt = true;
    written.ExpTipoExt = 0;
    written.ExpImages = "foto";
    written.WriteOptions();
    // A second object, so the values can come from nowhere but the store.
    TXBKtoHtml read(boxes);
    read.ReadOptions();
    EXPECT_TRUE(read.ExpOrigName);
    EXPECT_TRUE(read.ExpSepImage);
    EXPECT_FALSE(read.ExpMetaTitle);
    EXPECT_FALSE(read.ExpMetaKey);
    EXPECT_TRUE(read.ExpCompatibleOB);
    EXPECT_TRUE(read.ExpAlt);
    EXPECT_EQ(read.ExpTipoExt, 0);
    EXPECT_EQ(read.ExpImages, "foto");
}

TEST(TXBKtoHtmlOptions, MissingOptionsKeepTheDefaults)
{
    TempConfig config;
    MessageBoxRecorder boxes;
    TXBKtoHtml conv(boxes);
    conv.ReadOptions();
    EXPECT_TRUE(conv.ExpMetaTitle);
    EXPECT_EQ(conv.ExpTipoExt, 1);
    EXPECT_EQ(conv.ExpImages, "images");
}

} // namespace
} // namespace kq::test

namespace kq::test {
namespace {

// The frame set comes from the text the document file keeps before the
// layout's content; its pages are named as frame contents and written too.
TEST(TXBKtoHtmlFrames, FramedPageWritesItsFrameSetAndFramePages)
{
    HtmlExport e;
    TXBKoggetto* left = e.page("<Z S0 >sinistra", "Sinistra");
    TXBKoggetto* right = e.page("<Z S0 >destra", "Destra");
    // A dollar sign with the page index in hex stands in for the file name; the export replaces it
    // with the name of the frame's page.
    const std::string frameset = "<FRAMESET COLS=30%,* BORDER=3 FRAMESPACING=3 >\r\n\r<FRAME NAME=\"a\" SRC=\"$"
                                 + hex8(left->Index()) + "\" SCROLLING=auto NORESIZE>\r\n\r<FRAME NAME=\"b\" SRC=\"$"
                                 + hex8(right->Index()) + "\" SCROLLING=auto >\r\n</FRAMESET>\r\n";
    // The 16 bytes in front are skipped by the base offset given to SetDocumentFile below.
    std::vector<std::uint8_t> file(16, 0);
    file.insert(file.end(), frameset.begin(), frameset.end());
    // Offsets count from byte 16 of the file. The text starts at offset 0, and with a length of N
    // the content starts at offset N, which is file byte 16 + N. This must be taken after the text
    // is added and before the four content bytes.
    const std::int32_t contentAt = std::int32_t(file.size()) - 16;
    file.insert(file.end(), {1, 2, 3, 4});
    e.set().SetDocumentFile(std::make_shared<MemoryContentReader>(file, "libro.xbk"), 16);
    TXBKoggetto* layout = addObject(e.set(), mappaFrame);
    layout->Record().FrameLayout().SetFramesetTextOffset(0);
    layout->Record().SetMainOffset(contentAt);
    layout->Record().FrameLayout().SetMainSize(4);
    layout->SetMainContentInFile();
    TXBKoggetto* framed = e.page("<Z S0 >senza cornici", "Cornici");
    framed->Record().Page().SetFrameLayout(layout->Index());

    TempFolder folder;
    e.conv.SetExportPath(folder.path().string());
    // Just the framed page is asked for; the pages in its frames must follow by themselves.
    ASSERT_TRUE(e.conv.ExportPages({framed->Index()}).ok);
    const std::string html = readText(folder.path() / "book_000002.html");
    EXPECT_NE(html.find("<FRAME NAME=\"a\" SRC=\"book-000000.html\""), std::string::npos) << html;
    // The page's own body is kept for browsers without frames.
    EXPECT_NE(html.find("</FRAMESET>\r\n\r\n<NOFRAMES>\r\n<BODY"), std::string::npos) << html;
    EXPECT_NE(html.find("</BODY></NOFRAMES></HTML>"), std::string::npos);
    EXPECT_TRUE(ParsedHtml(html).errors().empty());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "book-000000.html"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "book-000001.html"));
}

// A layout made or changed since the last save has no kept text, or an old
// one: the frame set is written from the layout itself.
TEST(TXBKtoHtmlFrames, LayoutChangedSinceTheLastSaveExportsItsCurrentFrames)
{
    HtmlExport e;
    TXBKoggetto* left = e.page("<Z S0 >sinistra", "Sinistra");
    TXBKoggetto* right = e.page("<Z S0 >destra", "Destra");
    FrameNode root {FrameRecord::Defaults(1), {}};
    // This kind gives ROWS in the frame set, not COLS. A child of 30 percent and one that takes
    // the rest then give "30%,*", and the bar width of 3 appears as both BORDER and FRAMESPACING.
    root.record.SetKind(kFrameLeft);
    root.record.SetBarWidth(3);
    FrameNode a {FrameRecord::Defaults(2), {}};
    a.record.SetName("indice");
    a.record.SetSizeKind(kFrameSizePercent);
    a.record.SetPercent(30);
    a.record.SetPageNumber(left->Index());
    FrameNode b {FrameRecord::Defaults(3), {}};
    b.record.SetName("testo");
    b.record.SetSizeKind(kFrameSizeRest);
    b.record.SetPageNumber(right->Index());
    // The nodes are copied here, so their records must be complete by now; later changes to a or b
    // would not reach the tree.
    root.children = {a, b};
    TXBKoggetto* layout = addObject(e.set(), mappaFrame);
    // No document file is attached in this test, so the frame set can come from these records
    // alone.
    layout->SetMainContent(WriteFrameLayoutRecords(root));
    layout->Record().FrameLayout().SetReaderParam(std::int32_t(kFrameRecordSize));
    TXBKoggetto* framed = e.page("<Z S0 >senza cornici", "Cornici");
    framed->Record().Page().SetFrameLayout(layout->Index());

    TempFolder folder;
    e.conv.SetExportPath(folder.path().string());
    ASSERT_TRUE(e.conv.ExportPages({framed->Index()}).ok);
    const std::string html = readText(folder.path() / "book_000002.html");
    EXPECT_NE(html.find("<FRAMESET ROWS=30%,* BORDER=3 FRAMESPACING=3 >"), std::string::npos) << html;
    EXPECT_NE(html.find("<FRAME NAME=\"indice\" SRC=\"book-000000.html\""), std::string::npos) << html;
    EXPECT_NE(html.find("<FRAME NAME=\"testo\" SRC=\"book-000001.html\""), std::string::npos) << html;
    EXPECT_NE(html.find("</FRAMESET>\r\n\r\n<NOFRAMES>\r\n<BODY"), std::string::npos) << html;
    EXPECT_TRUE(ParsedHtml(html).errors().empty());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "book-000000.html"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "book-000001.html"));
}

} // namespace
} // namespace kq::test

namespace kq::test {
namespace {

TEST(TXBKtoHtmlPage, TruncatedValueGivesOneBoxAndTheTextStillComes)
{
    HtmlExport e;
    // The size tag breaks off without its closing bracket. The text before it must still be
    // written, and the exact list comparison also rules out a second box.
    const std::string out = e.body("<Z S0 >a<Y s12");
    EXPECT_EQ(e.boxes.texts(), std::vector<std::string>({"Truncated line!"}));
    EXPECT_NE(out.find("a&nbsp;</DIV>"), std::string::npos) << out;
}

} // namespace
} // namespace kq::test

namespace kq::test {
namespace {

TEST(TXBKtoHtmlPage, ExportPageListsWhatItWroteAndCopiesNoPicture)
{
    HtmlExport e;
    TempFolder folder;
    e.conv.SetExportPath(folder.path().string());
    TXBKoggetto* inner = e.page("<Z S0 >dentro", "Dentro");
    TXBKoggetto* frame = addObject(e.set(), inputStat, 18);
    // The frame shows the inner page, which is what pulls that page into the export.
    frame->Record().StaticField().SetFramePage(inner->Index());
    frame->Record().view().setU8(116, 0);
    TXBKoggetto* photo = addObject(e.set(), immagine);
    photo->Record().Picture().SetFileName("foto.gif");
    photo->SetMainContent({'G', 'I', 'F'});
    TXBKoggetto* p = e.page("<Z S0 >fuori" + ref(frame));
    p->Record().Page().SetBackgroundPicture(photo->Index());
    ExportObjectList pictures;
    ExportObjectList pages;
    ASSERT_TRUE(e.conv.ExportPage(&pictures, &pages, p->Index()).ok);
    // The page asked for comes first, then the one found through its frame.
    EXPECT_EQ(pages, ExportObjectList({p, inner}));
    // The picture is reported to the caller, who has to copy it: the last check makes sure that no
    // picture file was written.
    EXPECT_EQ(pictures, ExportObjectList({photo}));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "book_style.css"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "book_000001.html"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "book-000000.html"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "book_i000000.gif"));
}

} // namespace
} // namespace kq::test

namespace kq::test {
namespace {

// The checks above rely on the parser reporting bad nesting and stray ends.
TEST(HtmlTestSupport, ParserReportsMisnestedAndStrayEndTags)
{
    EXPECT_FALSE(ParsedHtml("<HTML><BODY><B><I>x</B></I></BODY></HTML>").errors().empty());
    EXPECT_FALSE(ParsedHtml("<HTML><BODY>x</DIV></BODY></HTML>").errors().empty());
    // Shows that the parser does not complain about everything: the same tags in proper order give
    // no error.
    EXPECT_TRUE(ParsedHtml("<HTML><BODY><B><I>x</I></B></BODY></HTML>").errors().empty());
}

} // namespace
} // namespace kq::test
