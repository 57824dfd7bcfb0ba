/*
 * Fills one property table in two passes: LoadDefinitions replaces the whole table, then
 * LoadValues writes values into the entries already there. Definitions therefore have to be loaded
 * before values, and loading them again drops the values. For a prototype, definitionsOf first
 * cuts the list out of the content. Lookups go through find, a linear search.
 */
#include "model/u3propLoader.h"

#include "platform/CaseFold.h"
#include "platform/RecordView.h"

namespace kq {

void TOzPropLoader::LoadDefinitions(std::span<const std::uint8_t> stream)
{
    if (stream.size() < 4)
        return;
    const PropListLines in = readPropListStream(stream);
    std::vector<std::pair<std::string, TProp>> entries;
    const size_t n = in.pairCount();
    entries.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string& name = in.pairName(i);
        const int type = PropTypeNumber(in.pairSecond(i)) & 0xFF;
        entries.emplace_back(PropKey(name), TProp{type, name, {}});
    }
    // Replaced only once the whole stream has been read, so an exception on the way leaves the
    // previous table intact.
    m_entries = std::move(entries);
}

void TOzPropLoader::LoadValues(std::span<const std::uint8_t> stream)
{
    if (stream.size() < 4)
        return;
    const PropListLines in = readPropListStream(stream);
    const size_t n = in.pairCount();
    for (size_t i = 0; i < n; ++i)
        if (TProp* p = find(in.pairName(i)))
            p->value = in.pairSecond(i);
}

TProp* TOzPropLoader::find(std::string_view name)
{
    for (auto& [key, prop] : m_entries)
        if (equalsNoCase1252(key, name))
            return &prop;
    return nullptr;
}

const TProp* TOzPropLoader::FindProp(std::string_view name) const
{
    return const_cast<TOzPropLoader*>(this)->find(name);
}

std::span<const std::uint8_t> TOzPropLoader::definitionsOf(std::span<const std::uint8_t> prototypeContent)
{
    if (prototypeContent.size() < 4)
        return {};
    const std::int32_t refs = ConstRecordView(prototypeContent).i32(0);
    // The sign is tested first because a negative length would become a huge size_t. With 10 bytes
    // of content, up to 6 bytes of references pass, and 6 leave an empty list.
    if (refs < 0 || size_t(refs) > prototypeContent.size() - 4)
        throw PropListStreamError("Il prototipo del componente è danneggiato: la tabella dei riferimenti supera il contenuto");
    return prototypeContent.subspan(4 + size_t(refs));
}

} // namespace kq
