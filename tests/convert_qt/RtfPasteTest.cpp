// RTF pasted from the clipboard gives a selection stream that the
// selection reader takes back whole, objects and text.
#include "convert/TXBKtortf.h"
#include "convert/qt/RtfQtServices.h"
#include "tests/editor/PasteTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kq::testing {
namespace {

std::string readFileRtfPaste(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RtfPaste, TableFileStreamIsTakenBackWhole)
{
    PastePage box;
    box.SetText("<Z S0 >XY");
    TXBKtortf converter(*box.boxes);
    converter.services = QtRtfServices();
    converter.SetLinkedXBKset(&box.document);
    const std::int32_t pages = box.document.ObjectCount(testoHtml);
    std::string stream;
    converter.ImportClipboard(readFileRtfPaste(std::string(KQ_FIXTURES) + "/hand.rtf"), stream, 0, false);
    EXPECT_EQ(box.document.ObjectCount(testoHtml), pages);  // the header group makes no page

    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
    const ParsedSelection parsed = ParseSelectionStream(bytes);
    ASSERT_EQ(parsed.embedded.size(), 3u);  // the table, the picture and the comment
    EXPECT_EQ(parsed.embedded[0].kind, tabellaHtml);
    EXPECT_EQ(parsed.embedded[1].kind, immagineNew);
    EXPECT_EQ(parsed.embedded[2].kind, shortObj);

    const PasteResult r = LoadSelection(box, bytes, At(0, 1));
    ASSERT_TRUE(r.pasted);
    EXPECT_TRUE(box.boxes->calls().empty());
    const std::string text = box.Text();
    for (const char* part : {"Titolo", "grassetto", "A1", "B2", "C3", "Nota", "Seconda pagina", "Y"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    // Each object has its view in the box, the table with its nine cells.
    ASSERT_EQ(box.registry.size(), 3u);
    int tables = 0;
    for (const auto& [index, view] : box.registry) {
        if (const MarkupTable* table = view->TableView()) {
            ++tables;
            EXPECT_EQ(table->RowCount(), 3);
            EXPECT_EQ(table->ColCount(), 3);
            std::string cells;
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    for (const TXBKparag* p : table->CellParagraphs(row, col))
                        cells += std::string(p->text.begin(), p->text.end()) + ";";
            EXPECT_EQ(cells, "A1;A2;A3;B1;B2;B3;C1;C2;C3;");
        }
    }
    EXPECT_EQ(tables, 1);
}

} // namespace
} // namespace kq::testing
