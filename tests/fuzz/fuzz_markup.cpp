// Fuzz target of the page markup reader: any bytes must read without a fault,
// and what was read must write and read back to the same markup.
#include "tests/editor/MarkupTestHost.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace kq;
using namespace kq::testing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    TestHost host;
    host.styles.Add();
    TestObject picture(5, {30, 20});
    TestTable t1(host, 1, 2, 3);
    TestTable t2(host, 2, 1, 1);
    TestTable t3(host, 3, 2, 2);
    host.registry = {{1, &t1}, {2, &t2}, {3, &t3}, {5, &picture}};
    const RemapList refs {{0x11000000, 0x6F000001}, {0x11000002, 0x6F000003}};
    const RemapList controls {{7}, {5}};

    for (const bool keepTables : {false, true}) {
        for (const MarkupRemap remap : {MarkupRemap {}, MarkupRemap {&refs, &controls}}) {
            const auto first = readBlock(host, input, keepTables, remap);
            for (const auto& p : first) {
                if (p->records.size() != p->text.size() + 1 || p->lines.size() != 1)
                    std::abort();
            }
            // Written with tables kept, so the second read needs no cells.
            const std::string once = writeBlock(first, TMarkupMode::mmReparse);
            const auto second = readBlock(host, once + '\0', true);
            const std::string twice = writeBlock(second, TMarkupMode::mmReparse);
            if (once != twice)
                std::abort();
        }
    }
    if (host.locks != 0)
        std::abort();
    return 0;
}
