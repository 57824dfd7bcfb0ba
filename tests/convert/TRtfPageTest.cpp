// The body reader: page markup for paragraphs, runs, tables, fields,
// comments, footnotes and nested pieces.
#include "RtfImportTestSupport.h"

#include "model/u3UtilsNumbers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kq::test {
namespace {

std::string ref(const TXBKoggetto* o) { return "<$" + IntToHexLower(std::uint32_t(o->GetRef()), 8) + ">"; }

TEST(TRtfPage, ParagraphsAndRuns)
{
    struct Case {
        std::string_view body;
        std::string expected;  // "#" stands for the paragraph tag's start
    } cases[] = {
        {"Uno\\par Due\\par", "#>Uno#>Due"},
        {"Testo \\b grassetto\\b0 normale", "#>Testo <Y y1 >grassetto<Y >normale"},
        {"A\\par\\par\\par B", "#>A#>#>#>B"},
        {"\\qc Centro", "#A2 >Centro"},
        {"\\b\\i bi\\b-1 x", "#y3 >bix"},
        {"\\f1\\fs20\\cf1 rosso", "#cFF0000 F\"Arial\" s10 >rosso"},
        // A run tag names what differs from the paragraph's own font.
        {"\\up6 su\\up0 giu", "#p2 >su<Y p0 >giu"},
        {"{\\b gruppo} fuori", "#y1 >gruppo<Y y0 > fuori"},
        {"\\cf1 rosso {\\cf0 nero}", "#cFF0000 >rosso <Y c000000 >nero"},
        {"x<y&z", "#>x&lt;y&amp;z"},
        {"{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt testo}}", "#>testo"},
        {"{\\field{\\fldinst HYPERLINK x}{\\fldrslt testo}}", "#>testo"},
        {"a{\\*\\bkmkstart b}{\\*\\unknown zz}{\\xe voce}b", "#>ab"},
        {"\\li1440\\ri0\\sb240 x", "#l96 r12 t16 >x"},
        {"\\fi-360\\li360 x", "#I-24 l36 >x"},
        {"Uno\\page Due", "#>Uno#>Due"},
    };
    for (const Case& c : cases) {
        RtfRun r;
        std::string expected;
        for (char ch : c.expected) {
            if (ch == '#')
                expected += r.Para();
            else
                expected += ch;
        }
        EXPECT_EQ(r.Body(c.body), expected) << c.body;
    }
}

TEST(TRtfPage, PageBreaksEndSegments)
{
    RtfRun r;
    r.Body("Uno\\page Due\\sect Tre");
    EXPECT_EQ(r.segments, 2);
}

TEST(TRtfPage, TwoCellRow)
{
    RtfRun r;
    const std::string text = r.Body("\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row");
    const auto tables = r.Objects(tabellaHtml);
    ASSERT_EQ(tables.size(), 1u);
    const auto t = tables[0]->Record().Table();
    EXPECT_EQ(t.Rows(), 1);
    EXPECT_EQ(t.Columns(), 2);
    EXPECT_EQ(t.ColumnKind(0), 1);
    EXPECT_EQ(t.ColumnKind(1), 1);
    EXPECT_EQ(t.ColumnWidth(0), 133);
    EXPECT_EQ(t.ColumnWidth(0) + t.ColumnWidth(1), 267);  // each ends where its cellx says
    EXPECT_EQ(*tables[0]->MainMemory(), std::vector<std::uint8_t>(8, 0xFF));
    EXPECT_TRUE(tables[0]->Registered());
    EXPECT_EQ(text, "<Z S0 >" + ref(tables[0]) + r.Para() + ">A<T>" + r.Para() + ">B<T>");
}

TEST(TRtfPage, TableRowsContinueAndCellColours)
{
    RtfRun r;
    const std::string text = r.Body(
        "\\trowd\\clcfpat1\\cellx1000\\cellx2000\\pard\\intbl A\\cell\\cell\\row"
        "\\trowd\\cellx1000\\cellx2000\\pard\\intbl C\\row\\pard Dopo\\par");
    const auto tables = r.Objects(tabellaHtml);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->Record().Table().Rows(), 2);
    const std::vector<std::uint8_t> colours = *tables[0]->MainMemory();
    ASSERT_EQ(colours.size(), 16u);
    EXPECT_EQ(colours[0], 0xFF);  // red: 0x0000FF
    EXPECT_EQ(colours[3], 0x00);
    EXPECT_EQ(colours[4], 0xFF);
    EXPECT_EQ(colours[7], 0xFF);
    // The short second row is filled up with empty cells.
    EXPECT_EQ(text, "<Z S0 >" + ref(tables[0]) + r.Para() + ">A<T>" + r.Para() + "><T>" + r.Para() + ">C<T>"
                        + r.Para() + "><T>" + r.Para() + ">Dopo");
}

