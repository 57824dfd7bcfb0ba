// Links, placed pictures, style merging, the order and property objects, the
// edit lock, clearing and the picture cache of a document.

#include "ModelTestSupport.h"

#include "model/EditLock.h"
#include "model/MessageBoxRecorder.h"
#include "model/PageStyleReplace.h"
#include "platform/GifCodec.h"
#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kq {
namespace {

// The bytes are the text alone, with no terminating zero added.
std::vector<std::uint8_t> bytesOfDocumentServices(std::string_view text) { return {text.begin(), text.end()}; }

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Two documents in one program, each with its own services: each makes its
// objects, shows its boxes and makes its views through its own.
TEST(DocumentServices, TwoDocumentsUseTheirOwnServices)
{
    test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "comune.xbk";
    {
        TXBKset source;
        source.New();
        test::addObject(source, testoHtml);
        test::addObject(source, tabellaHtml);
        ASSERT_TRUE(source.SaveToFile(file));
    }

    // The service lambdas keep a reference to their Own, so an Own must outlive the document it
    // was given to.
    struct Own {
        std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
        int made = 0;
        int views = 0;
        int viewToken = 0;
    };
    auto servicesFor = [](Own& own) {
        auto services = std::make_shared<DocumentServices>();
        services->messages = own.boxes;
        services->objectFactory = [&own](TXBKset* set, std::uint8_t kind) {
            // Counted before the kind is looked at, so the calls that end in a null object count
            // too.
            ++own.made;
            auto object = std::make_unique<TXBKoggetto>(set);
            (void)object->SetType(kind);
            // Pages get a null from the factory. The loads below must still succeed, so a null
            // result does not make LoadFromFile fail.
            return kind == testoHtml ? nullptr : std::move(object);
        };
        services->views.RegisterControlFactory(tabellaHtml, [&own](TXBKoggetto&, QObject*) {
            ++own.views;
            // The address of viewToken differs for each Own, so comparing the returned pointer
            // shows whose control factory ran. The token is never used as a real QObject.
            return test::standIn(reinterpret_cast<QObject*>(&own.viewToken));
        });
        return services;
    };
    // Declared before the two sets and so destroyed after them, which keeps the captured
    // references valid for the whole life of both documents.
    Own a, b;
    TXBKset first(servicesFor(a));
    TXBKset second(servicesFor(b));

    ASSERT_TRUE(first.LoadFromFile(file));
    EXPECT_GT(a.made, 0);
    EXPECT_EQ(b.made, 0);
    // The same file asks for the same number of objects whichever document loads it, so this count
    // is what b must reach while a stays unchanged.
    const int madeByFirst = a.made;
    ASSERT_TRUE(second.LoadFromFile(file));
    EXPECT_EQ(b.made, madeByFirst);
    EXPECT_EQ(a.made, madeByFirst);

    // The failed load belongs to the second document, so its message must land in b's recorder and
    // leave a's empty.
    EXPECT_FALSE(second.LoadFromFile(folder.path() / "nessuno.xbk"));
    EXPECT_TRUE(a.boxes->calls().empty());
    ASSERT_EQ(b.boxes->texts().size(), 1u);
    EXPECT_NE(b.boxes->texts()[0].find("non esiste"), std::string::npos);

    TXBKoggetto* table = first.GetObject(tabellaHtml, 0);
    ASSERT_NE(table, nullptr);
    // Only the address matters: it is passed as the page's view, and the result must be a's token,
    // not this one.
    int pageView = 0;
    EXPECT_EQ(table->CreateControl(reinterpret_cast<QObject*>(&pageView)), reinterpret_cast<QObject*>(&a.viewToken));
    EXPECT_EQ(a.views, 1);
    EXPECT_EQ(b.views, 0);
}

TEST(DocumentLinks, StateFollowsTheAddress)
{
    TXBKset set;
    // The state comes from the start of the address, compared with case: "http:" gives 7, while
    // "HTTP:" falls to 4 together with unknown schemes and the empty address.
    const struct {
        const char* address;
        int state;
    } cases[] = {
        {"quil:altro.xbk|3", 6},
        {"http://example.org", 7},
        {"mailto:a@b.it", 8},
        {"ftp://example.org", 4},
        {"HTTP://example.org", 4},
        {"", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // The caller owns the link. It knows its document through Set(), but it is not entered in
        // the object table, which is why the count after the loop is still 0.
        auto link = set.NewInternetLink(c.address);
        EXPECT_EQ(link->Kind(), internetLink);
        EXPECT_EQ(link->State(), c.state);
        EXPECT_EQ(link->GetName(), c.address);
        EXPECT_FALSE(link->Registered());
        EXPECT_EQ(link->Set(), &set);
    }
    EXPECT_EQ(set.ObjectCount(internetLink), 0);
    // Long addresses are cut, not refused: 200 characters become 127.
    EXPECT_EQ(set.NewInternetLink(std::string(200, 'a'))->GetName().size(), 127u);
}

class PlacedPictures : public ::testing::Test {
protected:
    TXBKoggetto* addPicture()
    {
        TXBKoggetto* picture = test::addObject(set, immagine);
        auto fields = picture->Record().Picture();
        // 43 characters, more than the 32 that reach the placed picture, so the copy has to cut
        // it.
        fields.SetName("Tramonto sul lago di Garda, versione grande");
        fields.SetWidth(640);
        fields.SetHeight(480);
        // The bytes count up and wrap at 256 (byte 255 is 255, byte 256 is 0, byte 479 is 223), so
        // a copy that is off by a few bytes does not compare equal.
        for (std::size_t i = 0; i < 480; ++i)
            picture->Record().view().setU8(PictureLayout::ZonesAt + i, std::uint8_t(i));
        return picture;
    }

    TXBKset set;
    // Initialised from set, so it has to stay declared after it.
    MessageBoxRecorder& boxes = *test::recordBoxes(set);
};

TEST_F(PlacedPictures, ShowsARegisteredPicture)
{
    // Takes index 0, so that the picture under test gets index 1 and its stored index cannot be
    // confused with a zeroed field.
    test::addObject(set, immagine);
    TXBKoggetto* picture = addPicture();
    // The result is owned by the caller and not registered yet. Only the source picture is in the
    // document's table.
    auto placed = set.AddImmagineNew(picture);
    ASSERT_NE(placed, nullptr);
    EXPECT_FALSE(placed->Registered());
    EXPECT_EQ(placed->Kind(), immagineNew);
    const auto fields = std::as_const(*placed).Record().PlacedPicture();
    EXPECT_EQ(fields.Picture(), 1);
    EXPECT_EQ(fields.VAlign(), 4);
    EXPECT_EQ(fields.Byte14(), 0);
    EXPECT_EQ(fields.Byte23(), 0);
    EXPECT_EQ(fields.Name(), "Tramonto sul lago di Garda, vers");  // 32 characters
    // The natural size and the shown size both start as the size of the source picture, 640 by
    // 480.
    EXPECT_EQ(fields.NaturalWidth(), 640);
    EXPECT_EQ(fields.Width(), 640);
    EXPECT_EQ(fields.NaturalHeight(), 480);
    EXPECT_EQ(fields.Height(), 480);
    const auto from = picture->Record().Image();
    const auto to = placed->Record().Image();
    // The 480 zone bytes are copied unchanged, but they begin at a different layout constant in
    // each kind of record.
    EXPECT_TRUE(std::equal(from.begin() + PictureLayout::ZonesAt, from.begin() + PictureLayout::ZonesAt + 480,
                           to.begin() + PlacedPictureLayout::ZonesAt));

    // Names are copied unless this is switched off. The setting acts on pictures placed
    // afterwards.
    set.SetCopyPictureNames(false);
    EXPECT_EQ(std::as_const(*set.AddImmagineNew(picture)).Record().PlacedPicture().Name(), "");
}

TEST_F(PlacedPictures, WithoutAPicture)
{
    // A literal nullptr picks the raw pointer overload, since that needs no user-defined
    // conversion. The result is a placed picture with no source: index -1, an empty name and 100
    // by 100 for both sizes.
    auto placed = set.AddImmagineNew(nullptr);
    const auto fields = std::as_const(*placed).Record().PlacedPicture();
    EXPECT_EQ(fields.Picture(), -1);
    EXPECT_EQ(fields.Name(), "");
    EXPECT_EQ(fields.VAlign(), 4);
    EXPECT_EQ(fields.Width(), 100);
    EXPECT_EQ(fields.Height(), 100);
    EXPECT_EQ(fields.NaturalWidth(), 100);
    EXPECT_EQ(fields.NaturalHeight(), 100);
}

TEST_F(PlacedPictures, AnUnregisteredPictureIsRegisteredFirst)
{
    auto picture = test::makeObject(&set, immagine);
    picture->Record().Picture().SetWidth(20);
    // Taken before the move, because picture is null after a successful call. The object itself
    // lives on in the document.
    TXBKoggetto* raw = picture.get();
    auto placed = set.AddImmagineNew(std::move(picture));
    EXPECT_EQ(picture, nullptr);
    EXPECT_TRUE(raw->Registered());
    // The index exists only once the picture is registered, so registration has to come before the
    // reference is stored.
    EXPECT_EQ(std::as_const(*placed).Record().PlacedPicture().Picture(), raw->Index());
    EXPECT_EQ(std::as_const(*placed).Record().PlacedPicture().Width(), 20);
    // Zones are copied only from a picture that was registered already.
    EXPECT_EQ(std::as_const(*placed).Record().PlacedPicture().ZoneLink(0), -1);
}

TEST_F(PlacedPictures, APictureOfAnotherDocumentIsRefused)
{
    TXBKset other;
    // Registered in the other document, so its index would mean a different object, or none, in
    // this one.
    TXBKoggetto* foreign = test::addObject(other, immagine);
    EXPECT_EQ(set.AddImmagineNew(foreign), nullptr);
    auto unregistered = test::makeObject(&other, immagine);
    // std::move is only a cast here. The refusal comes before ownership is taken, so the pointer
    // still holds its object afterwards.
    EXPECT_EQ(set.AddImmagineNew(std::move(unregistered)), nullptr);
    EXPECT_NE(unregistered, nullptr);  // still the caller's
    // One box for each refused call, from the raw pointer overload and from the owning one alike.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>(2, "Different XBKset in AddImmagineNew!"));
    // The refused picture was not registered here on the way to the refusal.
    EXPECT_EQ(set.ObjectCount(immagine), 0);
}

// --- styles

TEST(StyleReplace, MarkupTable)
{
    // Style 2 becomes 7 in each row. The number is compared by value, so S02 matches and is
    // written back as S7, while S20 and S12 stay. Other tags and a lower case s are left alone. A
    // tag without its end counts as truncated, and so does a 12-digit number, though 11 digits are
    // still read.
    const struct {
        const char* markup;
        const char* expected;
        int truncated;
    } cases[] = {
        {"<Z S2 >testo", "<Z S7 >testo", 0},
        {"<Z S2 C00FF00 >a<Z S12 >b<Z S2 >c", "<Z S7 C00FF00 >a<Z S12 >b<Z S7 >c", 0},
        {"<Z S20 >x<Z S02 >y", "<Z S20 >x<Z S7 >y", 0},
        {"<Y S2 ><Z s2 >", "<Y S2 ><Z s2 >", 0},
        {"<Z S2", "<Z S2", 1},
        {"<Z S123456789012 >", "<Z S123456789012 >", 1},
        {"<Z S12345678901 >", "<Z S12345678901 >", 0},
        {"<Z S", "<Z S", 1},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        const StyleReplacement r = ReplaceStyleInMarkup(bytesOfDocumentServices(c.markup), 2, 7);
        EXPECT_EQ(textOf(r.markup), c.expected);
        // The changed flag must agree with the text: a truncated tag that is left as it was does
        // not set it.
        EXPECT_EQ(r.changed, std::string_view(c.markup) != c.expected);
        EXPECT_EQ(r.truncatedTags, c.truncated);
    }
}

class MergeStyles : public ::testing::Test {
protected:
    MergeStyles()
    {
        // Creates styles 0 and 1, so "Titolo" becomes style 2 and "Nota" style 3. The markup and
        // the index cases below rely on these numbers.
        set.CreateDefaultStyles();
        style2 = addStyle("Titolo");
        addStyle("Nota");
        page = test::addObject(set, testoHtml);
        page->SetMainContent(bytesOfDocumentServices("<Z S2 >uno<Z S3 >due"));
        // Both pages carry stamp 1 while the save counter ends at 9, so a stamp of 9 later marks a
        // page that the merge has rewritten.
        page->SetChangeStamp(1);
        other = test::addObject(set, testoHtml);
        other->SetMainContent(bytesOfDocumentServices("<Z S0 >tre"));
        other->SetChangeStamp(1);
        test::addObject(set, testoHtml)->Clear();  // a free page
        set.SetSaveCounter(9);
    }

    TXBKoggetto* addStyle(const char* name)
    {
        TXBKoggetto* style = test::addObject(set, stileParagrafo);
        style->SetName(name);
        return style;
    }

    TXBKset set;
    MessageBoxRecorder& boxes = *test::recordBoxes(set);
    TXBKoggetto* style2 = nullptr;
    TXBKoggetto* page = nullptr;
    TXBKoggetto* other = nullptr;
};

TEST_F(MergeStyles, RewritesEveryLivePageAndFreesTheStyle)
{
    // The first index is the style that disappears, the second the one that takes over. The result
    // 2 matches the two live pages, with the free one left out; it is not the number of pages
    // changed, which is one.
    EXPECT_EQ(set.MergeStyle(2, 1), 2);
    EXPECT_EQ(textOf(page->ReadMainContent()), "<Z S1 >uno<Z S3 >due");
    EXPECT_EQ(page->GetChangeStamp(), 9);
    EXPECT_EQ(textOf(other->ReadMainContent()), "<Z S0 >tre");
    // A page that does not use the merged style keeps its old stamp.
    EXPECT_EQ(other->GetChangeStamp(), 1);
    EXPECT_TRUE(style2->IsFree());
    EXPECT_EQ(set.IndexOfStyle("Titolo"), -1);
}

TEST_F(MergeStyles, BadOrFreeStylesDoNothing)
{
    // A style with itself, negative indexes, and 4, one past the last style 3. The last pair is
    // the smallest int, written as a subtraction because 2147483648 does not fit an int before the
    // minus sign is applied.
    const std::pair<int, int> cases[] = {{2, 2}, {-1, 1}, {2, -1}, {4, 1}, {2, 4}, {-2147483647 - 1, 0}};
    for (const auto& [a, b] : cases) {
        SCOPED_TRACE(testing::Message() << a << " -> " << b);
        EXPECT_EQ(set.MergeStyle(a, b), 0);
    }
    // With style 2 free, a merge is refused whether the free style is the source or the target.
    // Style 3 must survive being named as the source.
    style2->Clear();
    EXPECT_EQ(set.MergeStyle(3, 2), 0);
    EXPECT_EQ(set.MergeStyle(2, 3), 0);
    EXPECT_FALSE(set.GetObject(stileParagrafo, 3)->IsFree());
    EXPECT_EQ(textOf(page->ReadMainContent()), "<Z S2 >uno<Z S3 >due");
}

TEST_F(MergeStyles, TruncatedTagsAreReported)
{
    // One complete tag followed by one that the text ends in. The first is still rewritten and the
    // second stays as it is, so truncation is reported but does not stop the merge.
    page->SetMainContent(bytesOfDocumentServices("<Z S2 >a<Z S2"));
    EXPECT_EQ(set.MergeStyle(2, 0), 2);
    EXPECT_EQ(textOf(page->ReadMainContent()), "<Z S0 >a<Z S2");
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Truncated line!"});
}

// --- order and property objects

TEST(HeaderObjects, MadeOnFirstUseAndKeptInTheHeader)
{
    TXBKset set;
    // Occupies index 0 without being named in the header. The order object must then be a new one
    // at index 1, which shows that an unreferenced object of the same kind is not picked up.
    test::addObject(set, shortObj);
    TXBKoggetto* pageOrder = set.GetPageOrderObject();
    EXPECT_EQ(pageOrder->Kind(), shortObj);
    EXPECT_EQ(pageOrder->State(), ShortObjectStates::InUse);
    EXPECT_EQ(pageOrder->Index(), 1);
    EXPECT_EQ(set.Header().i32(XBKheader::ReadingOrderRefAt), pageOrder->GetRef());
    // The second call finds the object through the stored reference and makes nothing new.
    EXPECT_EQ(set.GetPageOrderObject(), pageOrder);

    // The custom order has its own header field, so it never shares an object with the page order.
    TXBKoggetto* customOrder = set.GetCustomOrderObject();
    EXPECT_NE(customOrder, pageOrder);
    EXPECT_EQ(set.Header().i32(XBKheader::CustomOrderRefAt), customOrder->GetRef());

    TXBKoggetto* props = set.GetPropsObject();
    EXPECT_EQ(props->Kind(), dbloc);
    EXPECT_EQ(props->State(), DataObjectStates::InUse);
    EXPECT_EQ(props->Record().DataObject().SubType(), 1);
    EXPECT_EQ(set.Header().i32(XBKheader::PropertyObjectRefAt), props->GetRef());
    EXPECT_EQ(set.GetPropsObject(), props);
}

TEST(HeaderObjects, UnusableStoredReferencesCountAsNone)
{
    TXBKset set;
    TXBKoggetto* page = test::addObject(set, testoHtml);
    // Makes testoHtml index 1 exist, so that the fourth case below is a valid reference to an
    // object of the wrong kind.
    test::addObject(set, testoHtml);
    // Index 40 stays out of range throughout: each round adds one short object, so there are at
    // most five.
    const std::int32_t cases[] = {0, -5, MakeRef(shortObj, 40), MakeRef(testoHtml, 1), kNoRef};
    for (std::int32_t stored : cases) {
        SCOPED_TRACE(stored);
        set.Header().setI32(XBKheader::ReadingOrderRefAt, stored);
        // Read before the call, since each unusable reference must lead to exactly one new object,
        // whose reference then overwrites the bad one.
        const std::int32_t before = set.ObjectCount(shortObj);
        TXBKoggetto* order = set.GetPageOrderObject();
        EXPECT_EQ(order->Kind(), shortObj);
        EXPECT_EQ(set.ObjectCount(shortObj), before + 1);
        EXPECT_EQ(set.Header().i32(XBKheader::ReadingOrderRefAt), order->GetRef());
    }
    EXPECT_FALSE(page->IsFree());
}

// --- edit lock

TEST(EditLock, WhatTheDialogGets)
{
    // An unlocked document gives "." whatever is stored. A locked one gives the stored text,
    // except in version 1, where the answer is empty even if the field holds something.
    const struct {
        std::uint8_t readOnly;
        std::int16_t version;
        const char* stored;
        const char* expected;
    } cases[] = {
        {0, 2, "segreto", "."},
        {1, 2, "segreto", "segreto"},
        {1, 0, "segreto", "segreto"},
        {1, 1, "segreto", ""},
        {1, 2, "", ""},
    };
    for (const auto& c : cases) {
        // The cast prints the flag as a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << int(c.readOnly) << " v" << c.version);
        TXBKset set;
        set.Header().setU8(XBKheader::ReadOnlyAt, c.readOnly);
        set.Header().setI16(XBKheader::VersionAt, c.version);
        set.Header().setShortString(XBKheader::EditLockAt, 16, c.stored);
        EXPECT_EQ(set.GetEditPassword(), c.expected);
    }
}

TEST(EditLock, TypedTextIsCheckedAgainstTheStoredField)
{
    TXBKset set;
    set.Header().setI16(XBKheader::VersionAt, 2);
    // Here the field holds what MakeEditLockVerifier returns for the text, not the text itself.
    // The typed answer is checked against that.
    set.Header().setShortString(XBKheader::EditLockAt, 16, MakeEditLockVerifier("giusta"));
    EXPECT_TRUE(set.CheckEditPassword("qualsiasi"));  // not locked

    // The read-only flag alone turns the check on. The stored field is the same as in the call
    // above, which accepted any text.
    set.Header().setU8(XBKheader::ReadOnlyAt, 1);
    EXPECT_FALSE(set.CheckEditPassword("sbagliata"));
    EXPECT_FALSE(set.CheckEditPassword(""));
    EXPECT_TRUE(set.CheckEditPassword("giusta"));

    // A field written before verifiers holds the lock itself.
    set.Header().setShortString(XBKheader::EditLockAt, 16, "vecchia");
    EXPECT_TRUE(set.CheckEditPassword("vecchia"));
    // The comparison with a plain stored lock respects case.
    EXPECT_FALSE(set.CheckEditPassword("VECCHIA"));

    // A locked version-1 document has no lock text: only an empty answer opens it.
    set.Header().setI16(XBKheader::VersionAt, 1);
    EXPECT_FALSE(set.CheckEditPassword("vecchia"));
    EXPECT_TRUE(set.CheckEditPassword(""));
}

// --- clearing and events

TEST(DocumentLife, ClearLeavesAnEmptyUnmodifiedDocument)
{
    TXBKset set;
    set.CreateDefaultStyles();
    test::addObject(set, testoHtml);
    TXBKoggetto* picture = test::addObject(set, immagine);
    set.CachePicture(*picture, std::make_shared<TXBKpicture>());
    // Without this the check after Clear would prove nothing, as the document might never have
    // been modified.
    ASSERT_TRUE(set.Modified());

    set.Clear();
    EXPECT_FALSE(set.Modified());
    // Clear removes the default styles as well, so every kind drops to 0 and DefaultStyle(0) has
    // nothing to return until they are created again.
    for (int kind = 0; kind < kKindCount; ++kind)
        EXPECT_EQ(set.ObjectCount(kind), 0) << kind;
    EXPECT_EQ(set.DefaultStyle(0), nullptr);
    EXPECT_EQ(set.ImageCache().Size(), 0u);

    // What a new document does next.
    set.CreateDefaultStyles();
    // Creating the default styles must not mark the document as modified, or an untouched new
    // document would count as changed.
    EXPECT_FALSE(set.Modified());
    ASSERT_NE(set.DefaultStyle(0), nullptr);
    EXPECT_EQ(set.DefaultStyle(0)->GetName(), "[nessuno stile]");
    EXPECT_EQ(set.DefaultStyle(1)->GetName(), "[nessuno stile tabella]");
    EXPECT_EQ(set.ObjectCount(stileParagrafo), 2);
}

TEST(DocumentLife, EventsReachTheirListeners)
{
    TXBKset set;
    std::vector<std::string> seen;
    // Raising an event without a listener must simply return.
    set.RaiseBeforeNew();  // nobody listens yet
    // The listener receives the document itself, not a copy, hence the comparison of addresses.
    set.SetOnBeforeNew([&](TXBKset& s) { seen.push_back(&s == &set ? "before" : "?"); });
    set.SetOnAfterNew([&](TXBKset&) { seen.push_back("after"); });
    set.RaiseBeforeNew();
    set.RaiseAfterNew();
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "after"}));
}

