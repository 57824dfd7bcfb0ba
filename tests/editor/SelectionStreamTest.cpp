// The selection stream: what a copy writes, what a paste makes of it in
// another document, and damaged streams that must change nothing.
#include "tests/editor/PasteTestSupport.h"

#include "convert/TXBKtoTxt.h"
#include "model/ObjectStates.h"
#include "model/TOggettiHel.h"
#include "model/XBKpicture.h"
#include "platform/FileBytes.h"
#include "platform/GifCodec.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace kq;
using namespace kq::testing;

namespace {

// Negative values print as their two's complement, so -1 becomes FFFFFFFF. The buffer holds the
// eight digits and the closing NUL. The result can be set straight after "<$" in the markup.
std::string hex8SelectionStream(std::int32_t v)
{
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(v));
    return buf;
}

// Snapshot of what a paste may change.
struct Snapshot {
    // The whole page as markup, so a changed tag, style number or reference shows up even when the
    // visible characters stay the same.
    std::string text;
    std::size_t localObjects;
    std::int32_t styles;
    std::int32_t pictures;
    std::size_t views;
    // Compares field by field in the order of declaration. A new field joins the comparison by
    // itself, but snapshot() must fill it in the same position, because it uses a braced list.
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(PastePage& page)
{
    return {page.Text(), page.page->PageLocalObjects().size(), page.document.ObjectCount(stileParagrafo),
            page.document.ObjectCount(immagine), page.registry.size()};
}

// Returns the index under which the style was registered, which is the number to write after S in
// a "<Z S... >" tag. Name and size are set after Clear and before Register, which takes over
// ownership of the object.
std::int32_t addStyle(TXBKset& document, std::string_view name, std::int16_t size)
{
    auto style = document.MakeObjectOfKind(stileParagrafo);
    style->SetSet(&document);
    style->Clear();
    style->SetInUse();
    style->SetName(name);
    // The size goes directly into the record, as a 16-bit value at offset 72.
    style->Record().view().setI16(72, size);
    return TXBKoggetto::Register(std::move(style), -1)->Index();
}

// The document owns the picture once Register has taken it; the returned pointer only observes it.
// Two pictures made with different seeds have different content, and that is what lets a paste
// tell them apart.
TXBKoggetto* addPicture(TXBKset& document, std::uint8_t seed)
{
    auto picture = document.MakeObjectOfKind(immagine);
    picture->SetSet(&document);
    picture->Clear();
    picture->SetInUse();
    // Only the six signature characters and the seed byte: enough for content that is copied and
    // compared, but not an image that could be decoded. Tests that need decoding use tinyGif() or
    // encodeGif().
    picture->SetMainContent(std::vector<std::uint8_t> {'G', 'I', 'F', '8', '9', 'a', seed});
    return TXBKoggetto::Register(std::move(picture), -1);
}

// A 1 x 1 GIF in a temporary file.
std::string tinyGif()
{
    // The lambda runs on the first call only, so one file serves the whole process and later calls
    // just return its path. A test must therefore not delete it.
    static const std::string path = [] {
        const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
                                     0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00,
                                     0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02,
                                     0x44, 0x01, 0x00, 0x3B};
        // Named per process: two test runs at once must not share it.
        const auto file = std::filesystem::temp_directory_path() / ("kq-selection-tiny-" + std::to_string(::getpid()) + ".gif");
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is handed out.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
        return file.string();
    }();
    return path;
}

} // namespace

