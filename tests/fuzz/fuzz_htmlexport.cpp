// Fuzz target of the HTML writer: any page markup, and any raw HTML or
// prototype template attached to objects, must be written without a fault,
// with output in proportion to the input and every element it opens closed.
#include "tests/fuzz/FuzzDocument.h"
#include "convert/TXBKtoHtml.h"
#include "model/ObjectRecord.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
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

// Builds the auxiliary content as a 4-byte little-endian skip followed by the text. A skip of -2
// is stored as FE FF FF FF.
void setAux(kq::TXBKoggetto* object, std::string_view text, std::int32_t skip = 0)
{
    std::vector<std::uint8_t> bytes(4);
    // The cast to unsigned comes before the shift, so a negative skip gives its two's complement
    // bytes, lowest first.
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(i)] = std::uint8_t(std::uint32_t(skip) >> (8 * i));
    bytes.insert(bytes.end(), text.begin(), text.end());
    object->SetAuxContent(std::move(bytes));
}

// One object of every kind the writer knows, at index 0 of its list.
struct Document {
    // Order matters here: the prototype must exist before the multimedia object takes its
    // reference, and the target later fetches the page as index 0 of its list.
    Document()
    {
        set.New();
        auto* page = new kq::TXBKtesto(&set);
        page->Clear();
        page->SetInUse();
        std::string text = "<Z S0 >inline<$0b000001>";
        // The 0 byte is added by hand because begin() to end() leaves out the string's own
        // terminator.
        text += '\0';
        page->SetMainContent(std::vector<std::uint8_t>(text.begin(), text.end()));
        // Ownership of the page passes on here; until then it is a bare pointer.
        kq::TXBKoggetto::Register(std::unique_ptr<kq::TXBKoggetto>(page));
        addObject(set, kq::immagine)->Record().Picture().SetFileName("a.gif");
        kq::TXBKoggetto* table = addObject(set, kq::tabellaHtml);
        table->Record().Table().SetRows(2);
        table->Record().Table().SetColumns(2);
        table->Record().Table().SetContentFlag(1);
        table->SetMainContent({0xFF, 0, 0, 0, 0, 0, 0, 3});
        kq::TXBKoggetto* link = addObject(set, kq::speclink, 1);
        link->Record().SpecialLink().SetTarget(0);
        link->Record().SpecialLink().SetTargetMode(4);
        link->SetMainContent({1, 2, 3});
        setAux(addObject(set, kq::shortObj, 11), "x!RefP:00000000 !RefI:05000000 !RefX:18000000 !Ref");
        addObject(set, kq::shortObj, 13)->Record().ShortObject().SetValue(0x0A000000);
        kq::TXBKoggetto* image = addObject(set, kq::immagineNew, 1);
        image->Record().PlacedPicture().SetPicture(0);
        image->Record().PlacedPicture().SetAltPicture(0);
        image->Record().PlacedPicture().SetZoneLink(0, 0x0A000000);
        addObject(set, kq::inputStat, 8)->SetMainContent({'a', '\n', 'b', '\n', 'X'});
        addObject(set, kq::bottoneCGI, 3);
        addObject(set, kq::inizioForm, 1);
        prototype = addObject(set, kq::custom);
        kq::TXBKoggetto* media = addObject(set, kq::multiMedia, 6);
        media->Record().Multimedia().SetMedia(prototype->GetRef());
    }
    kq::TXBKset set;
    // Kept so that each run can give this object new content without searching the set for it.
    kq::TXBKoggetto* prototype = nullptr;
};

// The search moves on by one character, so overlapping matches would count too. The tag pieces
// passed in hold a single < at their start and cannot overlap.
std::size_t count(const std::string& text, std::string_view part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

// The document and the converter are static and live through all runs, while the page text under
// test is a local object built anew each time.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static Document doc;
    static kq::SilentMessageBoxes boxes;
    static kq::TXBKtoHtml converter(boxes);
    converter.SetLinkedXBKset(&doc.set);
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // The prototype's template and definitions come from the input too.
    setAux(doc.prototype, input, size > 0 ? std::int32_t(data[0] % 8) - 2 : 0);
    // The template above takes the whole input, this content at most its first 64 bytes. The skip
    // above runs from -2 to 5: a first byte of 9 gives 9 % 8 - 2 = -1.
    doc.prototype->SetMainContent(std::vector<std::uint8_t>(data, data + std::min<size_t>(size, 64)));

    kq::TXBKoggetto* page = doc.set.GetObject(kq::testoHtml, 0);
    kq::HtmlWriteContext context;
    kq::ExportObjectList frames;
    kq::ExportObjectList pictures;
    context.framePages = &frames;
    context.pictures = &pictures;
    // The context names the registered page, though the text written comes from the scratch object
    // below.
    context.page = page;
    std::string markup(input);
    markup += '\0';
    auto* scratch = new kq::TXBKtesto(&doc.set);
    scratch->Clear();
    scratch->SetInUse();
    scratch->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
    // The scratch page is not registered, so this pointer frees it when the run returns.
    std::unique_ptr<kq::TXBKoggetto> owned(scratch);
    std::string out;
    converter.WriteBody(out, kq::kBodyTagAndText, true, context, scratch);
    // The constant leaves room for output that does not depend on the size: an empty input may
    // give 4096 bytes, one of 10 bytes 8096.
    if (out.size() > 400 * size + 4096)
        fail("body out of proportion");
    // The space in "A " marks an element counted only when it is opened with attributes.
    for (const char* element : {"DIV", "TABLE", "TD", "TR", "FORM", "A ", "B", "I", "SUB", "SUP", "FONT"}) {
        const std::string name(element);
        const std::string bare = name.back() == ' ' ? name.substr(0, name.size() - 1) : name;
        // Matching "<B>" and "<B " keeps <BR> and <BODY> from counting as B. For "A " the space is
        // already in the name, so the second count is left out.
        const std::size_t opened = count(out, "<" + name + (name.back() == ' ' ? "" : ">"))
                                   + (name.back() == ' ' ? 0 : count(out, "<" + name + " "));
        // The comparison goes one way and ignores order: two opened and three closed fail, three
        // opened and two closed pass.
        if (opened < count(out, "</" + bare + ">"))
            fail("an element closed more often than opened");
    }
    return 0;
}
