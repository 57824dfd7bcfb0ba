/*
 * Converts list items to and from a byte stream of three lines per item, and picks a single value
 * straight from the bytes. Reader and writer share the order text, value, mark, so position alone
 * tells what a line is. GetListItemValue scans forward to its line without building the items.
 */
#include "editor/ItemStream.h"

#include <stdexcept>
#include <string_view>

namespace kq {

namespace {

std::string_view asText(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

bool ItemMarkSelects(const std::string& mark)
{
    return !(mark.empty() || mark == "n" || mark == "N");
}

std::vector<std::uint8_t> WriteItemStream(const std::vector<ListItem>& items)
{
    std::vector<std::uint8_t> out;
    auto line = [&](std::string_view text) {
        // An embedded LF would add a line and shift each later field by one, so it is refused
        // before the text is appended.
        if (text.find('\n') != std::string_view::npos)
            throw std::invalid_argument("una voce di lista non può andare a capo");
        out.insert(out.end(), text.begin(), text.end());
        out.push_back('\n');
    };
    for (const ListItem& item : items) {
        line(item.text);
        line(item.value);
        line(item.selected ? "s" : "n");
    }
    return out;
}

std::vector<ListItem> ReadItemStream(std::span<const std::uint8_t> bytes)
{
    const std::string_view text = asText(bytes);
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        // Bytes after the last LF are no complete line and are dropped here.
        if (end == std::string_view::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<ListItem> items;
    items.reserve(lines.size() / 3);
    // Seven lines give items at 0 and 3; at 6 the test 8 < 7 fails and the leftover line is
    // ignored.
    for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
        ListItem item {std::string(lines[i]), std::string(lines[i + 1]), false};
        item.selected = ItemMarkSelects(std::string(lines[i + 2]));
        items.push_back(std::move(item));
    }
    return items;
}

std::string GetListItemValue(std::span<const std::uint8_t> bytes, std::int32_t index)
{
    if (index < 0)
        return {};
    // Counted in 64 bits: a large index never wraps onto a real line.
    const std::uint64_t wanted = std::uint64_t(index) * 3 + 1;
    const std::string_view text = asText(bytes);
    std::uint64_t line = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // Unlike in ReadItemStream, an unterminated last line still counts and runs to the end of
        // the bytes.
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        if (line == wanted) {
            std::string_view l = text.substr(start, end - start);
            if (!l.empty() && l.back() == '\r')
                l.remove_suffix(1);
            return std::string(l);
        }
        ++line;
        start = next;
    }
    return {};
}

} // namespace kq