TEST(TRtfPage, IntblWithoutTableGivesOneColumn)
{
    RtfRun r;
    const std::string text = r.Body("\\intbl A\\cell\\row");
    const auto tables = r.Objects(tabellaHtml);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->Record().Table().Columns(), 1);
    EXPECT_EQ(tables[0]->Record().Table().Rows(), 1);
    EXPECT_EQ(text, "<Z S0 >" + ref(tables[0]) + r.Para() + ">A<T>");
}

TEST(TRtfPage, Annotation)
{
    RtfRun r;
    const std::string text = r.Body("Nota{\\*\\atnid x}{\\*\\atnauthor AB}\\chatn{\\*\\annotation testo}");
    const auto comments = r.Objects(shortObj);
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(comments[0]->State(), 10);
    const std::vector<std::uint8_t> content = *comments[0]->MainMemory();
    EXPECT_EQ(std::string(content.begin(), content.end()), "AB\r\ntesto");
    EXPECT_EQ(text, r.Para() + ">Nota" + ref(comments[0]));
}

TEST(TRtfPage, FootnotesAndHeadersGoElsewhere)
{
    RtfRun r;
    r.Body("{\\header Testata\\par}Testo\\chftn{\\footnote \\chftn  nota}.");
    ASSERT_EQ(r.target.storedPages.size(), 1u);
    EXPECT_EQ(r.target.storedPages[0], r.Para() + ">Testata");
    EXPECT_EQ(r.page->PageText(), r.Para() + ">Testo0.");
    ASSERT_EQ(r.page->FootnoteTexts().size(), 1u);
    // The note's mark shows the number of the mark before it.
    EXPECT_EQ(r.page->FootnoteTexts()[0], r.Para() + ">0 nota");
    r.page->AppendFootnotes();
    EXPECT_EQ(r.page->PageText(), r.Para() + ">Testo0.<Z S0 >" + r.Para() + ">0 nota");
}

TEST(TRtfPage, NestedReadersStopAtFourLevels)
{
    RtfRun r;
    std::string body;
    for (int i = 0; i < 6; ++i)
        body += "{\\footnote L" + std::to_string(i) + " ";
    body += std::string(6, '}');
    r.Body(body);
    ASSERT_EQ(r.page->FootnoteTexts().size(), 1u);
    const std::string& notes = r.page->FootnoteTexts()[0];
    EXPECT_NE(notes.find("L0"), std::string::npos);
    EXPECT_EQ(notes.find("L4"), std::string::npos);
}

TEST(TRtfPage, ListNumberingFromPnGroups)
{
    RtfRun r;
    const std::string text = r.Body("{\\pard{\\*\\pn\\pnlvlblt}Punto\\par}{\\pard{\\pn\\pnlvlbody}Uno\\par}");
    EXPECT_EQ(text, r.Para() + "N10 >Punto" + r.Para() + "N6 >Uno");
}

// Word 97 lists, the only ones LibreOffice writes: the list table says
// which list is numbered and which bulleted, and the mark written for
// readers without lists is left out.
TEST(TRtfPage, ListNumberingFromTheListTable)
{
    const std::string tables =
        "{\\*\\listtable"
        "{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext \\'01\\u8226 ?;}{\\levelnumbers;}}"
        "{\\listlevel\\levelnfc0{\\leveltext \\'02\\'01.;}{\\levelnumbers\\'01;}}{\\listname ;}\\listid7}\r\n"
        "{\\list{\\listname Numeri;}{\\listlevel\\levelnfc0\\levelnfcn0{\\leveltext \\'02\\'00.;}}\\listid8}"
        "{\\list{\\listlevel\\levelnfc255{\\leveltext \\'00;}}\\listid9}}"
        "{\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid8\\listoverridecount0\\ls2}{\\listoverride\\listid9\\ls3}}\r\n";
    const struct {
        const char* marks;
        const char* numbering;
    } cases[] = {
        {"\\ls1", "N10 "},        // bullets
        {"\\ilvl1\\ls1", "N6 "},  // the same list's second level is numbered
        {"\\ls2\\ilvl0", "N6 "},
        {"\\ls3", ""},            // a list without marks
        {"\\ls4", "N10 "},        // a list the tables do not describe
    };
    for (const auto& c : cases) {
        RtfRun r;
        const std::string head(kHead);
        const std::string text = r.Read(head + tables + "\\pard{\\listtext\\pard\\plain \\f1 \\u8226\\'95\\tab}"
                                                 + c.marks + " Punto\\par\\pard Dopo\\par}");
        EXPECT_EQ(text, r.Para() + c.numbering + ">Punto" + r.Para() + ">Dopo") << c.marks;
    }
}

