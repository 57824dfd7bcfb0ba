/*
 * Builds small document files in memory and checks which ones ReadXBKlayout accepts, what
 * positions it reports and which status a bad file gets. A FileShape goes through makeFile to
 * become header, kind table, record area size, records and content. Tests of valid variants change
 * the shape before the bytes are made, so the table stays consistent, while the damage tests edit
 * the finished bytes. The later tests replace the byte span by a read callback or by a real file
 * on disk.
 */
#include "model/XBKlayout.h"

#include "platform/RecordView.h"
#include "tests/support/TempConfig.h"

#include <fstream>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kq {
namespace {

// A file with the given rows; each row gets count records of its size laid
// out one kind after the other, then a few content bytes.
struct FileShape {
    // The highest kind number, not the number of kinds: 25 gives rows 0 to 25, which is 26 rows.
    int highestKind = 25;
    std::int16_t version = 2;
    std::array<std::uint8_t, 4> magic{'O', 'Z', 'N', 'O'};
    std::vector<XBKkindRow> rows; // the rest are empty rows
    size_t contentBytes = 10;
};

std::vector<std::uint8_t> makeFile(const FileShape& shape)
{
    XBKheader h = NewDocumentHeader();
    h.magic = shape.magic;
    h.highestKind = std::uint8_t(shape.highestKind);
    h.version = shape.version;
    // Sized up to the start of the record area, so the header and table writes below land inside
    // the vector. The records are added at the end, once their total size is known.
    std::vector<std::uint8_t> file(XBKlayout::RecordAreaAt(shape.highestKind));
    h.write(file);
    RecordView w(file);
    std::int32_t r = 0;
    for (int k = 0; k <= shape.highestKind; ++k) {
        // A kind without a given row gets no records and the current end r as its offset. With the
        // rows of savedXBKlayout, kinds 4 to 25 point at 1388.
        XBKkindRow row = size_t(k) < shape.rows.size() ? shape.rows[size_t(k)] : XBKkindRow{r, 93, 0};
        w.setI32(XBKlayout::RowAt(k) + XBKlayout::RowOffsetAt, row.offset);
        w.setI32(XBKlayout::RowAt(k) + XBKlayout::RowRecordSizeAt, row.recordSize);
        w.setI32(XBKlayout::RowAt(k) + XBKlayout::RowCountAt, row.count);
        // r is the furthest end of the rows that hold records, so {1016, 93, 4} raises it to 1016
        // + 372 = 1388. Rows without records are left out, which lets a test give them a negative
        // or huge offset without growing the file. The product is 32-bit, so shapes must stay
        // small.
        if (row.count > 0 && row.recordSize > 0)
            r = std::max<std::int32_t>(r, row.offset + row.count * row.recordSize);
    }
    w.setI32(XBKlayout::RecordAreaSizeAt(shape.highestKind), r);
    // Records and content are the same filler byte, because the tests look at positions and sizes
    // and not at what a record holds.
    file.resize(file.size() + size_t(r) + shape.contentBytes, 0xEE);
    return file;
}

FileShape savedXBKlayout()
{
    FileShape s;
    // The rows follow each other without gaps: 3 * 250 ends at 750, 2 * 133 more at 1016 and 4 *
    // 93 more at 1388. Kind 2 is empty and shares its offset with kind 3.
    s.rows = {{0, 250, 3}, {750, 133, 2}, {1016, 93, 0}, {1016, 93, 4}};
    return s;
}

TEST(XBKlayout, ValidFileGivesAreasAndRecordPositions)
{
    const auto file = makeFile(savedXBKlayout());
    const XBKlayoutResult res = ReadXBKlayout(file);
    ASSERT_TRUE(res.ok()) << res.message();
    const XBKlayout& l = res.layout;
    EXPECT_EQ(l.rows.size(), 26u);
    EXPECT_EQ(l.recordAreaStart, XBKlayout::RecordAreaAt(XBKheader::SavedHighestKind));
    EXPECT_EQ(l.recordAreaSize, 1016u + 4 * 93);
    EXPECT_EQ(l.contentStart, XBKlayout::RecordAreaAt(XBKheader::SavedHighestKind) + 1388);
    // Records count from 0, so record 1 of kind 1 is its second: the row offset 750 plus one
    // record of 133 bytes.
    EXPECT_EQ(l.recordPosition(1, 1), XBKlayout::RecordAreaAt(XBKheader::SavedHighestKind) + 750 + 133);
    // The table ends at kind 25, and asking for a kind beyond it gives an empty row instead of
    // reading outside the rows.
    EXPECT_EQ(l.row(30).count, 0);
    EXPECT_EQ(res.messageKind(), XBKmessageKind::None);
}

// Marks the edges of what is accepted. Versions below 2, even negative ones, pass with these kind
// counts, and 26 is the largest highest kind, since 27 is refused in the next test. A row with
// count 0 is exempt from the offset and size checks, so {-5, -1, 0} is fine.
TEST(XBKlayout, AcceptedVariants)
{
    struct Case {
        const char* name;
        std::function<void(FileShape&)> change;
    } cases[] = {
        {"lower-case magic", [](FileShape& s) { s.magic = {'o', 'z', 'n', 'o'}; }},
        {"version 0", [](FileShape& s) { s.version = 0; }},
        {"negative version", [](FileShape& s) { s.version = -4; }},
        {"version 1 with 13 kinds", [](FileShape& s) { s.version = 1; s.highestKind = 13; }},
        {"H = 26", [](FileShape& s) { s.highestKind = 26; }},
        {"records bigger than the buffer", [](FileShape& s) { s.rows = {{0, 1000, 2}}; }},
        {"empty rows with odd offsets", [](FileShape& s) { s.rows = {{-5, -1, 0}, {999999, 0, 0}}; }},
        {"no content", [](FileShape& s) { s.contentBytes = 0; }},
    };
    for (const Case& c : cases) {
        FileShape shape = savedXBKlayout();
        c.change(shape);
        EXPECT_TRUE(ReadXBKlayout(makeFile(shape)).ok()) << c.name;
    }
}

// Each case damages a file that was valid before, so the status comes from that one change.
// DamagedTable stands for a table that is cut off or a row whose own size or count is out of
// range. DamagedRecords stands for areas that do not fit: a count of 5 for kind 3 ends at 1016 +
// 465 = 1481, past 1388. Version 300 is stored as low byte 44 and high byte 1, as 44 + 256 = 300.
TEST(XBKlayout, RefusedFilesNameTheirMessage)
{
    using S = XBKlayoutStatus;
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        S status;
    } cases[] = {
        {"file of 100 bytes", [](auto& f) { f.resize(100); }, S::TooShort},
        {"file of 1977 bytes", [](auto& f) { f.resize(1977); }, S::TooShort},
        {"wrong magic", [](auto& f) { f[0] = 'X'; }, S::UnknownFormat},
        {"version 1, H = 7", [](auto& f) { f[XBKheader::VersionAt] = 1; f[XBKheader::HighestKindAt] = 7; }, S::Obsolete},
        {"version 3", [](auto& f) { f[XBKheader::VersionAt] = 3; }, S::TooNew},
        {"version 300", [](auto& f) { f[XBKheader::VersionAt] = 44; f[1622] = 1; }, S::TooNew},
        {"H = 27", [](auto& f) { f[XBKheader::HighestKindAt] = 27; }, S::TooManyKinds},
        {"H = 255", [](auto& f) { f[XBKheader::HighestKindAt] = 255; }, S::TooManyKinds},
        {"table cut off", [](auto& f) { f.resize(2000); }, S::DamagedTable},
        {"R cut off", [](auto& f) { f.resize(2292); }, S::DamagedTable},
        {"R past the end", [](auto& f) { RecordView(f).setI32(XBKlayout::RecordAreaSizeAt(XBKheader::SavedHighestKind), std::int32_t(f.size())); }, S::DamagedRecords},
        {"negative R", [](auto& f) { RecordView(f).setI32(XBKlayout::RecordAreaSizeAt(XBKheader::SavedHighestKind), -1); }, S::DamagedRecords},
        {"offset past R", [](auto& f) { RecordView(f).setI32(XBKlayout::RowAt(3) + XBKlayout::RowOffsetAt, 5000); }, S::DamagedRecords},
        {"negative offset", [](auto& f) { RecordView(f).setI32(XBKlayout::RowAt(1) + XBKlayout::RowOffsetAt, -1); }, S::DamagedRecords},
        {"records run past R", [](auto& f) { RecordView(f).setI32(XBKlayout::RowAt(3) + XBKlayout::RowCountAt, 5); }, S::DamagedRecords},
        {"count * size overflows 32 bits",
         [](auto& f) {
             // 65536 * 0x10000 is 2 to the power 32, which wraps to 0 in 32 bits and would look
             // like a row that fits. Both factors pass the limits for a single row, so the product
             // has to be computed in a wider type to be refused.
             RecordView(f).setI32(XBKlayout::RowAt(0) + XBKlayout::RowRecordSizeAt, 65536);
             RecordView(f).setI32(XBKlayout::RowAt(0) + XBKlayout::RowCountAt, 0x10000);
         },
         S::DamagedRecords},
        {"zero record size", [](auto& f) { RecordView(f).setI32(XBKlayout::RowAt(0) + XBKlayout::RowRecordSizeAt, 0); }, S::DamagedTable},
        {"huge record size", [](auto& f) { RecordView(f).setI32(XBKlayout::RowAt(0) + XBKlayout::RowRecordSizeAt, 0x7FFFFFFF); }, S::DamagedTable},
        {"negative count", [](auto& f) { RecordView(f).setI32(XBKlayout::RowAt(0) + XBKlayout::RowCountAt, -1); }, S::DamagedTable},
        {"count over 24 bits", [](auto& f) { RecordView(f).setI32(XBKlayout::RowAt(0) + XBKlayout::RowCountAt, 0x1000000); }, S::DamagedTable},
    };
    for (const Case& c : cases) {
        auto file = makeFile(savedXBKlayout());
        c.damage(file);
        const XBKlayoutResult res = ReadXBKlayout(file);
        EXPECT_EQ(res.status, c.status) << c.name;
    }
}

