// The reader's macro text on arbitrary bytes: a macro either asks for
// nothing or for one "quil:" address made of the parts of its first line.
#include "reader/MacroCommand.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto address = kq::reader::MacroQuilAddress(text);
    if (!address)
        return 0;
    const std::size_t bar = address->find('|');
    // "quil://" + two parts of at most 127 characters (4 bytes each) and no line break.
    if (address->rfind("quil://", 0) != 0 || bar == std::string::npos || address->size() > 7 + 1 + 2 * 127 * 4
        || address->find_first_of("\r\n") != std::string::npos) {
        std::fprintf(stderr, "bad address from a macro: %s\n", address->c_str());
        std::abort();
    }
    return 0;
}
