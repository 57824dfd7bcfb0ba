/*
 * Converts frame layouts between a tree and fixed little-endian records in pre-order. Reading
 * first checks each record, then builds the tree by recursion, peeking at the next record's parent
 * id to see whether it belongs to the frame at hand. Writing walks the tree in the same order and
 * numbers the frames anew. The stream functions only add or strip the header around the record
 * functions.
 */
#include "model/FrameLayoutStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace kq {

FrameLayoutError::FrameLayoutError() : std::runtime_error("Formato file errato!") {}

// Fields not set here stay 0, since the bytes start cleared. Id 26 gives the name "Frame00001a".
FrameRecord FrameRecord::Defaults(std::int32_t id)
{
    FrameRecord r;
    r.SetId(id);
    r.SetParentId(kNoParentFrame);
    char name[16];
    std::snprintf(name, sizeof name, "Frame%06x", unsigned(id) & 0xFFFFFFu);
    r.SetName(name);
    r.SetScrolling(true);
    r.SetPageNumber(kNoFramePage);
    r.SetPercent(100);
    r.SetColour(kFrameColourBtnFace);
    r.SetPageBorder(true);
    r.SetPixels(20);
    r.SetBarWidth(3);
    r.SetSizeKind(kFrameSizePercent);
    return r;
}

std::int32_t FrameRecord::I32(std::size_t at) const
{
    std::uint32_t v = 0;
    // Goes from the highest byte down, so the result does not depend on the machine's byte order
    // or on alignment.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | m_bytes[at + std::size_t(i)];
    return std::int32_t(v);
}

void FrameRecord::SetI32(std::size_t at, std::int32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        m_bytes[at + i] = std::uint8_t(std::uint32_t(v) >> (8 * i));
}

std::string FrameRecord::Name() const
{
    // The limit keeps a bad length byte from reading on into the fields after the name.
    const std::size_t length = std::min<std::size_t>(m_bytes[FrameRecordOffset::Name], kFrameNameMax);
    const auto* first = reinterpret_cast<const char*>(m_bytes.data() + FrameRecordOffset::Name + 1);
    return std::string(first, length);
}

void FrameRecord::SetName(std::string_view name)
{
    const std::size_t length = std::min(name.size(), kFrameNameMax);
    // Clears the whole field, so a shorter name leaves no tail of the old one; records are
    // compared byte by byte.
    std::fill_n(m_bytes.begin() + FrameRecordOffset::Name, kFrameNameMax + 1, std::uint8_t(0));
    m_bytes[FrameRecordOffset::Name] = std::uint8_t(length);
    std::memcpy(m_bytes.data() + FrameRecordOffset::Name + 1, name.data(), length);
}

void FrameRecord::ReadOver(std::span<const std::uint8_t> record)
{
    const std::size_t size = std::min(record.size(), kFrameRecordSize);
    std::copy_n(record.begin(), size, m_bytes.begin());
    if (m_bytes[FrameRecordOffset::Name] > kFrameNameMax)
        m_bytes[FrameRecordOffset::Name] = std::uint8_t(kFrameNameMax);
    if (size >= kFrameRecordSize)
        return;
    // These fields are reset even when a short record reaches into them: one of 57 bytes holds a
    // pixel count, but 20 replaces it.
    SetSizeKind(kFrameSizePercent);
    SetPixels(20);
    SetPageBorder(true);
    SetBarWidth(3);
    SetColour(kFrameColourBtnFace);
    // Both flags at 0 mean neither splitter bar nor page border. Read over Defaults, a record of
    // 29 bytes or fewer ends before the flags and so counts as 0 too.
    if (m_bytes[FrameRecordOffset::LegacyA] == 0 && m_bytes[FrameRecordOffset::LegacyB] == 0) {
        SetBarWidth(0);
        SetPageBorder(false);
    }
    m_bytes[FrameRecordOffset::LegacyA] = 0;
    m_bytes[FrameRecordOffset::LegacyB] = 0;
}

// Clears the bytes in a copy, so the record in memory keeps what was read.
std::array<std::uint8_t, kFrameRecordSize> FrameRecord::WrittenBytes() const
{
    auto out = m_bytes;
    out[FrameRecordOffset::LegacyA] = 0;
    out[FrameRecordOffset::LegacyB] = 0;
    std::fill_n(out.begin() + FrameRecordOffset::Reserved42, 4, std::uint8_t(0));
    out[FrameRecordOffset::Reserved50] = 0;
    return out;
}

namespace {

class LayoutReader {
public:
    LayoutReader(std::span<const std::uint8_t> records, std::size_t recordSize)
        : m_records(records), m_size(recordSize)
    {
    }

