// Text files imported as pages, and what the converter base gives them.
#include "convert/PlainText.h"
#include "convert/TXBKtoTxt.h"
#include "model/MessageBoxRecorder.h"
#include "model/XBKheader.h"
#include "tests/convert/ConvertTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace kq;
using namespace kq::test;

namespace {

// Imports text files into a new document as pages, then reads back page markup, progress calls,
// return values and recorded message boxes. The fixture gives each test its own folder on disk and
// a converter linked to the document before the body runs, so a test only writes files and calls
// ImportFiles. The remaining tests need no files: they call the text-to-markup function directly,
// or build their own converter to check its defaults and how it picks a slot for a new page.
class TextImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test name keeps the folders apart, so tests run in separate processes do not delete
        // each other's files.
        folder = std::filesystem::temp_directory_path()
                 / ("kq_txtimp_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run left behind; a folder that does not exist is no error
        // here.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        converter.SetLinkedXBKset(&doc.set);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Binary mode keeps \r\n and NUL bytes as given. The stream is a temporary, so the file is
    // flushed and closed before its path is returned.
    std::string file(const std::string& name, std::string_view bytes)
    {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    NewDocument doc;
    MessageBoxRecorder boxes;
    // Declared after doc and boxes, so it is destroyed before the objects it works with.
    TXBKtoTxt converter {boxes};
    std::filesystem::path folder;
};

TEST_F(TextImport, ReadableFilesBecomePagesAndTheRestOneWarning)
{
    const std::string unreadable = (folder / "a folder").string();
    // A directory stands in for the unreadable file: the path exists, but there is no text to
    // read.
    std::filesystem::create_directory(unreadable);
    const std::vector<std::string> files = {file("one.txt", "riga 1\r\n\triga <2> & 3\n"), unreadable,
                                            file("empty.txt", "")};
    std::vector<int> progress;
    converter.SetOnExpProgress([&](const void*, int pag, int tot, int phase) {
        EXPECT_EQ(tot, 3);
        EXPECT_EQ(phase, 1);
        progress.push_back(pag);
    });
    // A new document may already hold pages, so the expected indexes are counted from here.
    const std::int32_t before = doc.set.ObjectCount(testoHtml);

    const int first = converter.ImportFiles(files, true);

    EXPECT_EQ(first, before);
    ASSERT_EQ(doc.set.ObjectCount(testoHtml), before + 2);
    // The tab at the line start becomes eight spaces, and the final line break opens no third
    // paragraph. The length 51 is given because the expected text ends in a NUL, which a plain
    // literal would lose.
    EXPECT_EQ(contentOf(*doc.set.GetObject(testoHtml, before)),
              std::string("<Z S0 >riga 1<Z S0 >        riga &lt;2&gt; &amp; 3\0", 51));
    EXPECT_EQ(contentOf(*doc.set.GetObject(testoHtml, before + 1)), std::string("<Z S0 >\0", 8));
    // The unreadable file at position 1 is still reported, although it makes no page.
    EXPECT_EQ(progress, (std::vector<int> {0, 1, 2}));
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].caption, "Attenzione!");
    EXPECT_EQ(boxes.calls()[0].text, "Problemi con alcuni dei files da importare. Controllare che non siano in "
                                     "utilizzo in un'altra applicazione.\r\n"
                                         + unreadable);
}

TEST_F(TextImport, NothingImportedGivesMinusOne)
{
    const std::string unreadable = (folder / "dir").string();
    std::filesystem::create_directory(unreadable);
    EXPECT_EQ(converter.ImportFiles({unreadable}, false), kNoImportedPage);
    EXPECT_EQ(converter.ImportFiles({(folder / "missing.txt").string()}, false), kNoImportedPage);
    EXPECT_EQ(converter.ImportFiles({}, false), kNoImportedPage);
    // One box for each of the two failed calls; the empty list returns the same value without a
    // box.
    EXPECT_EQ(boxes.calls().size(), 2u);
}

