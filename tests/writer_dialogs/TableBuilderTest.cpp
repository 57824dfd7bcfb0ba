// New tables from the twelve presets, and the cells the table properties
// spread a background over.
#include "writer/dialogs/tables/TableBuilder.h"

#include "model/TableCellBackgrounds.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// Short names keep the expected grids readable: M and S are the colours settings() passes in, and
// N is the word read back for a cell that has no background.
constexpr std::int32_t M = 0x00FFFF;
constexpr std::int32_t S = 0x123456;
constexpr std::int32_t N = -1;

NewTableSettings settings(int rows, int columns, int preset)
{
    NewTableSettings s;
    s.rows = rows;
    s.columns = columns;
    s.preset = preset;
    s.main = M;
    s.second = S;
    return s;
}

TEST(TableBuilder, ColumnsShareThePercentWidth)
{
    TXBKset doc;
    doc.New();
    // Each column gets 100 divided by the column count, rounded down, and the table width is the
    // sum of those shares, not 100: three columns give 33 each and 99 in all, seven give 14 each
    // and 98.
    for (const auto& [columns, size, width] : {std::tuple {3, 33, 99}, {7, 14, 98}, {1, 100, 100}}) {
        const auto table = BuildTable(doc, settings(2, columns, 0));
        const ConstObjectRecordView raw = std::as_const(*table).Record().view();
        EXPECT_EQ(raw.u8(55), 1) << columns;
        EXPECT_EQ(raw.u8(89), width) << columns;
        EXPECT_EQ(raw.u8(94), columns);
        EXPECT_EQ(raw.u8(93), 2);
        for (int c = 0; c < columns; ++c) {
            EXPECT_EQ(raw.u8(5 + std::size_t(c)), 0) << columns << " " << c;
            // Column sizes are two-byte values from offset 97 on, so column 2 is read at 97 + 2 *
            // 2 = 101.
            EXPECT_EQ(raw.i16(97 + 2 * std::size_t(c)), size) << columns << " " << c;
        }
    }
}

TEST(TableBuilder, EveryPresetOnFourRowsOfThreeColumns)
{
    // One grid per preset, indexed by preset number and written row by row. The word for a cell is
    // at row * 3 + column: in the last grid, row 1 column 2 is word 5, which is S.
    const std::vector<std::vector<std::int32_t>> expected = {
        {},
        {M, M, M, N, N, N, M, M, M, N, N, N},
        {M, M, M, S, S, S, M, M, M, S, S, S},
        {M, N, M, M, N, M, M, N, M, M, N, M},
        {M, S, M, M, S, M, M, S, M, M, S, M},
        {M, N, N, M, N, N, M, N, N, M, N, N},
        {N, N, M, N, N, M, N, N, M, N, N, M},
        {M, M, M, M, N, N, M, N, N, M, N, N},
        {M, M, M, N, N, M, N, N, M, N, N, M},
        {N, N, M, N, N, M, N, N, M, M, M, M},
        {M, N, N, M, N, N, M, N, N, M, M, M},
        {M, M, S, N, N, S, M, M, S, N, N, S},
    };
    TXBKset doc;
    doc.New();
    // The loop bound comes from the program while the grids are listed by hand, so a new preset
    // needs its own grid here or the lookup runs past the end of expected.
    for (int preset = 0; preset < kTablePresetCount; ++preset) {
        const auto table = BuildTable(doc, settings(4, 3, preset));
        const ConstObjectRecordView raw = std::as_const(*table).Record().view();
        EXPECT_EQ(raw.u8(66), preset);
        EXPECT_EQ(ReadCellBackgrounds(*table), expected[std::size_t(preset)]) << kTablePresetNames[std::size_t(preset)];
        // Preset 0 colours nothing: no cell stream is created and byte 91 keeps its 2, whereas
        // every other preset sets it to 0.
        if (preset == 0) {
            EXPECT_FALSE(table->HasMainContent());
            EXPECT_EQ(raw.u8(91), 2) << "spacing untouched";
        } else {
            // Twelve cells at four bytes each make 48.
            EXPECT_EQ(table->ReadMainContent().size(), 48u);
            EXPECT_EQ(raw.u8(91), 0) << preset;
        }
    }
}

