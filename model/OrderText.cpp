#include "model/OrderText.h"

#include <charconv>
#include <string_view>

namespace kq {

namespace {

// A decimal int32 with an optional sign, or 1 (also when it overflows).
std::int32_t numberOr1(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return 1;
    return value;
}

struct Fields {
    std::int32_t level;
    std::int32_t code;
    std::string_view caption;
};

// The fields after the leading "a": level up to the first ",", code up to
// the next, the rest the caption.
Fields splitFields(std::string_view line)
{
    line.remove_prefix(1);
    const size_t comma1 = line.find(',');
    const std::string_view level = line.substr(0, comma1);
    std::string_view rest = comma1 == std::string_view::npos ? std::string_view() : line.substr(comma1 + 1);
    const size_t comma2 = rest.find(',');
    const std::string_view code = rest.substr(0, comma2);
    const std::string_view caption = comma2 == std::string_view::npos ? std::string_view() : rest.substr(comma2 + 1);
    return {numberOr1(level), numberOr1(code), caption};
}

} // namespace

OrderTextRead ReadOrderText(std::span<const std::uint8_t> bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    OrderTextRead result;
    int previousLevel = -1; // none yet
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n' && (pos == end || text[pos - 1] == '\r'))
            ++pos;

        if (line.empty() || line.front() != 'a') {
            ++result.decodeErrors;
            continue;
        }
        const Fields fields = splitFields(line);
        // The first node is top level whatever its number; after it a node
        // is a sibling, a child of the one before or a sibling of one of
        // that one's ancestors.
        int level = previousLevel < 0 ? 0 : fields.level;
        if (level < 0 || level > previousLevel + 1 || level > kMaxOrderLevel) {
            ++result.levelErrors;
            continue;
        }
        result.lines.push_back({level, fields.code, std::string(fields.caption)});
        previousLevel = level;
    }
    return result;
}

void WriteOrderText(std::span<const OrderLine> lines, std::vector<std::uint8_t>& out)
{
    for (const OrderLine& line : lines) {
        std::string text = "a" + std::to_string(line.level) + "," + std::to_string(line.code) + ",";
        for (const char c : line.caption)
            text += c == '\r' || c == '\n' ? ' ' : c;
        text += "\r\n";
        out.insert(out.end(), text.begin(), text.end());
    }
}

} // namespace kq
