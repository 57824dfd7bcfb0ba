/*
 * Checks how one object is written to a byte stream and read back. The stream holds the index, the
 * kind and the record in a fixed part, then the external file name, the main content and the
 * auxiliary content, each behind its length. SaveToStream appends and LoadFromStream moves the
 * given position past what it read, so streams can be chained. Damaged input throws
 * ObjectStreamError, while an object of another kind offered to a registered one gives false and a
 * message.
 */
#include "ModelTestSupport.h"

#include "model/MessageBoxRecorder.h"
#include "model/ObjectStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kq {
namespace {

std::vector<std::uint8_t> saved(TXBKoggetto& object)
{
    std::vector<std::uint8_t> out;
    object.SaveToStream(out);
    return out;
}

class ObjectStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::uint8_t> file{'.', '.', 'G', 'I', 'F', '8', '9', 'a', '!'};
        set.SetDocumentFile(std::make_shared<MemoryContentReader>(file, "libro.xbk"), 0);

        page = test::addObject(set, testoHtml);
        page->SetAuxContent({4, 0, 0, 0, 'i', 'm', 'p', 'o', 'a', '=', '1'});
        picture = test::addObject(set, immagine);
        // The two leading dots are skipped; the picture is the 7 bytes from offset 2 to the end of
        // the file.
        picture->Record().SetMainOffset(2);
        picture->Record().Picture().SetMainSize(7);
        picture->SetMainContentInFile();
        picture->SetExternalFile("/tmp/foto.gif");
        link = test::addObject(set, internetLink);
        link->SetName("http://esempio.it");
    }
    TXBKset set;
    TXBKoggetto* page = nullptr;
    TXBKoggetto* picture = nullptr;
    TXBKoggetto* link = nullptr;
};

TEST_F(ObjectStream, LayoutOfTheStream)
{
    const std::vector<std::uint8_t> bytes = saved(*picture);
    ASSERT_EQ(bytes.size(), kObjectStreamFixedSize + 4 + 13 + 8 + 7 + 4);
    const ConstRecordView v{std::span<const std::uint8_t>(bytes)};
    EXPECT_EQ(v.i32(0), picture->Index());
    EXPECT_EQ(v.u8(4), immagine);
    // The record starts at byte 5, after the 4-byte index and the kind; the picture's size is at
    // 174 within it.
    EXPECT_EQ(v.i32(5 + 174), 7);  // the record
    EXPECT_EQ(v.i32(673), 13);
    EXPECT_EQ(std::string(bytes.begin() + 677, bytes.begin() + 690), "/tmp/foto.gif");
    // Eight bytes stand before the content: its length 7, then a zero.
    EXPECT_EQ(v.i32(690), 7);
    EXPECT_EQ(v.i32(694), 0);
    EXPECT_EQ(std::string(bytes.begin() + 698, bytes.begin() + 705), "GIF89a!");
    EXPECT_EQ(v.i32(705), 0);  // no auxiliary content
}

TEST_F(ObjectStream, RoundTripsByteForByte)
{
    for (TXBKoggetto* object : {page, picture, link}) {
        const std::vector<std::uint8_t> first = saved(*object);
        TXBKoggetto copy(&set);
        ASSERT_TRUE(copy.LoadFromStream(first));
        EXPECT_EQ(copy.Kind(), object->Kind());
        EXPECT_EQ(copy.Index(), object->Index());
        EXPECT_EQ(copy.ExternalFile(), object->ExternalFile());
        EXPECT_EQ(copy.Record().Image(), object->Record().Image());
        // Comparing whole streams also covers the main and auxiliary contents, which the checks
        // above leave out.
        EXPECT_EQ(saved(copy), first);
    }
}

TEST_F(ObjectStream, StreamsFollowEachOther)
{
    std::vector<std::uint8_t> bytes;
    page->SaveToStream(bytes);
    link->SaveToStream(bytes);
    std::size_t pos = 0;
    TXBKoggetto first(&set);
    TXBKoggetto second(&set);
    ASSERT_TRUE(first.LoadFromStream(bytes, pos));
    ASSERT_TRUE(second.LoadFromStream(bytes, pos));
    EXPECT_EQ(pos, bytes.size());
    EXPECT_EQ(first.Kind(), testoHtml);
    EXPECT_EQ(second.GetName(), "http://esempio.it");
}

