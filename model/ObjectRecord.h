#pragma once
// The 668-byte record every object carries. Only the first RecordSizeOfKind
// bytes are stored in the file; the object stream carries all of them.

#include "model/ObjectRecordEmbeddedKinds.h"
#include "model/ObjectStates.h"
#include "model/TOggettiHel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace kq {

class ObjectRecord {
public:
    using Bytes = std::array<std::uint8_t, kRecordBufferSize>;

    ObjectRecord() { Fill(0xFF); }

    void Fill(std::uint8_t value) { m_bytes.fill(value); }
    Bytes& bytes() { return m_bytes; }
    const Bytes& bytes() const { return m_bytes; }
    // The persistent part of a kind's record.
    std::span<const std::uint8_t> Persistent(std::uint8_t kind) const
    {
        return std::span<const std::uint8_t>(m_bytes).first(std::size_t(RecordSizeOfKind(kind)));
    }

    // Takes a record as read: the given bytes (at most the buffer's size)
    // first, 0xFF after them.
    void Load(std::span<const std::uint8_t> stored)
    {
        Fill(0xFF);
        const std::size_t n = std::min(stored.size(), m_bytes.size());
        std::copy_n(stored.begin(), n, m_bytes.begin());
    }

    RecordView view() { return RecordView(std::span<std::uint8_t>(m_bytes)); }
    ConstRecordView view() const { return ConstRecordView(std::span<const std::uint8_t>(m_bytes)); }

    std::int32_t MainOffset() const { return view().i32(0); }
    void SetMainOffset(std::int32_t v) { view().setI32(0, v); }
    std::uint8_t State() const { return m_bytes[4]; }
    void SetState(std::uint8_t v) { m_bytes[4] = v; }

#define KQ_KIND_VIEW(Fn, Type)                                          \
    Type<RecordView> Fn() { return {{view()}}; }                        \
    Type<ConstRecordView> Fn() const { return {{view()}}; }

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
    Bytes m_bytes;
};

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
