#pragma once
// The 668-byte record every object carries. Only the first RecordSizeOfKind
// bytes are stored in the file; the object stream carries all of them.
// Memory holds what the record uses (ObjectRecord below).

#include "model/ObjectRecordEmbeddedKinds.h"
#include "model/ObjectStates.h"
#include "model/TOggettiHel.h"

#include "platform/RecordView.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kq {

class ObjectRecord;
class ObjectRecordPool;

// Field access to an object's record, as RecordView gives it over plain
// bytes: reads past the bytes the record holds give its cleared value, a
// write there makes the record hold more. The view names the record, not its
// bytes, so views taken before a write stay good after it.
template <class Record>
class BasicObjectRecordView {
public:
    BasicObjectRecordView() = default;
    explicit BasicObjectRecordView(Record& record) : m_record(&record) {}

    static constexpr std::size_t size() { return std::size_t(kRecordBufferSize); }

    std::int8_t i8(std::size_t off) const { return std::int8_t(u8(off)); }
    std::uint8_t u8(std::size_t off) const { return m_record->At(off); }
    std::int16_t i16(std::size_t off) const { return std::int16_t(u16(off)); }
    std::uint16_t u16(std::size_t off) const { return std::uint16_t(raw(off, 2)); }
    std::int32_t i32(std::size_t off) const { return std::int32_t(u32(off)); }
    std::uint32_t u32(std::size_t off) const { return std::uint32_t(raw(off, 4)); }
    float single(std::size_t off) const { return std::bit_cast<float>(u32(off)); }
    std::string shortString(std::size_t off, std::size_t n) const;

protected:
    std::uint64_t raw(std::size_t off, std::size_t width) const;

    Record* m_record = nullptr;
};

using ConstObjectRecordView = BasicObjectRecordView<const ObjectRecord>;

class ObjectRecordView : public BasicObjectRecordView<ObjectRecord> {
public:
    using BasicObjectRecordView::BasicObjectRecordView;
    operator ConstObjectRecordView() const { return ConstObjectRecordView(*m_record); }

    void setI8(std::size_t off, std::int8_t v) const { setU8(off, std::uint8_t(v)); }
    void setU8(std::size_t off, std::uint8_t v) const;
    void setI16(std::size_t off, std::int16_t v) const { setRaw(off, 2, std::uint16_t(v)); }
    void setU16(std::size_t off, std::uint16_t v) const { setRaw(off, 2, v); }
    void setI32(std::size_t off, std::int32_t v) const { setRaw(off, 4, std::uint32_t(v)); }
    void setU32(std::size_t off, std::uint32_t v) const { setRaw(off, 4, v); }
    void setSingle(std::size_t off, float v) const { setU32(off, std::bit_cast<std::uint32_t>(v)); }
    // Writes the length byte and the characters only (text longer than n is
    // cut); the bytes after them keep what they held.
    void setShortString(std::size_t off, std::size_t n, std::string_view text) const;

private:
    void setRaw(std::size_t off, std::size_t width, std::uint64_t v) const;
};

// The record every object carries: kRecordBufferSize bytes as the object
// stream and the record fields see them. Only the first bytes are held in
// memory (at load, the kind's persistent size); every byte past them reads
// as the record's cleared value (0xFF, or what Fill gave), and a write past
// them makes the record hold up to the written field. A file of many small
// objects thus costs what its records persist, not the whole buffer each.
// Held bytes are shared between copies, and between the records of a load
// that read the same, until one of them writes: a file of a million equal
// short records holds their bytes once.
class ObjectRecord {
public:
    static constexpr std::size_t kSize = std::size_t(kRecordBufferSize);
    using Bytes = std::array<std::uint8_t, kSize>;

    ObjectRecord() = default;
    ObjectRecord(const ObjectRecord&) = default;
    ObjectRecord& operator=(const ObjectRecord&) = default;
    ObjectRecord(ObjectRecord&& other) noexcept;
    ObjectRecord& operator=(ObjectRecord&& other) noexcept;

    // Every byte reads as value; nothing is held.
    void Fill(std::uint8_t value)
    {
        m_bytes.reset();
        m_held = 0;
        m_room = 0;
        m_cleared = value;
    }
    // Takes a record as read: the given bytes (at most kSize) first, the
    // cleared value 0xFF after them. At least reserve bytes are held, so the
    // kind's own fields are written without growing again.
    void Load(std::span<const std::uint8_t> stored, std::size_t reserve = 0);
    // Takes held bytes that lie inside a block shared with other records
    // (a load's records, ObjectRecordPool::LoadBlock): a write copies them
    // out first.
    void Adopt(std::shared_ptr<std::uint8_t[]> bytes, std::size_t held);

