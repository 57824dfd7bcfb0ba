/*
 * Checks how an object reference is built and taken apart, and which object it leads to. The
 * fixture registers a page, a picture and a table in one set and keeps a fourth object in a page's
 * own list. References then go through ObjectByRef, which answers for the whole document, and
 * ResolvePageRef, which adds the page's list but withholds the table.
 */
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace kq {
namespace {

TEST(ObjectRef, FormsAndParts)
{
    // The kind fills the top byte and the index the low 24 bits: kind 5 and index 3 give
    // 0x05000000 + 3.
    EXPECT_EQ(MakeRef(5, 3), 0x05000003);
    EXPECT_EQ(MakeRef(0, 12), 12);  // a page's reference is its index
    // A negative reference must give a negative kind, here -1 and not 255.
    EXPECT_EQ(RefKind(-1), -1);
    EXPECT_EQ(RefKind(MakeRef(0x6F, 1)), 0x6F);
    EXPECT_LT(RefKind(MakeInlineRef(1)), 0);
    EXPECT_EQ(RefIndex(MakeRef(24, 0xFFFFFF)), 0xFFFFFF);
    EXPECT_TRUE(IsPageLocalRef(MakePageLocalRef(4)));
    EXPECT_FALSE(IsPageLocalRef(MakeRef(5, 4)));
    EXPECT_TRUE(IsInlineRef(MakeInlineRef(0)));
    EXPECT_FALSE(IsInlineRef(kNoRef));
}

class Resolution : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = test::addObject(set, testoHtml);
        picture = test::addObject(set, immagine);
        table = test::addObject(set, tabellaHtml);
        local = test::makeObject(&set, internetLink);
        locals = {local.get()};
    }
    TXBKset set;
    TXBKoggetto* page = nullptr;
    TXBKoggetto* picture = nullptr;
    TXBKoggetto* table = nullptr;
    // Declared after the set, so it is destroyed first, while the set it was made with still
    // exists.
    std::unique_ptr<TXBKoggetto> local;
    std::vector<TXBKoggetto*> locals;
};

TEST_F(Resolution, DocumentReferences)
{
    struct Row {
        std::int32_t ref;
        TXBKoggetto* expected;
    };
    const Row rows[] = {
        {kNoRef, nullptr},
        {0, page},
        {MakeRef(immagine, 0), picture},
        {MakeRef(tabellaHtml, 0), table},
        {MakeRef(immagine, 1), nullptr},            // beyond the list
        {MakeRef(immagine, 0xFFFFFF), nullptr},
        {MakeRef(none, 0), nullptr},
        {MakeRef(testoHtmlRtf, 0), nullptr},
        {MakeRef(27, 0), nullptr},
        {MakeRef(200, 0), nullptr},
        {MakePageLocalRef(0), nullptr},              // only a page resolves these
        {MakeInlineRef(0), nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ref);
        EXPECT_EQ(set.ObjectByRef(row.ref), row.expected);
    }
    EXPECT_EQ(set.GetObject(immagine, -5), nullptr);
    // One more than the largest 24-bit index, 0xFFFFFF.
    EXPECT_EQ(set.GetObject(immagine, 0x1000000), nullptr);
    EXPECT_EQ(set.GetObject(-1, 0), nullptr);
    EXPECT_EQ(set.GetObject(255, 0), nullptr);
}

TEST_F(Resolution, SeenFromAPage)
{
    struct Row {
        std::int32_t ref;
        TXBKoggetto* expected;
    };
    const Row rows[] = {
        {kNoRef, nullptr},
        {0, page},
        {MakeRef(immagine, 0), picture},
        {MakeRef(tabellaHtml, 0), nullptr},  // kinds 8 and above never from a page
        {MakePageLocalRef(0), local.get()},
        {MakePageLocalRef(1), nullptr},
        {MakeInlineRef(0), nullptr},
        {MakeRef(0x70, 0), nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ref);
        EXPECT_EQ(ResolvePageRef(&set, locals, row.ref), row.expected);
    }
    // A page-local reference means nothing to another page.
    EXPECT_EQ(ResolvePageRef(&set, {}, MakePageLocalRef(0)), nullptr);
    EXPECT_EQ(ResolvePageRef(nullptr, locals, 0), nullptr);
}

TEST_F(Resolution, VersionOneReferencesGoThroughTheOldToNewTable)
{
    // The set holds no object of kind mappaClic, so the answer can come only from the table entry,
    // which Clear() removes.
    set.AddOldToNew(MakeRef(mappaClic, 3), picture->GetRef());
    EXPECT_EQ(set.ObjectByRef(MakeRef(mappaClic, 3)), picture);
    EXPECT_EQ(set.ObjectByRef(MakeRef(mappaClic, 2)), nullptr);
    set.Clear();
    EXPECT_EQ(set.ObjectByRef(MakeRef(mappaClic, 3)), nullptr);
}

TEST_F(Resolution, ReleasedSlotResolvesToNothing)
{
    TXBKoggetto* raw = table;
    // Changing the kind takes the object out of its slot and hands it to the caller, who must hold
    // on to it for the checks through raw. The slot stays, empty, so the count is still 1 and
    // index 0 gives null.
    std::unique_ptr<TXBKoggetto> owned = raw->SetType(inputStat);
    ASSERT_EQ(owned.get(), raw);
    EXPECT_FALSE(raw->Registered());
    EXPECT_EQ(set.ObjectCount(tabellaHtml), 1);
    EXPECT_EQ(set.GetObject(tabellaHtml, 0), nullptr);
    EXPECT_EQ(raw->Kind(), inputStat);
}

} // namespace
} // namespace kq
