// Fuzz target of the RTF reader: any bytes import into a document without a
// fault, as sound page markup (every table followed by its cells) of a
// size in proportion to the input, in file and in clipboard mode.
#include "tests/convert/RtfMarkupCheck.h"
#include "tests/convert/RtfTestSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace kq;
using namespace kq::test;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const bool clipboard : {false, true}) {
        RtfImportOptions options;
        options.clipboardMode = clipboard;
        options.convertPicturesToGif = clipboard;
        RtfRun r(options);
        r.target.png = RgbaImage(2, 2, rgba(1, 2, 3));
        const std::string text = r.Read(input);
        const std::string problem = MarkupProblem(text, *r.run);
        if (!problem.empty() || text.size() > 64 * size + 4096) {
            std::fprintf(stderr, "%s\n", problem.empty() ? "markup out of proportion" : problem.c_str());
            std::abort();
        }
    }
    return 0;
}
