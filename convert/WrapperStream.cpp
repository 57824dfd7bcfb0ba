/*
 * Takes the text out of a length-prefixed auxiliary stream and builds such a stream with an empty
 * skipped block.
 */
#include "convert/WrapperStream.h"

namespace kq {

std::string WrapperStreamText(std::span<const std::uint8_t> stream)
{
    if (stream.size() < 4)
        return {};
    // The four bytes are read as little-endian, whatever the byte order of the machine.
    const std::int32_t skip = std::int32_t(std::uint32_t(stream[0]) | std::uint32_t(stream[1]) << 8 |
                                           std::uint32_t(stream[2]) << 16 | std::uint32_t(stream[3]) << 24);
    // The size check above keeps this subtraction from wrapping around.
    if (skip < 0 || std::uint64_t(skip) > stream.size() - 4)
        return {};
    const auto text = stream.subspan(4 + std::size_t(skip));
    return std::string(text.begin(), text.end());
}

std::vector<std::uint8_t> MakeWrapperStream(std::string_view text)
{
    std::string bytes(4, '\0');
    bytes += text;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

} // namespace kq
