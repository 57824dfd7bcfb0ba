// The record-by-record check of native files finds nothing wrong in the
// example e-book and names each damage put into a copy of it.
#include "tests/ebook/EbookRun.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/XbkFileWalk.h"

#include <gtest/gtest.h>

#include <functional>

namespace kq::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the book from disk at each call, so a test can damage the bytes it gets while the next
// copy starts whole again.
Bytes exampleBytes()
{
    const std::string text = ebook::readFile(exampleBook());
    return Bytes(text.begin(), text.end());
}

// Stores v low byte first: 291 (0x123) becomes 23 01 00 00. Shifting the unsigned form keeps
// negative values well defined. Nothing checks bounds, so at + 3 must lie inside b.
void putI32(Bytes& b, std::size_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(std::uint32_t(v) >> (8 * i));
}

// One problem per line; an empty string means none were reported, and a failing comparison prints
// them all.
std::string joined(const std::vector<std::string>& problems)
{
    std::string out;
    for (const std::string& p : problems)
        out += p + "\n";
    return out;
}

TEST(XbkFileWalk, TheExampleBookIsSound)
{
    const XbkFileWalk walk(exampleBytes());
    EXPECT_EQ(joined(walk.problems()), "");
    EXPECT_GT(walk.count(XbkFileWalk::kPage), 1);
    EXPECT_EQ(walk.pageMarkup(0).substr(0, 4), "<Z S");
}

TEST(XbkFileWalk, NamesEachDamage)
{
    const XbkFileWalk sound(exampleBytes());
    const std::size_t page0 = sound.recordAt(XbkFileWalk::kPage, 0);
    // Offset just past the header and a table of kKinds entries of 12 bytes each, where the size
    // of the record area is stored.
    const std::size_t areaSize = XbkFileWalk::kHeaderSize + 12 * XbkFileWalk::kKinds;
    const std::int32_t pages = sound.count(XbkFileWalk::kPage);
    struct Damage {
        const char* what;
        std::function<void(Bytes&)> apply;
        const char* found;
    };
    // The fixed offsets fall in the 12-byte entries: 1978 + 4 is the first entry's record size,
    // 1978 + 12 * 4 + 8 = 2034 the fifth entry's count. Pages count from 0, so the page count
    // itself is the first cover page number that names no page.
    const Damage damages[] = {
        {"cut short", [](Bytes& b) { b.resize(1500); }, "shorter than header"},
        {"record size", [](Bytes& b) { putI32(b, 1978 + 4, 291); }, "records of 291 bytes"},
        {"keyword count", [](Bytes& b) { putI32(b, 1978 + 12 * 4 + 8, 100000); }, "record area of"},
        {"record area size", [&](Bytes& b) { putI32(b, areaSize, sound.i32(areaSize) + 1); }, "record area of"},
        {"page content", [&](Bytes& b) { putI32(b, page0, 0x7FFFFF00); }, "outside the content area"},
        {"page keyword", [&](Bytes& b) { putI32(b, page0 + 105, 999); }, "keyword names 999"},
        {"cover page", [&](Bytes& b) { putI32(b, 1628, pages); }, "cover page names"},
        {"markup reference",
         [&](Bytes& b) {
             const std::string text(b.begin(), b.end());
             const std::size_t at = text.find("<$0", sound.contentAt());
             // A failed assertion leaves only this lambda; the loop below still runs its check on
             // the unaltered bytes.
             ASSERT_NE(at, std::string::npos);
             // at + 2 skips "<$" and the eight hex digits are overwritten: 08 is the kind, ffffff
             // the index 16777215.
             for (std::size_t i = 0; i < 8; ++i)
                 b[at + 2 + i] = std::uint8_t("08ffffff"[i]);
         },
         "markup refers to 8:16777215"},
    };
    for (const Damage& damage : damages) {
        Bytes bytes = exampleBytes();
        damage.apply(bytes);
        // Searching for a part of the report allows one damage to cause further problems beside
        // the expected one.
        const std::string found = joined(XbkFileWalk(bytes).problems());
        EXPECT_NE(found.find(damage.found), std::string::npos) << damage.what << ":\n" << found;
    }
}

} // namespace
} // namespace kq::test