TEST(XBKlayout, MessagesAndBoxKinds)
{
    // One result is reused and just its status changes, so message() and messageKind() must work
    // from the status at each call and keep nothing from an earlier one.
    XBKlayoutResult r;
    r.status = XBKlayoutStatus::UnknownFormat;
    EXPECT_EQ(r.message(), "Formato sconosciuto.");
    EXPECT_EQ(r.messageKind(), XBKmessageKind::Error);
    r.status = XBKlayoutStatus::Obsolete;
    EXPECT_EQ(r.message(), "Attenzione: file salvato con una versione del programma\ranteriore alla 0.98. "
                           "Non più supportato. UNSUPPORTED\r");
    r.status = XBKlayoutStatus::TooNew;
    // The first 59 characters are the first line with its closing \r. The rest of the text is not
    // compared.
    EXPECT_EQ(r.message().substr(0, 59), "File non supportato dalla corrente versione del programma.\r");
    EXPECT_EQ(r.messageKind(), XBKmessageKind::Error);
    r.status = XBKlayoutStatus::TooManyKinds;
    EXPECT_EQ(r.message(), XBKtooNewText);
    EXPECT_EQ(r.messageKind(), XBKmessageKind::Error);
    r.status = XBKlayoutStatus::DamagedTable;
    // rfind with position 0 can match at the start only, which makes this a prefix test.
    EXPECT_EQ(r.message().rfind("File danneggiato", 0), 0u);
    EXPECT_EQ(r.messageKind(), XBKmessageKind::Error) << "a damaged file is an error";
    r.status = XBKlayoutStatus::Obsolete;
    EXPECT_EQ(r.messageKind(), XBKmessageKind::Information);
    // A file that is too short is refused without a text or a box kind, just as a success looks. A
    // caller must therefore ask ok() or the status, not the message.
    r.status = XBKlayoutStatus::TooShort;
    EXPECT_EQ(r.message(), "");
    EXPECT_EQ(r.messageKind(), XBKmessageKind::None);
}