// Follows one stream from document a to document b. The copied range holds six characters: a, b,
// the linked c and d, e, and the image. They bring with them a page-local link, a named style and
// a picture that the image refers to by index.
TEST(SelectionStream, LinkStyleAndPictureMoveToAnotherDocument)
{
    PastePage a;
    const std::int32_t link = a.AddLink("http://example.org/");
    const std::int32_t style = addStyle(a.document, "Titolo", 14);
    TXBKoggetto* picture = addPicture(a.document, 1);
    TXBKoggetto* image = a.AddEmbedded(immagineNew);
    image->Record().PlacedPicture().SetPicture(picture->Index());
    // A negative inline index means the image has no number of its own yet; 1 is then used, the
    // number of the first view on the page.
    const std::int32_t view = image->GetInlineIndex() < 0 ? 1 : image->GetInlineIndex();
    // An embedded object is written as "<$FF" and the last six hex digits of its view number: view
    // 1 gives 00000001, cut to 000001, hence "<$FF000001>". A link keeps all eight digits.
    a.SetText("<Z S" + std::to_string(style) + " >ab<$" + hex8SelectionStream(link) + ">cd<%>e<$FF" + hex8SelectionStream(view).substr(2) + ">");
    ASSERT_EQ(a.paragraphs.size(), 1u);
    SavedSelection saved;
    const auto stream = a.Copy(At(0, 0), At(0, 6), kSaveComplete, &saved);
    EXPECT_TRUE(saved.written);
    EXPECT_EQ(saved.picture, picture);

    PastePage b;
    b.SetText("<Z S0 >XY");
    const std::int32_t stylesBefore = b.document.ObjectCount(stileParagrafo);
    const PasteResult r = LoadSelection(b, stream, At(0, 1));
    ASSERT_TRUE(r.pasted);
    EXPECT_TRUE(r.addedStyles);
    ASSERT_EQ(b.page->PageLocalObjects().size(), 1u);
    EXPECT_EQ(b.page->PageLocalObjects()[0]->GetName(), a.page->PageLocalObjects()[0]->GetName());
    ASSERT_EQ(b.paragraphs.size(), 1u);
    // X and Y plus the six pasted characters. With the caret at 1 the order is X a b c d e image
    // Y, which puts the first linked character at 3 and the image at 6.
    EXPECT_EQ(b.paragraphs[0]->text.size(), 8u);
    // Page b had no local objects, so the pasted link takes slot 0 and the reference in the text
    // must be rewritten to it.
    EXPECT_EQ(b.paragraphs[0]->records[3].link, MakePageLocalRef(0));
    EXPECT_EQ(b.document.ObjectCount(stileParagrafo), stylesBefore + 1);
    EXPECT_TRUE(b.paragraphs[0]->HasObjectAt(6));
    EXPECT_EQ(r.start.paragraph, 0);
    EXPECT_EQ(r.start.character, 1);
    EXPECT_EQ(r.end.paragraph, 0);
    EXPECT_EQ(r.end.character, 7);
    // The pasted image shows the pasted picture.
    TXBKoggetto* pasted = b.paragraphs[0]->ObjectAt(6)->Object();
    ASSERT_NE(pasted, nullptr);
    // The index is looked up in b's own pictures. An index carried over unchanged from a would
    // find nothing or a different picture, so the content is compared as well.
    TXBKoggetto* shown = b.document.GetObject(immagine, pasted->Record().PlacedPicture().Picture());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->SameAs(*picture));

    // A second paste reuses the style and the picture.
    const std::int32_t pictures = b.document.ObjectCount(immagine);
    const std::int32_t styles = b.document.ObjectCount(stileParagrafo);
    // Styles and pictures are matched with those the document already has, while a page-local link
    // is added again at each paste; hence two local objects at the end.
    const PasteResult again = LoadSelection(b, stream, At(0, 0));
    EXPECT_FALSE(again.addedStyles);
    EXPECT_EQ(b.document.ObjectCount(immagine), pictures);
    EXPECT_EQ(b.document.ObjectCount(stileParagrafo), styles);
    EXPECT_EQ(b.page->PageLocalObjects().size(), 2u);
}

