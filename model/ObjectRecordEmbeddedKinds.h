#pragma once
// Named fields of the records of special links, short objects, prototypes,
// data objects, placed pictures, styles, font faces and form elements
// (kinds 10 to 24).

#include "model/ObjectRecordDocKinds.h"

namespace kq {

// Kind 10, special link (47 bytes).
template <class V>
struct SpecialLinkFields : CommonFields<V> {
    KQ_I32(MainSize, 5)
    KQ_I32(Anchor, 9)              // -1 none
    KQ_I32(Target, 13)             // reference, -1 none
    KQ_U8(Scope, 17)               // 0 single page, 1 frame set
    KQ_U8(TargetMode, 18)          // 0..6
    KQ_STR(WindowName, 19, 19)
    KQ_I32(AuxOffset, 39)
    KQ_I32(AuxSize, 43)
};

// Kind 11, short object (28 bytes).
template <class V>
struct ShortObjectFields : CommonFields<V> {
    KQ_I32(Value, 5)               // reference, anchor or number by state
    KQ_I32(MainSize, 13)
    KQ_I32(AuxOffset, 20)
    KQ_I32(AuxSize, 24)
};

// Kind 12, custom component prototype (80 bytes).
template <class V>
struct PrototypeFields : CommonFields<V> {
    KQ_I32(MainSize, 13)
    KQ_STR(Name, 17, 40)
    KQ_I32(AuxOffset, 72)
    KQ_I32(AuxSize, 76)
};

// Kind 13, local data object (67 bytes).
template <class V>
struct DataObjectFields : CommonFields<V> {
    KQ_I32(MainSize, 13)
    KQ_STR(Name, 17, 15)
    KQ_I32(AuxOffset, 38)
    KQ_I32(AuxSize, 42)
    KQ_U8(SubType, 46)
    KQ_I32(PictureRef, 47)
    KQ_ARRAY(LinkedRef, 51, 4, 4, std::int32_t, i32, setI32)  // 51, 55, 59, 63
};

// Kind 16, placed picture (553 bytes): offset 0 is the picture index.
template <class V>
struct PlacedPictureFields : CommonFields<V> {
    static constexpr std::size_t kZoneSize = 16;
    static constexpr std::size_t kZoneCount = 30;
    KQ_I32(Picture, 0)             // -1: holds its own picture
    KQ_I32(SecondPicture, 5)
    KQ_I32(AltPicture, 9)
    KQ_U8(VAlign, 13)
    KQ_U8(Byte14, 14)
    KQ_I16(NaturalWidth, 15)
    KQ_I16(NaturalHeight, 17)
    KQ_I16(Width, 19)
    KQ_I16(Height, 21)
    KQ_U8(Byte23, 23)
    KQ_I32(PlacedMark, 24)         // 0xFF0000 when placed from a picture
    KQ_STR(Name, 28, 32)
    KQ_I32(AuxOffset, 61)
    KQ_I32(AuxSize, 65)
    KQ_I32(Long69, 69)
    static constexpr std::size_t ZonesAt = 73;
    KQ_ARRAY(ZoneLink, 73, 30, 16, std::int32_t, i32, setI32)  // first int32 of each zone
};

// Kind 17, paragraph style (103 bytes).
template <class V>
struct StyleFields : CommonFields<V> {
    KQ_STR(Name, 5, 32)
    KQ_STR(FontName, 39, 32)
    KQ_I16(FontSize, 72)
    KQ_I32(TextColour, 74)
    KQ_U8(FontStyle, 78)           // 1 bold, 2 italic, 4 underline, 8 strike-out
    KQ_I16(LinkFontSize, 79)       // -1 keeps the run's size
    KQ_I32(LinkColour, 81)
    KQ_U8(LinkStyle, 85)
    KQ_I16(LeftMargin, 86)
    KQ_I16(RightMargin, 88)
    KQ_I16(SpaceAbove, 90)
    KQ_I16(SpaceBelow, 92)
    KQ_I16(LineHeight, 94)
    KQ_I16(FirstIndent, 96)
    KQ_U8(Unit, 98)
    KQ_U8(Alignment, 99)
    KQ_U8(Numbering, 100)
    KQ_U8(ParaByte, 101)
    KQ_U8(VPosition, 102)
    // The format bytes compared when styles are de-duplicated.
    static constexpr std::size_t FormatAt = 72;
    static constexpr std::size_t FormatSize = 43;
};

// Kind 18, font face (38 bytes).
template <class V>
struct FontFaceFields : CommonFields<V> {
    KQ_STR(Name, 5, 32)
};

// Kind 20, static form field or floating frame (192 bytes).
template <class V>
struct StaticFieldFields : CommonFields<V> {
    KQ_I32(MainSize, 13)
    KQ_STR(Name, 17, 79)
    // The value's 82 characters would reach the appearance bytes at 177;
    // values set here stop at 79 so they never do. Reading is unchanged.
    static constexpr std::size_t ValueAt = 97;
    static constexpr std::size_t ValueMax = 82;
    static constexpr std::size_t ValueSetMax = 79;
    std::string Value() const { return this->v.shortString(ValueAt, ValueMax); }
    void SetValue(std::string_view x) const requires RecordFields<V>::kWritable
    {
        this->v.setShortString(ValueAt, ValueMax, x.substr(0, ValueSetMax));
    }
    KQ_I32(FramePage, 108)         // state 18
    KQ_I32(FramePicture, 112)      // state 18
    static constexpr std::size_t AppearanceAt = 177;
    KQ_U8(ShowValue, 180)
    KQ_I32(AuxOffset, 184)
    KQ_I32(AuxSize, 188)
};

// Kind 21, dynamic form field (460 bytes).
template <class V>
struct DynamicFieldFields : CommonFields<V> {
    KQ_I32(MainSize, 13)
    KQ_STR(Name, 17, 79)
    KQ_I32(AuxOffset, 452)
    KQ_I32(AuxSize, 456)
};

// Kind 22, form button (203 bytes).
template <class V>
struct ButtonFields : CommonFields<V> {
    KQ_STR(Name, 17, 79)
    KQ_STR(Caption, 97, 79)
    KQ_I32(Picture, 177)           // -1 a plain button
    KQ_I32(Link, 181)              // reference, -1 none
    KQ_I16(NaturalWidth, 186)
    KQ_I16(NaturalHeight, 188)
    KQ_I16(Width, 190)
    KQ_I16(Height, 192)
    KQ_I32(AuxOffset, 195)
    KQ_I32(AuxSize, 199)
};

// Kind 23, form start (364 bytes).
template <class V>
struct FormStartFields : CommonFields<V> {
    KQ_STR(Name, 17, 255)
    KQ_I32(AuxOffset, 356)
    KQ_I32(AuxSize, 360)
};

// Kind 24, multimedia (46 bytes).
template <class V>
struct MultimediaFields : CommonFields<V> {
    KQ_I32(MainSize, 13)
    KQ_I32(Media, 17)              // packed file, or prototype in state 6
    KQ_I32(AltPicture, 21)
    KQ_U8(PlayerMode, 25)
    KQ_I16(PlayCount, 27)
    KQ_I16(RemainingCount, 31)
    KQ_I16(Width, 33)
    KQ_I16(Height, 35)
    KQ_U8(SizeInPercent, 37)
    KQ_I32(AuxOffset, 38)
    KQ_I32(AuxSize, 42)
};

} // namespace kq