TEST(TableBuilder, OneRowOfColouredAlternateRowsIsMainEverywhereAndBorderAndTopByte)
{
    TXBKset doc;
    doc.New();
    NewTableSettings s = settings(1, 4, 2);
    s.border = true;
    // The top byte 0x7F is not part of the colour; CellColourWord has to drop it, leaving
    // 0x123456.
    s.second = 0x7F123456;
    const auto table = BuildTable(doc, s);
    EXPECT_EQ(ReadCellBackgrounds(*table), (std::vector<std::int32_t> {M, M, M, M}));
    EXPECT_EQ(std::as_const(*table).Record().view().u8(92), 1);
    // With a single row there is no alternate row, so both words are the main colour. With two
    // rows, the second word becomes the second colour.
    EXPECT_EQ(PresetCellWords(2, 1, 4, M, CellColourWord(s.second)), (std::vector<std::int32_t> {M, M}));
    EXPECT_EQ(PresetCellWords(2, 2, 4, M, CellColourWord(s.second))[1], 0x123456);
}

TEST(TableBuilder, CountsAreClampedToTheRecord)
{
    TXBKset doc;
    doc.New();
    // 50 columns: 163 rows are the most whose backgrounds a 16-bit size names.
    const auto table = BuildTable(doc, settings(500, 80, 1));
    // Four bytes per cell: 163 * 50 * 4 = 32600 fits a signed 16-bit size, while 164 rows would
    // need 32800, above 32767.
    EXPECT_EQ(table->Record().Table().Rows(), 163);
    EXPECT_EQ(table->Record().Table().Columns(), 50);
    EXPECT_EQ(ReadCellBackgrounds(*table).size(), 163u * 50u);
    // At 30 columns the size is no obstacle, as 200 * 30 * 4 = 24000, so the plain limit of 200
    // rows applies.
    EXPECT_EQ(BuildTable(doc, settings(500, 30, 1))->Record().Table().Rows(), 200);
}

TEST(CellsToApply, EachItemOnCellOneTwoOfThreeByFive)
{
    using P = std::vector<std::pair<int, int>>;
    // Cells are (row, column) pairs counted from zero, so "even" includes index 0: the even
    // columns of five are 0, 2 and 4, and the only odd row of three is 1.
    const std::vector<std::pair<CellApply, P>> cases = {
        {CellApply::None, {}},
        {CellApply::Cell, {{1, 2}}},
        {CellApply::Row, {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {CellApply::Column, {{0, 2}, {1, 2}, {2, 2}}},
        {CellApply::RowEvenColumns, {{1, 0}, {1, 2}, {1, 4}}},
        {CellApply::ColumnEvenRows, {{0, 2}, {2, 2}}},
        {CellApply::RowOddColumns, {{1, 1}, {1, 3}}},
        {CellApply::ColumnOddRows, {{1, 2}}},
    };
    for (const auto& [apply, cells] : cases)
        EXPECT_EQ(CellsToApply(apply, 3, 5, 1, 2), cells) << int(apply);
    // Row 3 lies just past the last of three rows, and a starting cell outside the table yields no
    // cells.
    EXPECT_TRUE(CellsToApply(CellApply::Row, 3, 5, 3, 0).empty());
}

TEST(ApplyCellBackground, AShortStreamGrowsWithTransparentWordsALongOneKeepsItsTail)
{
    TXBKset doc;
    doc.New();
    auto table = BuildTable(doc, settings(3, 4, 0));
    // Twenty bytes are five words of 0x11111111, seven short of the twelve that three rows of four
    // columns need.
    std::vector<std::uint8_t> five(20, 0x11);
    table->SetMainContent(five);
    table->Record().Table().SetContentFlag(1);
    ApplyCellBackground(*table, CellApply::Cell, 2, 3, 0x00FF00);
    std::vector<std::int32_t> words = ReadCellBackgrounds(*table);
    ASSERT_EQ(words.size(), 12u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(words[i], 0x11111111) << i;
    // Cell (2, 3) is word 2 * 4 + 3 = 11, so words 5 to 10 are pure filling between the old
    // content and the new colour.
    for (std::size_t i = 5; i < 11; ++i)
        EXPECT_EQ(words[i], -1) << i;
    EXPECT_EQ(words[11], 0x00FF00);

    // Two words and a stray byte past the cells stay.
    std::vector<std::uint8_t> longer(12 * 4 + 9, 0x22);
    table->SetMainContent(longer);
    ApplyCellBackground(*table, CellApply::Row, 0, 0, 7);
    const std::vector<std::uint8_t> after = table->ReadMainContent();
    ASSERT_EQ(after.size(), longer.size());
    // Row 0 covers words 0 to 3, which are bytes 0 to 15; from byte 16 on, nothing may change.
    EXPECT_TRUE(std::equal(after.begin() + 16, after.end(), longer.begin() + 16));
    EXPECT_EQ(ReadCellBackgrounds(*table)[3], 7);

    // No stream: every other cell transparent.
    table->DropMainContent();
    table->Record().Table().SetContentFlag(0);
    EnsureCellStream(*table);
    EXPECT_EQ(ReadCellBackgrounds(*table), std::vector<std::int32_t>(12, -1));
}

} // namespace
} // namespace kq
