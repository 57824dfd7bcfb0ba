/*
 * Keeps object records as byte images of a fixed size, holding only a leading part; what lies past
 * it reads as the record's cleared value. Buffers may be shared between equal records, so changes
 * pass through Write and Own, which copies a buffer that is shared or too small before it is
 * altered. ObjectRecordPool::LoadBlock cuts a stored block into records and lets equal ones share
 * bytes, and Share does the same for a single record through the pool. The view's setters encode
 * values and hand them to Write, and the tables at the end give field places by object kind.
 */
#include "model/ObjectRecord.h"

#include <algorithm>
#include <cstring>

namespace kq {

namespace {

// The first test keeps the subtraction from wrapping, and subtracting instead of adding off and
// width means a huge width cannot overflow past the check.
void checkRange(std::size_t off, std::size_t width)
{
    if (off > ObjectRecord::kSize || width > ObjectRecord::kSize - off)
        throw RecordRangeError(off, width, ObjectRecord::kSize);
}

// The length of bytes without the run of value at its end: eight bytes a
// step, since a record read from a file is mostly such a run.
std::size_t withoutTrailing(const std::uint8_t* bytes, std::size_t n, std::uint8_t value)
{
    // The value repeated in all eight bytes, so the comparison does not depend on byte order.
    // memcpy is used for the load because the address need not be aligned.
    const std::uint64_t run = 0x0101010101010101ull * value;
    while (n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + n - 8, 8);
        if (word != run)
            break;
        n -= 8;
    }
    // Finishes what is shorter than a word or mixed. With 20 bytes of which the last 10 match, the
    // word loop stops at 12 and this one at 10.
    while (n > 0 && bytes[n - 1] == value)
        --n;
    return n;
}

} // namespace

ObjectRecord::ObjectRecord(ObjectRecord&& other) noexcept
    : m_bytes(std::move(other.m_bytes)), m_held(other.m_held), m_room(other.m_room), m_cleared(other.m_cleared)
{
    // The moved-from pointer is null, so its counts must be zero too; the source then reads as its
    // cleared value throughout.
    other.m_held = 0;
    other.m_room = 0;
}

ObjectRecord& ObjectRecord::operator=(ObjectRecord&& other) noexcept
{
    // Without this test a self-move would zero its own counts.
    if (this != &other) {
        m_bytes = std::move(other.m_bytes);
        m_held = other.m_held;
        m_room = other.m_room;
        m_cleared = other.m_cleared;
        other.m_held = 0;
        other.m_room = 0;
    }
    return *this;
}

void ObjectRecord::Load(std::span<const std::uint8_t> stored, std::size_t reserve)
{
    Fill(0xFF);
    // Cleared bytes at the end need not be held.
    const std::size_t n = withoutTrailing(stored.data(), std::min(stored.size(), kSize), m_cleared);
    // The reserved bytes count as held from here on and read as the cleared value, so later writes
    // inside them need no larger buffer.
    Own(std::max(n, std::min(reserve, kSize)));
    std::copy_n(stored.begin(), n, m_bytes.get());
}

void ObjectRecord::Adopt(std::shared_ptr<std::uint8_t[]> bytes, std::size_t held)
{
    Fill(0xFF);
    if (held == 0 || !bytes)
        return;
    m_bytes = std::move(bytes);
    m_held = std::uint16_t(std::min(held, kSize));
    m_room = m_held; // the bytes after them are another record's
}

void ObjectRecord::Reserve(std::size_t n)
{
    if (n > m_held)
        Own(std::min(n, kSize));
}

void ObjectRecord::Share(ObjectRecordPool& pool)
{
    // Writes may have left cleared bytes at the end; trimming them first lets records with equal
    // contents meet in the pool whatever length they held.
    m_held = std::uint16_t(m_held ? withoutTrailing(m_bytes.get(), m_held, m_cleared) : 0);
    if (m_held == 0) {
        m_bytes.reset();
        m_room = 0;
        return;
    }
    if (pool.InBlock(m_bytes.get())) {
        m_room = m_held; // distinct already, and the block's next bytes are another record's
        return;
    }
    m_bytes = pool.Keep(std::string_view(reinterpret_cast<const char*>(m_bytes.get()), m_held), m_bytes);
    m_room = m_held; // the kept bytes may be another record's
}