// The text refers only to the special link, yet its target has to travel too, and the reference
// inside the pasted special link must be renumbered to the new copy.
TEST(SelectionStream, SpecialLinkTargetingAPastedLinkTargetsTheCopy)
{
    PastePage a;
    const std::int32_t target = a.AddLink("http://target/");
    auto special = a.document.MakeObjectOfKind(speclink);
    special->SetSet(&a.document);
    special->SetInUse();
    special->Record().SpecialLink().SetTarget(target);
    // The page takes ownership here, which is why the pointer is released, and it answers with the
    // reference the markup needs.
    const std::int32_t specialRef = special.release()->IsContainedIn(a.page.get());
    a.SetText("<Z S0 ><$" + hex8SelectionStream(specialRef) + ">x<%>");
    const auto stream = a.Copy(At(0, 0), At(0, 1));

    PastePage b;
    // This link occupies the first local slot of b. In a that slot belongs to the target, so a
    // reference copied without renumbering would lead to this link instead.
    b.AddLink("http://already-here/");
    b.SetText("<Z S0 >");
    ASSERT_TRUE(LoadSelection(b, stream, At(0, 0)).pasted);
    const auto& local = b.page->PageLocalObjects();
    // The link that was already here, the special link and its target.
    ASSERT_EQ(local.size(), 3u);
    TXBKoggetto* pastedSpecial = nullptr;
    for (TXBKoggetto* o : local)
        if (o->Kind() == speclink)
            pastedSpecial = o;
    ASSERT_NE(pastedSpecial, nullptr);
    TXBKoggetto* pastedTarget = b.page->ResolveRef(pastedSpecial->Record().SpecialLink().Target());
    ASSERT_NE(pastedTarget, nullptr);
    EXPECT_EQ(pastedTarget->Kind(), internetLink);
    // Kind alone would not prove the renumbering, since local[0] is an internet link as well.
    EXPECT_NE(pastedTarget, local[0]);
}

// Text copied from inside a single paragraph brings no paragraph break: the caret's paragraph is
// not split and the one after it stays where it was. The result runs from 2 to 2 + 5 = 7.
TEST(SelectionStream, OneLineMidParagraphStaysOneParagraph)
{
    PastePage a;
    a.SetText("<Z S0 >hello world");
    const auto stream = a.Copy(At(0, 0), At(0, 5));
    PastePage b;
    b.SetText("<Z S0 >ABCD<Z S0 >next");
    const PasteResult r = LoadSelection(b, stream, At(0, 2));
    ASSERT_EQ(b.paragraphs.size(), 2u);
    EXPECT_EQ(b.paragraphs[0]->text, "ABhelloCD");
    EXPECT_EQ(r.start.character, 2);
    EXPECT_EQ(r.end.paragraph, 0);
    EXPECT_EQ(r.end.character, 7);
}

// The copy yields the pieces "ne", "two" and "th". The first joins the text before the caret, the
// last joins the text after it, and the middle one stands alone. The end position is 2 in the last
// paragraph, between "th" and the old "]".
TEST(SelectionStream, SeveralParagraphsJoinBothEdges)
{
    PastePage a;
    a.SetText("<Z S0 >one<Z S0 >two<Z S0 >three");
    const auto stream = a.Copy(At(0, 1), At(2, 2));
    PastePage b;
    b.SetText("<Z S0 >[]");
    const PasteResult r = LoadSelection(b, stream, At(0, 1));
    ASSERT_EQ(b.paragraphs.size(), 3u);
    EXPECT_EQ(b.paragraphs[0]->text, "[ne");
    EXPECT_EQ(b.paragraphs[1]->text, "two");
    EXPECT_EQ(b.paragraphs[2]->text, "th]");
    EXPECT_EQ(r.end.paragraph, 2);
    EXPECT_EQ(r.end.character, 2);
}

// A paragraph that already has text keeps its own style when something is pasted into it; an empty
// one takes the style of the pasted text.
TEST(SelectionStream, NamedStyleGoesToAnEmptyParagraphOnly)
{
    PastePage a;
    const std::int32_t style = addStyle(a.document, "Titolo", 14);
    a.SetText("<Z S" + std::to_string(style) + " >big");
    const auto stream = a.Copy(At(0, 0), At(0, 3));
    for (const bool empty : {true, false}) {
        PastePage b;
        b.SetText(empty ? "<Z S1 >" : "<Z S1 >x");
        LoadSelection(b, stream, At(0, 0));
        ASSERT_EQ(b.paragraphs.size(), 1u);
        // Both targets start with style 1, so an index above 1 can only be the style that the
        // paste brought in.
        EXPECT_EQ(b.paragraphs[0]->style.Base()->StyleIndex() > 1, empty) << empty;
    }
}

