#pragma once
// A list of object references as bytes: what a drag from an object list
// carries to the ordered tree. Each reference is a little-endian int32.

#include <cstdint>
#include <span>
#include <vector>

namespace kq {

std::vector<std::uint8_t> EncodeObjectRefList(std::span<const std::int32_t> refs);
// Nothing unless the bytes are whole references.
std::vector<std::int32_t> DecodeObjectRefList(std::span<const std::uint8_t> bytes);

} // namespace kq
