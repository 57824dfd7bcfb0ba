// Fuzz target of what the ordered tree reads: order text, where any bytes
// read without a fault into lines a tree can hold and what is written from
// them reads back the same; and the reference lists dropped on it.
#include "model/ObjectRefList.h"
#include "model/OrderText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const kq::OrderTextRead first = kq::ReadOrderText(std::span<const std::uint8_t>(data, size));
    if (first.lines.size() + std::size_t(first.decodeErrors + first.levelErrors) > size)
        fail("more lines than bytes");
    int previous = -1;
    for (const kq::OrderLine& line : first.lines) {
        if (line.level < 0 || line.level > previous + 1 || line.level > kq::kMaxOrderLevel)
            fail("line out of place");
        previous = line.level;
    }

    std::vector<std::uint8_t> written;
    kq::WriteOrderText(first.lines, written);
    const kq::OrderTextRead second = kq::ReadOrderText(written);
    if (second.decodeErrors != 0 || second.levelErrors != 0)
        fail("written text has bad lines");
    if (second.lines != first.lines)
        fail("written text reads back different");
    std::vector<std::uint8_t> again;
    kq::WriteOrderText(second.lines, again);
    if (again != written)
        fail("second writing differs");

    const std::span<const std::uint8_t> input(data, size);
    const std::vector<std::int32_t> refs = kq::DecodeObjectRefList(input);
    if (!refs.empty() && kq::EncodeObjectRefList(refs) != std::vector<std::uint8_t>(input.begin(), input.end()))
        fail("reference list reads back different");
    return 0;
}
