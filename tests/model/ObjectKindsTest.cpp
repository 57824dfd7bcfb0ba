/*
 * Checks what an object's kind decides: the size of its stored record, the state and defaults that
 * Clear and SetInUse give it, and when it counts as free. A table with one row per kind drives the
 * general checks, and separate tests cover defaults taken from the document. The last tests follow
 * the effects between objects: clearing one also clears the special links it alone names, and
 * assigning a picture yields a placed picture that refers to it.
 */
#include "ModelTestSupport.h"

#include "model/MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// What is expected of one kind after makeObject, which clears the object, and again after
// SetInUse. The free flags are kept apart from the states because the two do not follow one rule:
// a keyword goes by its name.
struct KindRow {
    std::uint8_t kind;
    std::int32_t size;
    int stateAfterClear;   // -1: the byte keeps the 0xFF of the clear
    bool freeAfterClear;
    int stateInUse;        // -1: SetInUse leaves the byte alone
    bool freeInUse;
};

// Rows stand in the order of the kind values, so a new kind needs its row at the matching
// position; TableCoversEveryKind checks both the order and the count.
const KindRow kKinds[] = {
    {testoHtml, 292, 3, true, 0, false},
    {internetLink, 133, 5, true, 4, false},
    {zipLink, 93, -1, false, -1, false},
    {genLink, 93, 5, true, 4, false},
    {keyword, 80, -1, true, -1, true},        // free while named "-"
    {immagine, 667, 3, true, 0, false},
    {mappaClic, 667, -1, false, -1, false},
    {programma, 465, 1, true, 1, true},       // its creator sets the in-use state
    {tabellaHtml, 220, 0, true, 2, false},
    {mappaFrame, 112, 1, true, 2, false},
    {speclink, 47, 0, true, 1, false},
    {shortObj, 28, 0, true, 1, false},
    {custom, 80, 0, true, 1, false},
    {dbloc, 67, 0, true, 7, false},
    {spazio4, 0, -1, false, -1, false},
    {spazio5, 0, -1, false, -1, false},
    {immagineNew, 553, 0, true, 1, false},
    {stileParagrafo, 103, 0, true, 1, false},
    {fontFace, 38, 0, true, 1, false},
    {formato, 75, 0, true, 1, false},
    {inputStat, 192, 0, true, 1, false},
    {inputDin, 460, 0, true, 1, false},
    {bottoneCGI, 203, 0, true, 1, false},
    {inizioForm, 364, 0, true, 1, false},
    {multiMedia, 46, 0, true, 1, false},
    {none, 0, -1, false, -1, false},
    {testoHtmlRtf, 0, -1, false, -1, false},
};

TEST(ObjectKinds, TableCoversEveryKind)
{
    ASSERT_EQ(std::size(kKinds), std::size_t(kKindCount));
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
        EXPECT_EQ(kKinds[i].kind, i);
}

TEST(ObjectKinds, RecordSizeLooksAtLowSevenBits)
{
    for (const auto& row : kKinds) {
        SCOPED_TRACE(int(row.kind));
        EXPECT_EQ(RecordSizeOfKind(row.kind), row.size);
        // Adding 128 sets the top bit alone, which the size lookup must ignore.
        EXPECT_EQ(RecordSizeOfKind(std::uint8_t(row.kind + 128)), row.size);
    }
    // The table ends at kind 26; the remaining values of seven bits have no record and give 0
    // rather than an error.
    for (int kind = 27; kind < 128; ++kind)
        EXPECT_EQ(RecordSizeOfKind(std::uint8_t(kind)), 0) << kind;
}