// Each item shows the mark its source shows: the book numbers a run of
// numbered paragraphs 1, 2, 3, so an item it would number otherwise keeps
// its label as text. LibreOffice writes the label (\listtext); AbiWord
// writes none for numbers, and its paragraphs name their style again in an
// inner group, after the list words.
TEST(TRtfPage, ListItemsShowTheNumbersTheirSourceShows)
{
    const std::string tables =
        "{\\*\\listtable"
        "{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext \\'02\\'00.;}}"
        "{\\listlevel\\levelnfc23{\\leveltext \\'01\\u8226 ?;}}\\listid1}"
        "{\\list{\\listlevel\\levelnfc0\\levelstartat5{\\leveltext \\'02\\'00.;}}\\listid2}"
        "{\\list{\\listlevel\\levelnfc0{\\leveltext \\'02\\'00);}}\\listid3}}"
        "{\\listoverridetable{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}"
        "{\\listoverride\\listid3\\ls3}}\r\n";
    const std::string gap = " ";  // as after the book's own "N."
    // Item: list, level, the label its source shows, its text.
    struct Item {
        int list;
        int level;
        std::string label;
        std::string text;
    };
    const std::vector<Item> items = {
        {1, 0, "1.", "Uno"},   {1, 1, "\\'95", "Punto"}, {1, 0, "2.", "Due"},  // a number after a sub-list
        {0, 0, "", "Testo"},   {1, 0, "3.", "Tre"},                            // a list going on
        {2, 0, "5.", "Cinque"}, {2, 0, "6.", "Sei"},                          // a list starting at 5
        {1, 0, "4.", "Quattro"}, {3, 0, "1)", "Primo"},                       // a label the book has not
    };
    const std::vector<std::string> expected = {"N6 >Uno", "N10 >Punto", ">2." + gap + "Due", ">Testo", ">3." + gap + "Tre",
                                               ">5." + gap + "Cinque", ">6." + gap + "Sei", ">4." + gap + "Quattro",
                                               ">1)" + gap + "Primo"};
    for (const bool abiword : {false, true}) {
        SCOPED_TRACE(abiword ? "AbiWord" : "LibreOffice");
        std::string body;
        for (const Item& item : items) {
            if (item.list == 0) {
                body += "\\pard " + item.text + "\\par\r\n";
            } else if (!abiword) {
                body += "\\pard{\\listtext\\pard\\plain  " + item.label + "\\tab}\\ilvl" + std::to_string(item.level)
                        + "\\ls" + std::to_string(item.list) + " " + item.text + "\\par\r\n";
            } else {
                const std::string mark = item.level == 1 ? "\\bullet " : " ";
                body += "{\\listtext\\pard " + mark + "\t}\\pard\\plain{\\s1{\\*\\pn\\pnlvlbody}\\ls"
                        + std::to_string(item.list) + "\\ilvl" + std::to_string(item.level) + "{\\s1 " + item.text
                        + "}{\\s1 \\par}\r\n}";
            }
        }
        RtfRun r;
        const std::string text = r.Read(std::string(kHead) + tables + body + "}");
        std::string wanted;
        for (const std::string& e : expected)
            wanted += r.Para() + e;
        EXPECT_EQ(text, wanted);
    }
}

// What a paragraph says of itself stands when it names its style after it,
// as AbiWord writes: its indents first, then \s, then \s again in each
// group of its text.
TEST(TRtfPage, ParagraphWordsBeforeItsStyleStand)
{
    RtfRun r;
    const std::string text = r.Body("\\pard\\plain{\\qc\\fi-431\\li720\\s1{\\s1 Testo}{\\s1 \\par}}"
                                    "\\pard\\s1 Dopo\\par");
    EXPECT_EQ(text, r.Para() + "A2 I-29 l48 >Testo" + r.Para() + ">Dopo");
}

