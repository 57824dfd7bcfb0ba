// Fuzz target of the raw-HTML text stream: any bytes give a text no longer
// than the stream, and what is written reads back the same.
#include "convert/WrapperStream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Seeds: a skipped block before the text, none, and lengths that lie.
std::vector<Bytes> FuzzSeeds()
{
    return {
        {4, 0, 0, 0, 9, 9, 9, 9, 'a', '=', '1'},
        {0, 0, 0, 0, '!', 'R', 'e', 'f', 'I', ':', 'f', 'f', 'f', 'f', 'f', 'f', 'f', 'f'},
        {0xFB, 0xFF, 0xFF, 0xFF, 'x'},
        {0xFF, 0xFF, 0xFF, 0x7F, 'x'},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text = kq::WrapperStreamText(std::span<const std::uint8_t>(data, size));
    if (text.size() + 4 > size && !text.empty()) {
        std::fprintf(stderr, "text longer than the stream\n");
        std::abort();
    }
    const std::vector<std::uint8_t> again = kq::MakeWrapperStream(text);
    if (kq::WrapperStreamText(again) != text) {
        std::fprintf(stderr, "written text reads back differently\n");
        std::abort();
    }
    return 0;
}
