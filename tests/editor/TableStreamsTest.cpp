// The table view's byte formats and its share of the free width, without a
// screen.
#include "editor/TableStreams.h"

#include "editor/SelectionStream.h"

#include <gtest/gtest.h>

#include <string>

using namespace kq;

namespace {

// Goes through the writer, so the reading test below checks the reader against
// WriteCellBackgrounds rather than against a byte layout of its own.
std::vector<std::uint8_t> words(std::initializer_list<std::int32_t> list)
{
    const std::vector<std::int32_t> v(list);
    return WriteCellBackgrounds(v);
}

// Appends the low byte first whatever the host's byte order. The cast to unsigned makes the shift
// plain for negative numbers too: -8 becomes F8 FF FF FF.
void putI32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// A selection stream of one paragraph with no objects.
std::vector<std::uint8_t> selectionStream(const std::string& text)
{
    std::vector<std::uint8_t> out;
    putI32(out, kSelectionStreamVersion);
    putI32(out, 0);
    putI32(out, 0);
    putI32(out, 0);
    putI32(out, 1);
    const std::string markup = "<Z S0 >" + text;
    out.insert(out.end(), markup.begin(), markup.end());
    // The zero ends the markup. Nothing in the stream gives its length, so SplitCellBlock has to
    // find the next cell by reading up to here: 20 bytes of words, 11 of markup and this one make
    // 32 for "alfa".
    out.push_back(0);
    return out;
}

struct ShareCase {
    std::int32_t free;
    std::vector<std::int32_t> weights;
    std::vector<std::int32_t> expected;
};

class WeightShares : public ::testing::TestWithParam<ShareCase> {};

TEST_P(WeightShares, CarryTheRemainderFromColumnToColumn)
{
    const ShareCase& c = GetParam();
    EXPECT_EQ(ShareByWeights(c.free, c.weights), c.expected);
}

// In the first case 395 * 25 / 100 is 98, remainder 75. The second column adds the 50 carried
// over, passes 100 and gets 99; the third reaches exactly 100, which earns no pixel, so it stays
// at 98.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeightShares,
    ::testing::Values(
        // Width 403, spacing 2: 395 free; remainders 50, 125 (one more pixel, 25 left), 100.
        ShareCase {395, {50, 25, 25}, {197, 99, 98}},
        // All weights 0: shared equally, the odd pixels to the first columns.
        ShareCase {101, {0, 0}, {51, 50}}, ShareCase {10, {0, 0, 0}, {4, 3, 3}},
        // A damaged record's negative weight counts as 0, never as a divisor.
        ShareCase {100, {10, -10}, {100, 0}}, ShareCase {-20, {0, 0}, {0, 0}}, ShareCase {50, {}, {}}));

TEST(ColourWords, TheHighByteDecides)
{
    struct Case {
        std::int32_t word;
        ColourWordKind kind;
        std::int32_t value;
    } cases[] = {
        {0x1000080, ColourWordKind::Colour, 0x000080}, {0x00FFFFFF, ColourWordKind::Colour, 0xFFFFFF},
        {0x3000007, ColourWordKind::Picture, 7},       {0x2000000, ColourWordKind::Transparent, 0},
        {-1, ColourWordKind::Transparent, 0},          {0x4000001, ColourWordKind::Transparent, 0},
    };
    // High byte 0 is a colour and 3 a picture number in the low 24 bits. Other high bytes, FF of
    // -1 included, mean transparent, and the value is then 0 whatever the low bits hold.
    for (const Case& c : cases) {
        const ColourWord w = ClassifyColourWord(c.word);
        EXPECT_EQ(w.kind, c.kind) << std::hex << c.word;
        EXPECT_EQ(w.value, c.value) << std::hex << c.word;
    }
    EXPECT_EQ(CellPictureWord(7), 0x3000007);
}