TEST(TextFileBytes, DecodingAndLines)
{
    struct Case {
        std::string bytes;
        std::string markup;
    };
    // A lone E9 is not valid UTF-8, so those bytes are read as Windows-1252 and give the same byte
    // as the UTF-8 form. \r and \r\n each end one line: "a\rb\r\n\r\nc" gives four paragraphs, the
    // third empty.
    const Case cases[] = {
        {"perch\xC3\xA9", "<Z S0 >perch\xE9"},            // UTF-8
        {"perch\xE9", "<Z S0 >perch\xE9"},                // Windows-1252
        {"\xEF\xBB\xBFsenza BOM", "<Z S0 >senza BOM"},    // byte-order mark
        {"\xE2\x82\xAC \xE4\xB8\xAD", "<Z S0 >\x80 ?"},   // euro kept, CJK has no byte
        {"a\rb\r\n\r\nc", "<Z S0 >a<Z S0 >b<Z S0 ><Z S0 >c"},
        {"a\n", "<Z S0 >a"},
        {std::string("a\0<Z S9 >b", 10), "<Z S0 >a"},     // a NUL would end the page early
        {"", "<Z S0 >"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFileToMarkup(c.bytes), c.markup) << c.bytes;
}

TEST(ConverterBase, FilePrefixAndImportPages)
{
    NewDocument doc;
    MessageBoxRecorder boxes;
    TXBKtoTxt converter {boxes};
    EXPECT_EQ(converter.GetFilePrefix(), "");
    converter.SetLinkedXBKset(&doc.set);
    // The header is edited as a struct, so the change must be written back into the set's bytes.
    XBKheader header = XBKheader::read(doc.set.Header().bytes());
    header.ExpPrefix = "abc";
    header.write(doc.set.Header().bytes());
    EXPECT_EQ(converter.GetFilePrefix(), "abc");
    // The converter's own prefix wins over the one in the document header.
    converter.filePrefix = "x";
    EXPECT_EQ(converter.GetFilePrefix(), "x");

    // A document without pages gets page 0; a free slot is reused, else appended.
    TXBKset empty;
    converter.SetLinkedXBKset(&empty);
    TXBKoggetto* page = converter.NewImportPage();
    EXPECT_EQ(page->Index(), 0);
    EXPECT_EQ(contentOf(*page), std::string("<Z S0 >\0", 8));
    EXPECT_EQ(page->Record().Page().BackgroundPicture(), -1);
    EXPECT_EQ(page->Record().Page().BackgroundColour(), 0xFFFFFF);

    addPage(empty, "");
    TXBKoggetto* freed = addPage(empty, "");
    addPage(empty, "");
    // The state marks slot 2 as free but leaves it in place, so the page after it keeps index 3.
    freed->SetState(std::uint8_t(FreeStateOfKind(testoHtml)));
    TXBKoggetto* picture = addObject(empty, immagine);
    converter.importBackgroundPicture = picture;
    converter.importBackgroundColour = 0x123456;
    TXBKoggetto* reused = converter.NewImportPage();
    EXPECT_EQ(reused->Index(), 2);
    EXPECT_EQ(reused->Record().Page().BackgroundPicture(), picture->Index());
    EXPECT_EQ(reused->Record().Page().BackgroundColour(), 0x123456);
    // Slot 2 is taken again and 0 to 3 are all in use, so this page is appended.
    EXPECT_EQ(converter.NewImportPage()->Index(), 4);
}

TEST(ConverterBase, DefaultsLieInTheTemporaryFolder)
{
    MessageBoxRecorder boxes;
    TXBKtoTxt converter {boxes};
    const std::string temp = std::filesystem::temp_directory_path().generic_string();
    // The system may give the folder with or without a final slash; ExportPath has none, so "/tmp"
    // and "/tmp/" both compare as "/tmp/".
    EXPECT_EQ(converter.ExportPath() + "/", temp.back() == '/' ? temp : temp + "/");
    EXPECT_EQ(converter.ExportFileName(), converter.ExportPath() + "/temp");
    EXPECT_EQ(converter.importBackgroundColour, 0xFFFFFFu);
    EXPECT_FALSE(converter.clipboardMode);
}

} // namespace
