// Fuzz target of the text converter's byte readers: text files becoming page
// markup and their line ends, clipboard text pasted in code mode, and page markup written as
// text through the shared markup walk. Any bytes must go through without a
// fault and give output in proportion to the input.
#include "tests/fuzz/FuzzDocument.h"
#include "convert/PlainText.h"
#include "convert/TXBKtoTxt.h"
#include "model/ObjectRecord.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using kq::fuzz::fail;

using kq::fuzz::addObject;

// A document with tables of several shapes (one without cells) and
// placeholders, the objects the fuzz tokens name.
struct Document {
    Document()
    {
        set.New();
        const int shapes[][2] = {{2, 2}, {1, 3}, {0, 5}, {255, 50}};
        for (const auto& shape : shapes) {
            kq::TXBKoggetto* table = addObject(set, kq::tabellaHtml);
            table->Record().Table().SetRows(std::uint8_t(shape[0]));
            table->Record().Table().SetColumns(std::uint8_t(shape[1]));
        }
        for (int state = 20; state <= 29; ++state)
            addObject(set, kq::shortObj, state)->Record().ShortObject().SetValue(state * 0x01010101);
        addObject(set, kq::shortObj, 27)->SetMainContent({'p', '!', 'q'});
    }
    kq::TXBKset set;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static Document doc;
    static kq::SilentMessageBoxes boxes;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string markup = kq::TextFileToMarkup(input);
    if (markup.find('\0') != std::string::npos || markup.compare(0, 7, "<Z S0 >") != 0)
        fail("imported markup not one page of paragraphs");
    if (markup.size() > 15 * size + 7)
        fail("imported markup out of proportion");

    const kq::TextLayout layout = kq::TextLayoutOf(input);
    if (kq::WithTextLayout(input, layout).size() > input.size() + layout.lineEnd.size())
        fail("line ends out of proportion");

    kq::TXBKtoTxt converter(boxes);
    converter.SetLinkedXBKset(&doc.set);
    kq::TXBKoggetto* table = doc.set.GetObject(kq::tabellaHtml, 0);
    converter.controlRegistry = [table](std::int32_t index) { return index == 1 ? table : nullptr; };
    std::string text;
    converter.ExportSelection(input, text);
    if (text.empty() || text.back() != '\0' || text.size() > 8 * size + 64)
        fail("text out of proportion or not ended by a 0 byte");

    std::string stream;
    converter.ImportClipboard(input, stream, 0, true);
    if (stream.size() < 22 || stream.compare(stream.size() - 2, 2, std::string(2, '\0')) != 0)
        fail("selection stream not ended by two 0 bytes");
    // The first paste makes the code style; later ones find it.
    static std::int32_t styles = -1;
    const std::int32_t now = doc.set.ObjectCount(kq::stileParagrafo);
    if (styles >= 0 && now != styles)
        fail("code style made more than once");
    styles = now;
    return 0;
}
