// Hostile pages and our own hidden tags: nothing read outside the import
// folder, program links refused, tables held to their record, styles of
// the document kept.
#include "convert/HtmlTablePass.h"
#include "model/ObjectRecord.h"
#include "tests/convert/HtmlImportTestSupport.h"
#include "tests/support/XbkFileWalk.h"

#include <iterator>

using namespace kq;
using namespace kq::test;

namespace {

using HtmlReaderSafety = HtmlImportTest;

std::string warningsOf(const MessageBoxRecorder& boxes)
{
    // Joins the texts of the recorded boxes, so a search does not depend on how the warnings are
    // spread over them.
    std::string all;
    for (const MessageRequest& call : boxes.calls())
        all += call.text + "\n";
    return all;
}

TEST_F(HtmlReaderSafety, HostilePageReadsNothingOutsideItsFolder)
{
    picture(folder / "x.gif"); // exists, but outside the page's folder
    picture(folder / "secret.gif");
    // Three pictures, a page and a style sheet outside the folder, and two program links. The
    // first two pictures do exist, so their absence below comes from the folder check and not from
    // a missing file.
    std::string html = "<IMG SRC=\"../../x.gif\"><IMG SRC=\"../secret.gif\"><IMG SRC=\"file:///etc/passwd.gif\">"
                       "<A HREF=\"run:rm -rf\">via</A><A HREF=\"prog:calc\">calc</A><A HREF=\"../fuori.htm\">f</A>"
                       "<LINK REL=STYLESHEET HREF=\"../s.css\"><TABLE>";
    for (int row = 0; row < 300; ++row)
        html += "<TR><TD>r</TD><TD>s</TD></TR>";
    // The second table is announced far larger than a record can hold, while its markup has a
    // single cell. The script is left open to the end of the file.
    html += "</TABLE><!QUIL><!qu_t R=9999 C=9999 W0=99999><TABLE><TD>x</TD></TABLE><SCRIPT>while(1){";
    const std::string text = markupOf(html);

    EXPECT_EQ(doc.set.ObjectCount(immagine), 0);
    // An empty string means that the cells in the text agree with the table records, even after
    // rows were cut.
    EXPECT_EQ(CheckTableCells(text, doc.set), "");
    ASSERT_EQ(doc.set.ObjectCount(tabellaHtml), 2);
    // 300 rows are cut to 255, the limit on rows. The announced 9999 columns become 50, and at 4
    // bytes a cell a row then takes 200 bytes: 163 rows make 32600, while 164 would make 32800 and
    // pass 32767.
    EXPECT_EQ(doc.set.GetObject(tabellaHtml, 0)->Record().Table().Rows(), 255);
    EXPECT_EQ(doc.set.GetObject(tabellaHtml, 1)->Record().Table().Rows(), 163);
    EXPECT_EQ(doc.set.GetObject(tabellaHtml, 1)->Record().Table().Columns(), 50);
    // The program links leave their text and no link.
    EXPECT_NE(text.find("via"), std::string::npos);
    for (int i = 0; i < doc.set.ObjectCount(internetLink); ++i) {
        const std::string address = doc.set.GetObject(internetLink, i)->GetName();
        EXPECT_FALSE(address.starts_with("run:") || address.starts_with("prog:")) << address;
    }
    // The page link leading outside became an address, not an import.
    EXPECT_EQ(doc.set.ObjectCount(speclink), 0);
    // The warnings of one import are gathered in a single box.
    ASSERT_EQ(boxes.calls().size(), 1u);
    const std::string warnings = warningsOf(boxes);
    EXPECT_NE(warnings.find("Collegamento a programma non importato: run:rm -rf"), std::string::npos);
    EXPECT_NE(warnings.find("Collegamento a programma non importato: prog:calc"), std::string::npos);
    EXPECT_NE(warnings.find("File fuori dalla cartella di importazione: ../../x.gif"), std::string::npos);
    EXPECT_NE(warnings.find("File fuori dalla cartella di importazione: ../fuori.htm"), std::string::npos);
    EXPECT_NE(warnings.find("File fuori dalla cartella di importazione: ../s.css"), std::string::npos);
    // The unclosed script kept the rest of the file as raw HTML.
    const TXBKoggetto* script = doc.set.GetObject(shortObj, doc.set.ObjectCount(shortObj) - 1);
    EXPECT_EQ(script->State(), 11);
}

// A table's cell backgrounds take 4 bytes a cell, and their size is a
// 16-bit field that readers take as signed.
TEST_F(HtmlReaderSafety, LargeTablesKeepTheirCellBackgroundsWithinTheSizeField)
{
    struct Case {
        int rows;
        int columns;
        int keptRows;
    };
    // Two limits meet here, 255 rows and 32767 bytes. With 32 columns 255 rows take 32640 bytes,
    // so the row limit decides. With 33 columns a row takes 132 bytes, and 248 rows make 32736
    // while 249 would make 32868.
    for (const Case c : {Case {164, 50, 163}, Case {163, 50, 163}, Case {300, 1, 255}, Case {256, 32, 255},
                         Case {256, 33, 248}}) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
        // A document and recorder of its own for each case, so the table is number 0 and the box
        // count starts from nothing.
        NewDocument fresh;
        MessageBoxRecorder messages;
        TXBKtoTxt into {messages};
        into.SetLinkedXBKset(&fresh.set);
        std::string html = "<TABLE>";
        for (int r = 0; r < c.rows; ++r) {
            html += "<TR>";
            for (int col = 0; col < c.columns; ++col)
                html += "<TD BGCOLOR=\"#FF0000\">x</TD>";
        }
        html += "</TABLE>";
        ImportHtmlFiles(into, messages, {page("t.htm", html)}, {});
        ASSERT_EQ(fresh.set.ObjectCount(tabellaHtml), 1);
        const auto t = fresh.set.GetObject(tabellaHtml, 0)->Record().Table();
        EXPECT_EQ(t.Rows(), c.keptRows);
        EXPECT_EQ(t.Columns(), c.columns);
        const std::string warning = "solo le prime " + std::to_string(c.keptRows) + " righe";
        // A table that fits must import silently; one that is cut must say how many rows were
        // kept.
        if (c.keptRows < c.rows) {
            ASSERT_EQ(messages.calls().size(), 1u);
            EXPECT_NE(messages.calls()[0].text.find(warning), std::string::npos) << messages.calls()[0].text;
        } else {
            EXPECT_TRUE(messages.calls().empty());
        }

        const std::filesystem::path saved = folder / "t.xbk";
        ASSERT_TRUE(fresh.set.SaveToFile(saved));
        std::ifstream in(saved, std::ios::binary);
        // The file is walked as raw bytes, so a size field that wrapped would show here even if
        // the document in memory looked right.
        const XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
        EXPECT_TRUE(walk.problems().empty()) << walk.problems().front();
        ASSERT_EQ(walk.count(XbkFileWalk::kTable), 1);
        EXPECT_EQ(walk.content(XbkFileWalk::kTable, 0).second, c.keptRows * c.columns * 4);
    }
}

