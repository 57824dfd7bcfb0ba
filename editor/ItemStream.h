#pragma once
// The items of a form list or combo box as stored in the object's content:
// three LF-ended lines per item (text, value, selection mark). A CR before a
// LF stays part of the line. Pure functions of the bytes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kq {

struct ListItem {
    std::string text;
    std::string value;
    bool selected = false;
};

// The complete items; an item whose three lines are not all LF-ended is
// left out, and so is everything after it.
std::vector<ListItem> ReadItemStream(std::span<const std::uint8_t> bytes);

// The stream of the items: text, value and "s" or "n" on three LF-ended
// lines each. A text or value holding a LF has no place in it
// (invalid_argument).
std::vector<std::uint8_t> WriteItemStream(const std::vector<ListItem>& items);

// A mark selects unless it is empty, "n" or "N".
bool ItemMarkSelects(const std::string& mark);

// The value line of item index (line 3 * index + 1, read as CR LF or LF
// lines); "" when the stream has no such line.
std::string GetListItemValue(std::span<const std::uint8_t> bytes, std::int32_t index);

} // namespace kq
