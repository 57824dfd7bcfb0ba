// What the RTF reader writes, the page markup reader takes back whole:
// paragraphs, runs, and every table with its cells.
#include "RtfImportTestSupport.h"
#include "tests/editor/MarkupTestHost.h"

#include <gtest/gtest.h>

namespace kq::test {
namespace {

using namespace kq::testing;

TEST(RtfMarkupRead, TablesAndObjectsReadBackWhole)
{
    RtfImportOptions options;
    options.clipboardMode = true;
    RtfRun r(options);
    const std::string text = r.Body(
        "\\pard Prima {\\b riga}\\par"
        "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A1\\cell A2\\par seconda\\cell\\row"
        "\\trowd\\cellx2000\\cellx4000\\pard\\intbl B1\\cell\\row"
        "\\pard Nota{\\*\\annotation x}\\par Fine");

    TestHost host;
    for (int i = 0; i < 8; ++i)
        host.styles.Add();
    std::vector<std::unique_ptr<EmbeddedObject>> objects;
    TestTable* table = nullptr;
    for (std::size_t i = 0; i < r.run->Objects().size(); ++i) {
        const TXBKoggetto* o = r.run->Objects()[i];
        if (o->Kind() == tabellaHtml) {
            auto t = std::make_unique<TestTable>(host, std::int32_t(i), o->Record().Table().Rows(),
                                                 o->Record().Table().Columns());
            table = t.get();
            objects.push_back(std::move(t));
        } else {
            objects.push_back(std::make_unique<TestObject>(std::int32_t(i), InlineExtent {10, 10}));
        }
        host.registry[std::int32_t(i)] = objects.back().get();
    }
    ASSERT_NE(table, nullptr);

    const auto paragraphs = readBlock(host, text + '\0');
    // The table takes the paragraph at index 1, between "Prima riga" and "Nota ".
    ASSERT_EQ(paragraphs.size(), 4u);
    EXPECT_EQ(paragraphs[0]->text, "Prima riga");
    EXPECT_EQ(paragraphs[2]->text, "Nota ");
    EXPECT_EQ(paragraphs[3]->text, "Fine");
    // Both \trowd rows have equal columns and join into one table, read once.
    EXPECT_EQ(table->reads, 1);
    ASSERT_EQ(table->RowCount(), 2);
    ASSERT_EQ(table->ColCount(), 2);
    ASSERT_EQ(table->cell(0, 1).size(), 2u);
    EXPECT_EQ(table->cell(0, 0)[0]->text, "A1");
    EXPECT_EQ(table->cell(0, 1)[1]->text, "seconda");
    EXPECT_EQ(table->cell(1, 0)[0]->text, "B1");
    // The second row closes only one cell before \row; the missing one still reads back, with one
    // paragraph.
    EXPECT_EQ(table->cell(1, 1).size(), 1u);
    EXPECT_TRUE(host.messages.calls().empty());
}

} // namespace
} // namespace kq::test