TEST_F(HtmlReaderSafety, OurExportsKeepTheirProgramLinks)
{
    // The pagQuil comment marks the page as our own export. With it a run: link is kept as an
    // address and no warning is given, unlike the same kind of link in a foreign page.
    const std::string text = markupOf("<HEAD><!-- pagQuil=\"1;doc.XBK\" --></HEAD><A HREF=\"run:prog.exe\">x</A>");
    ASSERT_EQ(doc.set.ObjectCount(internetLink), 1);
    EXPECT_EQ(doc.set.GetObject(internetLink, 0)->GetName(), "run:prog.exe");
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(HtmlReaderSafety, AnnouncedTablesOfOurOwnFiles)
{
    // The hidden tag announces 2 by 2 cells, but the markup holds three. The record follows the
    // announcement, and the missing fourth cell is filled in with a <patchm> mark.
    const std::string text =
        markupOf("<!QUIL><!qu_t R=2 C=2 W0=40 P0=1><TABLE WIDTH=\"50%\"><TR><TD>a</TD><TD>b</TD><TD>c</TD></TABLE>");
    const TXBKoggetto* table = doc.set.GetObject(tabellaHtml, 0);
    ASSERT_NE(table, nullptr);
    const auto t = table->Record().Table();
    EXPECT_EQ(t.Rows(), 2);
    EXPECT_EQ(t.Columns(), 2);
    EXPECT_EQ(t.ColumnWidth(0), 40);
    EXPECT_EQ(t.ColumnKind(0), 1);
    EXPECT_EQ(t.WidthPercent(), 50);
    EXPECT_EQ(CheckTableCells(text, doc.set), "");
    EXPECT_NE(text.find("<patchm>"), std::string::npos);
}

TEST_F(HtmlReaderSafety, StyleDefinitionsKeepStylesPagesUse)
{
    // A page that uses style 1 must exist before the import, since that use is what protects the
    // style from being replaced.
    addPage(doc.set, "<Z S1 >in uso");
    const std::string before = doc.set.GetObject(stileParagrafo, 1)->GetName();
    // Each definition is a line with the name followed by a line with the format, and its place in
    // the list is the number that <!qu_s1> refers to.
    const std::string text = markupOf("<!QUIL><!qu_z\nNuovo zero\nc00FF00 F\"Arial\" s14 \nNuovo uno\nc0000FF s9 \n"
                                      ">\n<!qu_s1>testo<!qu_l1040>");
    // Style 0 is used by no page: taken over. Style 1 is: a new style.
    EXPECT_EQ(doc.set.GetObject(stileParagrafo, 0)->GetName(), "Nuovo zero");
    EXPECT_EQ(doc.set.GetObject(stileParagrafo, 0)->Record().Style().FontName(), "Arial");
    EXPECT_EQ(doc.set.GetObject(stileParagrafo, 1)->GetName(), before);
    const TXBKoggetto* made = doc.set.FindStyle("Nuovo uno");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Record().Style().FontSize(), 9);
    // The page's style 1 was redirected to the newly made style, so the mark carries the index in
    // this document and not the number from the file.
    EXPECT_NE(text.find("<Z S" + std::to_string(made->Index()) + " >testo"), std::string::npos) << text;
    EXPECT_EQ(converter.Language(), 1040);
}

TEST_F(HtmlReaderSafety, TruncatedStyleLinesJoinTheWarnings)
{
    // The font name of the first style has no closing quote. The problem must arrive through the
    // import's own box, once.
    markupOf("<!qu_z\nUno\nF\"Arial\nDue\ns12\nTre\ns10\n>\n");
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Truncated line!");
}

TEST_F(HtmlReaderSafety, PagesOfUnclosedTagsStayBounded)
{
    std::string html;
    // None of these tags is closed. The page must still import to its last word, and the open
    // comments and maps must not swallow the embeds between them, each of which gives an object.
    for (int i = 0; i < 70000; ++i)
        html += "<B>";
    for (int i = 0; i < 20000; ++i)
        html += "<EMBED><!--<MAP NAME=m>";
    html += "fine";
    const std::string text = markupOf(html);
    EXPECT_TRUE(text.ends_with("fine")) << text.substr(text.size() - 40);
    EXPECT_EQ(doc.set.ObjectCount(multiMedia), 20000);
}

} // namespace
