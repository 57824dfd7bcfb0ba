/*
 * Finds or makes the entry of a span by linear probing over slots that hold indexes into the entry
 * list. At keeps the table at most half full, so a probe always meets an empty slot and ends.
 */
#include "model/LoadedSpans.h"

namespace kq {

std::size_t LoadedSpans::slotOf(ContentBlob span) const
{
    const std::uint64_t h = (std::uint64_t(span.position) * 0x9E3779B97F4A7C15ull) ^ std::uint64_t(span.size);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = std::size_t(h ^ (h >> 29)) & mask;
    while (m_slots[slot] != kEmpty && m_entries[m_slots[slot]].span != span)
        slot = (slot + 1) & mask;
    return slot;
}

void LoadedSpans::grow()
{
    m_slots.assign(m_slots.empty() ? 64 : m_slots.size() * 2, kEmpty);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_slots[slotOf(m_entries[i].span)] = std::uint32_t(i);
}

SharedBytes& LoadedSpans::At(ContentBlob span)
{
    // Has to come before slotOf: an empty table has no mask, and growing moves the slots. With 64
    // slots, 32 entries give 66 and double them.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        grow();
    const std::size_t slot = slotOf(span);
    if (m_slots[slot] == kEmpty) {
        m_slots[slot] = std::uint32_t(m_entries.size());
        m_entries.push_back({span, nullptr});
    }
    return m_entries[m_slots[slot]].bytes;
}

} // namespace kq
