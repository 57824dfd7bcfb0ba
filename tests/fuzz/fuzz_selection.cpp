// Fuzz target of the selection stream reader: the clipboard hands it bytes
// any program may have written. A stream either pastes or is refused with
// SelectionStreamError, and a refused one leaves the text, the page's links,
// the document's objects and the views as they were.
#include "model/TOggettiHel.h"
#include "tests/editor/PasteTestSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kq;
using namespace kq::testing;

namespace {

std::string hex8(std::int32_t v)
{
    // Eight digits and the closing 0 fill the nine bytes. The cast prints a negative reference as
    // its two's complement bits, so -1 gives FFFFFFFF.
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(v));
    return buf;
}

// Text is kept whole, the rest as counts: two states are equal when the text matches and the
// numbers of links, styles, pictures and views are the same.
struct State {
    std::string text;
    std::size_t links;
    std::int32_t styles, pictures;
    std::size_t views;
    bool operator==(const State&) const = default;
};

State stateOf(PastePage& page)
{
    return {page.Text(), page.page->PageLocalObjects().size(), page.document.ObjectCount(stileParagrafo),
            page.document.ObjectCount(immagine), page.registry.size()};
}

} // namespace

// The seeds are real copies from one page. Its objects are made first, because the markup names
// them by the indexes and references their creation returns.
std::vector<std::vector<std::uint8_t>> FuzzSeeds()
{
    std::vector<std::vector<std::uint8_t>> seeds;
    PastePage a;
    const std::int32_t link = a.AddLink("http://example.org/");
    auto special = a.document.MakeObjectOfKind(speclink);
    special->SetSet(&a.document);
    special->SetInUse();
    special->Record().SpecialLink().SetTarget(link);
    const std::int32_t specialRef = special.release()->IsContainedIn(a.page.get());
    auto style = a.document.MakeObjectOfKind(stileParagrafo);
    style->SetSet(&a.document);
    style->Clear();
    style->SetInUse();
    style->SetName("Titolo");
    style->Record().view().setI16(72, 18);
    const std::int32_t styleIndex = TXBKoggetto::Register(std::move(style), -1)->Index();
    auto picture = a.document.MakeObjectOfKind(immagine);
    picture->SetSet(&a.document);
    picture->Clear();
    picture->SetInUse();
    picture->SetMainContent(std::vector<std::uint8_t> {'G', 'I', 'F', '8', '9', 'a'});
    const std::int32_t pictureIndex = TXBKoggetto::Register(std::move(picture), -1)->Index();
    TXBKoggetto* image = a.AddEmbedded(immagineNew);
    image->Record().PlacedPicture().SetPicture(pictureIndex);
    image->Record().PlacedPicture().SetZoneLink(0, link);
    TXBKoggetto* placeholder = a.AddEmbedded(shortObj);
    placeholder->SetState(13);
    placeholder->Record().ShortObject().SetValue(specialRef);
    // Each <Z opens a paragraph, so this gives paragraphs 0 to 2, which the ranges below select
    // from.
    a.SetText("<Z S" + std::to_string(styleIndex) + " c0000FF >ab<$" + hex8(link) + ">cd<%>e<$FF000001>f<Z S0 ><$" +
              hex8(specialRef) + ">x<%><$FF000002><Z S1 >last");
    // Two modes by four ranges give eight seeds: the whole text up to the end of "last", a part of
    // paragraph 0, a part of paragraph 1, and an empty selection.
    for (const std::uint8_t mode : {kSaveComplete, kSaveSameDocument})
        for (const auto& [from, to] : {std::pair {At(0, 0), At(2, 4)}, std::pair {At(0, 1), At(0, 3)},
                                       std::pair {At(1, 0), At(1, 2)}, std::pair {At(2, 0), At(2, 0)}})
            seeds.push_back(a.Copy(from, to, mode));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // The page is built anew for each input, so no earlier paste can change the state compared
    // against.
    PastePage b;
    b.SetText("<Z S0 >abc<Z S1 >def");
    const State before = stateOf(b);
    try {
        const PasteResult r = LoadSelection(b, std::span<const std::uint8_t>(data, size), At(0, 1));
        // A paste may also be declined without an exception, and then the same rule holds: nothing
        // may have changed.
        if (!r.pasted && !(stateOf(b) == before))
            std::abort();
        // Negative values are tested before the casts, which would turn them into huge sizes, and
        // the paragraph is tested before it is used as an index. The end may equal the text's
        // size, the place after the last character.
        if (r.pasted && (r.end.paragraph < 0 || std::size_t(r.end.paragraph) >= b.paragraphs.size() ||
                         r.end.character < 0 ||
                         std::size_t(r.end.character) > b.paragraphs[std::size_t(r.end.paragraph)]->text.size()))
            std::abort();
    } catch (const SelectionStreamError&) {
        // Only this exception counts as a refusal; another type escapes and ends the run as a
        // failure.
        if (!(stateOf(b) == before))
            std::abort();
    }
    return 0;
}
