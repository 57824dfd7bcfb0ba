#pragma once
// The document's cache of decoded pictures: a FIFO of at most a given number
// of entries and a given total of decoded bytes, keyed by the object the
// picture belongs to. The cache shares
// ownership: dropping an entry never frees a picture a view still holds.

#include "model/XBKpicture.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace kq {

class TXBKoggetto;

class PictureCache {
public:
    using Entry = std::pair<const TXBKoggetto*, std::shared_ptr<const TXBKpicture>>;

    // The object's picture, nullptr when it is not cached.
    std::shared_ptr<const TXBKpicture> Find(const TXBKoggetto* object) const;
    bool Contains(const TXBKoggetto* object) const;
    static constexpr std::size_t kDefaultByteBudget = std::size_t(512) << 20;

    // Appends an entry unless the object is cached already (or there is no
    // object or no picture); then the oldest entries go until at most
    // capacity remain (below 1 counts as 1) and their decoded frames take at
    // most byteBudget (the newest entry always stays).
    void Add(const TXBKoggetto* object, std::shared_ptr<const TXBKpicture> picture, int capacity,
             std::size_t byteBudget = kDefaultByteBudget);
    // The decoded bytes of the cached pictures.
    std::size_t Bytes() const;
    void Remove(const TXBKoggetto* object);
    // Drops the entries nothing else holds; whether there were any.
    bool DropUnshared();
    // Drops every entry, newest first.
    void Clear();

    std::size_t Size() const { return m_entries.size(); }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;  // oldest first
};

} // namespace kq
