// Fuzz target of the RTF reader: any bytes import into a document without a
// fault, as sound page markup (every table followed by its cells) of a
// size in proportion to the input, in file and in clipboard mode; pasted
// markup reads back with no table read twice.
#include "tests/convert/RtfMarkupCheck.h"
#include "tests/convert/RtfImportTestSupport.h"
#include "tests/editor/MarkupTestHost.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace kq;
using namespace kq::test;

namespace {

void readBack(const std::string& text, const TRtfImp& run)
{
    using namespace kq::testing;
    TestHost host;
    host.styles.Add();
    std::vector<std::unique_ptr<EmbeddedObject>> objects;
    std::vector<TestTable*> tables;
    for (std::size_t i = 0; i < run.Objects().size(); ++i) {
        const TXBKoggetto* o = run.Objects()[i];
        if (o->Kind() == tabellaHtml) {
            auto t = std::make_unique<TestTable>(host, std::int32_t(i), o->Record().Table().Rows(),
                                                 o->Record().Table().Columns());
            tables.push_back(t.get());
            objects.push_back(std::move(t));
        } else {
            objects.push_back(std::make_unique<TestObject>(std::int32_t(i), InlineExtent {10, 10}));
        }
        host.registry[std::int32_t(i)] = objects.back().get();
    }
    readBlock(host, text + '\0');
    for (const TestTable* t : tables) {
        if (t->reads > 1) {  // tables of footnotes and headers are not in the page text
            std::fprintf(stderr, "a table read %d times\n", t->reads);
            std::abort();
        }
    }
}

} // namespace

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
        if (clipboard)
            readBack(text, *r.run);
    }
    return 0;
}
