// The header of an RTF text: fonts, colours, styles.
#include "RtfImportTestSupport.h"

#include "model/MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace kq::test {
namespace {

TEST(TRtfHeader, FontAndColourTables)
{
    // Font 1 is the default through \deff1. An index the table lacks, such as 9, still answers
    // "Times New Roman", not the default font Arial. The colour table opens with a bare semicolon,
    // which makes entry 0 with value 0. Values keep red in the low byte, so \red255 reads
    // 0x0000FF, and green 128 with blue 999 cut to 255 reads 0xFF8000.
    RtfRun r;
    const std::string body = r.Read(
        "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\froman\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
        "{\\f1\\fswiss\\fcharset0 Arial{\\*\\falt Helvetica};}{\\f2 Bad\"<Name>;}{\\f3 \\'c9cole;}}\r\n"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue999;}\r\nText}");
    ASSERT_TRUE(r.headerRead);
    const TRtfHeader& h = r.run->Header();
    EXPECT_EQ(h.DefaultFont(), 1);
    EXPECT_EQ(h.FontName(0), "Times New Roman");
    EXPECT_EQ(h.FontName(1), "Arial");
    // Quotes and angle brackets would break the F"..." attribute of a page tag, so they are
    // dropped from the name.
    EXPECT_EQ(h.FontName(2), "BadName");
    EXPECT_EQ(h.FontName(3), "\xc9" "cole");
    EXPECT_EQ(h.FontName(9), "Times New Roman");
    EXPECT_EQ(h.ColorAt(0), 0u);
    EXPECT_EQ(h.ColorAt(1), 0x0000FFu);
    EXPECT_EQ(h.ColorAt(2), 0xFF8000u);  // components beyond 255 are cut
    EXPECT_EQ(h.ColorAt(99), 0u);
    EXPECT_EQ(h.ColorAt(-1), 0u);
    EXPECT_EQ(body, r.Para() + ">Text");
}

TEST(TRtfHeader, MissingColourTableCountsAsEmpty)
{
    // \cf3 points into a table that does not exist: the run goes without a colour attribute and
    // only the font reaches the paragraph tag.
    RtfRun r;
    const std::string body = r.Read("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\cf3 Nero}");
    ASSERT_TRUE(r.headerRead);
    EXPECT_EQ(r.run->Header().ColourCount(), 0u);
    EXPECT_EQ(body, r.Para() + "F\"Arial\" >Nero");
}

TEST(TRtfHeader, RefusesWhatIsNoRtf)
{
    // The last two samples open as RTF but have no font table. The test above has a font table and
    // no colour table, and that is accepted.
    for (std::string_view text : {"", "{\\rtf", "hello", "{\\rtf1\\ansi Text}", "{\\rtf1{\\colortbl;}}"}) {
        RtfRun r;
        r.Read(text);
        EXPECT_FALSE(r.headerRead) << text;
    }
}

TEST(TRtfHeader, SecondReadWarnsAndFails)
{
    // Each read gets a fresh stream at offset 0, so the second refusal comes from the header
    // object having been read already, not from a used-up stream.
    RtfRun r;
    const std::string rtf = std::string(kHead) + "}";
    RtfStream s {rtf, 0};
    ASSERT_TRUE(r.run->Header().Read(s));
    RtfStream again {rtf, 0};
    EXPECT_FALSE(r.run->Header().Read(again));
    ASSERT_EQ(r.boxes->texts().size(), 1u);
    EXPECT_EQ(r.boxes->texts()[0], "Mi sa che non stai usando l'oggetto correttamente.");
}