TEST(ObjectKinds, ClearAndSetInUseGiveTheStatesOfEachKind)
{
    TXBKset set;
    for (const auto& row : kKinds) {
        SCOPED_TRACE(int(row.kind));
        auto object = test::makeObject(&set, row.kind);
        EXPECT_EQ(object->Kind(), row.kind);
        EXPECT_EQ(int(object->State()), row.stateAfterClear < 0 ? 0xFF : row.stateAfterClear);
        EXPECT_EQ(object->IsFree(), row.freeAfterClear);
        object->SetInUse();
        // When SetInUse leaves the byte alone, the state expected is the one from Clear, which may
        // itself be the untouched 0xFF. For zipLink both columns are -1, so 0xFF stays.
        EXPECT_EQ(int(object->State()), row.stateInUse < 0 ? (row.stateAfterClear < 0 ? 0xFF : row.stateAfterClear)
                                                           : row.stateInUse);
        EXPECT_EQ(object->IsFree(), row.freeInUse);
        EXPECT_EQ(object->Record().Persistent(row.kind).size(), std::size_t(row.size));
    }
}

TEST(ObjectKinds, NewObjectStartsWithoutKindOrPlace)
{
    TXBKoggetto object;
    EXPECT_EQ(object.Kind(), testoHtmlRtf);
    EXPECT_EQ(object.LocalRef(), -1);
    EXPECT_EQ(object.PrintIndex(), -1);
    EXPECT_EQ(object.Index(), 0);
    EXPECT_FALSE(object.Registered());
    EXPECT_EQ(object.Set(), nullptr);
    EXPECT_FALSE(object.HasMainContent());
    EXPECT_FALSE(object.HasAuxContent());
    EXPECT_FALSE(object.PlacementPending());
    EXPECT_FALSE(object.PlacementRequested());
}

TEST(ObjectKinds, LoadedRecordKeepsFillAfterStoredBytes)
{
    ObjectRecord record;
    // Filling with zeros first makes the later 0xFF at byte 28 prove that Load itself resets what
    // lies behind the stored bytes.
    record.Fill(0);
    const std::vector<std::uint8_t> stored(700, 7);
    record.Load(std::span(stored).first(28));
    EXPECT_EQ(record.At(27), 7);
    EXPECT_EQ(record.At(28), 0xFF);
    record.Load(stored);  // more than a record: the rest is ignored
    EXPECT_EQ(record.At(667), 7);
}

TEST(ObjectKinds, KeywordIsFreeOnlyWhenNamedDash)
{
    TXBKset set;
    auto word = test::makeObject(&set, keyword);
    EXPECT_TRUE(word->IsFree());
    // The whole name is compared, not its first character: "--" is a keyword in use.
    word->SetName("--");
    EXPECT_FALSE(word->IsFree());
    word->SetName("-");
    EXPECT_TRUE(word->IsFree());
}

TEST(ObjectKinds, PageClearTakesTheDocumentDefaults)
{
    TXBKset set;
    // These values have to be in place before makeObject, because Clear copies them into the page
    // at that moment.
    set.SetSaveCounter(41);
    set.Header().setI32(XBKheader::BackgroundColourAt, 0x112233);
    set.Header().setI32(XBKheader::BackgroundPictureAt, 7);
    set.Header().setI32(XBKheader::TextColourAt, 0x445566);
    set.Header().setI32(XBKheader::LinkColourAt, 0x778899);
    set.Header().setI32(XBKheader::VisitedLinkColourAt, 0xAABBCC);
    // The counter is shared by the documents of the whole program. Without the reset the number in
    // the title would depend on pages cleared by earlier tests.
    TXBKoggetto::ResetUntitledCounter();
    auto page = test::makeObject(&set, testoHtml);
    const auto p = page->Record().Page();
    EXPECT_EQ(p.Title(), "Senza titolo 1");
    EXPECT_EQ(p.BackgroundColour(), 0x112233);
    EXPECT_EQ(p.BackgroundPicture(), 7);
    EXPECT_EQ(p.TextColour(), 0x445566);
    EXPECT_EQ(p.LinkColour(), 0x778899);
    EXPECT_EQ(p.FollowedLinkColour(), 0xAABBCC);
    EXPECT_EQ(p.Byte189(), 1);
    EXPECT_EQ(p.Word191(), PageLayout::kWord191Cleared);
    EXPECT_EQ(p.TextVersion(), 2);
    // The page takes the save counter of the document, 41, as its change stamp.
    EXPECT_EQ(p.ChangeStamp(), 41);
    EXPECT_EQ(p.Byte200(), 0);
    EXPECT_EQ(p.GroupNumber(), -1);     // untouched fields keep 0xFF
    EXPECT_EQ(p.FrameLayout(), -1);
    EXPECT_EQ(page->Record().At(667), 0xFF);

    auto second = test::makeObject(&set, testoHtml);
    EXPECT_EQ(second->Record().Page().Title(), "Senza titolo 2");
}