// For a copy within the same document the image's file name is put in the attributes written to
// the stream. The live image must look untouched afterwards, so its attribute and auxiliary
// content are checked against their state before the copy.
TEST(SelectionStream, ImageCopiedWithinTheDocumentCarriesItsFileInTheStreamOnly)
{
    PastePage a;
    TXBKoggetto* image = a.AddEmbedded(immagineNew);
    // With -1 the image refers to no picture of the document and shows the one set as its own
    // below.
    image->Record().PlacedPicture().SetPicture(-1);
    const std::string file = tinyGif();
    auto picture = std::make_shared<TXBKpicture>();
    picture->SetImageNameL(file);
    image->SetOwnPicture(picture);
    a.SetText("<Z S0 ><$FF000001>");
    // A missing auxiliary content is read as an empty vector, here and after the copy, so the
    // comparison never dereferences null.
    const auto aux = image->AuxContent() ? *image->AuxContent() : std::vector<std::uint8_t> {};
    const auto stream = a.Copy(At(0, 0), At(0, 1), kSaveSameDocument);
    EXPECT_EQ(image->GetHtmlAttr(kExternalFileAttr), "");
    EXPECT_EQ(image->AuxContent() ? *image->AuxContent() : std::vector<std::uint8_t> {}, aux);
    const ParsedSelection parsed = ParseSelectionStream(stream);
    ASSERT_EQ(parsed.embedded.size(), 1u);
    // Loaded from the raw bytes of the embedded object, without a paste, because a paste consumes
    // the attribute.
    TXBKoggetto copy;
    copy.LoadFromStream(parsed.embedded[0].bytes);
    EXPECT_EQ(copy.GetHtmlAttr(kExternalFileAttr), file);
}

// Pictures named by a pasted stream share the document's picture budget:
// those past it are not decoded and come over budget with their size, to
// show as placeholders; the room the first takes counts for the next.
TEST(SelectionStream, PastedPicturesPastTheDocumentsBudgetComeWithTheirSizeOnly)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("kq-selection-budget-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "grande.gif";
    writeFileAtomically(file, encodeGif(gifFromRgba(RgbaImage(50, 20, rgba(0, 0, 255)))));
    PastePage b;
    // A copy of the services is changed and set on this document, which leaves the shared defaults
    // alone for other tests.
    auto services = std::make_shared<DocumentServices>(b.document.Services());
    // 50 * 20 * 5 + 10 = 5010, enough for one 50 x 20 picture but not for two of them.
    services->pictureBudget = 50 * 20 * 5 + 10;
    b.document.SetServices(services);
    // Keeps the first image alive while the second is loaded; its picture has to be still in use
    // for its room to count.
    std::vector<std::unique_ptr<TXBKoggetto>> images;
    for (int i = 0; i < 2; ++i) {
        images.push_back(b.document.MakeObjectOfKind(immagineNew));
        TXBKoggetto& image = *images.back();
        image.SetSet(&b.document);
        image.Record().PlacedPicture().SetPicture(-1);
        image.SetHtmlAttr(kExternalFileAttr, file.string());
        // The maps are empty because the image refers to nothing that was renumbered. What is
        // exercised is the loading of the external file.
        RewritePastedReferences(image, PasteMaps {});
        ASSERT_NE(image.OwnPicture(), nullptr) << i;
        EXPECT_EQ(image.OwnPicture()->OverBudget(), i == 1) << i;
        EXPECT_EQ(image.Record().PlacedPicture().Width(), 50) << i;
        EXPECT_EQ(image.Record().PlacedPicture().Height(), 20) << i;
        EXPECT_EQ(image.OwnPicture()->ImageNameL(), file.string()) << i;
    }
    // Width and height are known for the second image too, but no frame was decoded for it.
    EXPECT_TRUE(images[1]->GetPicture()->Graphic().frames().empty());
    fs::remove_all(folder);
}

