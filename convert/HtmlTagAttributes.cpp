/*
 * Splits the inside of one HTML tag into name and value pairs and answers typed questions about
 * them. One scanner, readAttributes, finds the tag's end for both Read, which stores the pairs,
 * and SkipTag, which drops them, so both stop at the same place. The getters all go through Find
 * and speak of the tag last read; a pointer from Find holds only until the next Read, which writes
 * over the same strings.
 */
#include "convert/HtmlTagAttributes.h"

#include "convert/ConvertLimits.h"
#include "model/u3UtilsColors.h"
#include "platform/CaseFold.h"

namespace kq {

namespace {

// The cast keeps bytes from 0x80 up from counting as blanks where char is signed; control
// characters and NUL do count.
bool isSpace(char c) { return (unsigned char)c <= ' '; }

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The attributes from pos up to the tag's end; each is handed to take (name,
// value) unless only the end is wanted.
template <class Take>
std::size_t readAttributes(std::string_view text, std::size_t pos, Take&& take)
{
    const std::size_t end = text.size();
    while (pos < end) {
        while (pos < end && (isSpace(text[pos]) || text[pos] == '/'))
            ++pos;
        if (pos >= end)
            break;
        if (text[pos] == '>')
            return pos + 1;
        const std::size_t nameStart = pos;
        while (pos < end && !isSpace(text[pos]) && text[pos] != '=' && text[pos] != '>')
            ++pos;
        const std::string_view name = text.substr(nameStart, pos - nameStart);
        while (pos < end && isSpace(text[pos]))
            ++pos;
        std::string_view value;
        if (pos < end && text[pos] == '=') {
            ++pos;
            while (pos < end && isSpace(text[pos]))
                ++pos;
            if (pos < end && (text[pos] == '"' || text[pos] == '\'')) {
                const char quote = text[pos++];
                const std::size_t close = text.find(quote, pos);
                const std::size_t stop = close == std::string_view::npos ? end : close;
                value = text.substr(pos, stop - pos);
                // An unclosed quote takes the rest of the text as its value, and the scan ends
                // there.
                pos = stop == end ? end : stop + 1;
            } else {
                const std::size_t valueStart = pos;
                while (pos < end && !isSpace(text[pos]) && text[pos] != '>')
                    ++pos;
                value = text.substr(valueStart, pos - valueStart);
            }
            // A value still enclosed in single quotes loses them.
            if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
                value = value.substr(1, value.size() - 2);
        }
        take(name, value);
    }
    return end;
}

} // namespace

std::size_t HtmlTagAttributes::Read(std::string_view text, std::size_t pos)
{
    m_count = 0;
    return readAttributes(text, pos, [this](std::string_view name, std::string_view value) {
        // Both vectors grow together, so one index serves name and value; slots left from a longer
        // tag are refilled before new ones are made.
        if (m_count == m_names.size()) {
            m_names.emplace_back();
            m_values.emplace_back();
        }
        std::string& upper = m_names[m_count];
        upper.assign(name);
        for (char& c : upper)
            c = char(upper1252((unsigned char)c));
        m_values[m_count].assign(value);
        ++m_count;
    });
}

const std::string* HtmlTagAttributes::Find(std::string_view upperName) const
{
    // Names compare exactly, so ask in upper case; of a repeated attribute the first one wins.
    for (std::size_t i = 0; i < m_count; ++i)
        if (m_names[i] == upperName)
            return &m_values[i];
    return nullptr;
}

std::string HtmlTagAttributes::Text(std::string_view upperName) const
{
    const std::string* value = Find(upperName);
    return value ? *value : std::string();
}

std::int32_t HtmlTagAttributes::Number(std::string_view upperName, std::int32_t fallback) const
{
    const std::string* value = Find(upperName);
    if (!value)
        return fallback;
    std::size_t pos = 0;
    while (pos < value->size() && isSpace((*value)[pos]))
        ++pos;
    std::int32_t number = 0;
    return ParseSaturated(*value, pos, number) ? number : fallback;
}

std::int32_t HtmlTagAttributes::Colour(std::string_view upperName, std::int32_t fallback) const
{
    const std::string* value = Find(upperName);
    // Length and digits are checked first, so "#fff" and "red" both give the fallback and the
    // conversion sees only six hex digits.
    if (!value || value->size() != 7 || (*value)[0] != '#')
        return fallback;
    for (std::size_t i = 1; i < 7; ++i)
        if (!isHex((*value)[i]))
            return fallback;
    return std::int32_t(HtmlColorToColor(*value));
}

std::string HtmlTagAttributes::Face(std::string_view upperName) const
{
    std::string value = Text(upperName);
    // "Arial, Helvetica" gives "Arial"; without a separator find_first_of answers npos and the
    // whole value stays.
    value = value.substr(0, value.find_first_of(",;"));
    while (!value.empty() && value.back() == ' ')
        value.pop_back();
    return value;
}

std::size_t SkipTag(std::string_view text, std::size_t pos)
{
    return readAttributes(text, pos, [](std::string_view, std::string_view) {});
}

} // namespace kq
