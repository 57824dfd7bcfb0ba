// Attribute text of auxiliary contents, the HTML names of form objects and
// the name/value list of data objects.

#include "model/TXBKoggetto.h"

#include "model/HtmlAttrs.h"

#include "platform/CaseFold.h"

#include <algorithm>

namespace kq {

namespace {

// Reads and edits two texts an object carries: its HTML attributes, kept in the auxiliary content
// behind a leading block, and for dbloc objects a name/value list kept as lines in the main
// content. SetHtmlAttr and RemoveHtmlAttr look up items with ParseHtmlAttrs, change a copy of the
// buffer and hand it to SetAuxContent. GetProp and SetProp turn the main content into a PropList,
// and SetProp writes it back whole. WriteHtmlAttrs joins both texts for output, with the name from
// GetHtmlName.
std::string attrTextOf(const std::vector<std::uint8_t>* aux)
{
    if (!aux)
        return {};
    const std::size_t start = AttrTextStart(*aux);
    return std::string(aux->begin() + std::ptrdiff_t(start), aux->end());
}

// The lines of a data object's list; CR LF ends a line, a lone CR or LF too.
std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(begin, i - begin));
        // CR LF must count as one end. Taken as two, it would add an empty line and shift names
        // and values against each other.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        begin = i + 1;
    }
    // Text after the last line end is a line too, but a closing line end adds none:
    // "a\r\n\r\nb\r\n" gives "a", "" and "b".
    if (begin < text.size())
        lines.emplace_back(text.substr(begin));
    return lines;
}

using PropList = std::vector<std::pair<std::string, std::string>>;

// Lines are taken in twos, name then value; a last name without a line for its value gets an empty
// one.
PropList readPropList(const std::vector<std::uint8_t>& content)
{
    std::string text(content.begin(), content.end());
    // Without a 0 byte find returns npos, the largest size, so min keeps the whole text.
    text.resize(std::min(text.size(), text.find('\0')));
    const std::vector<std::string> lines = splitLines(text);
    PropList list;
    for (std::size_t i = 0; i < lines.size(); i += 2)
        list.emplace_back(lines[i], i + 1 < lines.size() ? lines[i + 1] : std::string());
    return list;
}

// A value holding a line break would become two lines and shift the pairs after it, which is why
// SetProp encodes values first.
std::vector<std::uint8_t> writePropList(const PropList& list)
{
    std::string text;
    for (const auto& [name, value] : list)
        text += name + "\r\n" + value + "\r\n";
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace

bool TXBKoggetto::SetHtmlAttr(std::string_view name, std::string_view value)
{
    if (m_kind == custom)
        return false;
    const std::string item = HtmlAttrItem(name, value);
    if (!m_aux) {
        // A new auxiliary content is four zero bytes followed by the item.
        std::vector<std::uint8_t> aux(4, 0);
        aux.insert(aux.end(), item.begin(), item.end());
        SetAuxContent(std::move(aux));
        return true;
    }
    // The buffer may be shared with copies: the change goes to a new one.
    std::vector<std::uint8_t> aux = *m_aux;
    const std::size_t start = AttrTextStart(aux);
    const std::string text = attrTextOf(&aux);
    const std::string wanted = toLower1252(name);
    // Places in a pair count from the start of the attribute text, so start is added to reach the
    // buffer: with start 4, an item at 6 to 12 is at bytes 10 to 16. Only the first item of that
    // name is replaced.
    for (const HtmlAttrPair& pair : ParseHtmlAttrs(text)) {
        if (pair.name != wanted)
            continue;
        // The stored item, bare name or name="value", gives way to the new one.
        const auto from = aux.begin() + std::ptrdiff_t(start + pair.start);
        aux.erase(from, aux.begin() + std::ptrdiff_t(start + pair.end));
        // The position is computed again because erase makes iterators from there on invalid.
        aux.insert(aux.begin() + std::ptrdiff_t(start + pair.start), item.begin(), item.end());
        SetAuxContent(std::move(aux));
        return true;
    }
    aux.insert(aux.end(), item.begin(), item.end());
    SetAuxContent(std::move(aux));
    return true;
}

// Takes out every item of that name, not just the first, and returns false with the buffer
// untouched when there is none.
bool TXBKoggetto::RemoveHtmlAttr(std::string_view name)
{
    if (m_kind == custom || !m_aux)
        return false;
    std::vector<std::uint8_t> aux = *m_aux;
    const std::size_t start = AttrTextStart(aux);
    const std::string wanted = toLower1252(name);
    bool removed = false;
    // From the last item back, so the earlier places stay valid.
    const std::vector<HtmlAttrPair> pairs = ParseHtmlAttrs(attrTextOf(&aux));
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        if (it->name != wanted)
            continue;
        aux.erase(aux.begin() + std::ptrdiff_t(start + it->start), aux.begin() + std::ptrdiff_t(start + it->end));
        removed = true;
    }
    if (removed)
        SetAuxContent(std::move(aux));
    return removed;
}

