#pragma once
// Named fields of the records of pages, links, packed files, keywords,
// pictures, programs, tables and frame layouts (kinds 0 to 9).

#include "model/ObjectRecordFields.h"

namespace kq {

// Fields that lead most records.
template <class V>
struct CommonFields : RecordFields<V> {
    KQ_I32(MainOffset, 0)
    KQ_U8(State, 4)
};

// Kind 0, text page (292 bytes).
template <class V>
struct PageFields : CommonFields<V> {
    KQ_STR(Title, 5, 71)
    KQ_I16(GroupNumber, 77)
    KQ_I16(OrderNumber, 79)        // negative: in no sequence
    KQ_I32(FrameLayout, 81)        // kind-9 index, -1 none
    KQ_I32(BackgroundPicture, 85)  // kind-5 index, -1 none
    KQ_I32(TextColour, 89)
    KQ_I32(LinkColour, 93)
    KQ_I32(FollowedLinkColour, 97)
    KQ_I32(BackgroundColour, 101)
    KQ_ARRAY(Keyword, 105, 20, 4, std::int32_t, i32, setI32)  // kind-4 indices, -1 empty
    KQ_I32(MainSize, 185)
    KQ_U8(Byte189, 189)
    KQ_I16(Word191, 191)
    static constexpr std::int16_t kWord191Cleared = 1040;
    KQ_U8(Reserved194, 194)
    KQ_U8(TextVersion, 195)        // 1 version-1 markup, 2 current
    KQ_I32(ChangeStamp, 196)
    KQ_U8(Byte200, 200)
    KQ_I16(SlideDelay, 221)
    KQ_I32(Long223, 223)
    KQ_I32(NextSlide, 227)         // reference, -1 none
    KQ_I32(HeaderPage, 231)        // -1 the document's default
    KQ_I32(FooterPage, 235)
    KQ_I32(AuxOffset, 239)
    KQ_I32(AuxSize, 243)
    KQ_U8(FixedBackground, 288)
};

// Kind 1, link (133 bytes). The int32 at 89 lies inside the address field.
template <class V>
struct LinkFields : CommonFields<V> {
    KQ_STR(Address, 5, 127)
    KQ_I32(ClearStamp, 89)
};

// Kinds 2 and 3, packed file (93 bytes).
template <class V>
struct PackedFileFields : CommonFields<V> {
    KQ_STR(FileName, 5, 79)
    KQ_I32(MainSize, 85)
    KQ_I32(ChangeStamp, 89)
};

// Kind 4, keyword (80 bytes): the keyword sits where others keep the offset.
template <class V>
struct KeywordFields : RecordFields<V> {
    KQ_STR(Text, 0, 79)
};

// Kinds 5 and 6, picture (667 bytes).
template <class V>
struct PictureFields : CommonFields<V> {
    static constexpr std::size_t kZoneSize = 16;
    static constexpr std::size_t kZoneCount = 30;
    KQ_STR(Name, 5, 71)
    KQ_I32(ChangeStamp, 77)
    KQ_U16(Width, 85)
    KQ_U16(Height, 87)
    KQ_U8(PlacedVAlign, 89)        // handed to pictures placed from this one
    KQ_STR(FileName, 94, 75)
    KQ_I32(Transparency, 170)      // -1 transparent GIF, -2 opaque
    KQ_I32(MainSize, 174)
    static constexpr std::size_t ZonesAt = 182;
    KQ_I32(OldMapIndex, 662)       // -1 unless it was a version-1 image map
    KQ_U8(ZonesFlag, 666)
    bool ZonesValid() const { return OldMapIndex() != -1 || ZonesFlag() != 0; }
};

// Kind 7, program (465 bytes).
template <class V>
struct ProgramFields : CommonFields<V> {
    KQ_STR(Name, 5, 75)
    KQ_STR(Command, 81, 127)
};

// Kind 8, table (220 bytes).
template <class V>
struct TableFields : CommonFields<V> {
    static constexpr int kMaxColumns = 50;
    KQ_ARRAY(ColumnKind, 5, 50, 1, std::uint8_t, u8, setU8)  // 0 weight, 1 pixels, 2 rest
    KQ_U8(WidthMode, 55)
    KQ_I16(FixedWidth, 56)
    KQ_I32(AuxOffset, 58)
    KQ_I32(AuxSize, 62)
    KQ_I32(ContentFlag, 81)        // 0: the main content counts as empty
    KQ_U16(MainSize, 85)           // stored as 16 bits; unsigned so large tables keep their cells
    KQ_U8(Byte88, 88)
    KQ_U8(WidthPercent, 89)
    KQ_U8(CellMargin, 90)
    KQ_U8(CellSpacing, 91)
    KQ_U8(BorderWidth, 92)
    KQ_U8(Rows, 93)
    KQ_U8(Columns, 94)
    KQ_U8(TableStyle, 95)
    KQ_U8(Byte96, 96)
    KQ_ARRAY(ColumnWidth, 97, 50, 2, std::int16_t, i16, setI16)
    KQ_I32(Long197, 197)
    KQ_I32(Long201, 201)
    KQ_I16(Word205, 205)
    KQ_I32(Background, 207)        // high byte 3: picture index in the low 24 bits
    KQ_I32(LightBorderColour, 211)
    KQ_I32(DarkBorderColour, 215)
    KQ_U8(BackgroundFormat, 219)
};

// Kind 9, frame layout (112 bytes).
template <class V>
struct FrameLayoutFields : CommonFields<V> {
    KQ_STR(Name, 5, 79)
    KQ_I32(MainSize, 85)
    KQ_I32(ReaderParam, 89)
    KQ_I32(Unused97, 97)
    KQ_I32(FramesetTextOffset, 101)
};

} // namespace kq
