// Fuzz target of the form list's item stream: any bytes read into whole
// items without a fault, and the value of every item, and of indices far
// outside, is read without one.
#include "editor/ItemStream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const std::vector<kq::ListItem> items = kq::ReadItemStream(bytes);
    if (items.size() * 3 > size)
        fail("more items than line ends");
    std::size_t textBytes = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        textBytes += items[i].text.size() + items[i].value.size();
        // The value reader drops a CR the item keeps, never more.
        std::string value = kq::GetListItemValue(bytes, std::int32_t(i));
        if (value.size() > items[i].value.size())
            fail("value longer than the item's line");
    }
    if (textBytes > size)
        fail("items hold more text than the stream");
    for (std::int32_t index : {-1, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()})
        if (!kq::GetListItemValue(bytes, index).empty() && index < 0)
            fail("a negative index found a value");
    return 0;
}