std::string TXBKoggetto::GetHtmlAttr(std::string_view name) const
{
    // A missing result turns into an empty string here; GetHtmlAttrEx keeps the two apart.
    return GetHtmlAttrEx(name).value_or(std::string());
}

std::optional<std::string> TXBKoggetto::GetHtmlAttrEx(std::string_view name) const
{
    if (m_kind == custom)
        return std::nullopt;
    const std::string text = attrTextOf(AuxContent());
    // The name "allfields", in upper or lower case, asks for the whole attribute text instead of
    // one item.
    if (equalsNoCase1252(name, "allfields"))
        return text;
    return FindHtmlAttr(text, name);
}

void TXBKoggetto::WriteHtmlAttrs(std::string& out) const
{
    if (m_kind == dbloc) {
        PropList list;
        try {
            list = readPropList(ReadMainContent());
        } catch (const ContentReadError&) {
        }
        // A data object whose list is empty or cannot be read writes nothing at all, not even its
        // attribute text.
        if (list.empty())
            return;
        for (const auto& [name, value] : list)
            out += HtmlAttrItem(name, value) + "\r\n";
        out += HtmlAttrItem("_idname", GetHtmlName()) + "\r\n";
    }
    out += attrTextOf(AuxContent());
}

// Form objects without a name get one from their inline index, such as "element3" or "formstart3";
// an immagineNew without a name attribute stays nameless.
std::string TXBKoggetto::GetHtmlName() const
{
    switch (m_kind) {
    case dbloc:
    case inputStat:
    case inputDin:
    case bottoneCGI: {
        const std::string name = toLower1252(GetName());
        return name.empty() ? "element" + std::to_string(GetInlineIndex()) : name;
    }
    case immagineNew:
        return GetHtmlAttr("name");
    case inizioForm: {
        const std::string name = GetHtmlAttr("name");
        return name.empty() ? "formstart" + std::to_string(GetInlineIndex()) : name;
    }
    default:
        return {};
    }
}

std::string TXBKoggetto::GetProp(std::string_view name) const
{
    if (m_kind != dbloc)
        return {};
    PropList list;
    try {
        list = readPropList(ReadMainContent());
    } catch (const ContentReadError&) {
        return {};
    }
    const std::string wanted = toLower1252(name);
    // The first matching key wins. Stored keys are compared as they are with the lower-case name,
    // the form in which SetProp adds them.
    for (const auto& [key, value] : list)
        if (key == wanted)
            return DecodeAttrLineBreaks(value);
    return {};
}

bool TXBKoggetto::SetProp(std::string_view name, std::string_view value)
{
    if (m_kind != dbloc)
        return false;
    // A list that cannot be read is not overwritten: ContentReadError goes on.
    PropList list = readPropList(ReadMainContent());
    const std::string key = toLower1252(name);
    const std::string stored = EncodeAttrLineBreaks(value);
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == key; });
    if (it != list.end()) {
        // An empty value deletes the entry, and an empty value for an unknown name adds nothing;
        // both still return true.
        if (stored.empty())
            list.erase(it);
        else
            it->second = stored;
    } else if (!stored.empty()) {
        list.emplace_back(key, stored);
    }
    SetMainContent(writePropList(list));
    return true;
}

} // namespace kq
