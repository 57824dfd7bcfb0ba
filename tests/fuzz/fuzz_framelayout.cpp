// The frame-layout stream on arbitrary bytes, in both containers (a
// frame-map object's raw records and the stream or .frm form): it must
// refuse with its error or read, never crash or spin, and what it reads must
// write and read again to the same records and give its FRAMESET text.

#include "model/FrameLayoutStream.h"
#include "model/TNonVisCornice.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

kq::FrameNode frame(std::uint8_t kind, std::uint8_t sizeKind, std::int32_t page)
{
    kq::FrameNode node{kq::FrameRecord::Defaults(0), {}};
    node.record.SetKind(kind);
    node.record.SetSizeKind(sizeKind);
    node.record.SetPageNumber(page);
    return node;
}

void check(const kq::FrameNode& read)
{
    const Bytes written = kq::WriteFrameLayoutRecords(read);
    if (kq::WriteFrameLayoutRecords(kq::ReadFrameLayoutRecords(written, 58)) != written)
        std::abort();
    kq::TNonVisCornice tree(nullptr);
    tree.LoadFromStream(written, 58);
    std::string text;
    std::int64_t length = 0;
    tree.WriteHtmlFrameset(text, {}, length);
    if (length != std::int64_t(text.size()))
        std::abort();
}

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    kq::FrameNode rows = frame(kq::kFrameLeft, kq::kFrameSizePercent, -1);
    rows.children.push_back(frame(kq::kFrameTop, kq::kFrameSizePercent, 1));
    rows.children.push_back(frame(kq::kFrameRestBelow, kq::kFrameSizeRest, 2));
    kq::FrameNode nested = rows;
    nested.children[1].children.push_back(frame(kq::kFrameLeft, kq::kFrameSizePixels, 3));
    nested.children[1].children.push_back(frame(kq::kFrameRestRight, kq::kFrameSizeRest, 4));
    // Splits nested to the depth limit, and one frame set fanned out to the
    // frame limit, every frame showing the same page.
    kq::FrameNode deep = frame(kq::kFrameLeft, kq::kFrameSizePercent, -1);
    for (int level = 1; level < kq::kMaxFrameDepth; ++level) {
        kq::FrameNode outer = frame(kq::kFrameLeft, kq::kFrameSizePercent, -1);
        outer.children.push_back(frame(kq::kFrameTop, kq::kFrameSizePixels, level));
        outer.children.push_back(std::move(deep));
        outer.children.back().record.SetKind(kq::kFrameRestBelow);
        deep = std::move(outer);
    }
    kq::FrameNode fan = frame(kq::kFrameLeft, kq::kFrameSizePercent, -1);
    for (int i = 1; i < kq::kMaxFrameCount; ++i)
        fan.children.push_back(frame(i + 1 < kq::kMaxFrameCount ? kq::kFrameTop : kq::kFrameRestBelow,
                                     kq::kFrameSizePixels, 1));
    return {kq::WriteFrameLayoutStream(rows), kq::WriteFrameLayoutStream(nested),
            kq::WriteFrameLayoutStream(frame(kq::kFrameLeft, kq::kFrameSizePercent, 0)),
            kq::WriteFrameLayoutStream(deep), kq::WriteFrameLayoutStream(fan)};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    try {
        check(kq::ReadFrameLayoutStream(input));
    } catch (const kq::FrameLayoutError&) {
    }
    // The same bytes as a frame-map object's records, of the stored size.
    if (size >= kq::kFrameStreamHeaderSize) {
        const std::int32_t recordSize = std::int32_t(data[4] | data[5] << 8 | data[6] << 16 | std::uint32_t(data[7]) << 24);
        try {
            check(kq::ReadFrameLayoutRecords(input.subspan(kq::kFrameStreamHeaderSize), recordSize));
        } catch (const kq::FrameLayoutError&) {
        }
    }
    return 0;
}
