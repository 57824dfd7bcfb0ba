// Zone records of placed pictures and the cell backgrounds of tables, as
// the record and the content hold them.
#include "ModelTestSupport.h"
#include "model/TXBKset.h"
#include "model/TableCellBackgrounds.h"
#include "model/TableLimits.h"
#include "model/ZoneRecords.h"
#include "tests/support/XbkFileWalk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kq {
namespace {

// Works on the zones through the placed object, and reads the raw record next to it to fix the
// offsets. Zone 1 starts at 73 + 16 = 89, with the link first, a zero word after it and the four
// 16-bit values from byte 8 on.
TEST(ZoneRecords, LieSixteenBytesApartFromOffset73)
{
    TXBKset set;
    set.New();
    TXBKoggetto* placed = test::addObject(set, immagineNew);
    EXPECT_EQ(ZoneCount(*placed), 0u) << "a cleared record holds no zone";
    SetZone(*placed, 1, {MakeRef(testoHtml, 3), 10, -2, 30, 40});
    const auto v = std::as_const(*placed).Record().view();
    // MakeRef(testoHtml, 3) is plain 3, as this kind adds nothing to the upper byte.
    EXPECT_EQ(v.i32(73 + 16), 3);
    EXPECT_EQ(v.i32(73 + 16 + 4), 0);
    EXPECT_EQ(v.i16(73 + 16 + 8), 10);
    EXPECT_EQ(v.i16(73 + 16 + 10), -2);
    EXPECT_EQ(v.i16(73 + 16 + 12), 30);
    EXPECT_EQ(v.i16(73 + 16 + 14), 40);
    EXPECT_EQ(GetZone(*placed, 1), (ZoneRecord{3, 10, -2, 30, 40}));
    EXPECT_EQ(placed->Record().PlacedPicture().ZoneLink(1), 3);
    EXPECT_TRUE(GetZone(*placed, 0).Empty());
    // Zone 1 is filled while zone 0 is empty, and the count is 1. The count is therefore no upper
    // bound for zone indexes.
    EXPECT_EQ(ZoneCount(*placed), 1u);
    // Unlike ReadZoneSlot, which gives an empty zone beyond the array, GetZone throws for index
    // 30. It also throws for an object that is not a placed picture, here a table.
    EXPECT_THROW(GetZone(*placed, 30), std::out_of_range);
    EXPECT_THROW(GetZone(*test::addObject(set, tabellaHtml), 0), std::invalid_argument);
}

TEST(CellBackgrounds, OneWordPerCellRowByRow)
{
    TXBKset set;
    set.New();
    TXBKoggetto* table = test::addObject(set, tabellaHtml);
    table->Record().Table().SetRows(1);
    table->Record().Table().SetColumns(3);
    // The upper byte of a word tells what the cell holds. CellColourWord keeps the low 24 bits, so
    // 0x1234567 is stored as 0x234567, and CellPictureWord(7) becomes 0x03000007. The transparent
    // word has all bits set.
    const std::vector<std::int32_t> words{CellColourWord(0x1234567), CellPictureWord(7), kTransparentCell};
    StoreCellBackgrounds(*table, words);
    EXPECT_EQ(table->ReadMainContent(),
              (std::vector<std::uint8_t>{0x67, 0x45, 0x23, 0x00, 7, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(table->Record().Table().BackgroundFormat(), kCellBackgroundWords);
    EXPECT_NE(table->Record().Table().ContentFlag(), 0);
    EXPECT_EQ(ReadCellBackgrounds(*table), words);
    EXPECT_TRUE(IsColourWord(0x1000080));
    EXPECT_TRUE(IsPictureWord(0x3000007));
    EXPECT_FALSE(IsColourWord(0x2000000));
    EXPECT_FALSE(IsPictureWord(0x2000000));
    // The table has 1 * 3 cells, and a list of two words is refused because there must be one word
    // for each cell.
    EXPECT_THROW(StoreCellBackgrounds(*table, std::vector<std::int32_t>{1, 2}), std::invalid_argument);
}

// A table larger than the size field holds (from a file written before the
// limit) is saved with the backgrounds of the cells that fit.
TEST(CellBackgrounds, SavedSizeNeverPassesTheSignedSixteenBitField)
{
    TXBKset set;
    set.New();
    TXBKoggetto* table = test::addObject(set, tabellaHtml);
    table->Record().Table().SetRows(164);
    table->Record().Table().SetColumns(50);
    // 164 * 50 cells of 4 bytes make 32800 bytes, just over the 32767 that a signed 16-bit size
    // can hold. Storing accepts them all; the limit takes effect on saving.
    StoreCellBackgrounds(*table, std::vector<std::int32_t>(164 * 50, CellColourWord(0xFF)));
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kq_cell_block_size.xbk";
    ASSERT_TRUE(set.SaveToFile(file));
    std::ifstream in(file, std::ios::binary);
    // The empty braces are the end-of-stream iterator, so the whole file is read into the vector.
    const test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    std::filesystem::remove(file);
    // The text after << is evaluated on failure only, so front() is not called on an empty list.
    EXPECT_TRUE(walk.problems().empty()) << walk.problems().front();
    ASSERT_EQ(walk.count(test::XbkFileWalk::kTable), 1);
    EXPECT_EQ(walk.content(test::XbkFileWalk::kTable, 0).second, std::int32_t(kMaxCellBlockBytes));
}

} // namespace
} // namespace kq
