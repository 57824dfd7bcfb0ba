// RTF and HTML as today's word processors and site builders write them,
// imported into a new document through each converter's ImportFiles and
// read back through the markup walk: letters, links, anchors, pictures,
// tables and formats as their authors wrote them.
#include "convert/TXBKtoHtml.h"
#include "convert/TXBKtortf.h"
#include "convert/qt/RtfPngDecoder.h"
#include "convert/qt/RtfQtServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectStates.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/convert/PageReadBack.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace kq;
using namespace kq::test;

namespace {

// A small PNG file: red, 40 x 20.
std::string pngBytes()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QBuffer writes straight into the byte array it was given, so bytes holds the whole file once
    // save returns. The buffer has to be open for writing by then.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Writes two lower-case digits per byte, high half first, the form in which picture data stands
// inside an RTF file.
std::string hexOf(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // The cast matters because plain char may be signed: the first PNG byte, 0x89, could
        // otherwise give a negative index. As unsigned it splits into 8 and 9 and yields "89".
        out += digits[(unsigned char)c >> 4];
        out += digits[(unsigned char)c & 15];
    }
    return out;
}

// The outer group stays open here, so whoever appends a body must also supply the closing brace.
// The last blank ends the \f0 control word and keeps it apart from the body's first letters.
constexpr std::string_view kRtfHead = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";

