// Hostile RTF: huge counts, deep nesting, oversized tables and pictures
// import without a fault, a hang or a large allocation.
#include "RtfMarkupCheck.h"
#include "RtfImportTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kq::test {
namespace {

// Feeds the RTF importer counts, nesting and tables out of all proportion to the data behind them,
// then checks the page text, the placed objects and the stored images. The helper here supplies
// the oversized tables. Each import gets an RtfRun of its own, and MarkupProblem resolves table
// references through that run, so a text must be checked with the run that wrote it.
std::string tableRtf(int columns, int rows)
{
    // Every row repeats the full \trowd and \cellx definition, as the finished row text is simply
    // appended rows times.
    std::string row = "\\trowd";
    for (int c = 1; c <= columns; ++c)
        row += "\\cellx" + std::to_string(c * 500);
    row += "\\pard\\intbl ";
    for (int c = 0; c < columns; ++c)
        row += "c" + std::to_string(c) + "\\cell ";
    row += "\\row\r\n";
    std::string out;
    for (int r = 0; r < rows; ++r)
        out += row;
    return out + "\\pard Fine\\par";
}

TEST(RtfHostile, InputsImportSoundly)
{
    // Forty nines overflow even 64 bits, so a number read by plain multiply and add would wrap.
    const std::string forty(40, '9');
    struct Case {
        std::string name;
        std::string body;
    } cases[] = {
        {"bin", "A\\bin999999999 xyz"},
        {"negative bin", "A\\bin-999999999 xyz"},
        {"forty digits", "\\fs" + forty + "\\li-" + forty + "\\cf" + forty + "\\f" + forty + " x\\s" + forty + " y"},
        {"forty digit cellx", "\\trowd\\cellx" + forty + "\\cellx-" + forty + "\\intbl a\\cell b\\cell\\row"},
        {"nested braces", std::string(100000, '{') + "x" + std::string(100000, '}') + "y"},
        {"unclosed braces", std::string(100000, '{') + "x"},
        {"closing braces", "a" + std::string(1000, '}') + "b"},
        {"wide long table", tableRtf(60, 300)},
        {"huge picture", "{\\pict\\wmetafile8\\picw1000000000\\pich1000000000\\picwgoal1000000000 0100090000}"},
        {"huge goal", "{\\pict\\wmetafile8\\picw100\\pich100\\picwgoal" + forty + "\\pichgoal5 0100090000}"},
        {"hex cut", "{\\pict\\wmetafile8 0100090"},
        {"bin picture", "{\\pict\\pngblip\\bin999999999 abc"},
        {"cells without table", "a\\cell b\\row c\\cell"},
        {"table without cells", "\\trowd\\par x\\trowd\\cellx100\\pard\\par y"},
        {"stray escapes", "\\\\\\*\\'\\ \\\r\n\\"},
        {"nested footnotes", std::string(5000, '{') + std::string(2000, 'x')},
    };
    for (const Case& c : cases) {
        RtfRun r;
        const std::string text = r.Body(c.body);
        EXPECT_TRUE(r.headerRead) << c.name;
        EXPECT_EQ(MarkupProblem(text, *r.run), "") << c.name;
        // The bound grows with the input, not with the counts it claims: the 18 characters of the
        // first case allow 64 * 18 + 4096 = 5248 bytes, far below its \bin count.
        EXPECT_LT(text.size(), 64 * c.body.size() + 4096) << c.name;
    }
}

TEST(RtfHostile, ManyDistinctPicturesCostNoComparisonEach)
{
    std::string body;
    for (int i = 0; i < 2100; ++i) {
        char digits[16];
        // Eight hex digits make four distinct bytes per picture; i = 7 gives 00000007, the data
        // repeated after the loop.
        std::snprintf(digits, sizeof digits, "%08x", i);
        body += std::string("{\\pict\\wmetafile8 ") + digits + "}";
    }
    body += "{\\pict\\wmetafile8 00000007}";
    RtfRun r;
    const std::string text = r.Body(body);
    // Beyond the limit new pictures leave their mark; known ones still come.
    EXPECT_EQ(r.doc.ObjectCount(immagine), 2048);
    EXPECT_NE(text.find("[i] "), std::string::npos);
    // 2048 new pictures plus the repeated one, which gets its own placed object but no new image.
    EXPECT_EQ(r.Objects(immagineNew).size(), 2049u);
}

TEST(RtfHostile, LongTablesContinueWithTheSameColumns)
{
    RtfRun r;
    const std::string text = r.Body(tableRtf(60, 300));
    ASSERT_EQ(MarkupProblem(text, *r.run), "");
    const auto tables = r.Objects(tabellaHtml);
    ASSERT_EQ(tables.size(), 2u);
    // 50 columns: 163 rows are the most whose cell backgrounds a 16-bit size names.
    EXPECT_EQ(tables[0]->Record().Table().Rows(), 163);
    // The rest of the 300 rows. At four colour bytes a cell, 163 rows take 163 * 50 * 4 = 32600
    // bytes, while 164 would take 32800 and pass 32767.
    EXPECT_EQ(tables[1]->Record().Table().Rows(), 137);
    for (const TXBKoggetto* t : tables) {
        EXPECT_EQ(t->Record().Table().Columns(), 50);
        for (std::size_t c = 0; c < 50; ++c) {
            EXPECT_GE(t->Record().Table().ColumnWidth(c), 1);
            EXPECT_EQ(t->Record().Table().ColumnWidth(c), tables[0]->Record().Table().ColumnWidth(c));
        }
    }
    // The text of the columns beyond the fiftieth stays in the last cell.
    EXPECT_NE(text.find(">c59<T>"), std::string::npos);
}

} // namespace
} // namespace kq::test
