#pragma once
// The sizes a table cell took at the widths its table laid it out at. They
// hold while nobody else breaks the cell's lines: an edit in the cell does,
// and so drops them, and a table laying itself out again asks the cell's
// size at a width it knows without breaking the cell's text anew.

#include <array>
#include <cstdint>
#include <optional>

namespace kq {

class CellSizeMemo {
public:
    struct Size {
        std::int32_t width = 0;
        std::int32_t height = 0; // what the text asks, the margin with it
    };

    // The size at that width; none when unknown or when the cell's lines
    // were broken since (its count of line breakings is not the one noted).
    std::optional<Size> At(std::int32_t request, std::uint64_t layouts) const
    {
        if (layouts != m_layouts)
            return std::nullopt;
        for (const Entry& e : m_entries)
            if (e.known && e.request == request)
                return e.size;
        return std::nullopt;
    }

    // The cell was laid out at request and took size; layouts is its count
    // of line breakings after it. What another's breaking made is dropped.
    void Note(std::int32_t request, Size size, std::uint64_t before, std::uint64_t layouts)
    {
        if (before != m_layouts)
            Forget();
        m_layouts = layouts;
        for (Entry& e : m_entries)
            if (e.known && e.request == request) {
                e.size = size;
                return;
            }
        m_entries[m_next] = Entry {true, request, size};
        m_next = (m_next + 1) % m_entries.size();
    }

    void Forget()
    {
        m_entries = {};
        m_next = 0;
    }

private:
    struct Entry {
        bool known = false;
        std::int32_t request = 0;
        Size size;
    };
    // The widths one layout of a table asks of a cell, and one more.
    std::array<Entry, 4> m_entries {};
    std::size_t m_next = 0;
    std::uint64_t m_layouts = 0;
};

} // namespace kq
