// An object's record holds only the bytes it uses: past them it reads as
// cleared, a write there makes it hold up to the written field, and a file of
// short records loads, saves and loads again to the same records.

#include "model/ObjectRecord.h"
#include "model/PageMarkup.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "tests/support/CraftedXbk.h"
#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace kq {
namespace {

namespace fs = std::filesystem;
using ObjectRecordBytes = std::vector<std::uint8_t>;

TEST(ObjectRecord, ReadsPastWhatItHoldsAsCleared)
{
    ObjectRecordBytes mostlyCleared(ObjectRecord::kSize, 0xFF);
    mostlyCleared[0] = 7;
    const struct {
        const char* name;
        std::function<void(ObjectRecord&)> make;
        std::uint8_t cleared;
        std::size_t held;
    } cases[] = {
        {"new", [](ObjectRecord&) {}, 0xFF, 0},
        {"zeroed", [](ObjectRecord& r) { r.Fill(0); }, 0x00, 0},
        {"three bytes", [](ObjectRecord& r) { r.Load(ObjectRecordBytes{1, 2, 3}); }, 0xFF, 3},
        {"trailing cleared bytes", [&](ObjectRecord& r) { r.Load(mostlyCleared); }, 0xFF, 1},
        {"kind's size reserved", [](ObjectRecord& r) { r.Load(ObjectRecordBytes{1}, 292); }, 0xFF, 292},
        {"zeroed after a load", [](ObjectRecord& r) { r.Load(ObjectRecordBytes(600, 9)); r.Fill(0); }, 0x00, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectRecord r;
        c.make(r);
        EXPECT_EQ(r.Held(), c.held);
        const auto image = r.Image();
        for (std::size_t i = c.held; i < ObjectRecord::kSize; ++i)
            ASSERT_EQ(image[i], c.cleared) << i;
        EXPECT_EQ(r.At(ObjectRecord::kSize - 1), c.cleared);
        EXPECT_EQ(r.view().u32(ObjectRecord::kSize - 4), c.cleared * 0x01010101u);
        // A field wide enough for the cleared length byte reads the cleared bytes.
        EXPECT_EQ(r.view().shortString(400, 255).size(), c.cleared == 0 ? 0u : 255u);
    }
}

TEST(ObjectRecord, WritesPastTheEndHoldUpToTheField)
{
    ObjectRecord r;
    r.Load(ObjectRecordBytes{1, 2});
    const auto before = r.view(); // taken before the record grows
    r.view().setI32(300, 0x01020304);
    EXPECT_EQ(r.Held(), 304u);
    EXPECT_EQ(before.i32(300), 0x01020304);
    EXPECT_EQ(before.u8(1), 2);
    EXPECT_EQ(r.At(2), 0xFF);   // what lies between reads cleared
    EXPECT_EQ(r.At(299), 0xFF);
    EXPECT_EQ(r.At(304), 0xFF);

    r.view().setShortString(600, 10, "abc");
    EXPECT_EQ(r.Held(), 604u);
    EXPECT_EQ(r.view().shortString(600, 10), "abc");
    EXPECT_EQ(r.At(604), 0xFF);

    // Fields reaching past the record are refused, and nothing grows.
    EXPECT_THROW((void)r.view().i32(ObjectRecord::kSize - 2), RecordRangeError);
    EXPECT_THROW(r.view().setI32(ObjectRecord::kSize - 2, 1), RecordRangeError);
    EXPECT_THROW(r.view().setShortString(ObjectRecord::kSize - 5, 10, "x"), RecordRangeError);
    EXPECT_EQ(r.Held(), 604u);
}

TEST(ObjectRecord, EqualWhenEveryByteReadsTheSame)
{
    ObjectRecord held;
    held.Load(ObjectRecordBytes{1, 2, 0xFF, 0xFF}, 100);
    ObjectRecord shorter;
    shorter.Load(ObjectRecordBytes{1, 2});
    EXPECT_EQ(held, shorter);
    const ObjectRecord copy = held;
    EXPECT_EQ(copy, shorter);
    EXPECT_EQ(copy.Held(), held.Held());
    ObjectRecord zeroed;
    zeroed.Fill(0);
    EXPECT_NE(zeroed, ObjectRecord());
    shorter.CopyFrom(zeroed, 10, 5, 600);
    EXPECT_EQ(shorter.At(604), 0);
    EXPECT_NE(held, shorter);
}

// Copies, and records a load found equal, hold one set of bytes; a write to
// one of them leaves the others as they were.
TEST(ObjectRecord, EqualRecordsShareTheirBytesUntilOneWrites)
{
    const struct {
        const char* name;
        std::function<void(ObjectRecord&)> write;
    } writes[] = {
        {"a field", [](ObjectRecord& r) { r.view().setU8(1, 9); }},
        {"a field past the held bytes", [](ObjectRecord& r) { r.view().setI32(300, 9); }},
        {"a short string", [](ObjectRecord& r) { r.view().setShortString(0, 10, "nuovo"); }},
        {"a span of bytes", [](ObjectRecord& r) { r.FillBytes(0, 3, 9); }},
        {"bytes of another record", [](ObjectRecord& r) { ObjectRecord z; z.Fill(0); r.CopyFrom(z, 0, 4, 1); }},
        {"a reserve", [](ObjectRecord& r) { r.Reserve(200); r.view().setU8(2, 9); }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        ObjectRecordPool pool;
        ObjectRecord kept;
        kept.Load(ObjectRecordBytes{1, 2, 3}, 292);
        ObjectRecord loaded;
        loaded.Load(ObjectRecordBytes{1, 2, 3, 0xFF});
        kept.Share(pool);
        loaded.Share(pool);
        EXPECT_TRUE(kept.SharesBytesWith(loaded));
        EXPECT_EQ(kept.Held(), 3u); // the cleared bytes of the reserve are let go
        ObjectRecord copy = loaded;
        EXPECT_TRUE(copy.SharesBytesWith(kept));
        const auto before = kept.Image();

        w.write(copy);
        EXPECT_FALSE(copy.SharesBytesWith(kept));
        EXPECT_NE(copy.Image(), before);
        EXPECT_EQ(kept.Image(), before);
        EXPECT_EQ(loaded.Image(), before);
        w.write(loaded);
        EXPECT_EQ(loaded, copy);
        EXPECT_EQ(kept.Image(), before);
    }
    // A record moved away from reads as cleared, holding nothing.
    ObjectRecord from;
    from.Load(ObjectRecordBytes{1, 2, 3});
    const ObjectRecord to = std::move(from);
    EXPECT_EQ(to.At(2), 3);
    EXPECT_EQ(from.Held(), 0u); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(from.At(2), 0xFF);
}

// A block of stored records loads into records that hold their bytes once
// between equal ones; a write to one, within or past its bytes, leaves its
// twin and its neighbours in the block as they were, even when it alone is
// left holding the block.
TEST(ObjectRecord, RecordsOfOneBlockShareTheirBytesAndWriteApart)
{
    const struct {
        const char* name;
        std::size_t recordSize;
    } sizes[] = {{"short records", 6}, {"records longer than the buffer", ObjectRecord::kSize + 30}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        // Records 0 and 2 are equal; 1 differs; 3 is all cleared.
        ObjectRecordBytes block(4 * size.recordSize, 0xFF);
        const auto put = [&](std::size_t record, std::size_t at, std::uint8_t value) {
            block[record * size.recordSize + at] = value;
        };
        put(0, 0, 1);
        put(0, 2, 3);
        put(1, 0, 7);
        put(1, 1, 8);
        put(1, 3, 9);
        put(2, 0, 1);
        put(2, 2, 3);
        ObjectRecordPool pool;
        std::vector<ObjectRecord> records = pool.LoadBlock(block, size.recordSize, 4);
        ASSERT_EQ(records.size(), 4u);
        EXPECT_EQ(records[0].Held(), 3u);
        EXPECT_EQ(records[1].Held(), 4u);
        EXPECT_EQ(records[3].Held(), 0u);
        EXPECT_TRUE(records[0].SharesBytesWith(records[2]));
        EXPECT_FALSE(records[0].SharesBytesWith(records[1]));
        for (ObjectRecord& r : records)
            r.Share(pool); // loaded as they are: nothing more to share
        EXPECT_TRUE(records[0].SharesBytesWith(records[2]));
        std::vector<ObjectRecord::Bytes> before;
        for (const ObjectRecord& r : records)
            before.push_back(r.Image());
        EXPECT_EQ(before[1][3], 9);
        EXPECT_EQ(before[1][2], 0xFF);

        records[0].view().setU8(3, 5); // past its bytes, where record 1's lie in the block
        records[2].view().setU8(1, 6); // within its bytes
        EXPECT_EQ(records[0].At(3), 5);
        EXPECT_EQ(records[2].At(1), 6);
        EXPECT_EQ(records[1].Image(), before[1]);
        EXPECT_EQ(records[3].Image(), before[3]);
        // Record 1 alone left holding the block: its writes still stay its own.
        ObjectRecord last = std::move(records[1]);
        records.clear();
        pool = ObjectRecordPool();
        last.view().setU8(2, 4);
        last.view().setI32(8, 0x01020304);
        EXPECT_EQ(last.At(0), 7);
        EXPECT_EQ(last.At(2), 4);
        EXPECT_EQ(last.At(3), 9);
        EXPECT_EQ(last.view().i32(8), 0x01020304);
        EXPECT_EQ(last.At(12), 0xFF);
    }
}

// Pages stored with one byte each: each holds at most its kind's size, reads
// its byte and the cleared value as before, and saves to a file that loads
// to the same records, saved and loaded again.
TEST(ObjectRecordFile, OneBytePageRecordsHoldTheirKindsSizeAndSaveEqual)
{
    constexpr int kPages = 300;
    test::TempFolder folder;
    const fs::path in = folder.path() / "uno.xbk";
    const fs::path out = folder.path() / "salvato.xbk";
    const fs::path outAgain = folder.path() / "risalvato.xbk";
    {
        const test::FileBytes bytes = test::tinyPageRecords(kPages);
        std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  std::streamsize(bytes.size()));
    }
    TXBKset set;
    ASSERT_TRUE(set.LoadFromFile(in));
    ASSERT_EQ(set.ObjectCount(testoHtml), kPages);
    std::vector<ObjectRecord::Bytes> loaded;
    for (int i = 0; i < kPages; ++i) {
        const ObjectRecord& r = set.GetObject(testoHtml, i)->Record();
        EXPECT_LE(r.Held(), std::size_t(RecordSizeOfKind(testoHtml)));
        EXPECT_EQ(r.At(0), i % 256);
        EXPECT_EQ(r.State(), 0xFF);
        EXPECT_EQ(r.At(ObjectRecord::kSize - 1), 0xFF);
        EXPECT_EQ(r.Page().TextVersion(), 1); // brought up to date as a short record
        loaded.push_back(r.Image());
    }
    // Pages whose stored byte is the same hold one record between them; a
    // change to one leaves the other as it was.
    TXBKoggetto* first = set.GetObject(testoHtml, 1);
    TXBKoggetto* twin = set.GetObject(testoHtml, 1 + 256);
    EXPECT_TRUE(first->Record().SharesBytesWith(twin->Record()));
    EXPECT_FALSE(first->Record().SharesBytesWith(set.GetObject(testoHtml, 2)->Record()));
    first->Record().Page().SetTitle("Nuovo titolo");
    EXPECT_EQ(first->Record().Page().Title(), "Nuovo titolo");
    EXPECT_EQ(twin->Record().Page().Title(), "");
    EXPECT_EQ(twin->Record().Image(), loaded[1 + 256]);
    first->Record() = twin->Record();
    ASSERT_TRUE(set.SaveToFile(out));
    TXBKset again;
    ASSERT_TRUE(again.LoadFromFile(out));
    ASSERT_EQ(again.ObjectCount(testoHtml), kPages);
    ASSERT_TRUE(again.SaveToFile(outAgain));
    TXBKset third;
    ASSERT_TRUE(third.LoadFromFile(outAgain));
    ASSERT_EQ(third.ObjectCount(testoHtml), kPages);
    for (int i = 0; i < kPages; ++i) {
        const ObjectRecord& r = again.GetObject(testoHtml, i)->Record();
        EXPECT_LE(r.Held(), std::size_t(RecordSizeOfKind(testoHtml)));
        // A page without markup is stored as an empty page of the current
        // markup; the save wrote where the contents lie, the rest as loaded.
        const test::FileBytes empty(kEmptyPageMarkup.begin(), kEmptyPageMarkup.end());
        EXPECT_EQ(again.GetObject(testoHtml, i)->ReadMainContent(), empty) << i;
        EXPECT_EQ(r.Page().TextVersion(), 2) << i;
        ObjectRecord stored = r;
        stored.Page().SetTextVersion(1); // as loaded
        auto image = stored.Image();
        const auto& before = loaded[std::size_t(i)];
        const ContentFieldsOfKind f = ContentFieldsFor(testoHtml);
        for (int at : {f.mainOffset, f.mainSize, f.auxOffset, f.auxSize})
            std::copy_n(before.begin() + at, 4, image.begin() + at);
        EXPECT_EQ(image, before) << i;
        EXPECT_EQ(third.GetObject(testoHtml, i)->Record(), r) << i;
    }
}

// Many live pages without markup, more than a load reads at once: saved,
// they all name one empty page of the current markup (the file grows by
// their records, not by a content each), and load again each in its place.
TEST(ObjectRecordFile, PagesWithoutMarkupShareOneEmptyPageWhenSaved)
{
    constexpr int kPages = 40000;
    test::TempFolder folder;
    const fs::path in = folder.path() / "vuote.xbk";
    const fs::path out = folder.path() / "salvate.xbk";
    {
        const test::FileBytes bytes = test::tinyPageRecords(kPages);
        std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  std::streamsize(bytes.size()));
    }
    TXBKset set;
    ASSERT_TRUE(set.LoadFromFile(in));
    std::vector<ObjectRecord::Bytes> loaded;
    for (int i = 0; i < kPages; ++i)
        loaded.push_back(set.GetObject(testoHtml, i)->Record().Image());
    ASSERT_TRUE(set.SaveToFile(out));
    const std::uintmax_t records = std::uintmax_t(kPages) * std::uintmax_t(RecordSizeOfKind(testoHtml));
    EXPECT_LT(fs::file_size(out), records + 64 * 1024);
    ASSERT_EQ(set.ObjectCount(testoHtml), kPages);
    const ContentFieldsOfKind f = ContentFieldsFor(testoHtml);
    const std::int32_t place = set.GetObject(testoHtml, 0)->Record().view().i32(std::size_t(f.mainOffset));
    const test::FileBytes empty(kEmptyPageMarkup.begin(), kEmptyPageMarkup.end());
    for (int i = 0; i < kPages; ++i) {
        const TXBKoggetto* page = set.GetObject(testoHtml, i);
        ASSERT_NE(page, nullptr) << i;
        EXPECT_EQ(page->Record().view().i32(std::size_t(f.mainOffset)), place) << i;
        // In its place: the record as loaded but for where its contents lie.
        ObjectRecord stored = page->Record();
        stored.Page().SetTextVersion(1);
        auto image = stored.Image();
        for (int at : {f.mainOffset, f.mainSize, f.auxOffset, f.auxSize})
            std::copy_n(loaded[std::size_t(i)].begin() + at, 4, image.begin() + at);
        EXPECT_EQ(image, loaded[std::size_t(i)]) << i;
        if (i % 997 == 0) {
            EXPECT_EQ(page->ReadMainContent(), empty) << i;
        }
    }
}

} // namespace
} // namespace kq