// --- picture cache

class ImageCache : public ::testing::Test {
protected:
    // The set owns the objects. The raw pointers returned stay usable only while the objects
    // remain registered.
    std::vector<TXBKoggetto*> pictures(int n)
    {
        std::vector<TXBKoggetto*> made;
        for (int i = 0; i < n; ++i)
            made.push_back(test::addObject(set, immagine));
        return made;
    }

    TXBKset set;
    MessageBoxRecorder& boxes = *test::recordBoxes(set);
};

TEST_F(ImageCache, FifoKeepsPicturesAliveForTheirHolders)
{
    EXPECT_EQ(set.MaxCacheImg(), 20);
    set.SetMaxCacheImg(2);
    const auto objects = pictures(3);
    auto first = std::make_shared<TXBKpicture>();
    // Watches the picture without holding it, so it shows when the last owner lets go.
    std::weak_ptr<const TXBKpicture> watch = first;
    set.CachePicture(*objects[0], first);
    set.CachePicture(*objects[1], std::make_shared<TXBKpicture>());
    // The third entry exceeds the capacity of 2, so the oldest one, from objects[0], goes out.
    set.CachePicture(*objects[2], std::make_shared<TXBKpicture>());

    EXPECT_EQ(set.ImageCache().Size(), 2u);
    EXPECT_EQ(set.CachedPicture(*objects[0]), nullptr);
    EXPECT_NE(set.CachedPicture(*objects[2]), nullptr);
    EXPECT_FALSE(watch.expired());  // a view still shows it
    first.reset();
    // Expires only if the cache really dropped its own reference at eviction; the test held the
    // other one.
    EXPECT_TRUE(watch.expired());
}

