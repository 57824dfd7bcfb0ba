// Pages and selections written as plain text.
#include "convert/TXBKtoTxt.h"
#include "model/MessageBoxRecorder.h"
#include "platform/FileBytes.h"
#include "tests/convert/ConvertTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kq;
using namespace kq::test;

namespace {

// Gives each test a document, a converter linked to it and a folder of its own, which is removed
// again afterwards. The output goes to out.txt in that folder.
class TextExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path()
                 / ("kq_txt_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_"
                    + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same seed and test name give the same path, so an earlier run may have left files
        // there.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        converter.SetLinkedXBKset(&doc.set);
        converter.SetExportFileName((folder / "out.txt").string());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string written() const
    {
        // Read as bytes, so that CR and LF reach the comparisons unchanged.
        const std::vector<std::uint8_t> bytes = readFileBytes(folder / "out.txt");
        return std::string(bytes.begin(), bytes.end());
    }

    // Uno, Due, a 2 x 2 table a b c d, a placeholder of state 22 and value 0x2A.
    std::string sampleMarkup()
    {
        TXBKoggetto* table = addTable(doc.set, 2, 2);
        TXBKoggetto* placeholder = addPlaceholder(doc.set, 22, 0x2A);
        return "<Z S0 >Uno<Z S0 >Due<Z S0 >" + refTag(table->GetRef())
               + "<Z S0 >a<T><Z S0 >b<T><Z S0 >c<T><Z S0 >d<T><Z S0 >" + refTag(placeholder->GetRef());
    }

    NewDocument doc;
    // Declared before the converter, which takes it in its initialiser and is destroyed before it.
    MessageBoxRecorder boxes;
    TXBKtoTxt converter {boxes};
    std::filesystem::path folder;
};

TEST_F(TextExport, WritesParagraphsTablesAndPlaceholders)
{
    TXBKoggetto* page = addPage(doc.set, sampleMarkup());
    ASSERT_TRUE(converter.ExportPage(nullptr, nullptr, page->Index()).ok);
    // Tabs part the cells of a row, and no line break follows the last paragraph.
    EXPECT_EQ(written(), "Uno\r\nDue\r\na\tb\r\nc\td\r\n!RefL:0000002a");
    EXPECT_EQ(converter.currentPage, nullptr);
}

TEST_F(TextExport, TextWriterCases)
{
    TXBKoggetto* table = addTable(doc.set, 1, 2);
    TXBKoggetto* params = addPlaceholder(doc.set, 27, 0);
    params->SetMainContent({'a', 'b', 'c'});
    TXBKoggetto* link = addObject(doc.set, internetLink);
    struct Case {
        std::string markup;
        std::string text;
    };
    // Text before the first paragraph tag is dropped, as is the text between D and d. Paragraphs
    // within one cell run together (p1p2), and a cell end outside a table writes nothing. A
    // reference to a missing object leaves its paragraph empty, so just the line break before the
    // next one remains.
    const Case cases[] = {
        {"<Z S0 >&lt;b&gt;", "<b>"},
        {"ignored<Z S0 >x", "x"},
        {"<Z S0 >" + refTag(table->GetRef()) + "<Z S0 >p1<Z S0 >p2<T><Z S0 >q<T>after<Z S0 >next",
         "p1p2\tq\r\nafter\r\nnext"},
        {"<Z S0 >" + refTag(params->GetRef()), "!ReCP:abc!"},
        {"<Z S0 >" + refTag(link->GetRef()) + "visible<%>", "visible"},
        {"<Z S0 >a<D>x<d>b<Y s10 >c", "abc"},
        {"<Z S0 >cell end outside a table<T>!", "cell end outside a table!"},
        {"<Z S0 >" + refTag(0x08000099) + "<Z S0 >missing table", "\r\nmissing table"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(converter.WriteText(c.markup), c.text) << c.markup;
}

TEST_F(TextExport, PagesFollowOnLinesOfTheirOwnWithProgress)
{
    const TXBKoggetto* first = addPage(doc.set, "<Z S0 >end of one");
    const TXBKoggetto* second = addPage(doc.set, "<Z S0 >start of two<Z S0 >last");
    std::vector<std::vector<int>> calls;
    converter.SetOnExpProgress([&](const void* sender, int pag, int tot, int phase) {
        EXPECT_EQ(sender, &converter);
        calls.push_back({pag, tot, phase});
    });
    // Pages are written in the order asked for, not by index. Progress counts them from 0, so two
    // pages report 0 and 1 of 2.
    ASSERT_TRUE(converter.ExportPages({second->Index(), first->Index()}).ok);
    EXPECT_EQ(written(), "start of two\r\nlast\r\nend of one");
    EXPECT_EQ(calls, (std::vector<std::vector<int>> {{0, 2, 1}, {1, 2, 1}}));
}

TEST_F(TextExport, FilesAreUtf8AndFailuresReturnAStatus)
{
    // Byte E9 and the entity both end up as two bytes of UTF-8.
    TXBKoggetto* page = addPage(doc.set, "<Z S0 >perch\xE9 &egrave;");
    ASSERT_TRUE(converter.ExportPage(nullptr, nullptr, page->Index()).ok);
    EXPECT_EQ(written(), "perch\xC3\xA9 \xC3\xA8");

    // out.txt is a file, so nothing can be created beneath it. The export must report this and
    // leave the earlier text untouched.
    converter.SetExportFileName((folder / "out.txt" / "inside a file.txt").string());
    const ExportStatus status = converter.ExportPage(nullptr, nullptr, page->Index());
    EXPECT_FALSE(status.ok);
    EXPECT_FALSE(status.message.empty());
    EXPECT_EQ(written(), "perch\xC3\xA9 \xC3\xA8");
}

TEST_F(TextExport, AFileWrittenOverKeepsItsLineEndsAndFinalBreak)
{
    const TXBKoggetto* page = addPage(doc.set, "<Z S0 >uno<Z S0 >due");
    struct Case {
        std::string before;
        std::string after;
    };
    // The old file decides the line ends and whether a break follows the last line. An empty file
    // or one without any break gives CR LF and no final break.
    const Case cases[] = {
        {"a\nb\n", "uno\ndue\n"},
        {"a\nb", "uno\ndue"},
        {"a\r\nb\r\n", "uno\r\ndue\r\n"},
        {"a\rb\r", "uno\rdue\r"},
        {"", "uno\r\ndue"},
        {"one line", "uno\r\ndue"},
        {"\n", "uno\ndue\n"},
    };
    for (const Case& c : cases) {
        writeFileAtomically(folder / "out.txt", std::vector<std::uint8_t>(c.before.begin(), c.before.end()));
        ASSERT_TRUE(converter.ExportPage(nullptr, nullptr, page->Index()).ok);
        EXPECT_EQ(written(), c.after) << testing::PrintToString(c.before);
    }
}

TEST_F(TextExport, SelectionUsesTheRegistryAndEndsInNul)
{
    TXBKoggetto* placeholder = addPlaceholder(doc.set, 21, 0x05000003);
    // The number in the markup tag arrives here as index 4.
    converter.controlRegistry = [&](std::int32_t index) { return index == 4 ? placeholder : nullptr; };
    std::string dest = "x";
    converter.ExportSelection("<Z S0 >pic <$FF000004><Z S0 >n\xE9xt", dest);
    // The text is added to what dest held. The length of 27 counts the final NUL, which a plain C
    // string would lose.
    EXPECT_EQ(dest, std::string("xpic !RefI:05000003\r\nn\xC3\xA9xt\0", 27));
    EXPECT_TRUE(converter.clipboardMode);
}

} // namespace
