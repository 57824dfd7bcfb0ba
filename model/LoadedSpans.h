#pragma once
// The contents read while a file loads, by the span of the file they come
// from: records naming one span get one buffer between them. An open table
// of indexes into one list: a load of many contents makes no node each.

#include "model/ContentReader.h"

#include <cstdint>
#include <vector>

namespace kq {

class LoadedSpans {
public:
    // The content kept for the span; empty until the caller fills it. Good
    // until the next call.
    SharedBytes& At(ContentBlob span);

private:
    struct Entry {
        ContentBlob span;
        SharedBytes bytes;
    };
    std::size_t slotOf(ContentBlob span) const;
    void grow();

    std::vector<Entry> m_entries;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    std::vector<std::uint32_t> m_slots; // a power of two of them, at most half taken
};

} // namespace kq