TEST(CellBackgrounds, AShortStreamLeavesTheMissingCellsTransparent)
{
    std::vector<std::uint8_t> bytes = words({0x80, 0x3000002});
    bytes.push_back(0x11); // part of a third word
    EXPECT_EQ(ReadCellBackgrounds(bytes, 4), (std::vector<std::int32_t> {0x80, 0x3000002, -1, -1}));
    EXPECT_EQ(ReadCellBackgrounds({}, 2), (std::vector<std::int32_t> {-1, -1}));
    // A stream longer than the table is cut to the cells asked for.
    EXPECT_EQ(ReadCellBackgrounds(bytes, 1), (std::vector<std::int32_t> {0x80}));
}

TEST(CellIndices, AreReadWhenTheSizeFitsTheTableAndSkippedOtherwise)
{
    std::vector<std::uint8_t> bytes;
    const std::vector<std::int32_t> indices {4, 9, 12};
    WriteCellIndices(bytes, indices);
    putI32(bytes, 77); // what follows the block
    std::size_t pos = 0;
    EXPECT_EQ(ReadCellIndices(bytes, pos, 3), indices);
    // The size word and three indices take 4 + 12 bytes; the 77 behind them must stay unread.
    EXPECT_EQ(pos, 16u);

    pos = 0;
    // Two cells would need 8 bytes, not 12. The block is refused but still stepped over whole, so
    // that reading can go on behind it.
    EXPECT_FALSE(ReadCellIndices(bytes, pos, 2));
    EXPECT_EQ(pos, 16u);

    // A size past the end skips what there is and nothing more.
    std::vector<std::uint8_t> cut;
    // 400 bytes would fit the 100 cells asked for, so it is the missing data that refuses this
    // block.
    putI32(cut, 400);
    putI32(cut, 1);
    pos = 0;
    EXPECT_FALSE(ReadCellIndices(cut, pos, 100));
    EXPECT_EQ(pos, cut.size());
    std::vector<std::uint8_t> negative;
    putI32(negative, -8);
    pos = 0;
    // A negative size must not move the position back; it stays just behind the size word.
    EXPECT_FALSE(ReadCellIndices(negative, pos, 2));
    EXPECT_EQ(pos, 4u);
}

TEST(CellBlocks, AreSplitIntoTheirCellsStreams)
{
    std::vector<std::uint8_t> block;
    putI32(block, kCellBlockStart);
    const auto a = selectionStream("alfa");
    const auto b = selectionStream("beta");
    block.insert(block.end(), a.begin(), a.end());
    block.insert(block.end(), b.begin(), b.end());
    putI32(block, kCellBlockEnd);
    std::size_t pos = 0;
    const auto cells = SplitCellBlock(block, pos, 2);
    ASSERT_TRUE(cells);
    ASSERT_EQ(cells->size(), 2u);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), (*cells)[0].begin(), (*cells)[0].end()));
    EXPECT_TRUE(std::equal(b.begin(), b.end(), (*cells)[1].begin(), (*cells)[1].end()));
    // The position behind the last byte shows that the end mark was consumed too.
    EXPECT_EQ(pos, block.size());

    // Without its leading 4 nothing more is read.
    std::vector<std::uint8_t> other;
    putI32(other, 3);
    other.insert(other.end(), a.begin(), a.end());
    pos = 0;
    EXPECT_FALSE(SplitCellBlock(other, pos, 1));
    EXPECT_EQ(pos, 4u);

    // A damaged stream ends the list.
    std::vector<std::uint8_t> broken(block.begin(), block.begin() + 4 + std::ptrdiff_t(a.size()) + 10);
    pos = 0;
    // Ten bytes of the second stream are left, less than its five leading words. The first cell is
    // kept and the result still holds a list, unlike after a wrong start mark.
    const auto some = SplitCellBlock(broken, pos, 2);
    ASSERT_TRUE(some);
    EXPECT_EQ(some->size(), 1u);
}

} // namespace
