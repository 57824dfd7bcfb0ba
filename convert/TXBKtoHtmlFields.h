#pragma once
// Record fields the HTML writer reads that no shared record view names yet:
// the form start's method and encoding, the floating frame's frame options,
// the clickable zones, the form fields' appearance bytes and the comment's
// export flag.

#include "model/FloatingFrameRecord.h"

#include <cstddef>
#include <cstdint>

namespace kq::html_fields {

// Form start (kind 23): the action address is the record's name string.
inline constexpr std::size_t kFormMethodAt = 273;
inline constexpr std::size_t kFormEncodingAt = 274;
inline constexpr std::size_t kFormEncodingMax = 79;
inline constexpr std::size_t kFormEncodingSetAt = 354;
inline constexpr std::uint8_t kFormMethodGet = 1;
inline constexpr std::uint8_t kFormMethodPost = 2;
inline constexpr std::uint8_t kFormMethodMail = 4;

// Floating frame (kind 20, state 18): the record's own layout.
using FloatingLayout = FloatingFrameFields<ConstObjectRecordView>;
inline constexpr std::size_t kFrameWholePageAt = FloatingLayout::ShowFramesAt;
inline constexpr std::size_t kFrameMarginWidthAt = FloatingLayout::MarginHAt;
inline constexpr std::size_t kFrameMarginHeightAt = FloatingLayout::MarginVAt;
inline constexpr std::size_t kFrameTargetAt = FloatingLayout::TargetAt;
inline constexpr std::size_t kFrameBorderColourAt = FloatingLayout::MarginColourAt;
inline constexpr std::size_t kFrameScrollingAt = FloatingLayout::ScrollingAt;
inline constexpr std::size_t kFrameNoExtraHtmlAt = FloatingLayout::NoExtraHtmlAt;
inline constexpr std::size_t kFramePercentAt = FloatingLayout::PercentAt;
inline constexpr std::size_t kFrameHeightAt = FloatingLayout::HeightAt;
inline constexpr std::size_t kFrameWidthAt = FloatingLayout::WidthAt;

// Static form fields (kind 20): appearance bytes.
inline constexpr std::size_t kFieldColumnsAt = 177;
inline constexpr std::size_t kFieldRowsAt = 178;
inline constexpr std::size_t kFieldSizeAt = 179;
inline constexpr std::size_t kFieldShowValueAt = 180;
inline constexpr std::size_t kFieldCheckedAt = 181;
inline constexpr std::size_t kFieldMultipleAt = 182;

// Short objects (kind 11) by state.
inline constexpr std::uint8_t kShortComment = 10;
inline constexpr std::uint8_t kShortRawHtml = 11;
inline constexpr std::uint8_t kShortLaunchWindow = 13;
inline constexpr std::uint8_t kShortAnchor = 14;
inline constexpr std::uint8_t kShortOrder = 15;

// Special links (kind 10): states are actions.
inline constexpr std::uint8_t kActionShowPage = 1;
inline constexpr std::uint8_t kActionCloseWindow = 2;
inline constexpr std::uint8_t kActionPreviousPage = 4;
inline constexpr std::uint8_t kActionNextPage = 5;
inline constexpr std::uint8_t kActionAutoImport = 6;

// Address objects (kind 1) the HTML reader makes.
inline constexpr std::uint8_t kAddressState = 4;

// Special link show modes.
inline constexpr std::uint8_t kShowThisFrame = 0;
inline constexpr std::uint8_t kShowNamedFrame = 1;
inline constexpr std::uint8_t kShowNamedWindow = 2;
inline constexpr std::uint8_t kShowPlainWindow = 3;
inline constexpr std::uint8_t kShowPopup = 4;
inline constexpr std::uint8_t kShowTarget = 5;
inline constexpr std::uint8_t kShowAnchor = 6;

// Multimedia states.
inline constexpr std::uint8_t kMediaRawHtml = 5;
inline constexpr std::uint8_t kMediaPrototype = 6;

} // namespace kq::html_fields
