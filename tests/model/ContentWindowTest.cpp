// Contents read through a window of the file give the bytes a read of their
// own gives, whatever order they come in, and a read that fails leaves no
// stale window behind.

#include "model/ContentWindow.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace kq {
namespace {

// A file whose reads can be made to fail, and that counts them.
class CountingReader : public MemoryContentReader {
public:
    using MemoryContentReader::MemoryContentReader;
    void Read(std::uint64_t position, std::span<std::uint8_t> out) const override
    {
        ++reads;
        if (failing)
            throw ContentReadError("prova.xbk");
        MemoryContentReader::Read(position, out);
    }
    mutable int reads = 0;
    bool failing = false;
};

std::vector<std::uint8_t> fileBytes(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    // No two neighbouring bytes alike, so a shifted window shows.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(i * 7 + i / 251);
    return bytes;
}

TEST(ContentWindow, GivesEachBlobItsOwnBytesInAnyOrder)
{
    constexpr std::int64_t kFile = 3 * std::int64_t(ContentWindow::kMaxWindow) + 1234;
    constexpr std::int64_t kWindow = std::int64_t(ContentWindow::kMaxWindow);
    const struct {
        const char* name;
        std::vector<ContentBlob> blobs;
    } cases[] = {
        {"side by side", {{100, 10}, {110, 20}, {130, 1}, {131, 5000}, {5131, 70000}, {75131, 300}}},
        {"backwards", {{9000, 50}, {8000, 50}, {100, 10}, {0, 1}}},
        {"overlapping and repeated", {{100, 500}, {300, 500}, {100, 500}, {4000, 200}, {4100, 200}}},
        {"across a window's end", {{0, 10}, {4090, 20}, {4110, 9000}, {13000, kWindow / 2}}},
        {"up to the file's end", {{kFile - 10, 10}, {kFile - 4000, 4000}, {kFile, 0}, {kFile - 1, 1}}},
        {"larger than a window", {{10, 20}, {30, kWindow / 2 + 1}, {40, 8}, {0, kFile}}},
        {"empty", {{0, 0}, {5, 0}, {5, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MemoryContentReader file(fileBytes(std::size_t(kFile)), "prova.xbk");
        ContentWindow window(file);
        for (const ContentBlob& blob : c.blobs) {
            SCOPED_TRACE(blob.position);
            EXPECT_EQ(window.Read(blob), ReadBlob(file, blob));
        }
    }
}

TEST(ContentWindow, RefusesBlobsOutsideTheFile)
{
    const MemoryContentReader file(fileBytes(1000), "prova.xbk");
    ContentWindow window(file);
    EXPECT_EQ(window.Read({0, 100}), ReadBlob(file, {0, 100}));
    for (const ContentBlob blob : {ContentBlob{-1, 10}, ContentBlob{10, -1}, ContentBlob{995, 10}, ContentBlob{1001, 0}})
        EXPECT_THROW((void)window.Read(blob), ContentReadError) << blob.position << " " << blob.size;
    // What lies inside the window still reads as it is.
    EXPECT_EQ(window.Read({50, 900}), ReadBlob(file, {50, 900}));
}

TEST(ContentWindow, AFailedReadLeavesNoWindow)
{
    CountingReader file(fileBytes(100000), "prova.xbk");
    ContentWindow window(file);
    file.failing = true;
    EXPECT_THROW((void)window.Read({0, 10}), ContentReadError);
    // The bytes the failed read was to bring are not taken as read.
    EXPECT_THROW((void)window.Read({5, 10}), ContentReadError);
    file.failing = false;
    EXPECT_EQ(window.Read({5, 10}), ReadBlob(file, {5, 10}));
}

TEST(ContentWindow, ContentsSideBySideCostFewReads)
{
    constexpr int kContents = 10000;
    CountingReader file(fileBytes(kContents * 40), "prova.xbk");
    ContentWindow window(file);
    for (int i = 0; i < kContents; ++i)
        (void)window.Read({std::int64_t(i) * 40, 40});
    EXPECT_LT(file.reads, kContents / 100);
}

} // namespace
} // namespace kq