// A real GIF, a text file named .gif, a missing path and a directory: the content decides, not the
// name. The attribute is removed in all four cases, so the file name does not stay on the pasted
// object, while other attributes such as alt are kept.
TEST(SelectionStream, ExternalFileIsTakenOnlyWhenItIsAPicture)
{
    namespace fs = std::filesystem;
    const std::string good = tinyGif();
    const fs::path bad = fs::temp_directory_path() / ("kq-not-a-picture-" + std::to_string(::getpid()) + ".gif");
    std::ofstream(bad) << "not a picture";
    struct Case {
        std::string file;
        bool picture;
    };
    for (const Case& c : {Case {good, true}, Case {bad.string(), false}, Case {"/nonexistent/x.gif", false},
                          Case {fs::temp_directory_path().string(), false}}) {
        PastePage b;
        auto image = b.document.MakeObjectOfKind(immagineNew);
        image->SetSet(&b.document);
        image->Record().PlacedPicture().SetPicture(-1);
        image->SetHtmlAttr(kExternalFileAttr, c.file);
        image->SetHtmlAttr("alt", "x");
        RewritePastedReferences(*image, PasteMaps {});
        EXPECT_EQ(image->OwnPicture() != nullptr, c.picture) << c.file;
        EXPECT_FALSE(image->GetHtmlAttrEx(kExternalFileAttr)) << c.file;
        EXPECT_EQ(image->GetHtmlAttr("alt"), "x");
        if (c.picture) {
            EXPECT_GT(image->Record().PlacedPicture().Width(), 0);
            // Nothing in the record gave a size, so the picture is placed at its natural one.
            EXPECT_EQ(image->Record().PlacedPicture().Width(), image->Record().PlacedPicture().NaturalWidth());
        }
    }
    fs::remove(bad);
}

// An unknown version is refused quietly: LoadSelection returns with pasted false and does not
// throw, unlike the damaged streams of a known version below.
TEST(SelectionStream, VersionsOtherThanOneAndThreePasteNothing)
{
    PastePage b;
    b.SetText("<Z S0 >abc");
    const Snapshot before = snapshot(b);
    for (std::int32_t version : {0, 2, 4, -1}) {
        // The version is the first 32-bit value, low byte first; -1 becomes four FF bytes. Four
        // zero bytes follow it.
        std::vector<std::uint8_t> stream {std::uint8_t(version), std::uint8_t(version >> 8), std::uint8_t(version >> 16),
                                          std::uint8_t(version >> 24), 0, 0, 0, 0};
        EXPECT_FALSE(LoadSelection(b, stream, At(0, 1)).pasted);
        EXPECT_EQ(snapshot(b), before);
    }
}

// Every damaged stream must throw SelectionStreamError and leave b as it was, so the checks have
// to be finished before the paste touches the document. One snapshot serves all cases because none
// may change anything.
TEST(SelectionStream, DamagedStreamsChangeNothing)
{
    PastePage a;
    const std::int32_t link = a.AddLink("http://example.org/");
    const std::int32_t style = addStyle(a.document, "Titolo", 14);
    TXBKoggetto* image = a.AddEmbedded(immagineNew);
    image->Record().PlacedPicture().SetPicture(addPicture(a.document, 2)->Index());
    a.SetText("<Z S" + std::to_string(style) + " >ab<$" + hex8SelectionStream(link) + ">cd<%><$FF000001><Z S0 >x");
    const auto stream = a.Copy(At(0, 0), At(1, 1));
    // The cuts and offsets below presume a stream of some length; the cut at 100 in particular
    // must fall well before the end.
    ASSERT_GT(stream.size(), 2000u);

    // Overwrites four bytes with a value, low byte first. The stream is taken by value, so each
    // call damages a fresh copy and the original stays intact for the next one.
    auto putI32 = [](std::vector<std::uint8_t> s, std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + std::size_t(i)] = std::uint8_t(std::uint32_t(v) >> (8 * i));
        return s;
    };
    const ParsedSelection parsed = ParseSelectionStream(stream);
    // Version and link count take 8 bytes. The only link then has 8 bytes of its own, beginning
    // with its kind, before its content. The sum holds just for a stream with exactly one link.
    const std::size_t sharedCountAt = 8 + 8 + parsed.links[0].bytes.size();
    const std::size_t firstSharedKindAt = sharedCountAt + 4;
    std::vector<std::vector<std::uint8_t>> damaged;
    // The cuts end inside the version, right after it, within the objects, halfway, and just
    // before the terminating zero.
    for (std::size_t n : {std::size_t(3), std::size_t(4), std::size_t(100), stream.size() / 2, stream.size() - 1})
        damaged.emplace_back(stream.begin(), stream.begin() + std::ptrdiff_t(n));
    damaged.push_back(putI32(stream, 4, 0x7FFFFFFF));           // link count
    damaged.push_back(putI32(stream, sharedCountAt, 100000));   // shared count
    damaged.push_back(putI32(stream, firstSharedKindAt, 8));    // a table among the shared objects
    auto unterminated = stream;
    unterminated.back() = 'x';
    damaged.push_back(unterminated);
    auto manyParagraphs = stream;
    // Counted from the end: the closing zero byte, the markup, then the four bytes of the
    // paragraph count that stand before it.
    const std::size_t countAt = stream.size() - 1 - parsed.markup.size() - 4;
    // The count claims 50 paragraphs while the markup has two.
    damaged.push_back(putI32(manyParagraphs, countAt, 50));

    PastePage b;
    b.SetText("<Z S0 >abc<Z S0 >def");
    const Snapshot before = snapshot(b);
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        EXPECT_THROW(LoadSelection(b, damaged[i], At(0, 1)), SelectionStreamError) << i;
        EXPECT_EQ(snapshot(b), before) << i;
    }
}