// Every prefix of a valid stream is refused, and the object it was read
// into keeps what it had.
TEST_F(ObjectStream, TruncatedStreamsAreRefused)
{
    picture->SetAuxContent({0, 0, 0, 0, 'a', '=', '1'});
    const std::vector<std::uint8_t> full = saved(*picture);  // every part present
    TXBKoggetto target(&set);
    (void)target.SetType(keyword);
    target.Clear();
    // Gives the object something to lose: a failed read must not replace these bytes or the kind.
    target.SetAuxContent({1, 2, 3});
    const std::vector<std::uint8_t> before = saved(target);
    // The loop stops one byte short of the full size, the first length that would be accepted.
    for (std::size_t n = 0; n < full.size(); ++n) {
        std::size_t pos = 0;
        EXPECT_THROW(target.LoadFromStream(std::span(full).first(n), pos), ObjectStreamError) << n;
        EXPECT_EQ(pos, 0u);
    }
    EXPECT_EQ(saved(target), before);
}

TEST_F(ObjectStream, DamagedSizesAndKindsAreRefused)
{
    const std::vector<std::uint8_t> full = saved(*page);
    auto patched = [&](std::size_t at, std::int32_t value) {
        std::vector<std::uint8_t> bytes = full;
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = std::uint8_t(std::uint32_t(value) >> (8 * i));
        return bytes;
    };
    const std::size_t nameAt = kObjectStreamFixedSize;
    const std::size_t mainAt = nameAt + 4;  // the page has no external file
    // A negative length, one near the 32-bit limit, where adding an offset would overflow, and
    // lengths larger than what remains must all be refused. With no external name the main
    // content's length follows directly, and the auxiliary length stands 4 + 11 bytes before the
    // end.
    std::vector<std::vector<std::uint8_t>> damaged = {
        patched(nameAt, -1),
        patched(nameAt, 0x7FFFFFFF),
        patched(mainAt, -8),
        patched(mainAt, 0x7FFFFFF0),
        patched(mainAt, std::int32_t(full.size())),
        patched(full.size() - 4 - 11, 12),  // the auxiliary content claims a byte more
    };
    std::vector<std::uint8_t> badKind = full;
    // Byte 4 holds the kind, behind the 4-byte index.
    badKind[4] = 200;
    damaged.push_back(badKind);
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        TXBKoggetto target(&set);
        EXPECT_THROW(target.LoadFromStream(damaged[i]), ObjectStreamError) << i;
        EXPECT_FALSE(target.HasMainContent());
    }
    // A start position already beyond the end counts as damaged input too.
    std::size_t past = full.size() + 1;
    TXBKoggetto target(&set);
    EXPECT_THROW(target.LoadFromStream(full, past), ObjectStreamError);
}

TEST_F(ObjectStream, RegisteredObjectsKeepTheirSlotAndKind)
{
    TXBKoggetto* other = test::addObject(set, internetLink);
    other->SetName("http://altro.it");
    other->SetAuxContent({9});
    ASSERT_NE(other->Index(), link->Index());
    ASSERT_TRUE(other->LoadFromStream(saved(*link)));
    EXPECT_EQ(other->GetName(), "http://esempio.it");
    // The stream carries index 0, but a registered object keeps its own slot.
    EXPECT_EQ(other->Index(), 1);
    EXPECT_EQ(other->AuxContent()->size(), 1u);  // an empty stream content keeps the old one

    MessageBoxRecorder& boxes = *test::recordBoxes(set);
    const std::vector<std::uint8_t> before = saved(*other);
    // The other kind is refused before anything changes, so a save afterwards still equals the one
    // taken before.
    EXPECT_FALSE(other->LoadFromStream(saved(*picture)));
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{
                  "In un TXBKoggetto registrato si pu\xC3\xB2 caricare solo un TXBKoggetto dello stesso tipo!"}));
    EXPECT_EQ(saved(*other), before);
    EXPECT_EQ(set.GetObject(internetLink, other->Index()), other);
}

} // namespace
} // namespace kq