// Gives each test a fresh document, both converters linked to it, and a folder of its own. A test
// passes a body to readRtf or readHtml when the first page is enough, and calls import itself when
// it needs all the pages.
class ForeignImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name is part of the folder's name, so different tests do not meet in
        // one folder. Removing it first clears what an aborted run left, since TearDown did not
        // run then.
        folder = std::filesystem::temp_directory_path()
                 / ("kq_foreign_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        rtf.SetLinkedXBKset(&doc.set);
        rtf.services = QtRtfServices();
        html.SetLinkedXBKset(&doc.set);
        html.decodePng = DecodeRtfPng;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string file(const std::string& name, std::string_view bytes)
    {
        const std::filesystem::path path = folder / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path goes to a converter. Binary mode keeps line breaks and PNG
        // bytes unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Imports one file; the pages made, in index order.
    std::vector<TXBKoggetto*> import(TXBKconv& converter, const std::string& name, std::string_view bytes,
                                     bool split = true)
    {
        // Pages already in the document are not counted as imported: only indexes from this count
        // upwards are returned. That relies on the import adding its pages at the end.
        const std::int32_t before = doc.set.ObjectCount(testoHtml);
        // A negative result means failure. The check does not stop the test, so the returned list
        // may be empty and callers have to allow for that.
        EXPECT_GE(converter.ImportFiles({file(name, bytes)}, split), 0) << bytes;
        std::vector<TXBKoggetto*> pages;
        for (std::int32_t i = before; i < doc.set.ObjectCount(testoHtml); ++i)
            pages.push_back(doc.set.GetObject(testoHtml, i));
        return pages;
    }
    PageReadBack readRtf(std::string_view body)
    {
        // The brace added here closes the group that kRtfHead opened.
        const std::vector<TXBKoggetto*> pages = import(rtf, "a.rtf", std::string(kRtfHead) + std::string(body) + "}");
        // Without a page an empty read-back is returned, so the caller's comparisons fail in the
        // ordinary way instead of front() being called on an empty vector.
        return pages.empty() ? PageReadBack() : ReadBack(*pages.front(), doc.set);
    }
    PageReadBack readHtml(std::string_view body)
    {
        const std::vector<TXBKoggetto*> pages = import(html, "a.htm", "<html><body>" + std::string(body) + "</body></html>");
        return pages.empty() ? PageReadBack() : ReadBack(*pages.front(), doc.set);
    }

    // Order of the members counts: boxes must exist before the two converters built from it, and
    // doc is destroyed after the converters that are linked to its set.
    NewDocument doc;
    MessageBoxRecorder boxes;
    TXBKtortf rtf {boxes};
    TXBKtoHtml html {boxes};
    std::filesystem::path folder;
};

TEST_F(ForeignImport, RtfLettersBlanksAndBreaks)
{
    struct Case {
        std::string body;
        std::string text;
    };
    const Case cases[] = {
        {"qualit\\u224? e citt\\u224?\\par", "qualit\xE0 e citt\xE0"},
        {"Dzi\\uc0\\u281 kujemy, caff\\uc0\\u232 \\par", "Dzi?kujemy, caff\xE8"},
        // \uc counts escapes and is kept per group; negative values wrap.
        {"{\\uc2 a\\u8364\\'80\\'80b}c\\u-3916?d\\par", "a\x80" "bc?d"},
        {"{\\b uno}{\\loch\n due}\\par", "uno due"},
        {"uno\\line due\\par", "uno|due"},
        {"a\tb\\par", "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(readRtf(c.body).Text(), c.text);
    }
    const PageReadBack read = readRtf("{\\b uno}{\\loch\n due}\\par");
    // SpanOf gives a null pointer when no span matches, so this must stop the test before the
    // pointer is used below.
    ASSERT_NE(read.SpanOf("uno"), nullptr);
    // Bit 1 is bold. It ends with its group, so the second group starts with no bits set.
    EXPECT_EQ(read.SpanOf("uno")->styleBits, 1);
    EXPECT_EQ(read.SpanOf("due")->styleBits, 0);
    // The line break keeps the paragraph's format.
    const PageReadBack lines = readRtf("\\qc\\i uno\\line due\\par");
    // A \line ends a paragraph in the markup just as \par does, which is why the read-back shows
    // "uno|due". The italic bit, 2, has to be set again on the second one.
    ASSERT_EQ(lines.paragraphs.size(), 2u);
    EXPECT_EQ(lines.SpanOf("due")->styleBits, 2);
}

TEST_F(ForeignImport, RtfHyperlinksBecomeLinks)
{
    const std::string web = "{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a?b=1\"}}{\\fldrslt{\\ul sito}}}";
    const std::string mail = "{\\field{\\*\\fldinst { HYPERLINK \"mailto:a@example.org\" }}{\\fldrslt posta}}";
    const std::string local = "{\\field{\\*\\fldinst{HYPERLINK \"altro.docx\"}}{\\fldrslt file}}";
    // Four backslashes in the source are two in the file: within RTF text a backslash is itself
    // escaped, so the field instruction reads \l "manca".
    const std::string missing = "{\\field{\\*\\fldinst{HYPERLINK \\\\l \"manca\"}}{\\fldrslt nessuno}}";
    const PageReadBack read = readRtf("vedi " + web + " e " + mail + ", " + local + " " + missing + ".\\par");
    EXPECT_EQ(read.Text(), "vedi sito e posta, file nessuno.");
    // Of the four fields only the web and mail addresses become links. The local file and the
    // bookmark that is defined nowhere leave just their visible words in the text.
    ASSERT_EQ(read.links.size(), 2u);
    EXPECT_EQ(read.links[0].text, "sito");
    EXPECT_EQ(read.links[0].object->Kind(), internetLink);
    EXPECT_EQ(read.links[0].object->Record().Link().Address(), "https://example.org/a?b=1");
    EXPECT_EQ(read.links[1].text, "posta");
    EXPECT_EQ(read.links[1].object->Record().Link().Address(), "mailto:a@example.org");
}

TEST_F(ForeignImport, RtfBookmarkLinksLeadToTheirPage)
{
    // The two links name their bookmarks in different ways, with the \l switch and with "#". The
    // bookmark "altro" has no link to it. This body closes the outer group itself because it does
    // not pass through readRtf.
    const std::string body =
        "{\\field{\\*\\fldinst{HYPERLINK \\\\l \"_Toc1\"}}{\\fldrslt Capitolo}} e "
        "{\\field{\\*\\fldinst{HYPERLINK \"#fine\"}}{\\fldrslt fine}}\\par\\page "
        "\\pard{\\*\\bkmkstart _Toc1}Capitolo{\\*\\bkmkend _Toc1}\\par{\\*\\bkmkstart altro}x{\\*\\bkmkend altro}\\par"
        "\\page {\\*\\bkmkstart fine}Fine\\par}";
    // With split on, each \page begins a new page: the links land on page 0, _Toc1 on page 1 and
    // fine on page 2.
    const std::vector<TXBKoggetto*> pages = import(rtf, "b.rtf", std::string(kRtfHead) + body, true);
    ASSERT_EQ(pages.size(), 3u);
    const PageReadBack first = ReadBack(*pages[0], doc.set);
    ASSERT_EQ(first.links.size(), 2u);
    for (std::size_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const TXBKoggetto* link = first.links[n].object;
        ASSERT_EQ(link->Kind(), speclink);
        EXPECT_EQ(link->State(), SpecialLinkStates::ToTarget);
        // The links stand in the order of their targets, so link 0 leads to page 1 and link 1 to
        // page 2.
        const TXBKoggetto* target = pages[n + 1];
        EXPECT_EQ(link->Record().SpecialLink().Target(), target->GetRef());
        // The anchor the bookmark became, at its place on that page.
        const std::vector<TXBKoggetto*> anchors = ReadBack(*target, doc.set).ObjectsOf(shortObj);
        ASSERT_EQ(anchors.size(), 1u);  // only linked bookmarks get one
        EXPECT_EQ(anchors[0]->State(), ShortObjectStates::Anchor);
        // Link and anchor are tied by this number alone, as the bookmark's name is not compared.
        EXPECT_EQ(anchors[0]->Record().ShortObject().Value(), link->Record().SpecialLink().Anchor());
    }
    EXPECT_EQ(ReadBack(*pages[1], doc.set).Text(), "Capitolo|x");
}

TEST_F(ForeignImport, RtfPictureScaleAndFootnotes)
{
    const std::string png = pngBytes();
    // 40 x 20 pixels shown at 600 x 300 twips (40 x 20 pixels), scaled 50 %.
    const PageReadBack read = readRtf("{\\pict\\pngblip\\picw40\\pich20\\picwgoal600\\pichgoal300\\picscalex50"
                                      "\\picscaley150 "
                                      + hexOf(png) + "}Testo{\\super\\chftn}{\\footnote \\pard{\\super\\chftn} nota}."
                                      "\\par");
    const std::vector<TXBKoggetto*> placed = read.ObjectsOf(immagineNew);
    ASSERT_EQ(placed.size(), 1u);
    // At 15 twips to a pixel, 600 twips are 40 pixels, and 50 % of that is 20. The height goes
    // from 300 twips to 20 pixels and at 150 % to 30, so each direction uses its own scale.
    EXPECT_EQ(placed[0]->Record().PlacedPicture().Width(), 20);
    EXPECT_EQ(placed[0]->Record().PlacedPicture().Height(), 30);
    // The mark and its note show the same number, counting from 1.
    EXPECT_EQ(read.Text(), "Testo1.|1 nota");
}

TEST_F(ForeignImport, HtmlCharacterReferences)
{
    // Decimal, hexadecimal and named references must agree: &#8364;, &#x20AC; and &euro; all give
    // the one byte 0x80. Alpha has no such byte and becomes "?" in both its forms.
    EXPECT_EQ(readHtml("l&#8217;uovo 5&#8364; &#x20AC; &rsquo; &euro; &hellip; &ndash;&mdash;&ldquo;&trade; "
                       "&alpha;&#x3b1; &eacute;&amp;")
                  .Text(),
              "l\x92uovo 5\x80 \x80 \x92 \x80 \x85 \x96\x97\x93\x99 ?? \xE9&");
}

TEST_F(ForeignImport, HtmlFormatsAndParagraphs)
{
    struct Case {
        std::string html;
        std::string text;
        std::vector<std::pair<std::string, int>> bits;  // a piece of text and its style bits
    };
    // Bold is 1 and italic 2, so 3 means both. Where tags overlap, an end tag takes away only its
    // own format: after "</b>" the piece " c" keeps 2. An end tag with no start changes nothing.
    const Case cases[] = {
        {"<p><em>corsivo</em> e <strong>forte</strong></p>", "corsivo e forte", {{"corsivo", 2}, {"forte", 1}, {" e ", 0}}},
        {"<p><b>g <i>gc</b> c</i> n</p>", "g gc c n", {{"g ", 1}, {"gc", 3}, {" c", 2}, {" n", 0}}},
        {"<p>a <i>b <b>c</i> d</b> e</p>", "a b c d e", {{"b ", 2}, {"c", 3}, {" d", 1}, {" e", 0}}},
        {"<p>stray</b> end</p>", "stray end", {{"stray end", 0}}},
        {"una parola e <span style=\"color:red\">rossa</span> fine", "una parola e rossa fine", {{"rossa", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        const PageReadBack read = readHtml(c.html);
        EXPECT_EQ(read.Text(), c.text);
        for (const auto& [piece, bits] : c.bits) {
            const ReadBackSpan* span = read.SpanOf(piece);
            ASSERT_NE(span, nullptr) << piece;
            EXPECT_EQ(span->styleBits, bits) << piece;
        }
    }
    const PageReadBack span = readHtml("una parola e <span style=\"color:red\">rossa</span> fine");
    EXPECT_EQ(span.SpanOf("rossa")->colour, 0x0000FF);  // red as the document keeps colours
    // The colour ends with its span, and the text after it is back at 0.
    EXPECT_EQ(span.SpanOf("fine")->colour, 0);
}

TEST_F(ForeignImport, HtmlRowWithExtraCellsFillsItsLastCell)
{
    const PageReadBack read = readHtml("<table><tr><td>a</td><td>b</td></tr>\n<tr><td>c</td><td>d</td> <td>e</td></tr>"
                                       "<tr><td>f</td><td>g</td></tr></table><p>dopo</p>");
    const std::vector<TXBKoggetto*> tables = read.ObjectsOf(tabellaHtml);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->Record().Table().Rows(), 3);
    // The three cells of the second row do not widen the table. The text of the surplus cell joins
    // the last regular one as "d e", which leaves 3 x 2 = 6 cell ends.
    EXPECT_EQ(tables[0]->Record().Table().Columns(), 2);
    EXPECT_EQ(read.cellEnds, 6);
    EXPECT_EQ(read.Text(), "a|b|c|d e|f|g|dopo");
    // After the last row too, where they used to fall out of the table.
    const PageReadBack last = readHtml("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td><td>e</td></tr>"
                                       "</table>dopo");
    EXPECT_EQ(last.cellEnds, 4);
    EXPECT_EQ(last.Text(), "a|b|c|d e|dopo");
}

TEST_F(ForeignImport, HtmlInPageLinksLeadToAnchors)
{
    // The anchor stands below the links that name it, so a link's target is not yet known when the
    // link is read. The name "nessuna" has no anchor at all.
    const std::vector<TXBKoggetto*> pages =
        import(html, "c.htm",
               "<p><a href=\"#sotto\">gi&ugrave;</a> <a href=\"#nessuna\">su</a> <a href=\"#sotto\">ancora</a></p>"
               "<p><a name=\"sotto\"></a>Qui</p>");
    ASSERT_EQ(pages.size(), 1u);
    const PageReadBack read = ReadBack(*pages[0], doc.set);
    ASSERT_EQ(read.links.size(), 3u);
    const std::vector<TXBKoggetto*> anchors = read.ObjectsOf(shortObj);
    ASSERT_EQ(anchors.size(), 1u);
    EXPECT_EQ(anchors[0]->State(), ShortObjectStates::Anchor);
    for (const ReadBackLink& link : read.links) {
        SCOPED_TRACE(link.text);
        ASSERT_EQ(link.object->Kind(), speclink);
        EXPECT_EQ(link.object->Record().SpecialLink().Target(), pages[0]->GetRef());
    }
    // Two links to the same name share one link object.
    EXPECT_EQ(read.links[0].object, read.links[2].object);
    EXPECT_EQ(read.links[0].object->Record().SpecialLink().Anchor(), anchors[0]->Record().ShortObject().Value());
    // An unknown name still gives a link to the page, with -1 in place of an anchor number.
    EXPECT_EQ(read.links[1].object->Record().SpecialLink().Anchor(), -1);
    // Slots of internet links may remain in the set, but each must be free: links inside the page
    // may not leave such objects in use.
    for (std::int32_t i = 0; i < doc.set.ObjectCount(internetLink); ++i)
        EXPECT_TRUE(doc.set.GetObject(internetLink, i)->IsFree());
}

TEST_F(ForeignImport, HtmlPngPicturesArePlaced)
{
    const std::string png = pngBytes();
    // The name in src is relative, so the picture has to lie in the same folder as the imported
    // page.
    file("foto.png", png);
    // The PNG signature is right but nothing valid follows, so a test of the first bytes alone
    // would accept this file.
    file("rotta.png", "\x89PNG\r\n\x1a\nnot a picture");
    const QByteArray base64 = QByteArray::fromStdString(png).toBase64();
    const PageReadBack read = readHtml("<img src=\"foto.png\"> <img src=\"data:image/png;base64," + base64.toStdString()
                                       + "\"> <img src=\"rotta.png\"> <img src=\"data:image/png;base64,!!\">");
    const std::vector<TXBKoggetto*> placed = read.ObjectsOf(immagineNew);
    // Only the good file and the good data address are placed. The damaged file and the data that
    // is not base64 make no picture, and the import still succeeds.
    ASSERT_EQ(placed.size(), 2u);
    for (const TXBKoggetto* p : placed) {
        // The placed object holds only the index of its picture, and the size in pixels is kept in
        // the picture object found through it.
        const TXBKoggetto* picture = doc.set.GetObject(immagine, p->Record().PlacedPicture().Picture());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Record().Picture().Width(), 40);
        EXPECT_EQ(picture->Record().Picture().Height(), 20);
    }
    // The same picture twice is one picture object.
    EXPECT_EQ(placed[0]->Record().PlacedPicture().Picture(), placed[1]->Record().PlacedPicture().Picture());
    EXPECT_EQ(read.Text(), "[i] [i]");
}

} // namespace
