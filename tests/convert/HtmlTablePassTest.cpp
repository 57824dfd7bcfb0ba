// The post-pass that makes imported page text well-formed around tables,
// and the address rules of the import folder.
#include "convert/HtmlImportPaths.h"
#include "convert/HtmlTablePass.h"
#include "tests/convert/ConvertTestSupport.h"

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::test;

namespace {

TEST(HtmlTablePass, TextBecomesWellFormed)
{
    struct Case {
        const char* name;
        int rows;
        int columns;
        std::string text;
        std::string expected;
    };
    // The reference is written out in the markup here, so the assertion in the loop has to confirm
    // that the first table of a new document really gets this number.
    const std::string t = "<$08000000>";
    // Outside a table a cell end turns into tabs, and so does a reference to a table without
    // columns. Around and inside a real table the pass adds style 1 paragraphs. For the 2 by 2
    // table with one cell given, three more cell ends are added to make four.
    const Case cases[] = {
        {"no paragraph at all", 1, 1, "testo", "<Z S0 >testo"},
        {"cell end outside a table", 1, 1, "<Z S0 >a<T>b", "<Z S0 >a\t\t\tb"},
        {"table without columns", 2, 0, "<Z S0 >a" + t + "b", "<Z S0 >a\t\t\t\t\t\t\t\t\t\t\tb"},
        {"table without rows counts one", 0, 2, "<Z S0 >" + t + "<Z S1 >a<T><Z S1 >b<T>",
         "<Z S0 >" + t + "<Z S1 >a<T><Z S1 >b<T><Z S1 >"},
        {"paragraphs put around the reference and into cells", 1, 2, "x" + t + "a<T><T>",
         "<Z S0 >x<Z S1 >" + t + "<Z S1 >a<T><Z S1 ><T><Z S1 >"},
        {"missing cells filled at the end", 2, 2, "<Z S0 >" + t + "<Z S1 >a<T>",
         "<Z S0 >" + t + "<Z S1 >a<T><Z S1 ><Z S1 ><T><Z S1 ><T><Z S1 ><T><Z S1 >"},
        {"run format after the paragraph start", 1, 1, "<Z S0 ><Y s12 >" + t + "<Z S1 >a<T>",
         "<Z S0 ><Y s12 >" + t + "<Z S1 >a<T><Z S1 >"},
        {"well-formed text kept as it is", 1, 2, "<Z S0 >x<Z S1 >" + t + "<Z S1 >a<T><Z S1 >b<T><Z S1 >y",
         "<Z S0 >x<Z S1 >" + t + "<Z S1 >a<T><Z S1 >b<T><Z S1 >y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewDocument doc;
        TXBKoggetto* table = addTable(doc.set, c.rows, c.columns);
        ASSERT_EQ(table->GetRef(), 0x08000000);
        const std::string text = TablePostPass(c.text, doc.set);
        EXPECT_EQ(text, c.expected);
        // Cells can be checked just where the text refers to a table that has columns.
        if (c.columns > 0 && c.text.find(t) != std::string::npos) {
            EXPECT_EQ(CheckTableCells(text, doc.set), "");
            // The table's content takes 4 bytes per cell, and zero rows count as one: 0 rows by 2
            // columns give 1 * 2 * 4 = 8.
            EXPECT_EQ(contentOf(*table).size(), std::size_t(std::max(c.rows, 1) * c.columns) * 4);
        }
        // The reader's own call changes its text only where it must.
        NewDocument own;
        // The second run gets a table in a fresh document, so nothing the first pass stored can
        // influence it.
        addTable(own.set, c.rows, c.columns);
        std::string inPlace = c.text;
        TablePostPassInPlace(inPlace, own.set);
        EXPECT_EQ(inPlace, c.expected);
    }
}

TEST(HtmlImportPaths, SchemesAndLocalAddresses)
{
    // Schemes come back in lower case and leading blanks are skipped. A single letter before the
    // colon is a drive, not a scheme, and a colon behind # belongs to the fragment.
    EXPECT_EQ(UrlScheme("HTTPS://x"), "https");
    EXPECT_EQ(UrlScheme("  run:rm"), "run");
    EXPECT_EQ(UrlScheme("C:\\x.htm"), "");
    EXPECT_EQ(UrlScheme("a.htm#b:c"), "");
    // A percent sign without two hex digits after it stays as written, also at the very end of the
    // text.
    EXPECT_EQ(PercentDecode("a%20b%2x%"), "a b%2x%");
    EXPECT_EQ(WithoutFragment("x.htm?q=1#a"), "x.htm");

    const ImportFolder folder("/srv/site");
    const std::filesystem::path from = "/srv/site/sub";
    // The address is joined to the page's folder, its fragment dropped and its %20 decoded. Going
    // up one level from sub still ends inside the root.
    EXPECT_EQ(folder.Resolve(from, "../a%20b.htm#x")->generic_string(), "/srv/site/a b.htm");
    EXPECT_EQ(folder.Resolve(from, "file:///srv/site/c.gif")->generic_string(), "/srv/site/c.gif");
    // Two levels up from sub gives /srv/etc/passwd, which lies outside the root, so nothing is
    // returned.
    EXPECT_FALSE(folder.Resolve(from, "../../etc/passwd"));
    EXPECT_FALSE(folder.Resolve(from, "/etc/passwd"));
    EXPECT_FALSE(folder.Resolve(from, "file:///etc/passwd"));
    EXPECT_FALSE(folder.Resolve(from, "C:\\windows\\x.gif"));
    EXPECT_FALSE(folder.Resolve(from, "http://srv/site/a.htm"));
    EXPECT_FALSE(folder.Resolve(from, "#top"));
    // Containment goes by whole folder names: /srv/site2 starts with the same letters as the root
    // but is a different folder.
    EXPECT_FALSE(ImportFolder("/srv/site").Contains("/srv/site2/a.htm"));
    // The shared root is the deepest folder that holds all the given files.
    EXPECT_EQ(ImportFolder::Shared({"/srv/site/a/x.htm", "/srv/site/b/y.htm"}).Root(), "/srv/site");
}

} // namespace