TEST(XBKlayout, OtherDocumentRulesSkipMagicAndObsoleteTest)
{
    FileShape shape = savedXBKlayout();
    shape.magic = {'J', 'U', 'N', 'K'};
    shape.version = 1;
    shape.highestKind = 5;
    const auto file = makeFile(shape);
    EXPECT_EQ(ReadXBKlayout(file).status, XBKlayoutStatus::UnknownFormat);
    EXPECT_TRUE(ReadXBKlayout(file, {.checkMagic = false, .refuseObsolete = false}).ok());
    // The upper version limit has no switch here: with both other tests turned off, version 3 is
    // still refused.
    shape.version = 3;
    EXPECT_EQ(ReadXBKlayout(makeFile(shape), {.checkMagic = false, .refuseObsolete = false}).status,
              XBKlayoutStatus::TooNew);
}

TEST(XBKlayout, EveryTruncatedPrefixIsRefusedWithoutReadingPastIt)
{
    const auto file = makeFile(savedXBKlayout());
    const size_t tableEnd = XBKlayout::RecordAreaAt(XBKheader::SavedHighestKind);
    for (size_t n = 0; n < file.size(); ++n) {
        const std::span<const std::uint8_t> prefix(file.data(), n);
        size_t furthest = 0;
        // The callback stands in for a file of n bytes. It either fills the whole of out or
        // returns false.
        const XBKlayoutResult res = ReadXBKlayout(n, [&](std::uint64_t off, std::span<std::uint8_t> out) {
            // Noted before the bounds test, so a request past the prefix is caught below even
            // though the callback refuses it.
            furthest = std::max<size_t>(furthest, size_t(off) + out.size());
            if (off + out.size() > prefix.size())
                return false;
            std::copy_n(prefix.begin() + std::ptrdiff_t(off), out.size(), out.begin());
            return true;
        });
        ASSERT_LE(furthest, n) << n;
        // Only a prefix that still holds every record may pass (its content
        // area is then merely shorter).
        if (n < tableEnd + 1388) {
            ASSERT_FALSE(res.ok()) << n;
        }
    }
}

