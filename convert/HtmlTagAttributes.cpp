#include "convert/HtmlTagAttributes.h"

#include "convert/ConvertLimits.h"
#include "model/u3UtilsColors.h"
#include "platform/CaseFold.h"

namespace kq {

namespace {

bool isSpace(char c) { return (unsigned char)c <= ' '; }

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

} // namespace

std::size_t HtmlTagAttributes::Read(std::string_view text, std::size_t pos)
{
    names.clear();
    values.clear();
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
        std::string name = toUpper1252(text.substr(nameStart, pos - nameStart));
        while (pos < end && isSpace(text[pos]))
            ++pos;
        std::string value;
        if (pos < end && text[pos] == '=') {
            ++pos;
            while (pos < end && isSpace(text[pos]))
                ++pos;
            if (pos < end && (text[pos] == '"' || text[pos] == '\'')) {
                const char quote = text[pos++];
                const std::size_t close = text.find(quote, pos);
                const std::size_t stop = close == std::string_view::npos ? end : close;
                value.assign(text.substr(pos, stop - pos));
                pos = stop == end ? end : stop + 1;
            } else {
                const std::size_t valueStart = pos;
                while (pos < end && !isSpace(text[pos]) && text[pos] != '>')
                    ++pos;
                value.assign(text.substr(valueStart, pos - valueStart));
            }
            // A value still enclosed in single quotes loses them.
            if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
                value = value.substr(1, value.size() - 2);
        }
        names.push_back(std::move(name));
        values.push_back(std::move(value));
    }
    return end;
}

const std::string* HtmlTagAttributes::Find(std::string_view upperName) const
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == upperName)
            return &values[i];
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
    value = value.substr(0, value.find_first_of(",;"));
    while (!value.empty() && value.back() == ' ')
        value.pop_back();
    return value;
}

std::size_t SkipTag(std::string_view text, std::size_t pos)
{
    HtmlTagAttributes ignored;
    return ignored.Read(text, pos);
}

} // namespace kq
