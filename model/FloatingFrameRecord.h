#pragma once
// The floating frame's record (kind 20, state 18): the one layout the
// dialog, the frame's view and the HTML writer share.

#include "model/ObjectRecord.h"

namespace kq {

template <class V>
struct FloatingFrameFields : CommonFields<V> {
    KQ_I32(MainSize, 13)
    KQ_STR(Name, 17, 79)
    KQ_U8(Scrolling, 97)           // 1 scrolls
    KQ_U8(MarginV, 98)             // 0..100
    KQ_U8(MarginH, 99)             // 0..100
    KQ_I32(MarginColour, 100)
    KQ_I32(HomePage, 104)          // reference of the page holding the frame
    KQ_I32(ShownPage, 108)         // reference of the page shown
    KQ_I32(Picture, 112)           // carried through
    KQ_U8(ShowFrames, 116)         // 1 the shown page's own frame set
    static constexpr std::size_t ClearedAt = 117;
    static constexpr std::size_t ClearedSize = 61;
    KQ_U8(AutoJump, 177)           // in the cleared span: 0 once edited
    KQ_U8(Percent, 178)
    KQ_I16(Height, 180)
    KQ_I16(Width, 182)
    KQ_I32(AuxOffset, 184)
    KQ_I32(AuxSize, 188)
    // Older bytes the HTML writer still reads; in the cleared span.
    KQ_U8(Target, 124)
    KQ_U8(NoExtraHtml, 130)
};

inline FloatingFrameFields<ObjectRecordView> FloatingFrame(ObjectRecord& r) { return {{r.view()}}; }
inline FloatingFrameFields<ConstObjectRecordView> FloatingFrame(const ObjectRecord& r) { return {{r.view()}}; }

} // namespace kq
