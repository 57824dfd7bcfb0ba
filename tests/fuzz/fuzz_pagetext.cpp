// Fuzz target of the byte-level page text walks of the model: version-1
// conversion, search text, automatic titles and references. Any bytes must
// go through without a fault and give output in proportion to the input.
#include "model/ObjectRef.h"
#include "model/PageMarkup.h"
#include "model/PageUpgrade.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

kq::UpgradedRef resolve(std::int32_t ref)
{
    // Tables of up to 255 x 50 cells, as records allow.
    if (kq::RefKind(ref) == 8)
        return {ref, 8, int(ref & 3), int((ref >> 4) & 0xFF) * 50};
    return {ref, kq::RefKind(ref)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string upgraded = kq::UpgradeVersion1Markup(input, 0x123456, 0xFF0000, resolve);
    if (upgraded.empty() || upgraded.back() != '\0' || upgraded.find('\0') != upgraded.size() - 1)
        fail("converted text not ended by one 0 byte");
    if (upgraded.size() > 200 * size + 64)
        fail("converted text out of proportion");

    for (const bool version1 : {false, true})
        if (kq::SearchableText(input, version1).size() > 2 * size)
            fail("search text out of proportion");
    if (kq::AutoTitleFrom(input).size() > 71)
        fail("title too long");

    std::string copy(input);
    for (const kq::PageMarkupRef& ref : kq::PageMarkupRefs(input)) {
        if (ref.digits + 8 > size || input[ref.digits - 2] != '<' || input[ref.digits - 1] != '$')
            fail("reference out of place");
        kq::WriteRefDigits(copy, ref.digits, ~ref.ref);
    }
    kq::WriteRefDigits(copy, size, 0);
    if (copy.size() != size)
        fail("reference writing changed the size");
    return 0;
}