TEST(ObjectKinds, PageWithoutDocumentGetsFixedColours)
{
    // With no document to ask, Clear has to do without the header and falls back on constants.
    auto page = test::makeObject(nullptr, testoHtml);
    const auto p = std::as_const(*page).Record().Page();
    EXPECT_EQ(p.BackgroundColour(), 0xC0C0C0);
    EXPECT_EQ(p.BackgroundPicture(), -1);
    EXPECT_EQ(p.TextColour(), 0);
    EXPECT_EQ(p.LinkColour(), 0xFF0000);
    EXPECT_EQ(p.FollowedLinkColour(), 0xFF);
}

TEST(ObjectKinds, NewPageHoldsTheEmptyMarkup)
{
    TXBKset set;
    set.SetSaveCounter(9);
    auto page = test::makeObject(&set, testoHtml);
    // The old content shows that SetInUse replaces what a page holds instead of keeping it.
    page->SetMainContent({'x', 'y'});
    page->SetInUse();
    const std::vector<std::uint8_t> expected{'<', 'Z', ' ', 'S', '0', ' ', '>', 0};
    ASSERT_TRUE(page->MainContentInMemory());
    EXPECT_EQ(*page->MainMemory(), expected);
    EXPECT_EQ(page->GetChangeStamp(), 9);
    // The closing zero belongs to the content and is counted: seven characters and the zero make
    // 8.
    EXPECT_EQ(page->ContentSize(), 8);
}

TEST(ObjectKinds, ClearDefaultsOfOtherKinds)
{
    TXBKset set;
    set.SetSaveCounter(5);

    auto table = test::makeObject(&set, tabellaHtml);
    const auto t = std::as_const(*table).Record().Table();
    // The per-column arrays have 50 places, and Clear fills them although the new table has one
    // column.
    for (std::size_t i = 0; i < 50; ++i) {
        EXPECT_EQ(t.ColumnKind(i), 1);
        EXPECT_EQ(t.ColumnWidth(i), 0);
    }
    EXPECT_EQ(t.WidthMode(), 1);
    EXPECT_EQ(t.Byte88(), 100);
    EXPECT_EQ(t.WidthPercent(), 100);
    EXPECT_EQ(t.CellMargin(), 2);
    EXPECT_EQ(t.CellSpacing(), 2);
    EXPECT_EQ(t.BorderWidth(), 0);
    EXPECT_EQ(t.Rows(), 1);
    EXPECT_EQ(t.Columns(), 1);
    EXPECT_EQ(t.TableStyle(), 0);
    EXPECT_EQ(t.Long197(), 0);
    EXPECT_EQ(t.Long201(), 0);
    EXPECT_EQ(t.Word205(), 0);
    // Compared as unsigned because the top bit is set; as a signed number the colour would be
    // negative.
    EXPECT_EQ(std::uint32_t(t.LightBorderColour()), 0x80000014u);
    EXPECT_EQ(std::uint32_t(t.DarkBorderColour()), 0x80000010u);
    EXPECT_EQ(t.BackgroundFormat(), 2);
    EXPECT_EQ(table->GetTableStyle(), 0);

    auto style = test::makeObject(&set, stileParagrafo);
    const auto s = std::as_const(*style).Record().Style();
    EXPECT_EQ(s.Name(), "");
    EXPECT_EQ(s.FontName(), "Times New Roman");
    EXPECT_EQ(s.FontSize(), 12);
    EXPECT_EQ(s.LinkFontSize(), -1);
    EXPECT_EQ(s.LinkColour(), 0xFF0000);
    EXPECT_EQ(s.LinkStyle(), 4);
    EXPECT_EQ(s.LeftMargin(), 10);
    EXPECT_EQ(s.RightMargin(), 10);
    EXPECT_EQ(s.LineHeight(), -32000);
    EXPECT_EQ(s.Unit(), 1);
    EXPECT_EQ(s.VPosition(), 0);
    EXPECT_EQ(style->Record().At(667), 0);  // the whole buffer is zeroed

    EXPECT_EQ(test::makeObject(&set, mappaFrame)->GetName(), "Map");
    EXPECT_EQ(test::makeObject(&set, speclink)->Record().SpecialLink().WindowName(), "Oz");
    EXPECT_EQ(test::makeObject(&set, custom)->GetName(), "Nuovo prototipo");
    auto data = test::makeObject(&set, dbloc);
    EXPECT_EQ(data->GetName(), "db");
    EXPECT_EQ(data->Record().DataObject().SubType(), 0);
    auto picture = test::makeObject(&set, immagine);
    EXPECT_EQ(picture->Record().Picture().ZonesFlag(), 0);
    // The save counter set above, 5, reaches pictures, links and packed files as their stamp.
    EXPECT_EQ(picture->GetChangeStamp(), 5);
    EXPECT_EQ(test::makeObject(&set, internetLink)->Record().Link().ClearStamp(), 5);
    EXPECT_EQ(test::makeObject(&set, genLink)->GetChangeStamp(), 5);
}