TEST_F(ImageCache, EvictsByDecodedBytesAsWellAsByCount)
{
    EXPECT_EQ(set.MaxCacheBytes(), std::size_t(512) << 20);
    test::TempFolder folder;
    GifImage gif;
    gif.width = gif.height = 64; // 16 KB decoded
    gif.palette = {rgba(0, 0, 0), rgba(255, 255, 255)};
    GifFrame frame;
    frame.width = frame.height = 64;
    frame.indices.assign(64 * 64, 1);
    gif.frames = {frame};
    const Bytes file = encodeGif(gif);
    auto decoded = [&](int i) {
        const auto path = folder.path() / ("p" + std::to_string(i) + ".gif");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before SetImageNameL is given its path.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        auto picture = std::make_shared<TXBKpicture>();
        picture->SetImageNameL(path.string());
        return picture;
    };
    // Each picture takes 64 * 64 * 4 = 16384 bytes. Two make 32768 and fit, three make 49152 and
    // do not. The count limit is still 20, so only the bytes can cause the eviction.
    set.SetMaxCacheBytes(40000); // two of them
    const auto objects = pictures(3);
    for (int i = 0; i < 3; ++i)
        set.CachePicture(*objects[std::size_t(i)], decoded(i));
    EXPECT_EQ(set.ImageCache().Size(), 2u);
    EXPECT_EQ(set.ImageCache().Bytes(), 2u * 64 * 64 * 4);
    EXPECT_EQ(set.CachedPicture(*objects[0]), nullptr);
    // One picture above the budget still stays, alone.
    set.SetMaxCacheBytes(1000);
    // 16384 bytes exceed the budget of 1000, so everything else is evicted, but the entry just
    // added is kept.
    set.CachePicture(*objects[0], decoded(0));
    EXPECT_EQ(set.ImageCache().Size(), 1u);
    EXPECT_NE(set.CachedPicture(*objects[0]), nullptr);
}