std::vector<ObjectRecord> ObjectRecordPool::LoadBlock(std::span<const std::uint8_t> block, std::size_t recordSize,
                                                      std::size_t count)
{
    // Bytes of a stored record past kSize are ignored, while the step from record to record stays
    // recordSize.
    const std::size_t used = std::min(recordSize, ObjectRecord::kSize);
    // Only records that lie wholly in the block are read, and a record size of 0 gives none
    // instead of a division by zero.
    count = recordSize ? std::min(count, block.size() / recordSize) : 0;
    const auto held = [&](std::size_t i) {
        const std::uint8_t* at = block.data() + i * recordSize;
        return std::string_view(reinterpret_cast<const char*>(at), withoutTrailing(at, used, 0xFF));
    };
    // Equal records found through an open table of first indexes: one
    // allocation for the whole block, where a map would take a node each.
    std::size_t slots = 16;
    // A power of two, so that slots - 1 works as a mask, and at least twice the count, so that
    // probing finds an empty slot. 100 records take 256 slots.
    while (slots < count * 2)
        slots *= 2;
    constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    std::vector<std::uint32_t> table(slots, kEmpty);
    std::vector<std::uint32_t> first(count);
    std::vector<std::size_t> offsets(count);
    std::size_t total = 0;
    const std::hash<std::string_view> hash;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view bytes = held(i);
        std::size_t slot = hash(bytes) & (slots - 1);
        // The bytes themselves are compared, so two records with the same hash but different
        // contents are never merged.
        while (table[slot] != kEmpty && held(table[slot]) != bytes)
            slot = (slot + 1) & (slots - 1);
        if (table[slot] == kEmpty) {
            table[slot] = std::uint32_t(i);
            offsets[i] = total;
            total += bytes.size();
        }
        first[i] = table[slot];
    }
    table = {};
    std::shared_ptr<std::uint8_t[]> kept = std::make_shared_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(total, 1));
    std::vector<ObjectRecord> records(count);
    // Second pass, now that the total is known. For held lengths 10, 4 and 10 with the first and
    // third equal, the offsets are 0 and 10, the total is 14, and the third record adopts offset 0
    // without a copy.
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view bytes = held(i);
        const std::size_t at = offsets[first[i]];
        if (first[i] == i)
            std::memcpy(kept.get() + at, bytes.data(), bytes.size());
        // Aliasing the one allocation: the records keep it while one lives.
        records[i].Adopt(std::shared_ptr<std::uint8_t[]>(kept, kept.get() + at), bytes.size());
    }
    m_blocks.push_back({std::move(kept), total});
    return records;
}

// Afterwards the buffer belongs to this record alone and holds at least n bytes; held bytes are
// never given up here. With nothing held and n of 0 there may still be no buffer.
void ObjectRecord::Own(std::size_t n)
{
    n = std::max<std::size_t>(n, m_held);
    if (n == 0)
        return;
    if (n <= m_room && m_bytes.use_count() == 1) {
        m_held = std::uint16_t(n); // the room past the held bytes is cleared already
        return;
    }
    // Growing doubles the room, so a record written field by field is not
    // copied again for each field; a first allocation is exact.
    const std::size_t room = n > m_held && m_room > 0 ? std::min(kSize, std::max(n, std::size_t(m_room) * 2)) : n;
    auto bytes = std::make_shared_for_overwrite<std::uint8_t[]>(room);
    if (m_held)
        std::memcpy(bytes.get(), m_bytes.get(), m_held);
    // Keeps the rule that room past the held bytes is cleared, on which the shortcut above relies
    // when it merely raises m_held.
    std::memset(bytes.get() + m_held, m_cleared, room - m_held);
    m_bytes = std::move(bytes);
    m_held = std::uint16_t(n);
    m_room = std::uint16_t(room);
}

void ObjectRecord::Read(std::size_t off, std::span<std::uint8_t> out) const
{
    checkRange(off, out.size());
    // With 10 bytes held, reading 8 from offset 6 copies 4 and fills the other 4 with the cleared
    // value.
    const std::size_t held = off < m_held ? std::min<std::size_t>(out.size(), m_held - off) : 0;
    if (held)
        std::memcpy(out.data(), m_bytes.get() + off, held);
    std::fill(out.begin() + std::ptrdiff_t(held), out.end(), m_cleared);
}

void ObjectRecord::Write(std::size_t off, std::span<const std::uint8_t> bytes)
{
    checkRange(off, bytes.size());
    if (bytes.empty())
        return;
    // Own may replace and release the buffer, so the bytes passed in must not point into this
    // record's own. Other records that shared the buffer keep the old contents.
    Own(off + bytes.size());
    std::memcpy(m_bytes.get() + off, bytes.data(), bytes.size());
}

void ObjectRecord::CopyFrom(const ObjectRecord& source, std::size_t from, std::size_t count, std::size_t to)
{
    checkRange(from, count);
    // The detour through a local copy lets source be this very record, with overlapping ranges.
    // The check above guards the span cut from the buffer; the target range is checked by Write.
    Bytes buffer;
    const auto part = std::span<std::uint8_t>(buffer).first(count);
    source.Read(from, part);
    Write(to, part);
}

