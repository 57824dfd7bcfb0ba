#include "model/FrameArrange.h"
#include "model/FrameLayoutStream.h"
#include "model/TNonVisCornice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kq {
namespace {

using FrameLayoutStreamBytes = std::vector<std::uint8_t>;

FrameNode leaf(std::uint8_t kind, std::uint8_t sizeKind, std::int32_t value, std::int32_t page)
{
    FrameNode node{FrameRecord::Defaults(0), {}};
    node.record.SetKind(kind);
    node.record.SetSizeKind(sizeKind);
    if (sizeKind == kFrameSizePixels)
        node.record.SetPixels(value);
    else
        node.record.SetPercent(value);
    node.record.SetPageNumber(page);
    return node;
}

// A root split in rows: a 30 % top frame and the rest.
FrameNode twoRows()
{
    FrameNode root{FrameRecord::Defaults(0), {}};
    root.record.SetKind(kFrameLeft);
    root.record.SetBarWidth(3);
    root.children.push_back(leaf(kFrameTop, kFrameSizePercent, 30, 1));
    root.children.push_back(leaf(kFrameRestBelow, kFrameSizeRest, 100, 2));
    root.children[0].record.SetName("alto");
    root.children[1].record.SetName("basso");
    return root;
}

// Two levels: the rest frame of twoRows split again in columns.
FrameNode nested()
{
    FrameNode root = twoRows();
    FrameNode& rest = root.children[1];
    rest.record.SetPageNumber(kNoFramePage);
    rest.children.push_back(leaf(kFrameLeft, kFrameSizePixels, 120, 3));
    rest.children.push_back(leaf(kFrameRestRight, kFrameSizeRest, 100, 4));
    rest.children[0].record.SetResizable(true);
    rest.children[1].record.SetScrolling(false);
    return root;
}

void expectSameTree(const FrameNode& a, const FrameNode& b)
{
    FrameRecord ra = a.record, rb = b.record;
    ra.SetId(0), rb.SetId(0), ra.SetParentId(0), rb.SetParentId(0);
    ra.SetHasChildren(false), rb.SetHasChildren(false);
    EXPECT_EQ(ra.WrittenBytes(), rb.WrittenBytes());
    ASSERT_EQ(a.children.size(), b.children.size());
    for (std::size_t i = 0; i < a.children.size(); ++i)
        expectSameTree(a.children[i], b.children[i]);
}

TEST(FrameLayoutStream, BothContainersGiveBackTheTreeWithNewIds)
{
    const FrameNode layout = nested();
    const FrameLayoutStreamBytes records = WriteFrameLayoutRecords(layout);
    ASSERT_EQ(records.size(), 5 * kFrameRecordSize);
    const FrameNode fromRecords = ReadFrameLayoutRecords(records, 58);
    expectSameTree(layout, fromRecords);
    expectSameTree(layout, ReadFrameLayoutStream(WriteFrameLayoutStream(layout)));
    // Ids come from a counter in pre-order; the root has no parent.
    EXPECT_EQ(fromRecords.record.Id(), 1);
    EXPECT_EQ(fromRecords.record.ParentId(), -1);
    EXPECT_TRUE(fromRecords.record.HasChildren());
    EXPECT_EQ(fromRecords.children[1].children[0].record.ParentId(), fromRecords.children[1].record.Id());
    EXPECT_EQ(WriteFrameLayoutRecords(fromRecords), records);
    const FrameLayoutStreamBytes stream = WriteFrameLayoutStream(layout);
    EXPECT_EQ(FrameLayoutStreamBytes(stream.begin(), stream.begin() + 8), (FrameLayoutStreamBytes{0x34, 0x12, 0, 0, 58, 0, 0, 0}));
}

TEST(FrameLayoutStream, ShortRecordsTakeTheirLegacyDefaults)
{
    struct Case {
        std::uint8_t flagA, flagB;
        std::uint8_t barWidth;
        bool border;
    };
    for (const Case& c : {Case{0, 0, 0, false}, Case{1, 0, 3, true}, Case{0, 1, 3, true}}) {
        FrameRecord stored = FrameRecord::Defaults(7);
        stored.SetPixels(99);
        stored.SetSizeKind(kFrameSizePixels);
        FrameLayoutStreamBytes bytes(stored.Bytes().begin(), stored.Bytes().begin() + 50);
        bytes[FrameRecordOffset::LegacyA] = c.flagA;
        bytes[FrameRecordOffset::LegacyB] = c.flagB;
        const FrameRecord read = ReadFrameLayoutRecords(bytes, 50).record;
        EXPECT_EQ(read.BarWidth(), c.barWidth);
        EXPECT_EQ(read.PageBorder(), c.border);
        EXPECT_EQ(read.Pixels(), 20);
        EXPECT_EQ(read.SizeKind(), kFrameSizePercent);
        EXPECT_EQ(read.Colour(), kFrameColourBtnFace);
        EXPECT_EQ(read.WrittenBytes()[FrameRecordOffset::LegacyA], 0);
    }
}

TEST(FrameLayoutStream, LongNamesAreCutTo19)
{
    FrameLayoutStreamBytes bytes = WriteFrameLayoutRecords(twoRows());
    bytes[FrameRecordOffset::Name] = 255;
    const FrameNode read = ReadFrameLayoutRecords(bytes, 58);
    EXPECT_EQ(read.record.Name().size(), 19u);
    EXPECT_EQ(read.children.size(), 2u);
}

FrameLayoutStreamBytes chain(int depth)
{
    FrameLayoutStreamBytes out;
    for (int i = 0; i < depth; ++i) {
        FrameRecord r = FrameRecord::Defaults(i + 1);
        r.SetParentId(i == 0 ? -1 : i);
        out.insert(out.end(), r.Bytes().begin(), r.Bytes().end());
    }
    return out;
}

TEST(FrameLayoutStream, HostileLayoutsAreRefused)
{
    const FrameLayoutStreamBytes good = WriteFrameLayoutRecords(nested());
    FrameLayoutStreamBytes selfParented = good;
    std::memcpy(selfParented.data() + 58 + FrameRecordOffset::ParentId, selfParented.data() + 58, 4);
    FrameLayoutStreamBytes duplicate = good;
    std::memcpy(duplicate.data() + 2 * 58, duplicate.data() + 58, 4); // second child reuses the first's id
    std::memcpy(duplicate.data() + 2 * 58 + FrameRecordOffset::ParentId, good.data(), 4);
    FrameLayoutStreamBytes wide;
    for (int i = 0; i < 300; ++i) {
        FrameRecord r = FrameRecord::Defaults(i + 1);
        r.SetParentId(i == 0 ? -1 : 1);
        wide.insert(wide.end(), r.Bytes().begin(), r.Bytes().end());
    }
    struct Case {
        const char* what;
        FrameLayoutStreamBytes bytes;
        std::int32_t size;
    };
    const std::vector<Case> cases = {
        {"size 0", good, 0},
        {"size -1", good, -1},
        {"size 4096", good, 4096},
        {"self-parented id", selfParented, 58},
        {"id seen before", duplicate, 58},
        {"10,000 levels", chain(10000), 58},
        {"17 levels", chain(17), 58},
        {"300 frames", wide, 58},
        {"cut record", FrameLayoutStreamBytes(good.begin(), good.end() - 7), 58},
        {"empty", {}, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            (void)ReadFrameLayoutRecords(c.bytes, c.size);
            ADD_FAILURE() << "accepted";
        } catch (const FrameLayoutError& e) {
            EXPECT_STREQ(e.what(), "Formato file errato!");
        }
    }
    EXPECT_NO_THROW((void)ReadFrameLayoutRecords(chain(16), 58));
    EXPECT_THROW((void)ReadFrameLayoutStream(FrameLayoutStreamBytes{0x35, 0x12, 0, 0, 58, 0, 0, 0}), FrameLayoutError);
    EXPECT_THROW((void)ReadFrameLayoutStream(FrameLayoutStreamBytes{0x34, 0x12, 0}), FrameLayoutError);
}

TEST(FrameLayoutStream, RefusedLayoutLeavesTheTreeAsItWas)
{
    TNonVisCornice tree(nullptr);
    tree.LoadFromStream(WriteFrameLayoutRecords(nested()), 58);
    EXPECT_THROW(tree.LoadFromStream(chain(10000), 58), FrameLayoutError);
    ASSERT_EQ(tree.Children().size(), 2u);
    EXPECT_EQ(tree.Children()[1]->Children().size(), 2u);
}

TEST(FrameArrange, SharesTheLengthAmongChildren)
{
    struct Case {
        const char* what;
        int available;
        std::vector<ArrangeChild> children;
        std::vector<int> sizes;
    };
    const std::vector<Case> cases = {
        {"pixels shrunk to fit", 197, {{kFrameSizePixels, 0, 300}, {kFrameSizePixels, 0, 100}}, {147, 49}},
        {"percents above 100", 1000, {{kFrameSizePercent, 60, 0}, {kFrameSizePercent, 60, 0}, {kFrameSizeRest, 0, 0}},
         {600, 600, 10}},
        {"percent and rest", 400, {{kFrameSizePercent, 25, 0}, {kFrameSizeRest, 0, 0}}, {100, 300}},
        {"percent sum 0 shares equally", 300, {{kFrameSizePercent, 0, 0}, {kFrameSizePercent, 0, 0}}, {150, 150}},
        // L = 1: the rest gets Round(0.5) = 0, ties going to even.
        {"no length counts as 1", -50, {{kFrameSizePercent, 50, 0}, {kFrameSizeRest, 0, 0}}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ArrangeChildSizes(c.available, c.children).sizes, c.sizes);
    }
    const ArrangeResult shrunk = ArrangeChildSizes(197, cases[0].children);
    EXPECT_EQ(shrunk.children[0].pixels, 147);
    EXPECT_EQ(shrunk.children[0].percent, 147 * 100 / 197);
}

TEST(TNonVisCornice, WritesTheFramesetText)
{
    TNonVisCornice tree(nullptr);
    tree.LoadFromStream(WriteFrameLayoutRecords(twoRows()), 58);
    std::string text;
    std::int64_t length = 5;
    tree.WriteHtmlFrameset(text, {}, length);
    EXPECT_EQ(text, "<FRAMESET ROWS=30%,* BORDER=3 FRAMESPACING=3 >\r\n"
                    "\r<FRAME NAME=\"alto\" SRC=\"$00000001\" SCROLLING=auto NORESIZE>\r\n"
                    "\r<FRAME NAME=\"basso\" SRC=\"$00000002\" SCROLLING=auto NORESIZE>\r\n"
                    "</FRAMESET>\r\n");
    EXPECT_EQ(length, 5 + std::int64_t(text.size()));
}

TEST(TNonVisCornice, NestedFramesetsAndEncodedNames)
{
    FrameNode layout = nested();
    layout.children[1].record.SetName("a\"b<c");
    layout.children[1].children[1].record.SetPageBorder(false);
    TNonVisCornice tree(nullptr);
    tree.LoadFromStream(WriteFrameLayoutRecords(layout), 58);
    std::string text;
    std::int64_t length = 0;
    tree.WriteHtmlFrameset(text, [](std::int32_t page) { return "p" + std::to_string(page) + ".htm"; }, length);
    EXPECT_EQ(text, "<FRAMESET ROWS=30%,* BORDER=3 FRAMESPACING=3 >\r\n"
                    "\r<FRAME NAME=\"alto\" SRC=\"p1.htm\" SCROLLING=auto NORESIZE>\r\n"
                    "<FRAMESET NAME=\"a&quot;b&lt;c\" COLS=120,* BORDER=3 FRAMESPACING=3 >\r\n"
                    "\r<FRAME NAME=\"Frame000000\" SRC=\"p3.htm\" SCROLLING=auto >\r\n"
                    "\r<FRAME NAME=\"Frame000000\" SRC=\"p4.htm\" SCROLLING=no FRAMEBORDER=no NORESIZE>\r\n"
                    "</FRAMESET>\r\n"
                    "</FRAMESET>\r\n");
    EXPECT_EQ(length, std::int64_t(text.size()));
}

} // namespace
} // namespace kq
