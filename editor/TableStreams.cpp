/*
 * Reads and writes the little-endian blocks of a table's cells and divides width among weighted
 * columns. The readers share a position that they advance through the caller's bytes, and they
 * report a block they cannot use by returning nothing. Cell streams come back as views into those
 * bytes, so the bytes must outlive them.
 */
#include "editor/TableStreams.h"

#include "editor/SelectionStream.h"

#include <algorithm>
#include <numeric>

namespace kq {

namespace {

// No bounds check; readI32 makes it first. The bytes are joined unsigned so that the top one can
// be shifted into the sign bit.
std::int32_t i32At(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::int32_t(std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
                        std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24);
}

void appendTableI32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// Reads an int32 at pos; false when fewer than four bytes are left.
bool readI32(std::span<const std::uint8_t> bytes, std::size_t& pos, std::int32_t& v)
{
    // The position is compared first because the unsigned subtraction would wrap if it lay past
    // the end.
    if (pos > bytes.size() || bytes.size() - pos < 4)
        return false;
    v = i32At(bytes, pos);
    pos += 4;
    return true;
}

} // namespace

void WriteCellIndices(std::vector<std::uint8_t>& out, std::span<const std::int32_t> indices)
{
    // The size counts bytes without itself: three indices give 12, and 16 bytes are written.
    appendTableI32(out, std::int32_t(indices.size() * 4));
    for (std::int32_t index : indices)
        appendTableI32(out, index);
}

std::optional<std::vector<std::int32_t>> ReadCellIndices(std::span<const std::uint8_t> bytes, std::size_t& pos,
                                                         std::size_t count)
{
    std::int32_t size = 0;
    if (!readI32(bytes, pos, size))
        return std::nullopt;
    const std::size_t left = bytes.size() - pos;
    // Checking the size against count and the bytes left before allocating means the reads below
    // cannot fail. A negative size skips nothing beyond its own word.
    if (size < 0 || std::uint64_t(size) != std::uint64_t(count) * 4 || std::size_t(size) > left) {
        pos += size < 0 ? 0 : std::min(std::size_t(size), left);
        return std::nullopt;
    }
    std::vector<std::int32_t> indices(count);
    for (std::size_t i = 0; i < count; ++i)
        readI32(bytes, pos, indices[i]);
    return indices;
}

std::optional<std::vector<std::span<const std::uint8_t>>> SplitCellBlock(std::span<const std::uint8_t> bytes,
                                                                        std::size_t& pos, std::size_t count)
{
    std::int32_t start = 0;
    if (!readI32(bytes, pos, start) || start != kCellBlockStart)
        return std::nullopt;
    std::vector<std::span<const std::uint8_t>> cells;
    for (std::size_t i = 0; i < count && pos < bytes.size(); ++i) {
        const std::span<const std::uint8_t> rest = bytes.subspan(pos);
        std::size_t used = 0;
        try {
            const ParsedSelection parsed = ParseSelectionStream(rest);
            if (!parsed.markup.data())
                break;
            // A cell stream carries no length here, so its end is worked out from where its markup
            // lies, plus one byte. The subtraction needs markup to be a view into rest, not a
            // copy.
            used = std::size_t(reinterpret_cast<const std::uint8_t*>(parsed.markup.data()) - rest.data()) +
                   parsed.markup.size() + 1;
        } catch (const SelectionStreamError&) {
            break;
        }
        cells.push_back(rest.first(used));
        pos += used;
    }
    std::int32_t end = 0;
    readI32(bytes, pos, end);
    return cells;
}

std::vector<std::int32_t> ShareByWeights(std::int32_t freeWidth, std::span<const std::int32_t> weights)
{
    std::vector<std::int32_t> out(weights.size(), 0);
    if (weights.empty())
        return out;
    // A weight below 0 (a damaged record) counts as 0.
    std::int64_t sum = 0;
    for (std::int32_t w : weights)
        sum += std::max(w, 0);
    // Avoids dividing by zero below. A width of 11 over three columns gives 4, 4, 3; a negative
    // width gives zeros.
    if (sum == 0) {
        const std::int64_t share = std::max<std::int64_t>(freeWidth, 0);
        const std::int64_t n = std::int64_t(weights.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = std::int32_t(share / n + (std::int64_t(i) < share % n ? 1 : 0));
        return out;
    }
    std::int64_t carried = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // The product is taken in 64 bits, as width times weight can exceed 32.
        const std::int64_t product = std::int64_t(freeWidth) * std::max(weights[i], 0);
        std::int64_t w = product / sum;
        carried += product % sum;
        // Width 101 with weights 1, 1, 1 leaves remainder 2 each time: the carry goes 2, 4 (one
        // pixel added, 1 kept), 3, giving 33, 34, 33. A carry equal to the sum adds nothing.
        if (carried > sum) {
            ++w;
            carried -= sum;
        }
        out[i] = std::int32_t(w);
    }
    return out;
}

} // namespace kq