TEST(ObjectKinds, ClearDropsContentsAndExternalFile)
{
    TXBKset set;
    auto object = test::makeObject(&set, shortObj);
    object->SetMainContent({1, 2, 3});
    object->SetAuxContent({4});
    object->SetExternalFile("/tmp/x");
    object->SetName("ignored");
    // The external path has to go as well: it stands in for the content, so an object used again
    // would otherwise write the old file's bytes.
    object->Clear();
    EXPECT_FALSE(object->HasMainContent());
    EXPECT_FALSE(object->HasAuxContent());
    EXPECT_EQ(object->ExternalFile(), "");
}

TEST(ObjectKinds, ClearingPlacedPictureClearsOnlyItsSpecialLinks)
{
    TXBKset set;
    TXBKoggetto* special = test::addObject(set, speclink);
    TXBKoggetto* link = test::addObject(set, internetLink);
    link->SetName("http://x");
    TXBKoggetto* placed = test::addObject(set, immagineNew);
    // Two zones name links of different kinds. Clear has to look at the kind behind a reference,
    // since an ordinary link may be used elsewhere and must survive.
    placed->Record().PlacedPicture().SetZoneLink(0, special->GetRef());
    placed->Record().PlacedPicture().SetZoneLink(1, link->GetRef());
    ASSERT_FALSE(special->IsFree());
    placed->Clear();
    EXPECT_TRUE(special->IsFree());
    EXPECT_FALSE(link->IsFree());
    EXPECT_TRUE(placed->IsFree());
}

TEST(ObjectKinds, ASpecialLinkAnotherPlacedPictureStillNamesOutlivesTheOneCleared)
{
    // A page stored again registers new placements of its pictures, with
    // the same zone links, and then clears the placements it had.
    TXBKset set;
    TXBKoggetto* special = test::addObject(set, speclink);
    TXBKoggetto* before = test::addObject(set, immagineNew);
    TXBKoggetto* after = test::addObject(set, immagineNew);
    before->Record().PlacedPicture().SetZoneLink(1, special->GetRef());
    after->Record().PlacedPicture().SetZoneLink(1, special->GetRef());
    // The link is still named by the other placement, so clearing the first must look through the
    // remaining ones before it frees the link. If it did not, the page just stored would lose its
    // zone's target.
    before->Clear();
    EXPECT_FALSE(special->IsFree());
    after->Clear();
    EXPECT_TRUE(special->IsFree());
}

TEST(ObjectKinds, ClearingButtonAndDataObjectClearsTheirSpecialLinks)
{
    TXBKset set;
    TXBKoggetto* a = test::addObject(set, speclink);
    TXBKoggetto* b = test::addObject(set, speclink);
    TXBKoggetto* button = test::addObject(set, bottoneCGI);
    button->Record().Button().SetLink(a->GetRef());
    TXBKoggetto* data = test::addObject(set, dbloc);
    // A data object has a row of references; using place 3 shows that Clear looks beyond the
    // first.
    data->Record().DataObject().SetLinkedRef(3, b->GetRef());
    button->Clear();
    data->Clear();
    EXPECT_TRUE(a->IsFree());
    EXPECT_TRUE(b->IsFree());
}