    FrameNode ReadRoot()
    {
        // The whole stream first: whole records only, none its own parent.
        if (m_records.size() % m_size != 0)
            throw FrameLayoutError();
        // Covers records after the root's subtree too, which the tree building would not reach. An
        // id of -1 with parent -1 is refused here as well.
        for (std::size_t at = 0; at < m_records.size(); at += m_size) {
            FrameRecord r = FrameRecord::Defaults(0);
            r.ReadOver(m_records.subspan(at, m_size));
            if (r.Id() == r.ParentId())
                throw FrameLayoutError();
        }
        FrameNode root;
        if (!Next(root.record))
            throw FrameLayoutError();
        ReadSubtree(root, 1);
        return root;
    }

private:
    // The next record read over a new frame's defaults, without moving on;
    // false at the end of the stream.
    bool Peek(FrameRecord& out) const
    {
        const std::size_t left = m_records.size() - m_pos;
        if (left == 0)
            return false;
        if (left < m_size)
            throw FrameLayoutError(); // the stream ends inside a record
        // The running id shows only where a record is too short to hold its own id or name.
        out = FrameRecord::Defaults(m_nextId);
        out.ReadOver(m_records.subspan(m_pos, m_size));
        return true;
    }

    bool Next(FrameRecord& out)
    {
        if (!Peek(out))
            return false;
        m_pos += m_size;
        ++m_nextId;
        // The 257th record is refused, and insert reports false for an id already taken.
        if (++m_count > kMaxFrameCount || !m_ids.insert(out.Id()).second)
            throw FrameLayoutError();
        return true;
    }

    void ReadSubtree(FrameNode& node, int depth)
    {
        FrameRecord next;
        // The recursion consumes a child's whole subtree, so the next record is then a sibling or
        // belongs further up. With id/parent pairs 1/-1, 2/1, 3/2, 4/1, frame 3 goes under 2 and 4
        // back under 1. A record naming none of the open frames as parent ends the reading.
        while (Peek(next) && next.ParentId() == node.record.Id()) {
            // The root is depth 1; the limit also bounds the recursion on the stack.
            if (depth + 1 > kMaxFrameDepth)
                throw FrameLayoutError();
            FrameNode child;
            // Peek has just succeeded, so Next cannot report the end here, but it still throws for
            // a repeated id or too many frames.
            Next(child.record);
            ReadSubtree(child, depth + 1);
            node.children.push_back(std::move(child));
        }
    }

    // A view only: the caller's bytes must outlive the reader.
    std::span<const std::uint8_t> m_records;
    std::size_t m_size;
    std::size_t m_pos = 0;
    int m_count = 0;
    std::int32_t m_nextId = 1;
    std::unordered_set<std::int32_t> m_ids;
};

std::int32_t ReadI32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | bytes[at + std::size_t(i)];
    return std::int32_t(v);
}

void AppendI32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// The counter is shared by the whole recursion. A root with two children, the first having one of
// its own, gets ids 1, 2, 3, 4 and parents -1, 1, 2, 1.
void WriteSubtree(const FrameNode& node, std::int32_t parentId, std::int32_t& counter,
                  std::vector<std::uint8_t>& out)
{
    FrameRecord record = node.record;
    record.SetId(++counter);
    record.SetParentId(parentId);
    record.SetHasChildren(!node.children.empty());
    const auto bytes = record.WrittenBytes();
    out.insert(out.end(), bytes.begin(), bytes.end());
    for (const FrameNode& child : node.children)
        WriteSubtree(child, record.Id(), counter, out);
}

} // namespace

FrameNode ReadFrameLayoutRecords(std::span<const std::uint8_t> records, std::int32_t recordSize)
{
    // Tested while still signed: a negative size would turn huge as size_t, and 0 would divide by
    // zero in the reader.
    if (recordSize < 1 || recordSize > std::int32_t(kFrameRecordSize))
        throw FrameLayoutError();
    return LayoutReader(records, std::size_t(recordSize)).ReadRoot();
}

FrameNode ReadFrameLayoutStream(std::span<const std::uint8_t> stream)
{
    // The length test comes first, so both header reads stay inside the stream.
    if (stream.size() < kFrameStreamHeaderSize || ReadI32(stream, 0) != kFrameStreamMagic)
        throw FrameLayoutError();
    return ReadFrameLayoutRecords(stream.subspan(kFrameStreamHeaderSize), ReadI32(stream, 4));
}

std::vector<std::uint8_t> WriteFrameLayoutRecords(const FrameNode& root)
{
    std::vector<std::uint8_t> out;
    std::int32_t counter = 0;
    WriteSubtree(root, kNoParentFrame, counter, out);
    return out;
}

std::vector<std::uint8_t> WriteFrameLayoutStream(const FrameNode& root)
{
    std::vector<std::uint8_t> out;
    AppendI32(out, kFrameStreamMagic);
    AppendI32(out, std::int32_t(kFrameRecordSize));
    const auto records = WriteFrameLayoutRecords(root);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

} // namespace kq
