// The plug-in parameter splitter on arbitrary settings text: it never
// faults, drops only blanks and quotes, and a text without quotes gives
// words without blanks.
#include "writer/EffectPlugins.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool quoted = input.find('"') != std::string_view::npos;
    size_t kept = 0;
    for (const std::string& word : kq::writer::SplitPluginWords(input)) {
        kept += word.size();
        if (word.find('"') != std::string::npos)
            fail("a quote left in a word");
        if (!quoted && (word.empty() || word.find_first_of(" \t") != std::string::npos))
            fail("a word split wrongly");
    }
    size_t dropped = 0;
    for (char c : input)
        dropped += c == ' ' || c == '\t' || c == '"';
    if (kept + dropped < size || kept > size)
        fail("characters lost or made up");
    return 0;
}
