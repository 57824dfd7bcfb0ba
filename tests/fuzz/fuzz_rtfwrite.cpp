// Fuzz target of the RTF writer: any page markup, written as a copied
// selection and as a WinHelp page body, must give balanced RTF ended by one 0
// byte and in proportion to the input; the metafile header readers take any
// bytes.
#include "tests/fuzz/FuzzDocument.h"
#include "convert/RtfPicture.h"
#include "convert/TXBKtortf.h"
#include "model/ObjectRecord.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace {

using kq::fuzz::fail;

using kq::fuzz::addObject;

bool balanced(std::string_view rtf)
{
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// Tables of several shapes, links of every kind the writer knows, comments:
// the objects the fuzz tokens name (inline indexes 1 to 3 and references).
struct Document {
    Document()
    {
        set.New();
        const int shapes[][2] = {{2, 2}, {1, 3}, {0, 5}, {255, 50}};
        for (const auto& shape : shapes) {
            kq::TXBKoggetto* table = addObject(set, kq::tabellaHtml);
            table->Record().Table().SetRows(std::uint8_t(shape[0]));
            table->Record().Table().SetColumns(std::uint8_t(shape[1]));
            table->Record().Table().SetBorderWidth(std::uint8_t(shape[0] * 3));
        }
        kq::TXBKoggetto* link = addObject(set, kq::internetLink);
        link->Record().Link().SetAddress("http://x/\"}{\\");
        addObject(set, kq::internetLink)->Record().Link().SetAddress("run:prog \"a\"");
        addObject(set, kq::internetLink)->Record().Link().SetAddress("quil:altro.xbk|3");
        for (int state = 0; state <= 6; ++state) {
            kq::TXBKoggetto* special = addObject(set, kq::speclink, state);
            special->Record().SpecialLink().SetTarget(0);
            special->Record().SpecialLink().SetTargetMode(std::uint8_t(state));
            special->Record().SpecialLink().SetWindowName("Fin}estra{");
        }
        addObject(set, kq::shortObj, 10)->SetMainContent({'a', '\r', '\n', '{', '}', '\\'});
        addObject(set, kq::shortObj, 10);
    }
    kq::TXBKset set;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static Document doc;
    static kq::SilentMessageBoxes boxes;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    for (const bool winHelp : {false, true}) {
        kq::TXBKtortf converter(boxes);
        converter.SetLinkedXBKset(&doc.set);
        converter.WinHelpMode = winHelp;
        converter.controlRegistry = [](std::int32_t index) {
            return index >= 1 && index <= 4 ? doc.set.GetObject(kq::tabellaHtml, index - 1) : nullptr;
        };
        std::string rtf;
        if (winHelp) {
            // As a page body, where links become hotspots and macros.
            const std::string body = converter.WriteText(input, 0, nullptr);
            rtf = converter.WriteHeader() + body + "}" + '\0';
        } else {
            converter.ExportSelection(input, rtf);
        }
        if (rtf.empty() || rtf.back() != '\0')
            fail("RTF not ended by a 0 byte");
        rtf.pop_back();
        if (rtf.find('\0') != std::string::npos)
            fail("0 byte inside the RTF");
        if (!balanced(rtf))
            fail("unbalanced RTF groups");
        if (rtf.size() > 400 * size + 4096)
            fail("RTF out of proportion");
    }

    const std::span<const std::uint8_t> bytes(data, size);
    const kq::RtfPictureData wmf = kq::RtfWindowsMetafile(bytes, 10, 10);
    const kq::RtfPictureData emf = kq::RtfEnhancedMetafile(bytes, 10, 10);
    if (wmf.width < 1 || wmf.height < 1 || emf.width < 1 || emf.height < 1 || wmf.bytes.size() > size)
        fail("metafile sizes out of range");
    return 0;
}