TEST_F(ImageCache, SameObjectOnceAndCapacityBelowOneIsOne)
{
    const auto objects = pictures(2);
    auto kept = std::make_shared<TXBKpicture>();
    set.CachePicture(*objects[0], kept);
    // The object already has an entry, so the new picture is ignored and the first one stays.
    set.CachePicture(*objects[0], std::make_shared<TXBKpicture>());
    EXPECT_EQ(set.ImageCache().Size(), 1u);
    EXPECT_EQ(set.CachedPicture(*objects[0]), kept);

    // A capacity of 0 works as 1: the next picture pushes out the old one and is itself kept. The
    // same holds for -3 below.
    set.SetMaxCacheImg(0);
    set.CachePicture(*objects[1], std::make_shared<TXBKpicture>());
    EXPECT_EQ(set.ImageCache().Size(), 1u);
    EXPECT_NE(set.CachedPicture(*objects[1]), nullptr);

    set.SetMaxCacheImg(-3);
    set.CachePicture(*objects[0], kept);
    EXPECT_EQ(set.CachedPicture(*objects[0]), kept);
    EXPECT_EQ(set.ImageCache().Size(), 1u);
}

TEST_F(ImageCache, ALoweredCapacityShrinksTheCache)
{
    const auto objects = pictures(6);
    for (int i = 0; i < 5; ++i)
        set.CachePicture(*objects[std::size_t(i)], std::make_shared<TXBKpicture>());
    // Five entries are cached at this point. After the next insertion only the two newest, 4 and
    // 5, may remain, so one insertion can evict several entries.
    set.SetMaxCacheImg(2);
    set.CachePicture(*objects[5], std::make_shared<TXBKpicture>());
    EXPECT_EQ(set.ImageCache().Size(), 2u);
    EXPECT_NE(set.CachedPicture(*objects[4]), nullptr);
    EXPECT_NE(set.CachedPicture(*objects[5]), nullptr);
}