TEST(ObjectKinds, AssigningPictureMakesPlacedPicture)
{
    TXBKset set;
    TXBKoggetto* picture = test::addObject(set, immagine);
    // This is a view onto the picture's record, not a copy, so what is set through it here and in
    // the loop below is what Assign reads.
    auto pic = picture->Record().Picture();
    pic.SetName("foto");
    pic.SetWidth(320);
    pic.SetHeight(200);
    pic.SetPlacedVAlign(3);
    picture->Record().view().setU8(PictureLayout::ZonesAt, 0x42);
    picture->SetMainContent({1, 2, 3});

    for (bool valid : {false, true}) {
        SCOPED_TRACE(valid);
        // The old map index decides whether the zones are taken over: with 4 the byte 0x42 is
        // copied, with -1 the placed picture keeps the 0xFF of its cleared record.
        pic.SetOldMapIndex(valid ? 4 : -1);
        TXBKoggetto placed;
        placed.Assign(*picture);
        EXPECT_EQ(placed.Kind(), immagineNew);
        // The picture's bytes stay with the picture. The placed one holds its index and finds it
        // again through the document, as GetImageObject shows below.
        EXPECT_FALSE(placed.HasMainContent());
        EXPECT_EQ(placed.Set(), &set);
        const auto p = std::as_const(placed).Record().PlacedPicture();
        EXPECT_EQ(p.Picture(), picture->Index());
        EXPECT_EQ(p.State(), CommonStates::InUse);
        EXPECT_EQ(p.VAlign(), 3);
        // The picture's size fills both pairs of fields, the natural size and the placed one.
        EXPECT_EQ(p.NaturalWidth(), 320);
        EXPECT_EQ(p.Width(), 320);
        EXPECT_EQ(p.NaturalHeight(), 200);
        EXPECT_EQ(p.Height(), 200);
        EXPECT_EQ(p.PlacedMark(), 0xFF0000);
        EXPECT_EQ(p.Name(), "foto");
        EXPECT_EQ(p.SecondPicture(), -1);
        EXPECT_EQ(p.AltPicture(), -1);
        EXPECT_EQ(p.Long69(), -1);
        EXPECT_EQ(placed.Record().At(PlacedPictureLayout::ZonesAt), valid ? 0x42 : 0xFF);
        EXPECT_EQ(placed.GetImageObject(), picture);
    }
}

TEST(ObjectKinds, AssignCopiesKindRecordAndContents)
{
    TXBKset set;
    TXBKoggetto* source = test::addObject(set, shortObj, 10);
    source->SetMainContent({'a', 0});
    source->SetAuxContent({0, 0, 0, 0, 'x'});
    TXBKoggetto copy;
    copy.Assign(*source);
    EXPECT_EQ(copy.Kind(), shortObj);
    // The copy carries the index of its source without being registered, so the document still
    // gives the source for that index, not the copy.
    EXPECT_EQ(copy.Index(), source->Index());
    EXPECT_EQ(copy.Record().Image(), source->Record().Image());
    EXPECT_EQ(*copy.MainMemory(), *source->MainMemory());
    EXPECT_EQ(*copy.AuxContent(), *source->AuxContent());
    EXPECT_FALSE(copy.Registered());
}

TEST(ObjectKinds, AssigningAnOldImageMapIsReported)
{
    TXBKset set;
    // The reference stays valid after the returned pointer is gone because the document's services
    // hold the recorder too.
    MessageBoxRecorder& boxes = *test::recordBoxes(set);
    TXBKoggetto* map = test::addObject(set, mappaClic);
    TXBKoggetto copy;
    copy.Assign(*map);
    // The message does not stop the assignment: the kind is copied all the same.
    EXPECT_EQ(copy.Kind(), mappaClic);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"mappaclic presente ancora! bug!"});
}

} // namespace
} // namespace kq
