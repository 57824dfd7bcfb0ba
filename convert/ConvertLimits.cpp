/*
 * Cuts outside text and numbers down to what a record or an attribute can hold, dropping
 * characters or clamping values instead of failing. ParseSaturated is the one that can refuse,
 * when it finds no digit.
 */
#include "convert/ConvertLimits.h"

#include <algorithm>
#include <limits>

namespace kq {

std::string MarkupSafeName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        // Compared unsigned: where char is signed, accented letters would count as below 0x20 and
        // be dropped.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '"' || c == '<' || c == '>' || c == '&')
            continue;
        out += c;
    }
    return out;
}

bool ParseSaturated(std::string_view text, std::size_t& pos, std::int32_t& value)
{
    std::size_t i = pos;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return false;
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t v = 0;
    // Stopping at 2147483648 keeps v from overflowing while the whole run of digits is still
    // consumed: "99999999999" ends as 2147483647, and "-2147483648" keeps its exact value.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min<std::int64_t>(v * 10 + (text[i] - '0'), limit);
    if (negative)
        v = -v;
    value = std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
    pos = i;
    return true;
}

std::int16_t ClampInt16(std::int64_t value)
{
    return std::int16_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                 std::numeric_limits<std::int16_t>::max()));
}

int ClampTableColumns(std::int64_t columns) { return int(std::clamp<std::int64_t>(columns, 1, kMaxTableColumns)); }

int ClampTableRows(std::int64_t rows) { return int(std::clamp<std::int64_t>(rows, 1, kMaxTableRows)); }

} // namespace kq