TEST_F(ImageCache, OnlyPicturesAreCached)
{
    TXBKoggetto* placed = test::addObject(set, immagineNew);
    TXBKoggetto* page = test::addObject(set, testoHtml);
    // The cache takes only the kind immagine. Even a placed picture is refused, and each refusal
    // shows one box.
    set.CachePicture(*placed, std::make_shared<TXBKpicture>());
    set.CachePicture(*page, std::make_shared<TXBKpicture>());
    EXPECT_EQ(set.ImageCache().Size(), 0u);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>(2, "What happens? Image cache bug?"));
}

TEST_F(ImageCache, UncacheClearAndReplacedObjects)
{
    const auto objects = pictures(3);
    for (TXBKoggetto* object : objects)
        set.CachePicture(*object, std::make_shared<TXBKpicture>());
    set.UncachePicture(*objects[0]);
    EXPECT_EQ(set.CachedPicture(*objects[0]), nullptr);
    EXPECT_EQ(set.ImageCache().Size(), 2u);

    // A picture freed by registering another in its slot leaves the cache.
    auto replacement = test::makeObject(&set, immagine);
    replacement->SetInUse();
    // Slot 1 holds objects[1], which is cached. Only the entry of objects[2] remains, and the
    // pointer objects[1] is not used after this.
    set.RegisterObject(immagine, 1, std::move(replacement));
    EXPECT_EQ(set.ImageCache().Size(), 1u);

    // So does one that leaves its slot.
    set.CachePicture(*objects[0], std::make_shared<TXBKpicture>());
    // The change of kind takes the object out of its slot, and the result is held in released. Its
    // cache entry must go, since it is no longer an immagine.
    auto released = objects[0]->SetType(immagineNew);
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(set.ImageCache().Size(), 1u);

    set.ClearImageCache();
    EXPECT_EQ(set.ImageCache().Size(), 0u);
}

} // namespace
} // namespace kq