void ObjectRecord::FillBytes(std::size_t off, std::size_t count, std::uint8_t value)
{
    checkRange(off, count);
    Bytes buffer;
    buffer.fill(value);
    Write(off, std::span<const std::uint8_t>(buffer).first(count));
}

ObjectRecord::Bytes ObjectRecord::Image() const
{
    Bytes image;
    Read(0, image);
    return image;
}

void ObjectRecord::AppendPersistent(std::uint8_t kind, std::vector<std::uint8_t>& out) const
{
    const std::size_t n = std::min(std::size_t(RecordSizeOfKind(kind)), kSize);
    const std::size_t at = out.size();
    // Read then sets each of the n new bytes, so the trimmed end is written out in full as the
    // cleared value and what out held before stays in front.
    out.resize(at + n);
    Read(0, std::span<std::uint8_t>(out).subspan(at, n));
}

std::vector<std::uint8_t> ObjectRecord::Persistent(std::uint8_t kind) const
{
    std::vector<std::uint8_t> bytes;
    AppendPersistent(kind, bytes);
    return bytes;
}

bool ObjectRecord::operator==(const ObjectRecord& other) const
{
    // Same buffer and same length settle it without a comparison. Otherwise the full images
    // decide, since a record holding 10 bytes equals one holding 12 whose last two are the cleared
    // value.
    if (m_held == other.m_held && m_cleared == other.m_cleared && (m_held == 0 || m_bytes == other.m_bytes))
        return true;
    return Image() == other.Image();
}

void ObjectRecordView::setU8(std::size_t off, std::uint8_t v) const
{
    m_record->Write(off, std::span<const std::uint8_t>(&v, 1));
}

void ObjectRecordView::setRaw(std::size_t off, std::size_t width, std::uint64_t v) const
{
    // Lowest byte first whatever the machine's own order: 0x12345678 with width 4 is stored as 78
    // 56 34 12. The width may be at most 8.
    std::array<std::uint8_t, 8> b{};
    for (std::size_t i = 0; i < width; ++i)
        b[i] = std::uint8_t(v >> (8 * i));
    m_record->Write(off, std::span<const std::uint8_t>(b).first(width));
}

void ObjectRecordView::setShortString(std::size_t off, std::size_t n, std::string_view text) const
{
    // The whole field of n + 1 bytes has to fit, although only the length byte and the text are
    // written. Bytes of the field behind a shorter text keep their old values.
    checkRange(off, n + 1);
    const std::size_t len = std::min({text.size(), n, std::size_t(255)});
    std::array<std::uint8_t, 256> b{};
    b[0] = std::uint8_t(len);
    std::copy_n(text.begin(), len, b.begin() + 1);
    m_record->Write(off, std::span<const std::uint8_t>(b).first(len + 1));
}

ContentFieldsOfKind ContentFieldsFor(std::uint8_t kind)
{
    // The numbers form two pairs, with -1 in both halves of an absent one. A kind without a case
    // gets the value-initialised struct.
    switch (kind) {
    case testoHtml: return {0, 185, 239, 243};
    case zipLink:
    case genLink: return {0, 85, -1, -1};
    case immagine:
    case mappaClic: return {0, 174, -1, -1};
    case tabellaHtml: return {0, 85, 58, 62};
    case mappaFrame: return {0, 85, -1, -1};
    case speclink: return {0, 5, 39, 43};
    case shortObj: return {0, 13, 20, 24};
    case custom: return {0, 13, 72, 76};
    case dbloc: return {0, 13, 38, 42};
    case immagineNew: return {-1, -1, 61, 65};
    case inputStat: return {0, 13, 184, 188};
    case inputDin: return {0, 13, 452, 456};
    case bottoneCGI: return {-1, -1, 195, 199};
    case inizioForm: return {-1, -1, 356, 360};
    case multiMedia: return {0, 13, 38, 42};
    default: return {};
    }
}

NameFieldOfKind NameFieldFor(std::uint8_t kind)
{
    // An offset and the greatest text length, as setShortString takes them, so the length byte
    // comes on top: {28, 32} covers bytes 28 to 60.
    switch (kind) {
    case testoHtml:
    case immagine: return {5, 71};
    case internetLink: return {5, 127};
    case genLink:
    case mappaFrame: return {5, 79};
    case keyword: return {0, 79};
    case programma: return {5, 75};
    case custom: return {17, 40};
    case dbloc: return {17, 15};
    case immagineNew: return {28, 32};
    case stileParagrafo:
    case fontFace: return {5, 32};
    case inputStat:
    case inputDin:
    case bottoneCGI: return {17, 79};
    case inizioForm: return {17, 255};
    default: return {};
    }
}

} // namespace kq
