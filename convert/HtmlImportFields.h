#pragma once
// Record fields the HTML reader fills that no shared record view names:
// the form start's method and encoding, the form fields' appearance bytes,
// the clickable zones and the comment's export flag. The HTML writer reads
// the same offsets.

#include <cstddef>
#include <cstdint>

namespace kq::html_import {

// Form start (kind 23): the action address is the record's name string.
inline constexpr std::size_t kFormMethodAt = 273;
inline constexpr std::size_t kFormEncodingAt = 274;
inline constexpr std::size_t kFormEncodingMax = 79;
inline constexpr std::size_t kFormEncodingSetAt = 354;
inline constexpr std::uint8_t kFormMethodGet = 1;
inline constexpr std::uint8_t kFormMethodPost = 2;
inline constexpr std::uint8_t kFormMethodMail = 4;

// Static form fields (kind 20).
inline constexpr std::size_t kFieldColumnsAt = 177;
inline constexpr std::size_t kFieldRowsAt = 178;
inline constexpr std::size_t kFieldSizeAt = 179;
inline constexpr std::size_t kFieldCheckedAt = 181;
inline constexpr std::size_t kFieldMultipleAt = 182;

// A clickable zone: link, then x, y, width, height.
inline constexpr std::size_t kZoneSize = 16;
inline constexpr std::size_t kZoneCount = 30;
inline constexpr std::size_t kZoneXAt = 4;
inline constexpr std::size_t kZoneYAt = 6;
inline constexpr std::size_t kZoneWidthAt = 8;
inline constexpr std::size_t kZoneHeightAt = 10;

// Short objects (kind 11) by state.
inline constexpr std::uint8_t kShortComment = 10;
inline constexpr std::uint8_t kShortRawHtml = 11;
inline constexpr std::uint8_t kShortOrder = 15;
// Special links (kind 10): the automatic import of a page file.
inline constexpr std::uint8_t kActionAutoImport = 6;
// Address objects (kind 1) the reader makes.
inline constexpr std::uint8_t kAddressState = 4;
// Multimedia (kind 24) holding raw HTML.
inline constexpr std::uint8_t kMediaRawHtml = 5;

} // namespace kq::html_import
