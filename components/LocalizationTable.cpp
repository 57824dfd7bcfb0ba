/*
 * Splits a table's bytes into lines once, then answers lookups by finding a key line and decoding
 * the line that follows it. The constructor indexes the lines starting with '*', and lookups by
 * section and ident end in findKey, which uses that index. List reading first takes the count,
 * then looks up one generated ident per item. The free functions decode values and build key
 * parts, and hold no state.
 */
#include "components/LocalizationTable.h"

#include "platform/CaseFold.h"
#include "platform/TextLines.h"

#include <algorithm>
#include <charconv>

namespace kq {

namespace {

constexpr char kSection = '\xA7'; // "§" in Windows-1252

} // namespace

LocalizationTable::LocalizationTable(std::string_view bytes)
    : m_lines(SplitTextLines(bytes))
{
    // emplace leaves an existing entry alone, so of duplicate keys the first line wins, as in the
    // scan of findKey. Keys are folded to upper case here and in findKey alike; folding only one
    // side would miss matches.
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].empty() && m_lines[i].front() == '*')
            m_keyLines.emplace(toUpper1252(m_lines[i]), i);
}

std::optional<std::string> LocalizationTable::findKey(std::string_view key) const
{
    if (!key.empty() && key.front() == '*') {
        const auto it = m_keyLines.find(toUpper1252(key));
        if (it == m_keyLines.end())
            return std::nullopt;
        // The first match decides, even when it has no value line after it.
        if (it->second + 1 == m_lines.size())
            return std::nullopt;
        return DecodeLocalizedValue(m_lines[it->second + 1]);
    }
    // A key without a leading '*' is not in the index, so the lines are compared one by one.
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (!equalsNoCase1252(m_lines[i], key))
            continue;
        // The first match decides, even when it has no value line after it.
        if (i + 1 == m_lines.size())
            return std::nullopt;
        return DecodeLocalizedValue(m_lines[i + 1]);
    }
    return std::nullopt;
}

std::optional<std::string> LocalizationTable::find(std::string_view section, std::string_view ident) const
{
    std::string key;
    // The 2 covers the two asterisks: section "_" and ident "Ok" give "*_*Ok".
    key.reserve(section.size() + ident.size() + 2);
    key += '*';
    key += section;
    key += '*';
    key += ident;
    return findKey(key);
}

std::optional<std::string> LocalizationTable::findTrimmed(std::string_view section, std::string_view ident) const
{
    std::optional<std::string> value = find(section, ident);
    if (value)
        value = std::string(TrimLocalized(*value));
    return value;
}

int LocalizationTable::listCount(std::string_view section) const
{
    const std::optional<std::string> count = find(section, "count");
    if (!count)
        return 0;
    // Only the upper end is capped: 5000 becomes 4096, while a negative count passes through and
    // list turns it into nothing.
    return std::min(LocalizedInt(*count), kMaxLocalizedListLines);
}

std::optional<std::vector<std::string>> LocalizationTable::list(std::string_view section) const
{
    const int count = listCount(section);
    if (count <= 0)
        return std::nullopt;
    std::vector<std::string> result;
    result.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        result.push_back(find(section, ListItemIdent(i)).value_or(std::string()));
    return result;
}

std::string DecodeLocalizedValue(std::string_view valueLine)
{
    if (valueLine.empty())
        return {};
    // The first character is dropped whatever it is. After it, "L''a§!b" decodes to L'a, a CR LF
    // and b.
    const std::string_view value = valueLine.substr(1);
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool hasNext = i + 1 < value.size();
        if (c == '\'' && hasNext && value[i + 1] == '\'') {
            out += '\'';
            ++i;
        } else if (c == kSection) {
            if (!hasNext)
                break;
            if (value[i + 1] == '!') {
                out += "\r\n";
                ++i;
            } else if (value[i + 1] == kSection) {
                out += kSection;
                ++i;
            }
            // Any other character after "§" is read normally on the next turn.
        } else {
            out += c;
        }
    }
    return out;
}

std::string_view TrimLocalized(std::string_view text)
{
    // The cast keeps bytes from 0x80 up, such as accented letters, from comparing as negative and
    // being trimmed where char is signed.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

int LocalizedInt(std::string_view text, int fallback)
{
    text = TrimLocalized(text);
    // std::from_chars accepts a minus sign but not a plus, so the plus is taken off first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Requiring ptr to reach the end rejects trailing text: "12px" gives fallback, not 12.
    if (text.empty() || ec != std::errc() || ptr != end)
        return fallback;
    return value;
}

std::string StringPropertyIdent(std::string_view component, std::string_view property)
{
    std::string ident(component);
    ident += '_';
    ident += property;
    return ident;
}

std::string ListSection(std::string_view component, std::string_view property)
{
    std::string section("_.");
    section += component;
    section += '_';
    section += property;
    return section;
}

std::string ListItemIdent(int index)
{
    return "item" + std::to_string(index);
}

std::string CollectionItemIdent(int index, std::string_view itemProperty)
{
    std::string ident = ListItemIdent(index);
    ident += '_';
    ident += itemProperty;
    return ident;
}

} // namespace kq