    // The value bytes past the held ones read as.
    std::uint8_t Cleared() const { return m_cleared; }
    // How many bytes the record holds in memory.
    std::size_t Held() const { return m_held; }
    // Holds at least n bytes (at most kSize).
    void Reserve(std::size_t n);
    // Holds no cleared bytes at its end, and shares its bytes with an equal
    // record met before in the pool (which keeps them while it lives).
    void Share(ObjectRecordPool& pool);
    // Whether the two hold the very same bytes.
    bool SharesBytesWith(const ObjectRecord& other) const { return m_bytes && m_bytes == other.m_bytes; }

    // One byte; throws RecordRangeError past kSize.
    std::uint8_t At(std::size_t off) const
    {
        if (off >= kSize)
            throw RecordRangeError(off, 1, kSize);
        return off < m_held ? m_bytes[off] : m_cleared;
    }
    // Copies out.size() bytes from off; throws RecordRangeError past kSize.
    void Read(std::size_t off, std::span<std::uint8_t> out) const;
    // Writes the bytes at off, holding more when they reach past the held
    // bytes; throws RecordRangeError past kSize.
    void Write(std::size_t off, std::span<const std::uint8_t> bytes);
    // Copies count bytes of source from `from` to `to` in this record.
    void CopyFrom(const ObjectRecord& source, std::size_t from, std::size_t count, std::size_t to);
    // Gives count bytes from off the value.
    void FillBytes(std::size_t off, std::size_t count, std::uint8_t value);
    // The whole record, as the object stream carries it.
    Bytes Image() const;
    // The persistent part of a kind's record, appended to out.
    void AppendPersistent(std::uint8_t kind, std::vector<std::uint8_t>& out) const;
    std::vector<std::uint8_t> Persistent(std::uint8_t kind) const;

    // Records are equal when every byte reads the same, held or not.
    bool operator==(const ObjectRecord& other) const;

    ObjectRecordView view() { return ObjectRecordView(*this); }
    ConstObjectRecordView view() const { return ConstObjectRecordView(*this); }

    std::int32_t MainOffset() const { return view().i32(0); }
    void SetMainOffset(std::int32_t v) { view().setI32(0, v); }
    std::uint8_t State() const { return At(4); }
    void SetState(std::uint8_t v) { view().setU8(4, v); }

#define KQ_KIND_VIEW(Fn, Type)                                          \
    Type<ObjectRecordView> Fn() { return {{view()}}; }                  \
    Type<ConstObjectRecordView> Fn() const { return {{view()}}; }

    KQ_KIND_VIEW(Common, CommonFields)
    KQ_KIND_VIEW(Page, PageFields)
    KQ_KIND_VIEW(Link, LinkFields)
    KQ_KIND_VIEW(PackedFile, PackedFileFields)
    KQ_KIND_VIEW(Keyword, KeywordFields)
    KQ_KIND_VIEW(Picture, PictureFields)
    KQ_KIND_VIEW(Program, ProgramFields)
    KQ_KIND_VIEW(Table, TableFields)
    KQ_KIND_VIEW(FrameLayout, FrameLayoutFields)
    KQ_KIND_VIEW(SpecialLink, SpecialLinkFields)
    KQ_KIND_VIEW(ShortObject, ShortObjectFields)
    KQ_KIND_VIEW(Prototype, PrototypeFields)
    KQ_KIND_VIEW(DataObject, DataObjectFields)
    KQ_KIND_VIEW(PlacedPicture, PlacedPictureFields)
    KQ_KIND_VIEW(Style, StyleFields)
    KQ_KIND_VIEW(FontFace, FontFaceFields)
    KQ_KIND_VIEW(StaticField, StaticFieldFields)
    KQ_KIND_VIEW(DynamicField, DynamicFieldFields)
    KQ_KIND_VIEW(Button, ButtonFields)
    KQ_KIND_VIEW(FormStart, FormStartFields)
    KQ_KIND_VIEW(Multimedia, MultimediaFields)
#undef KQ_KIND_VIEW

private:
    // Holds at least the first n bytes (n <= kSize), the new ones cleared,
    // in bytes of its own: shared bytes are copied before a write.
    void Own(std::size_t n);

    std::shared_ptr<std::uint8_t[]> m_bytes;
    std::uint16_t m_held = 0;
    // Bytes allocated: a record written field by field grows by doubling,
    // and those past the held ones read as cleared.
    std::uint16_t m_room = 0;
    std::uint8_t m_cleared = 0xFF;
};

