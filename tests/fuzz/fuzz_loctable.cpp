// The localisation table reader on arbitrary bytes: every key must be found
// or refused without a fault, values can only shrink or turn "§!" into two
// bytes, and lists stay within their bound.
#include "components/LocalizationTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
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
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const kq::LocalizationTable table(input);
    size_t total = 0;
    for (const std::string& line : table.lines()) {
        total += line.size();
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            fail("line holds a line end");
        const std::string value = kq::DecodeLocalizedValue(line);
        if (value.size() > 2 * line.size())
            fail("decoded value out of proportion");
        if (const auto found = table.findKey(line); found && found->size() > 2 * size)
            fail("found value out of proportion");
        const size_t star = line.find('*', 1);
        if (line.empty() || line[0] != '*' || star == std::string::npos)
            continue;
        if (const auto list = table.list(std::string_view(line).substr(1, star - 1)))
            if (list->empty() || list->size() > size_t(kq::kMaxLocalizedListLines))
                fail("list out of bounds");
    }
    if (total > size)
        fail("lines longer than the input");
    return 0;
}
