/*
 * Converts references to and from four bytes each by shifting, so the result does not depend on
 * the machine's byte order.
 */
#include "model/ObjectRefList.h"

namespace kq {

std::vector<std::uint8_t> EncodeObjectRefList(std::span<const std::int32_t> refs)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(refs.size() * 4);
    for (const std::int32_t ref : refs) {
        const auto value = std::uint32_t(ref);
        // Lowest byte first: 0x05000002 becomes 02 00 00 05.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(std::uint8_t(value >> shift));
    }
    return bytes;
}

std::vector<std::int32_t> DecodeObjectRefList(std::span<const std::uint8_t> bytes)
{
    std::vector<std::int32_t> refs;
    // Keeps bytes[at + 3] in range below; five bytes give an empty list, just as none do.
    if (bytes.size() % 4 != 0)
        return refs;
    refs.reserve(bytes.size() / 4);
    for (std::size_t at = 0; at < bytes.size(); at += 4)
        refs.push_back(std::int32_t(std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8
                                    | std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24));
    return refs;
}

} // namespace kq
