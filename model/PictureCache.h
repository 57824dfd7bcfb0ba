#pragma once
// The document's cache of decoded pictures: a FIFO of at most a given number
// of entries, keyed by the object the picture belongs to. The cache shares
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
    // Appends an entry unless the object is cached already (or there is no
    // object or no picture); then the oldest
    // entries go until at most capacity remain (below 1 counts as 1).
    void Add(const TXBKoggetto* object, std::shared_ptr<const TXBKpicture> picture, int capacity);
    void Remove(const TXBKoggetto* object);
    // Drops every entry, newest first.
    void Clear();

    std::size_t Size() const { return m_entries.size(); }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;  // oldest first
};

} // namespace kq
