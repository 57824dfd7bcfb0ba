#pragma once
// Property-list stream bytes as a test writes them by hand: any line count
// (damaged ones too), then the text as it stands.

#include <cstdint>
#include <string_view>
#include <vector>

namespace kq::test {

inline std::vector<std::uint8_t> listStream(std::int32_t count, std::string_view text)
{
    const auto u = std::uint32_t(count);
    std::vector<std::uint8_t> out(4 + text.size());
    for (size_t i = 0; i < 4; ++i)
        out[i] = std::uint8_t(u >> (8 * i));
    std::copy(text.begin(), text.end(), out.begin() + 4);
    return out;
}

} // namespace kq::test