TEST(XBKlayout, AFailingReadIsReported)
{
    const auto file = makeFile(savedXBKlayout());
    // The true file size is passed, so the length checks succeed and the refused read alone
    // decides the status.
    const auto res = ReadXBKlayout(file.size(), [](std::uint64_t, std::span<std::uint8_t>) { return false; });
    EXPECT_EQ(res.status, XBKlayoutStatus::ReadFailed);
}

TEST(XBKlayout, LoaderStepOnAFileConvertsVersion1Headers)
{
    test::TempFolder tmp;
    FileShape shape = savedXBKlayout();
    shape.version = 1;
    shape.highestKind = 13;
    auto bytes = makeFile(shape);
    XBKheader h = XBKheader::read(bytes);
    // Values that differ from the ones expected below, which shows that the loader step replaces
    // them for a version 1 file.
    h.authors = "chi";
    h.linkColour = 5;
    h.write(bytes);
    const auto path = tmp.path() / "Manuale Vecchio.XBK";
    // The stream is a temporary and closes at the end of this statement, so the bytes are written
    // out before ReadXBKfile opens the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const XBKlayoutResult res = ReadXBKfile(ReadOnlyFile(path));
    ASSERT_TRUE(res.ok());
    // The prefix comes from the file name, not from the header: "Manuale Vecchio" gives
    // "manuale_".
    EXPECT_EQ(res.layout.header.ExpPrefix, "manuale_");
    EXPECT_EQ(res.layout.header.authors, "");
    EXPECT_EQ(res.layout.header.linkColour, 0xFF0000);
    EXPECT_EQ(res.layout.rows.size(), 14u);
}

} // namespace
} // namespace kq