// A paste has no document links to name: its web links travel in the
// pasted stream as links of the page that takes them.
TEST(TRtfPage, ClipboardModeCarriesLinksWithTheText)
{
    RtfImportOptions options;
    options.clipboardMode = true;
    RtfRun r(options);
    const std::string field = "{\\field{\\*\\fldinst HYPERLINK \"http://www.example.org/\"}{\\fldrslt ";
    const std::string text = r.Body("vai " + field + "qui}} e " + field + "qua}} {\\field{\\*\\fldinst HYPERLINK "
                                    "\\\\l \"segno\"}{\\fldrslt l\\'ec}}");
    ASSERT_EQ(r.run->Links().size(), 1u);
    const TXBKoggetto& link = *r.run->Links()[0];
    EXPECT_EQ(link.Kind(), internetLink);
    EXPECT_EQ(link.GetName(), "http://www.example.org/");
    EXPECT_FALSE(link.Registered());
    EXPECT_TRUE(r.run->Objects().empty());
    // A bookmark of the pasted text leads nowhere yet: its link stays text.
    EXPECT_EQ(text, r.Para() + ">vai <$6f000000>qui<%> e <$6f000000>qua<%> l\xEC");
}

TEST(TRtfPage, ClipboardModeKeepsObjectsInTheRun)
{
    RtfImportOptions options;
    options.clipboardMode = true;
    RtfRun r(options);
    const std::string text = r.Body("\\trowd\\cellx1000\\pard\\intbl A\\cell\\row{\\*\\annotation x}");
    ASSERT_EQ(r.run->Objects().size(), 2u);
    EXPECT_FALSE(r.run->Objects()[0]->Registered());
    EXPECT_EQ(text.substr(0, 18), "<Z S0 ><$FF000000>");
    EXPECT_NE(text.find("<$FF000001>"), std::string::npos);
    EXPECT_EQ(r.page->ParagraphsCounted(), 2);
}

// Groups past the states kept still give their text, with the formatting
// they set; the text after them has the formatting from before.
TEST(TRtfPage, DeepGroupsKeepTheirText)
{
    const std::string expected = RtfRun().Body("prima {\\b fondo} dopo");
    for (const std::size_t depth : {std::size_t(256), std::size_t(257), std::size_t(300), std::size_t(5000)}) {
        std::string body = "prima ";
        for (std::size_t i = 0; i < depth; ++i)
            body += "{\\b ";
        body += "fondo" + std::string(depth, '}') + " dopo";
        EXPECT_EQ(RtfRun().Body(body), expected) << depth;
    }
    RtfRun r;
    EXPECT_EQ(r.Body("a" + std::string(300, '{') + "{\\i x}y" + std::string(300, '}') + "b"),
              r.Para() + ">a<Y y2 >xy<Y >b");
}

TEST(TRtfPage, ParagraphsReachTheSplitHook)
{
    RtfRun r;
    r.Body("1\\par 2\\par 3\\par");
    EXPECT_EQ(r.target.paragraphsStarting, 3);
}

} // namespace
} // namespace kq::test

namespace kq::test {
namespace {

// A converter that reads WinHelp topic footnotes and watches the tags.
struct WinHelpTarget : FakeTarget {
    std::vector<std::string> footnotes;
    std::vector<bool> hotspots;
    bool ReadTopicFootnote(TRtfPage& page, RtfStream& s) override
    {
        footnotes.push_back(page.ReadGroupText(s));
        return true;
    }
    void FormatTagWritten(TRtfPage& page) override { hotspots.push_back(page.States().Current().hotspot); }
};

TEST(TRtfPage, WinHelpHooks)
{
    TXBKset doc;
    doc.New();
    WinHelpTarget target;
    RtfImportOptions options;
    options.winHelpMode = true;
    TRtfImp run(doc, options, target);
    TRtfPage page(run);
    const std::string rtf = std::string(kHead) + "#{\\footnote # intro}Testo {\\uldb Vedi}{\\v intro}}";
    RtfStream s {rtf, 0};
    ASSERT_TRUE(run.Header().Read(s));
    page.ReadBody(s, 0);
    ASSERT_EQ(target.footnotes.size(), 1u);
    EXPECT_EQ(target.footnotes[0], "# intro");
    // Underline marks a hotspot without underlining; hidden text gets its
    // run tag at once.
    EXPECT_EQ(page.PageText().find("y4"), std::string::npos);
    EXPECT_NE(std::find(target.hotspots.begin(), target.hotspots.end(), true), target.hotspots.end());
    EXPECT_NE(page.PageText().find("Vedi"), std::string::npos);
}

} // namespace
} // namespace kq::test
