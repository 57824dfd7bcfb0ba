#include "model/PictureCache.h"

#include <algorithm>

namespace kq {

std::shared_ptr<const TXBKpicture> PictureCache::Find(const TXBKoggetto* object) const
{
    for (const Entry& entry : m_entries)
        if (entry.first == object)
            return entry.second;
    return nullptr;
}

bool PictureCache::Contains(const TXBKoggetto* object) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [object](const Entry& entry) { return entry.first == object; });
}

void PictureCache::Add(const TXBKoggetto* object, std::shared_ptr<const TXBKpicture> picture, int capacity)
{
    if (!object || !picture || Contains(object))
        return;
    m_entries.emplace_back(object, std::move(picture));
    // A capacity lowered since the last call shrinks the cache here too.
    const std::size_t limit = std::size_t(std::max(capacity, 1));
    if (m_entries.size() > limit)
        m_entries.erase(m_entries.begin(), m_entries.begin() + std::ptrdiff_t(m_entries.size() - limit));
}

void PictureCache::Remove(const TXBKoggetto* object)
{
    std::erase_if(m_entries, [object](const Entry& entry) { return entry.first == object; });
}

void PictureCache::Clear()
{
    while (!m_entries.empty())
        m_entries.pop_back();
}

} // namespace kq
