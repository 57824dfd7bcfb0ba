// The desktop entry reader on arbitrary bytes: the Exec value found and the
// argument list made of it never fault, the program is never empty and the
// file always stands in the list.
#include "platform/DesktopDefaultApp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string file = "/tmp/a b.gif";
    for (const std::string& exec : {std::string(input), kq::DesktopEntryExec(input).value_or(std::string())}) {
        const auto args = kq::ParseDesktopExec(exec, file);
        if (!args)
            continue;
        if (args->empty() || args->front().empty()) {
            std::fprintf(stderr, "empty program\n");
            std::abort();
        }
        const bool placed = std::any_of(args->begin(), args->end(),
                                        [&](const std::string& a) { return a.find(file) != std::string::npos; });
        if (!placed) {
            std::fprintf(stderr, "file missing\n");
            std::abort();
        }
    }
    return 0;
}