TEST(TRtfHeader, StyleSheetMapsOntoDocumentStyles)
{
    // Sizes come in half-points, so \fs28 is 14. Indents come in twips and are kept in units of
    // 15: \li720 gives 48 and \fi-360 gives -24. The character style \cs10 must not become a
    // paragraph style.
    RtfRun r;
    r.Read(std::string(kHead)
           + "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 \\b\\fs28 heading 1;}"
             "{\\*\\cs10 \\additive Default Paragraph Font;}{\\s2\\qc\\li720 Q&A;}"
             "{\\s3{\\*\\pn\\pnlvlbody}\\fi-360 Numerata;}{\\s4\\b \\'e8 \\{x\\};}}\r\n}");
    ASSERT_TRUE(r.headerRead);
    const TRtfHeader& h = r.run->Header();
    TXBKoggetto* heading = r.doc.GetObject(stileParagrafo, h.StyleRef(1));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->GetName(), "heading 1");
    EXPECT_EQ(heading->Record().Style().FontStyle(), 1);
    EXPECT_EQ(heading->Record().Style().FontSize(), 14);

    TXBKoggetto* qa = r.doc.GetObject(stileParagrafo, h.StyleRef(2));
    ASSERT_NE(qa, nullptr);
    EXPECT_EQ(qa->GetName(), "Q&A");
    EXPECT_EQ(qa->Record().Style().Alignment(), 2);
    EXPECT_EQ(qa->Record().Style().LeftMargin(), 48);

    TXBKoggetto* numbered = r.doc.GetObject(stileParagrafo, h.StyleRef(3));
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(numbered->Record().Style().Numbering(), 6);
    EXPECT_EQ(numbered->Record().Style().FirstIndent(), -24);

    // The escaped braces belong to the name and do not open or close a group; \'e8 becomes the
    // single byte E8.
    EXPECT_EQ(r.doc.GetObject(stileParagrafo, h.StyleRef(4))->GetName(), "\xe8 {x}");
    EXPECT_FALSE(r.doc.StyleExists("Default Paragraph Font"));
    EXPECT_EQ(h.StyleRef(77), 0);
}

TEST(TRtfHeader, StylesAreReusedByNameOrAttributes)
{
    // The same style arrives under number 1 in the first text and 5 in the second. Numbers hold
    // only within one text, so both must lead to one object of the document.
    RtfRun first;
    first.Read(std::string(kHead) + "{\\stylesheet{\\s1\\b\\fs28 heading 1;}}}");
    // Counted between the two reads, so a duplicate made by the second one would show.
    const std::int32_t styles = first.doc.ObjectCount(stileParagrafo);
    // A second run into the same document takes the same style.
    TRtfImp again(first.doc, {}, first.target);
    const std::string rtf = std::string(kHead) + "{\\stylesheet{\\s5\\b\\fs28 heading 1;}}}";
    RtfStream s {rtf, 0};
    ASSERT_TRUE(again.Header().Read(s));
    EXPECT_EQ(first.doc.ObjectCount(stileParagrafo), styles);
    EXPECT_EQ(again.Header().StyleRef(5), first.run->Header().StyleRef(1));
}

TEST(TRtfHeader, WithoutStyleSheetStyleZeroIsNormal)
{
    // Style 0 must resolve even when no style sheet defines it.
    RtfRun r;
    r.Body("x");
    const TXBKoggetto* style = r.doc.GetObject(stileParagrafo, r.run->Header().StyleRef(0));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Record().Style().FontName(), "Times New Roman");
    EXPECT_EQ(style->Record().Style().FontSize(), 12);
}

TEST(TRtfHeader, HeaderGroupsAreSkippedWithWordsBetweenThem)
{
    // Neither the unknown groups nor the loose word between them may end the header early, or
    // "Segreto" would turn up in the page text.
    RtfRun r;
    const std::string body = r.Read(std::string(kHead)
                                    + "{\\*\\defchp \\f1}\\noqfpromote {\\stylesheet{\\s1 Titolo;}}"
                                      "{\\info{\\title Segreto}}{\\*\\generator x;}\\pard Corpo}");
    EXPECT_EQ(body, r.Para() + ">Corpo");
}

TEST(TRtfHeader, UpAndDownSetThePosition)
{
    struct Case {
        std::string_view words;
        int position;
    } cases[] = {
        {"\\up6", 2}, {"\\dn6", 1}, {"\\up0", 0}, {"\\dn0", 0}, {"\\up", 2}, {"\\dn", 1}, {"\\up-3", 1}, {"\\up20000", 0},
    };
    RtfRun r;
    for (const Case& c : cases) {
        RtfStream s {c.words, 0};
        RtfWords words;
        ReadControlWords(s, words);
        // A new record for each case keeps the position of one from reaching the next.
        RtfStyleRecord record;
        r.run->Header().ApplyStyleWords(record, words);
        EXPECT_EQ(record.position, c.position) << c.words;
    }
}

} // namespace
} // namespace kq::test