// Unlike structural damage, a single object that cannot be read does not stop the paste. It is
// left out, the text loses its reference to it, and the user is told once.
TEST(SelectionStream, UnreadableLinksAreDroppedWithTheInternalErrorBox)
{
    PastePage a;
    const std::int32_t link = a.AddLink("http://example.org/");
    a.SetText("<Z S0 >ab<$" + hex8SelectionStream(link) + ">cd<%>ef");
    const auto stream = a.Copy(At(0, 0), At(0, 6));
    auto putI32 = [](std::vector<std::uint8_t> s, std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + std::size_t(i)] = std::uint8_t(std::uint32_t(v) >> (8 * i));
        return s;
    };
    // A link listed as a picture cannot be read as one.
    PastePage b;
    b.SetText("<Z S0 >XY");
    // Offset 8 follows the version and the link count, so it is the kind of the first link. Its
    // length and content stay as they were, and the rest of the stream still parses.
    const PasteResult r = LoadSelection(b, putI32(stream, 8, immagine), At(0, 1));
    ASSERT_TRUE(r.pasted);
    // The text arrives whole, without the link it could not bring.
    EXPECT_EQ(b.Text(), "<Z S0 >X<Y >abcdef<Y >Y");
    EXPECT_TRUE(b.page->PageLocalObjects().empty());
    ASSERT_EQ(b.boxes->calls().size(), 1u);
    EXPECT_EQ(b.boxes->calls()[0].icon, MessageIcon::Information);
    // The box text is UTF-8 with carriage returns as line ends; \xC3\xA8 is the single letter è.
    EXPECT_EQ(b.boxes->texts()[0],
              "#12: Errore interno.\r"
              "Potrebbe ancora essere possibile l'uso della funzione \"Salva come...\" per salvare il lavoro. "
              "Salvare ed uscire dal programma.\r"
              "Per favore comunicate le condizioni in cui si \xC3\xA8 verificato l'errore a supporto@quorin.example\r");
}

// The converter's output is itself a selection stream, so this checks that the writer and
// LoadSelection agree on the format. The eight digits after "!RefL:" are hexadecimal: 0000002a
// arrives as 0x2A, that is 42.
TEST(SelectionStream, TextConverterPlaceholderReadsBack)
{
    PastePage b;
    b.SetText("<Z S0 >");
    MessageBoxRecorder boxes;
    TXBKtoTxt converter(boxes);
    converter.SetLinkedXBKset(&b.document);
    std::string dest;
    converter.ImportClipboard("!RefL:0000002a", dest, 0, true);
    // Copied by iterators, because the stream contains zero bytes that would end a C string.
    const std::vector<std::uint8_t> stream(dest.begin(), dest.end());
    const PasteResult r = LoadSelection(b, stream, At(0, 0));
    ASSERT_TRUE(r.pasted);
    ASSERT_EQ(b.paragraphs.size(), 1u);
    ASSERT_EQ(b.paragraphs[0]->text.size(), 1u);
    const EmbeddedObject* view = b.paragraphs[0]->ObjectAt(0);
    ASSERT_NE(view, nullptr);
    const TXBKoggetto* placeholder = view->Object();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->Kind(), shortObj);
    EXPECT_EQ(placeholder->State(), ShortObjectStates::ReferencePlaceholder);
    EXPECT_EQ(placeholder->Record().ShortObject().Value(), 0x2A);
    EXPECT_TRUE(b.page->OwnsObject(placeholder));
    // The target paragraph is empty, so it takes the named style that comes with the text.
    EXPECT_EQ(b.paragraphs[0]->style.Base()->StyleIndex(), b.document.IndexOfStyle("Codice"));
}

