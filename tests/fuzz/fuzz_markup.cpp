// Fuzz target of the page markup reader: any bytes must read without a fault,
// what was read must write and read back to the same markup, and it must
// break into lines at any width.
#include "editor/TXBKPos.h"
#include "tests/editor/MarkupTestHost.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace kq;
using namespace kq::testing;

namespace {

[[noreturn]] void fail(const char* what, std::string_view input, std::string_view a = {}, std::string_view b = {})
{
    auto show = [](const char* label, std::string_view s) {
        std::fprintf(stderr, "%s: \"", label);
        for (unsigned char c : s)
            std::fprintf(stderr, (c < 32 || c > 126 || c == '"' || c == '\\') ? "\\x%02x" : "%c", c);
        std::fprintf(stderr, "\"\n");
    };
    std::fprintf(stderr, "%s\n", what);
    show("input", input);
    show("first", a);
    show("second", b);
    std::abort();
}

} // namespace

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
                if (p->records.size() != p->text.size() + 1 || p->lines.size() != 1 || p->linesValid)
                    fail("paragraph out of shape", input);
            }
            // Any width breaks every paragraph into lines that cover its text
            // in order; a snapshot of any bytes lands inside that text.
            for (const std::int32_t width : {-5, 0, 37, 400}) {
                host.layoutWidth = width;
                std::int32_t top = 0;
                for (const auto& p : first) {
                    top = p->Layout(top);
                    std::int32_t next = 0;
                    for (const TXBKline& l : p->lines) {
                        if (l.first != next || l.count < 0)
                            fail("lines out of order", input);
                        next = l.first + l.count;
                    }
                    if (p->lines.empty() || size_t(next) != p->text.size())
                        fail("lines do not cover the text", input);
                }
                SelectionState state;
                if (RestoreSelectionState(input, first, state)) {
                    for (const TXBKPos& pos : {state.start, state.end, state.caret}) {
                        if (!first.empty() && (pos.paragraph < 0 || size_t(pos.paragraph) >= first.size() ||
                                               pos.character < 0 ||
                                               size_t(pos.character) > first[size_t(pos.paragraph)]->text.size()))
                            fail("snapshot position outside the text", input);
                    }
                }
            }
            // Cells written out must end, and stay in proportion to the input.
            const std::string stored = writeBlock(first, TMarkupMode::mmStore);
            if (stored.size() > 64 * input.size() + 4096)
                fail("cells written out of proportion", input, stored.substr(0, 200));
            // Written with tables kept, so the later reads need no cells. The
            // first writing may still normalise (bytes written in 7 bits);
            // from then on markup must read back unchanged.
            const std::string once = writeBlock(first, TMarkupMode::mmReparse);
            const std::string twice = writeBlock(readBlock(host, once + '\0', true), TMarkupMode::mmReparse);
            const std::string thrice = writeBlock(readBlock(host, twice + '\0', true), TMarkupMode::mmReparse);
            if (twice != thrice)
                fail("not read back the same", input, twice, thrice);
        }
    }
    if (host.locks != 0)
        fail("update lock left held", input);
    return 0;
}