// The distinct records of one load, by their held bytes.
class ObjectRecordPool {
public:
    // The bytes kept for records holding these, from now on the given ones
    // when none were kept yet.
    std::shared_ptr<std::uint8_t[]> Keep(std::string_view held, std::shared_ptr<std::uint8_t[]> bytes)
    {
        return m_kept.try_emplace(held, std::move(bytes)).first->second;
    }
    // The records of a block of count stored records of recordSize bytes
    // each: their bytes, equal ones once, in one allocation of the pool's,
    // so a load does not allocate per record. Records left as loaded share
    // nothing more through Keep.
    std::vector<ObjectRecord> LoadBlock(std::span<const std::uint8_t> block, std::size_t recordSize,
                                        std::size_t count);
    // Whether the bytes lie in a block made by LoadBlock. The latest block
    // first: a load asks about the records of the block it just made.
    bool InBlock(const std::uint8_t* bytes) const
    {
        return std::any_of(m_blocks.rbegin(), m_blocks.rend(), [bytes](const Block& block) {
            return bytes >= block.bytes.get() && bytes < block.bytes.get() + block.size;
        });
    }

private:
    // Kept while the pool lives, so no other allocation takes their place.
    struct Block {
        std::shared_ptr<std::uint8_t[]> bytes;
        std::size_t size = 0;
    };
    std::vector<Block> m_blocks;
    // The keys view the bytes their values keep; kept bytes never change.
    std::unordered_map<std::string_view, std::shared_ptr<std::uint8_t[]>> m_kept;
};

template <class Record>
std::uint64_t BasicObjectRecordView<Record>::raw(std::size_t off, std::size_t width) const
{
    std::array<std::uint8_t, 8> b{};
    m_record->Read(off, std::span<std::uint8_t>(b).first(width));
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i)
        v |= std::uint64_t(b[i]) << (8 * i);
    return v;
}

template <class Record>
std::string BasicObjectRecordView<Record>::shortString(std::size_t off, std::size_t n) const
{
    if (off > kRecordBufferSize || n + 1 > kRecordBufferSize - off)
        throw RecordRangeError(off, n + 1, kRecordBufferSize);
    // Read in place: style names are looked up for every run of a page.
    std::uint8_t len = 0;
    m_record->Read(off, std::span<std::uint8_t>(&len, 1));
    // A length beyond the field is damage (a cleared record reads 0xFF).
    if (len > n)
        return {};
    std::string s(len, '\0');
    m_record->Read(off + 1, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(s.data()), len));
    return s;
}

// Offsets and capacities without a record at hand: PageLayout::TitleAt,
// PageLayout::TitleMax, ... The same views read a record that is not in an
// object yet: PageLayout{{ConstRecordView(bytes)}}.Title().
using PageLayout = PageFields<ConstRecordView>;
using LinkLayout = LinkFields<ConstRecordView>;
using PackedFileLayout = PackedFileFields<ConstRecordView>;
using KeywordLayout = KeywordFields<ConstRecordView>;
using PictureLayout = PictureFields<ConstRecordView>;
using ProgramLayout = ProgramFields<ConstRecordView>;
using TableLayout = TableFields<ConstRecordView>;
using FrameLayoutLayout = FrameLayoutFields<ConstRecordView>;
using SpecialLinkLayout = SpecialLinkFields<ConstRecordView>;
using ShortObjectLayout = ShortObjectFields<ConstRecordView>;
using PrototypeLayout = PrototypeFields<ConstRecordView>;
using DataObjectLayout = DataObjectFields<ConstRecordView>;
using PlacedPictureLayout = PlacedPictureFields<ConstRecordView>;
using StyleLayout = StyleFields<ConstRecordView>;
using FontFaceLayout = FontFaceFields<ConstRecordView>;
using StaticFieldLayout = StaticFieldFields<ConstRecordView>;
using DynamicFieldLayout = DynamicFieldFields<ConstRecordView>;
using ButtonLayout = ButtonFields<ConstRecordView>;
using FormStartLayout = FormStartFields<ConstRecordView>;
using MultimediaLayout = MultimediaFields<ConstRecordView>;

// Where a kind keeps its contents: offsets of the offset and size fields in
// the record, -1 when the kind has no such content.
struct ContentFieldsOfKind {
    int mainOffset = -1;
    int mainSize = -1;
    int auxOffset = -1;
    int auxSize = -1;
};
ContentFieldsOfKind ContentFieldsFor(std::uint8_t kind);

// Where a kind keeps its name, and how long it may be; {-1, 0} for kinds
// without a name of their own.
struct NameFieldOfKind {
    int offset = -1;
    int max = 0;
};
NameFieldOfKind NameFieldFor(std::uint8_t kind);

} // namespace kq
