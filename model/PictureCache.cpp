/*
 * Keeps recently added pictures alive by object, oldest first, within a count and a byte limit.
 * Adding evicts from the front; lookups do not reorder entries, so age means time of insertion,
 * not of last use.
 */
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

namespace {

std::size_t bytesOf(const PictureCache::Entry& entry) { return entry.second->Graphic().decodedBytes(); }

} // namespace

void PictureCache::Add(const TXBKoggetto* object, std::shared_ptr<const TXBKpicture> picture, int capacity,
                       std::size_t byteBudget)
{
    // An object already cached keeps its old picture; a new one needs Remove first.
    if (!object || !picture || Contains(object))
        return;
    m_entries.emplace_back(object, std::move(picture));
    // A capacity lowered since the last call shrinks the cache here too.
    const std::size_t limit = std::size_t(std::max(capacity, 1));
    std::size_t drop = 0;
    std::size_t bytes = Bytes();
    // The newest entry stays even if it alone exceeds the budget. With a limit of 3, a fourth
    // entry drops the first.
    while (m_entries.size() - drop > 1 && (m_entries.size() - drop > limit || bytes > byteBudget))
        bytes -= bytesOf(m_entries[drop++]);
    m_entries.erase(m_entries.begin(), m_entries.begin() + std::ptrdiff_t(drop));
}

std::size_t PictureCache::Bytes() const
{
    std::size_t bytes = 0;
    for (const Entry& entry : m_entries)
        bytes += bytesOf(entry);
    return bytes;
}

void PictureCache::Remove(const TXBKoggetto* object)
{
    std::erase_if(m_entries, [object](const Entry& entry) { return entry.first == object; });
}

bool PictureCache::DropUnshared()
{
    // A use count of 1 means that only the cache holds the picture, so dropping it really frees
    // memory.
    return std::erase_if(m_entries, [](const Entry& entry) { return entry.second.use_count() == 1; }) > 0;
}

void PictureCache::Clear()
{
    // Releases pictures one by one, newest first.
    while (!m_entries.empty())
        m_entries.pop_back();
}

} // namespace kq
