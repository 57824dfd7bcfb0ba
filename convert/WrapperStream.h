#pragma once
// The auxiliary stream of an object whose raw HTML text the export inserts
// as it stands: an int32 N, N bytes skipped, then the text with its
// placeholder codes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// The text after the skipped block; empty when the stream is too short for
// N, or N is negative or reaches past the end.
std::string WrapperStreamText(std::span<const std::uint8_t> stream);

// int32 0 followed by the text.
std::vector<std::uint8_t> MakeWrapperStream(std::string_view text);

} // namespace kq
