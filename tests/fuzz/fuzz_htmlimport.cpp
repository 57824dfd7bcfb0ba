// Fuzz target of the HTML reader: any page must scan without a fault, into
// page text that is well-formed around its tables, whose object references
// all name live objects, reading no file outside its folder.
#include "convert/HtmlReader.h"
#include "convert/HtmlTablePass.h"
#include "model/ObjectRef.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"
#include "platform/GifCodec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

// Aborting makes a broken rule stop the run just as a crash would. As it never returns, callers
// may use a pointer right after the check that rejects null.
[[noreturn]] void fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "%s %s\n", what, detail.c_str());
    std::abort();
}

class NoBoxes final : public kq::MessageBoxes {
public:
    // Answers at once, so a message raised during a scan never waits for a user.
    int show(const kq::MessageRequest&) override { return kq::kIdOk; }
};

// The folder the pages are read from, with what their links may name, and
// one file beside it that no page may read.
struct Site {
    // The process id in the name keeps drivers running side by side out of each other's folders.
    // The picture beside "site" is a real, readable GIF, so a reader that leaves the folder would
    // find something to load.
    Site()
    {
        root = std::filesystem::temp_directory_path() / ("kq_fuzz_html_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "site");
        const kq::Bytes gif = kq::encodeGif(kq::gifFromRgba(kq::RgbaImage(2, 2, 0xFF00FF00u)));
        for (const char* name : {"site/pic.gif", "x.gif"})
            std::ofstream(root / name, std::ios::binary).write(reinterpret_cast<const char*>(gif.data()),
                                                               std::streamsize(gif.size()));
        std::ofstream(root / "site/style.css") << "/* x */\n/* Uno */\nDIV.s1 {\n font-size:14pt;\n}\n";
    }
    // The error_code form keeps a failed removal from throwing out of the destructor. After an
    // abort this does not run, and the folder stays behind.
    ~Site()
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    std::filesystem::path root;
};

// A reference is 11 characters long: <$, eight hex digits and >.
void checkReferences(std::string_view text, const kq::TXBKset& set)
{
    for (std::size_t at = 0; (at = text.find("<$", at)) != std::string_view::npos; ++at) {
        // The length is tested first, so the look at the tenth character after the start stays
        // inside the text.
        if (at + 11 > text.size() || text[at + 10] != '>')
            fail("reference tag cut short");
        // Eight hex digits can exceed a signed 32-bit value, so they are read as unsigned and then
        // converted: FFFFFFFF becomes -1.
        const std::int32_t ref = std::int32_t(std::stoul(std::string(text.substr(at + 2, 8)), nullptr, 16));
        const kq::TXBKoggetto* object = set.ObjectByRef(ref);
        if (!object || object->IsFree())
            fail("reference to no live object", std::string(text.substr(at, 11)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static Site site;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Services and set are new for every run, so the object counts below concern this page alone.
    auto services = std::make_shared<kq::DocumentServices>();
    services->messages = std::make_shared<NoBoxes>();
    kq::TXBKset set(services);
    set.New();
    kq::HtmlImportContext context(set, kq::ImportFolder(site.root / "site"), {});
    const kq::HtmlPageScan scan = kq::ScanHtmlPage(context, input, site.root / "site" / "page.htm");

    const std::string& text = scan.pageText;
    if (text.compare(0, 4, "<Z S") != 0)
        fail("page text does not start with a paragraph");
    if (text.find('\0') != std::string::npos)
        fail("page text holds a 0 byte");
    // An empty string means the tables are intact; otherwise it holds the detail to print.
    if (const std::string broken = kq::CheckTableCells(text, set); !broken.empty())
        fail("table invariant:", broken);
    checkReferences(text, set);
    // The folder holds a single picture, pic.gif, so one picture object is allowed and a second
    // one fails the run.
    if (set.ObjectCount(kq::immagine) > 1)
        fail("a picture outside the folder was read");
    return 0;
}