TEST(SelectionStream, TableKeepsAParagraphOfItsOwn)
{
    PastePage a;
    TXBKoggetto* table = a.AddEmbedded(tabellaHtml);
    table->Record().Table().SetRows(1);
    table->Record().Table().SetColumns(2);
    // AddEmbedded ran before the table had its rows and columns. The registry and the counter are
    // reset so that the view made anew has the right shape and again number 1, the one in the
    // markup below.
    a.registry.clear();
    a.nextIndex = 1;
    a.MakeView(*table);
    a.SetText("<Z S0 ><$FF000001><Z S0 >c1<T><Z S0 >c2<T>");
    // The paragraphs closed by "<T>" belong to the cells, so the page itself has only the one that
    // holds the table.
    ASSERT_EQ(a.paragraphs.size(), 1u);
    ASSERT_TRUE(a.paragraphs[0]->IsTableParagraph());
    const auto stream = a.Copy(At(0, 0), At(0, 1));

    struct Case {
        std::int32_t caret;
        std::vector<std::string> texts; // "#" for the table paragraph
    };
    // At 0 the table goes before the text, with no empty paragraph ahead of it. At 1 the text is
    // split around it. At 2 an empty paragraph is added after it.
    for (const Case& c : {Case {0, {"#", "XY"}}, Case {1, {"X", "#", "Y"}}, Case {2, {"XY", "#", ""}}}) {
        PastePage b;
        b.SetText("<Z S0 >XY");
        const PasteResult r = LoadSelection(b, stream, At(0, c.caret));
        ASSERT_EQ(b.paragraphs.size(), c.texts.size()) << c.caret << " " << b.Text();
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            if (c.texts[i] == "#")
                EXPECT_TRUE(b.paragraphs[i]->IsTableParagraph()) << c.caret;
            else
                EXPECT_EQ(b.paragraphs[i]->text, c.texts[i]) << c.caret;
        }
        // The cells came along, in the table's new view.
        const MarkupTable* pasted = nullptr;
        for (const auto& p : b.paragraphs)
            if (p->IsTableParagraph())
                pasted = p->TableView();
        ASSERT_NE(pasted, nullptr);
        ASSERT_EQ(pasted->CellParagraphs(0, 1).size(), 1u);
        // Row 0, column 1 is the second cell, so this also shows that the cells kept their order.
        EXPECT_EQ(pasted->CellParagraphs(0, 1)[0]->text, "c2");
        EXPECT_TRUE(b.paragraphs[std::size_t(r.start.paragraph)]->IsTableParagraph() || c.caret == 2) << c.caret;
    }
}

TEST(SelectionStream, PageLocalLinksNotInTheStreamAreDropped)
{
    auto stream = [](const std::string& markup) {
        // Version 1, then twelve zero bytes that leave the object lists empty, then a paragraph
        // count of 1. The markup and its closing zero follow, so any link named in the text has
        // nothing in the stream to back it.
        std::vector<std::uint8_t> bytes {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
        bytes.insert(bytes.end(), markup.begin(), markup.end());
        bytes.push_back(0);
        return bytes;
    };
    struct Case {
        std::string link;
        std::int32_t kept;
    };
    // A reference to a link of the book is kept; one naming nothing of the
    // book (text copied in another) ends the link.
    for (const Case& c : {Case {"6F000005", -1}, Case {"01000000", 0x01000000}, Case {"01000009", -1}}) {
        PastePage b;
        b.AddLink("http://here/");
        // Fixes the reference that the second case relies on: the first link registered in the
        // book must be 01000000. Nothing is registered for 01000009, so that one is dropped.
        ASSERT_EQ(TXBKoggetto::Register(b.document.NewInternetLink("http://libro/"))->GetRef(), 0x01000000);
        b.SetText("<Z S0 >");
        ASSERT_TRUE(LoadSelection(b, stream("<Z S0 ><$" + c.link + ">x<%>"), At(0, 0)).pasted);
        ASSERT_EQ(b.paragraphs[0]->text, "x");
        // -1 marks a character without a link. The text itself is pasted in all three cases.
        EXPECT_EQ(b.paragraphs[0]->records[0].link, c.kept) << c.link;
    }
}
