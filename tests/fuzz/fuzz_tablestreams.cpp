// The table view's byte readers on arbitrary bytes: cell backgrounds, cell
// indices and cell blocks must read or refuse, never read past the input or
// crash; backgrounds read back what they write.

#include "editor/TableStreams.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

std::vector<Bytes> FuzzSeeds()
{
    const std::vector<std::int32_t> words {0x1000080, 0x3000007, 0x2000000, -1};
    Bytes indices;
    kq::WriteCellIndices(indices, words);
    Bytes block {4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (char c : std::string("<Z S0 >alfa"))
        block.push_back(std::uint8_t(c));
    block.insert(block.end(), {0, 0, 0, 0, 0});
    // A cell holding a table of its own, whose cell holds another.
    Bytes nested {4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (char c : std::string("<Z S0 ><$FF000002><Z S0 ><$FF000003><Z S0 >fondo<T><T>"))
        nested.push_back(std::uint8_t(c));
    nested.insert(nested.end(), {0, 0, 0, 0, 0});
    return {kq::WriteCellBackgrounds(words), indices, block, nested};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    const std::size_t cells = size > 0 ? data[0] % 64 : 0;
    const auto words = kq::ReadCellBackgrounds(input, cells);
    if (words.size() != cells)
        std::abort();
    for (std::int32_t w : words)
        (void)kq::ClassifyColourWord(w);
    const Bytes written = kq::WriteCellBackgrounds(words);
    if (kq::ReadCellBackgrounds(written, cells) != words)
        std::abort();
    std::size_t pos = 0;
    (void)kq::ReadCellIndices(input, pos, cells);
    if (pos > size)
        std::abort();
    pos = 0;
    if (const auto split = kq::SplitCellBlock(input, pos, cells)) {
        if (split->size() > cells)
            std::abort();
        for (const auto& s : *split)
            if (s.data() < data || s.data() + s.size() > data + size)
                std::abort();
    }
    if (pos > size)
        std::abort();
    std::vector<std::int32_t> weights;
    for (std::size_t i = 1; i + 1 < size && weights.size() < 50; i += 2)
        weights.push_back(std::int16_t(data[i] | data[i + 1] << 8));
    (void)kq::ShareByWeights(std::int32_t(size) * 7 - 300, weights);
    return 0;
}
