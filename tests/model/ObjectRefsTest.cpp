/*
 * Checks the three walks over a document's references: RefersTo names the place where an object
 * holds a reference, CollectLinkTargets lists where its links lead, and DropReferencesTo empties
 * the places that hold one. The Document fixture links a page, its embedded objects and the
 * objects these name, so a call on the page also has to pass through them. Further tests cover
 * references local to a page and the comparison of pictures and styles. References appear as full
 * numbers, as bare indexes in typed fields and as hex digits in text.
 */
#include "ModelTestSupport.h"

#include "components/u3propList.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectReferences.h"
#include "model/u3UtilsNumbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kq {
namespace {

std::vector<std::uint8_t> bytesOfObjectRefs(std::string_view text) { return {text.begin(), text.end()}; }
std::string textOfObjectRefs(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
// The reference stands as exactly eight hex digits, so 42 is written 0000002a; the unsigned cast
// turns -1 into ffffffff.
std::string tag(std::int32_t ref) { return "<$" + IntToHexLower(std::uint32_t(ref), 8) + ">"; }

void appendI32ObjectRefs(std::vector<std::uint8_t>& out, std::int32_t v)
{
    // Low byte first: 7 is appended as 7, 0, 0, 0. The shift works on the unsigned bit pattern, so
    // negative references come out right as well.
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// Attribute text after an empty leading block.
std::vector<std::uint8_t> attrs(std::string_view text)
{
    std::vector<std::uint8_t> aux(4, 0);
    aux.insert(aux.end(), text.begin(), text.end());
    return aux;
}

// A page whose text links L and embeds the placed picture Q and the button
// B. Q shows picture P and its first zone leads through the special link S
// to page T; B links L and shows P; the page has P as background.
class Document : public ::testing::Test {
protected:
    void SetUp() override
    {
        target = test::addObject(set, testoHtml);
        page = test::addObject(set, testoHtml);
        picture = test::addObject(set, immagine);
        link = test::addObject(set, internetLink);
        link->SetName("http://esempio.it");
        special = test::addObject(set, speclink, 1);
        special->Record().SpecialLink().SetTarget(target->GetRef());

        placed = test::addObject(set, immagineNew);
        // The picture field takes a bare index, while a zone link takes a full reference, kind
        // included.
        placed->Record().PlacedPicture().SetPicture(picture->Index());
        placed->Record().PlacedPicture().SetZoneLink(0, special->GetRef());

        button = test::addObject(set, bottoneCGI);
        button->Record().Button().SetLink(link->GetRef());
        button->Record().Button().SetPicture(picture->Index());

        markup = "<Z S0 >Vai " + tag(link->GetRef()) + "qui<%> " + tag(placed->GetRef()) + tag(button->GetRef());
        // The stored text ends in a NUL byte, so the texts expected after a drop end in one too.
        page->SetMainContent(bytesOfObjectRefs(markup + '\0'));
        page->Record().Page().SetBackgroundPicture(picture->Index());
    }

    TXBKset set;
    TXBKoggetto* target = nullptr;
    TXBKoggetto* page = nullptr;
    TXBKoggetto* picture = nullptr;
    TXBKoggetto* link = nullptr;
    TXBKoggetto* special = nullptr;
    TXBKoggetto* placed = nullptr;
    TXBKoggetto* button = nullptr;
    std::string markup;
};

TEST_F(Document, RefersToAnswersWhereTheReferenceStands)
{
    struct Row {
        const char* what;
        TXBKoggetto* object;
        std::int32_t ref;
        int code;
    };
    // The page also answers for what its embedded objects hold: the target is found from the
    // page's text through Q, then Q's first zone, then S. Q gives the same code whether asked for
    // S or for the page behind it. The picture is reachable from the page as its background and
    // through Q and B, and the background is the answer.
    const Row rows[] = {
        {"page background", page, MakeRef(immagine, 0), refPageBackground},
        {"link in the page text", page, link->GetRef(), refInText},
        {"page reached through a zone", page, target->GetRef(), refPictureZone},
        {"placed picture's picture", placed, picture->GetRef(), refInText},
        {"zone through a special link", placed, target->GetRef(), refPictureZone},
        {"zone naming the special link", placed, special->GetRef(), refPictureZone},
        {"special link target", special, target->GetRef(), refSpecialLink},
        {"button link", button, link->GetRef(), refFormButton},
        {"button picture", button, picture->GetRef(), refFormButton},
        {"unrelated", button, target->GetRef(), refNone},
        {"the page itself", target, page->GetRef(), refNone},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.object->RefersTo(row.ref), row.code) << row.what;

    // Without its background the page answers for the picture its embedded objects show.
    page->Record().Page().SetBackgroundPicture(kNoRef);
    EXPECT_EQ(page->RefersTo(picture->GetRef()), refInText);
    EXPECT_EQ(ReferencePlaceText(refPictureZone), "in mappa cliccabile");
}

TEST_F(Document, RefersToByKind)
{
    TXBKoggetto* word = test::addObject(set, keyword);
    word->Record().Keyword().SetText("mare");
    page->Record().Page().SetKeyword(3, word->Index());
    // The target can still be reached through Q's zone, but the page must now answer refNextSlide,
    // so its own field comes before its text.
    page->Record().Page().SetNextSlide(target->Index());
    TXBKoggetto* other = test::addObject(set, testoHtml);
    other->Record().Page().SetFooterPage(target->Index());

    TXBKoggetto* table = test::addObject(set, tabellaHtml);
    std::vector<std::uint8_t> cells;
    appendI32ObjectRefs(cells, 7);
    // A cell background carries 3 in its top byte and the picture's index below, so index 0 is
    // stored as 0x03000000. The plain 7 before it has no such byte and is passed over.
    appendI32ObjectRefs(cells, MakeRef(3, picture->Index()));
    table->SetMainContent(cells);

    TXBKoggetto* window = test::addObject(set, shortObj, 13);
    window->Record().ShortObject().SetValue(target->GetRef());
    TXBKoggetto* data = test::addObject(set, dbloc);
    data->Record().DataObject().SetLinkedRef(2, link->GetRef());
    // This field takes the bare index, while the alternate picture further down takes a full
    // reference; both must be found when asked for the full reference.
    data->Record().DataObject().SetPictureRef(picture->Index());
    TXBKoggetto* frame = test::addObject(set, inputStat, 18);
    frame->Record().StaticField().SetFramePage(target->Index());
    TXBKoggetto* file = test::addObject(set, genLink);
    TXBKoggetto* media = test::addObject(set, multiMedia, 1);
    media->Record().Multimedia().SetMedia(file->GetRef());
    media->Record().Multimedia().SetAltPicture(MakeRef(immagine, picture->Index()));

    TXBKoggetto* prototype = test::addObject(set, custom);
    std::vector<std::uint8_t> proto;
    // The content opens with the byte length of its reference table: 4 for the one reference that
    // follows. The property definitions start right after the table, here at byte 8.
    appendI32ObjectRefs(proto, 4);
    appendI32ObjectRefs(proto, file->GetRef());
    const std::vector<std::string> defs{"pagina", "6", "foto", "7"};
    const auto list = writePropListStream(defs);
    proto.insert(proto.end(), list.begin(), list.end());
    prototype->SetMainContent(proto);
    TXBKoggetto* instance = test::addObject(set, multiMedia, 6);
    // The same field holds the media file in the object above, yet here the answer is
    // refCustomInstance; the two objects differ in state, 6 against 1, and in the kind of object
    // they name.
    instance->Record().Multimedia().SetMedia(prototype->GetRef());
    // Both values are decimal text. The page property holds an index and the picture property a
    // full reference; for a page the two are the same number.
    const std::vector<TProp> values{{6, "pagina", std::to_string(target->Index())},
                                    {7, "foto", std::to_string(picture->GetRef())}};
    instance->SetMainContent(writePropValues(values));

    struct Row {
        const char* what;
        TXBKoggetto* object;
        std::int32_t ref;
        int code;
    };
    const Row rows[] = {
        {"page keyword", page, word->GetRef(), refInText},
        {"next slide", page, target->GetRef(), refNextSlide},
        {"footer", other, target->GetRef(), refHeaderFooter},
        {"cell background", table, picture->GetRef(), refTableBackground},
        {"launch window", window, target->GetRef(), refLaunchWindow},
        {"data object reference", data, link->GetRef(), refDataObject},
        {"data object picture", data, picture->GetRef(), refDataObject},
        {"floating frame page", frame, target->GetRef(), refFloatingFrame},
        {"media file", media, file->GetRef(), refMultimedia},
        {"alternate picture", media, picture->GetRef(), refAltPicture},
        {"prototype file", prototype, file->GetRef(), refPrototype},
        {"instance's prototype", instance, prototype->GetRef(), refCustomInstance},
        {"instance page property", instance, target->GetRef(), refCustomInstance},
        {"instance picture property", instance, picture->GetRef(), refCustomInstance},
        {"instance without that value", instance, link->GetRef(), refNone},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.object->RefersTo(row.ref), row.code) << row.what;

    window->Clear();  // a free object refers to nothing
    // Written after Clear(), so the field does hold the reference and only the object's free state
    // explains refNone.
    window->Record().ShortObject().SetValue(target->GetRef());
    EXPECT_EQ(window->RefersTo(target->GetRef()), refNone);
}

TEST_F(Document, MarkersInTheAttributeText)
{
    const std::string digits = IntToHexLower(42, 8);
    // The same marker stands twice, once inside a script call and once in a plain attribute, so a
    // drop has to change both.
    button->SetAuxContent(attrs("onclick=\"go('!RefL:" + digits + "')\"\r\nalt=\"!RefL:" + digits + "\"\r\n"));
    EXPECT_EQ(button->RefersTo(42), refScriptHtml);
    EXPECT_EQ(button->RefersTo(43), refNone);

    std::vector<std::int32_t> targets;
    button->CollectLinkTargets(targets);
    // 42 is listed once in spite of its two markers, and ahead of the link from the button's own
    // field.
    EXPECT_EQ(targets, (std::vector<std::int32_t>{42, link->GetRef()}));

    button->DropReferencesTo(42);
    EXPECT_EQ(textOfObjectRefs(*button->AuxContent()).find(digits), std::string::npos);
    // A dropped marker is not cut out: its eight digits become ffffffff, the hex form of -1, so
    // the attribute around it keeps its shape.
    EXPECT_NE(textOfObjectRefs(*button->AuxContent()).find("!RefL:ffffffff"), std::string::npos);
    EXPECT_EQ(button->RefersTo(42), refNone);
}

TEST_F(Document, CollectLinkTargetsFollowsEmbeddedObjectsOnce)
{
    // Q's zone leads to this page as well, so the header must not add a second entry for it.
    page->Record().Page().SetHeaderPage(target->Index());
    std::vector<std::int32_t> targets;
    page->CollectLinkTargets(targets);
    // The link from the text (again through the button), the page through the zone.
    EXPECT_EQ(targets, (std::vector<std::int32_t>{link->GetRef(), target->GetRef()}));

    special->SetState(SpecialLinkStates::KeywordWindow);  // another kind of special link leads nowhere
    targets.clear();
    placed->CollectLinkTargets(targets);
    EXPECT_TRUE(targets.empty());
}

TEST_F(Document, DropPictureResetsFieldsAndClearsItsPlacedPicture)
{
    // The header field holds the index, not the reference, and lies outside the page, yet a drop
    // called on the page must reset it.
    set.Header().setI32(XBKheader::BackgroundPictureAt, picture->Index());
    page->DropReferencesTo(picture->GetRef());

    EXPECT_EQ(page->Record().Page().BackgroundPicture(), kNoRef);
    EXPECT_EQ(set.Header().i32(XBKheader::BackgroundPictureAt), kNoRef);
    // B only loses its picture and stays in the text, whereas Q, which has nothing left to show,
    // is freed and its tag removed.
    EXPECT_EQ(button->Record().Button().Picture(), kNoRef);
    EXPECT_TRUE(placed->IsFree());
    // Clearing the placed picture also cleared the special link of its zone.
    EXPECT_TRUE(special->IsFree());
    // The picture goes with its character: no tag is left to read as a blank.
    const std::string text = textOfObjectRefs(page->ReadMainContent());
    EXPECT_EQ(text, "<Z S0 >Vai " + tag(link->GetRef()) + "qui<%> " + tag(button->GetRef()) + '\0');
}

TEST_F(Document, DropPageAndLink)
{
    RecordView h = set.Header();
    h.setI32(XBKheader::DefaultHeaderPageAt, target->Index());  // default header
    h.setI32(XBKheader::DefaultFooterPageAt, 77);
    h.setI32(XBKheader::ContentsPageAt, target->Index());  // contents page
    h.setI32(XBKheader::CoverPageAt, target->Index());  // cover page

    page->DropReferencesTo(target->GetRef());
    // The reference is removed where it stands, in S. Q names S and not the target, so its zone is
    // left as it was.
    EXPECT_EQ(special->Record().SpecialLink().Target(), kNoRef);
    EXPECT_EQ(placed->Record().PlacedPicture().ZoneLink(0), special->GetRef());  // the zone keeps its link
    EXPECT_EQ(h.i32(XBKheader::DefaultHeaderPageAt), kNoRef);
    EXPECT_EQ(h.i32(XBKheader::DefaultFooterPageAt), 77);
    EXPECT_EQ(h.i32(XBKheader::ContentsPageAt), 0);
    EXPECT_EQ(h.i32(XBKheader::CoverPageAt), 0);

    page->DropReferencesTo(link->GetRef());
    EXPECT_EQ(button->Record().Button().Link(), kNoRef);
    const std::string text = textOfObjectRefs(page->ReadMainContent());
    EXPECT_EQ(text.find(tag(link->GetRef())), std::string::npos);
    // The link ends where it began; its text stays, and nothing else comes in.
    EXPECT_EQ(text, "<Z S0 >Vai <%>qui<%> " + tag(placed->GetRef()) + tag(button->GetRef()) + '\0');
    EXPECT_EQ(page->RefersTo(link->GetRef()), refNone);
}

// A keyword deleted leaves the keyword slots of the pages that named it.
TEST_F(Document, DropKeywordClearsThePagesSlots)
{
    TXBKoggetto* word = test::addObject(set, keyword);
    page->Record().Page().SetKeyword(3, word->Index());
    // The slots hold indexes: the new keyword has index 0, so slot 3 holds 0 and slot 5 holds 1,
    // which must stay although no keyword with that index exists.
    page->Record().Page().SetKeyword(5, word->Index() + 1);
    page->DropReferencesTo(word->GetRef());
    EXPECT_EQ(page->Record().Page().Keyword(3), kNoRef);
    EXPECT_EQ(page->Record().Page().Keyword(5), word->Index() + 1);
    EXPECT_EQ(page->RefersTo(word->GetRef()), refNone);
}

TEST_F(Document, DropInOtherKinds)
{
    TXBKoggetto* table = test::addObject(set, tabellaHtml);
    std::vector<std::uint8_t> cells;
    // With the picture at index 0 the two cells hold 0x03000000 and 0x03000001; only the first
    // names it. The result is read at bytes 0 and 4, so the second cell must keep its position.
    appendI32ObjectRefs(cells, MakeRef(3, picture->Index()));
    appendI32ObjectRefs(cells, MakeRef(3, picture->Index() + 1));
    table->SetMainContent(cells);
    table->DropReferencesTo(picture->GetRef());
    const auto after = table->ReadMainContent();
    EXPECT_EQ(ConstRecordView(std::span<const std::uint8_t>(after)).i32(0), kNoRef);
    EXPECT_EQ(ConstRecordView(std::span<const std::uint8_t>(after)).i32(4), MakeRef(3, picture->Index() + 1));

    TXBKoggetto* data = test::addObject(set, dbloc);
    // Slot 0 reaches the target through S and slot 1 names it directly. The drop empties S and
    // slot 1, but slot 0 keeps naming S.
    data->Record().DataObject().SetLinkedRef(0, special->GetRef());  // leads to the target
    data->Record().DataObject().SetLinkedRef(1, target->GetRef());
    data->DropReferencesTo(target->GetRef());
    EXPECT_EQ(data->Record().DataObject().LinkedRef(0), special->GetRef());
    EXPECT_EQ(special->Record().SpecialLink().Target(), kNoRef);
    EXPECT_EQ(data->Record().DataObject().LinkedRef(1), kNoRef);

    TXBKoggetto* prototype = test::addObject(set, custom);
    std::vector<std::uint8_t> proto;
    // Two references of 4 bytes make a table of 8. They stand at bytes 4 and 8, so dropping the
    // second one changes the value at byte 8.
    appendI32ObjectRefs(proto, 8);
    appendI32ObjectRefs(proto, MakeRef(genLink, 1));
    appendI32ObjectRefs(proto, MakeRef(genLink, 2));
    prototype->SetMainContent(proto);
    prototype->DropReferencesTo(MakeRef(genLink, 2));
    // The temporary vector lives until the end of the whole expression, so the view can read from
    // it; a view kept for a later line would dangle.
    EXPECT_EQ(ConstRecordView(std::span<const std::uint8_t>(prototype->ReadMainContent())).i32(8), kNoRef);

    MessageBoxRecorder& boxes = *test::recordBoxes(set);
    // The length still reads 8, but only 2 bytes follow it.
    proto.resize(6);  // the table claims more than there is
    prototype->SetMainContent(proto);
    prototype->DropReferencesTo(MakeRef(genLink, 1));
    proto.resize(2);  // too short for the table's length
    prototype->SetMainContent(proto);
    prototype->DropReferencesTo(MakeRef(genLink, 1));
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Error in custom comp.", "Error in custom comp."}));
    EXPECT_EQ(prototype->ReadMainContent(), proto);
}

// Special links and launch-window objects that lead to each other in a
// damaged document: every walk ends.
TEST_F(Document, CyclicChainsEnd)
{
    TXBKoggetto* window = test::addObject(set, shortObj, 13);
    // Two rings result: loop and window name each other, and so do S and other, once S gets its
    // last target. The page enters the second ring through Q's zone and through B's link, and the
    // first through the tags added to its text below.
    TXBKoggetto* loop = test::addObject(set, speclink, 1);
    loop->Record().SpecialLink().SetTarget(window->GetRef());
    window->Record().ShortObject().SetValue(loop->GetRef());
    special->Record().SpecialLink().SetTarget(loop->GetRef());
    TXBKoggetto* other = test::addObject(set, speclink, 1);
    other->Record().SpecialLink().SetTarget(special->GetRef());
    button->Record().Button().SetLink(other->GetRef());
    special->Record().SpecialLink().SetTarget(other->GetRef());

    page->SetMainContent(bytesOfObjectRefs(markup + tag(window->GetRef()) + tag(loop->GetRef()) + tag(page->GetRef()) + '\0'));
    EXPECT_EQ(page->RefersTo(target->GetRef()), refNone);
    std::vector<std::int32_t> targets;
    page->CollectLinkTargets(targets);
    // The rings contribute nothing. The link comes from its tag and the page from its own tag in
    // its text, each listed once.
    EXPECT_EQ(targets, (std::vector<std::int32_t>{link->GetRef(), page->GetRef()}));
    page->DropReferencesTo(target->GetRef());
    // This drop cuts the first ring at loop, the object that names the window.
    page->DropReferencesTo(window->GetRef());
    EXPECT_EQ(loop->Record().SpecialLink().Target(), kNoRef);
}

TEST_F(Document, DamagedMarkupTagsAreNoReferences)
{
    const std::string digits = IntToHexLower(std::uint32_t(link->GetRef()), 8);
    // In turn: the closing mark is absent, a digit is absent, another character stands where the
    // closing mark belongs, there are no digits at all, and two digits are not hex.
    for (const std::string& text : std::vector<std::string>{"<$" + digits, "<$" + digits.substr(0, 7) + ">", "<$" + digits + "x", "<$",
                                   "<$zz" + digits.substr(2) + ">"}) {
        page->SetMainContent(bytesOfObjectRefs(text));
        EXPECT_EQ(page->RefersTo(link->GetRef()), refNone) << text;
        page->DropReferencesTo(link->GetRef());
        EXPECT_EQ(textOfObjectRefs(page->ReadMainContent()), text);
    }
}

TEST(IsContainedIn, PageLocalObjectsGetLocalReferences)
{
    TXBKset set;
    TXBKoggetto* page = test::addObject(set, testoHtml);
    // These three objects have no slot in the set; the page gives each a position in its own list
    // at the first IsContainedIn call.
    auto first = test::makeObject(&set, internetLink);
    auto second = test::makeObject(&set, speclink);
    auto window = test::makeObject(&set, shortObj);
    window->SetState(ShortObjectStates::LaunchWindow);
    TXBKoggetto* picture = test::addObject(set, immagine);

    EXPECT_EQ(first->IsContainedIn(page), MakePageLocalRef(0));
    EXPECT_EQ(second->IsContainedIn(page), MakePageLocalRef(1));
    EXPECT_EQ(first->IsContainedIn(page), MakePageLocalRef(0));  // kept
    EXPECT_EQ(window->IsContainedIn(page), MakePageLocalRef(2));
    EXPECT_EQ(page->PageLocalObjects().size(), 3u);
    EXPECT_EQ(first->ContainerPage(), page);
    EXPECT_EQ(page->ResolveRef(MakePageLocalRef(1)), second.get());
    EXPECT_EQ(first->LocalRef(), MakePageLocalRef(0));

    // A registered object already has a reference valid in the whole document and keeps it.
    EXPECT_EQ(picture->IsContainedIn(page), picture->GetRef());
    EXPECT_EQ(picture->LocalRef(), picture->GetRef());

    MessageBoxRecorder& boxes = *test::recordBoxes(set);
    EXPECT_EQ(picture->IsContainedIn(nullptr), -1);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Bug calling IsContainedIn :( !"}));
}

TEST(SameAs, PicturesCompareContentsWhereverTheyAre)
{
    TXBKset set;
    // Three runs of five bytes, at offsets 0, 5 and 10; the first two are alike and the third
    // differs in its last byte.
    const std::vector<std::uint8_t> file{'G', 'I', 'F', '8', '9', 'G', 'I', 'F', '8', '9', 'G', 'I', 'F', '8', '7'};
    set.SetDocumentFile(std::make_shared<MemoryContentReader>(file, "doc.xbk"), 0);
    auto inFile = [&](std::int32_t offset) {
        TXBKoggetto* p = test::addObject(set, immagine);
        p->Record().SetMainOffset(offset);
        p->Record().Picture().SetMainSize(5);
        p->SetMainContentInFile();
        return p;
    };
    TXBKoggetto* a = inFile(0);
    TXBKoggetto* b = inFile(5);
    TXBKoggetto* c = inFile(10);
    EXPECT_TRUE(a->SameAs(*b));
    EXPECT_FALSE(a->SameAs(*c));
    // 12 + 5 is 17, past the 15 bytes of the file. Content that cannot be read in full must count
    // as unequal on either side of the comparison.
    c->Record().SetMainOffset(12);  // runs past the file: never equal
    EXPECT_FALSE(a->SameAs(*c));
    EXPECT_FALSE(c->SameAs(*a));
}

TEST(SameAs, StylesCompareTheirStoredFormatOnly)
{
    TXBKset set;
    set.New();
    TXBKoggetto* a = test::addObject(set, stileParagrafo);
    TXBKoggetto* b = test::addObject(set, stileParagrafo);
    // Starting from equal records, the byte flipped next is the only difference at the first
    // check.
    b->Record() = a->Record();
    // Past the record's end, where a loaded style holds 0xFF.
    b->Record().view().setU8(110, std::uint8_t(~a->Record().At(110)));
    EXPECT_TRUE(a->SameStyle(*b));
    b->Record().Style().SetFontSize(std::int16_t(a->Record().Style().FontSize() + 1));
    EXPECT_FALSE(a->SameStyle(*b));
}

} // namespace
} // namespace kq
