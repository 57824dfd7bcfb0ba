#pragma once
// Record offsets of the appearance bytes of form fields (kinds 20 and 21),
// the floating frame (kind 20, state 18) and the form button (kind 22) that
// the object views read and write.

#include "model/FloatingFrameRecord.h"

#include <cstddef>
#include <cstdint>

namespace kq::FormRecord {

// Form fields.
inline constexpr std::size_t kColumns = 177;     // text area
inline constexpr std::size_t kRows = 178;        // text area
inline constexpr std::size_t kWidthChars = 179;  // text box; list: visible rows
inline constexpr std::size_t kShowValue = 180;   // the value or content shows initially
inline constexpr std::size_t kChecked = 181;     // radio button, check box
inline constexpr std::size_t kMultiSelect = 182; // list

// Floating frame: the record's own layout.
using FloatingLayout = FloatingFrameFields<ConstObjectRecordView>;
inline constexpr std::size_t kFramePage = FloatingLayout::ShownPageAt;
inline constexpr std::size_t kFrameShowNested = FloatingLayout::ShowFramesAt;
inline constexpr std::size_t kFrameAutoJump = FloatingLayout::AutoJumpAt;
inline constexpr std::size_t kFramePercent = FloatingLayout::PercentAt;
inline constexpr std::size_t kFrameHeight = FloatingLayout::HeightAt;
inline constexpr std::size_t kFrameWidth = FloatingLayout::WidthAt;

inline std::uint8_t Byte(const ObjectRecord& r, std::size_t at) { return r.At(at); }
inline std::int16_t Int16(const ObjectRecord& r, std::size_t at) { return r.view().i16(at); }
inline std::int32_t Int32(const ObjectRecord& r, std::size_t at) { return r.view().i32(at); }
inline void SetInt16(ObjectRecord& r, std::size_t at, std::int16_t v) { r.view().setI16(at, v); }

} // namespace kq::FormRecord
