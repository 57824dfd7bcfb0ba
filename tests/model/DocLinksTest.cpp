/*
 * Runs link parsing, CD path building, link hints and export names against small document files
 * written to a temporary folder. The fixture writes the open document and a second one before each
 * of its tests, and parse resolves a link against the first. documentBytes builds the bytes of
 * such a file, so a test can vary its titles, version, cover and prefix, or damage the bytes
 * before writeFile stores them. The path tests use a setting held in memory, except the one that
 * goes through RegistryCdPathSetting.
 */
#include "model/DocLinks.h"
#include "model/ObjectRecord.h"
#include "model/XBKlayout.h"

#include "ModelTestSupport.h"

#include "platform/RecordView.h"
#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <vector>

namespace kq {
namespace {

namespace fs = std::filesystem;

// Counts writes besides holding the value, so a test can tell a setting left alone from one
// rewritten with the same folder.
class MemoryCdSetting : public CdPathSetting {
public:
    explicit MemoryCdSetting(std::string v = {}) : value(std::move(v)) {}
    std::string read() override { return value; }
    void write(std::string_view folder) override
    {
        value = folder;
        ++writes;
    }
    std::string value;
    int writes = 0;
};

// A document file with the given page titles (kind 0, 250-byte records).
std::vector<std::uint8_t> documentBytes(const std::vector<std::string>& titles, std::int16_t version = 2,
                                        std::int32_t cover = 0, std::string prefix = "libro")
{
    XBKheader h = NewDocumentHeader();
    h.highestKind = 25;
    h.version = version;
    h.coverPage = cover;
    h.ExpPrefix = prefix;
    const size_t recordSize = 250;
    // Everything before the records and the records themselves share one zeroed buffer; each title
    // adds 250 bytes, so two titles add 500.
    std::vector<std::uint8_t> file(XBKlayout::RecordAreaAt(XBKheader::SavedHighestKind) + titles.size() * recordSize, 0);
    h.write(file);
    RecordView w(file);
    // Row offsets count from the start of the record area, not of the file, so the page records
    // are at 0.
    w.setI32(XBKlayout::RowAt(0) + XBKlayout::RowOffsetAt, 0);
    w.setI32(XBKlayout::RowAt(0) + XBKlayout::RowRecordSizeAt, std::int32_t(recordSize));
    w.setI32(XBKlayout::RowAt(0) + XBKlayout::RowCountAt, std::int32_t(titles.size()));
    // Kinds 1 to 25 are given no records, just an offset where the page records end: 500 with two
    // titles.
    for (int k = 1; k <= 25; ++k)
        w.setI32(XBKlayout::RowAt(k) + XBKlayout::RowOffsetAt, std::int32_t(titles.size() * recordSize));
    w.setI32(XBKlayout::RecordAreaSizeAt(XBKheader::SavedHighestKind), std::int32_t(titles.size() * recordSize));
    for (size_t i = 0; i < titles.size(); ++i)
        w.setShortString(XBKlayout::RecordAreaAt(XBKheader::SavedHighestKind) + i * recordSize + PageLayout::TitleAt, PageLayout::TitleMax, titles[i]);
    return file;
}

// The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
// the file closed before the caller reads it. A file already there is replaced.
void writeFile(const fs::path& p, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class DocLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = tmp.path() / "docs";
        fs::create_directories(folder);
        open = folder / "Aperto.xbk";
        writeFile(open, documentBytes({"Copertina"}));
        writeFile(folder / "altro.xbk", documentBytes({"Copertina", "Seconda"}));
    }
    // A refused link is reported but does not stop the test: the caller then gets the target as
    // ParseDocLink left it. Tests of links without a CD drive leave the provider empty.
    DocLinkTarget parse(std::string_view link, CdPathProvider cd = {})
    {
        DocLinkTarget t;
        EXPECT_TRUE(ParseDocLink(link, open, cd, t)) << link;
        return t;
    }

    test::TempFolder tmp;
    fs::path folder;
    fs::path open;
};

// Names are looked up beside the open document whatever their case, and a foreign folder such as
// C:\Vecchio is dropped. The eleven nines fit in the 12 characters but not in 32 bits, hence 0;
// the longer number is cut to 000000000004 and gives 4. With no file part the page is still read,
// yet sameDocument stays false.
TEST_F(DocLinks, FileAndPageParts)
{
    struct Case {
        const char* link;
        fs::path file;
        bool same;
        int page;
    } cases[] = {
        {"quil://altro.xbk", folder / "altro.xbk", false, 0},       // no "|": page 0
        {"quil:altro.xbk|", folder / "altro.xbk", false, -2},       // empty page: the cover
        {"quil:altro.xbk|7", folder / "altro.xbk", false, 7},
        {"quil:altro.xbk|-3", folder / "altro.xbk", false, 0},      // negative: 0
        {"quil:altro.xbk|x1", folder / "altro.xbk", false, 0},      // not a number: 0
        {"quil:altro.xbk|12 ", folder / "altro.xbk", false, 0},
        {"quil:altro.xbk|99999999999", folder / "altro.xbk", false, 0},
        {"quil:altro.xbk|0000000000045", folder / "altro.xbk", false, 4}, // only 12 characters count
        {"quil:ALTRO.XBK|2", folder / "altro.xbk", false, 2},
        {"quil:C:\\Vecchio\\altro.xbk|1", folder / "altro.xbk", false, 1},
        {"quil:aperto.xbk|3", open, true, 3},
        {"quil://./Aperto.xbk|1", open, true, 1},
        {"quil:|5", fs::path(), false, 5},
    };
    for (const Case& c : cases) {
        const DocLinkTarget t = parse(c.link);
        EXPECT_EQ(fs::path(t.file), c.file) << c.link;
        EXPECT_EQ(t.sameDocument, c.same) << c.link;
        EXPECT_EQ(t.page, c.page) << c.link;
    }
}

TEST_F(DocLinks, NotADocumentLink)
{
    DocLinkTarget t;
    // Filled beforehand to show that a refused link clears the file instead of leaving the
    // previous one.
    t.file = "stale";
    EXPECT_FALSE(ParseDocLink("http://x|1", open, {}, t));
    EXPECT_EQ(t.file, "");
    // The scheme, unlike the file names, is matched by case.
    EXPECT_FALSE(ParseDocLink("QUIL:x", open, {}, t));
}

TEST_F(DocLinks, SameDocumentByIdentityNotBySpelling)
{
    // Another file whose name differs only in case is another document.
    writeFile(folder / "APERTO.xbk", documentBytes({"x"}));
    // Needs a file system that tells case apart, or writing APERTO.xbk would have overwritten the
    // open document. An exact name wins over one differing in case, so this link no longer leads
    // to Aperto.xbk as aperto.xbk does when it stands alone.
    EXPECT_FALSE(parse("quil:APERTO.xbk|1").sameDocument);
    EXPECT_TRUE(parse("quil:Aperto.xbk|1").sameDocument);
    // The link has a path of its own but leads to the same file, so comparing paths would not be
    // enough.
    fs::create_symlink(open, folder / "collegato.xbk");
    EXPECT_TRUE(parse("quil:collegato.xbk").sameDocument);
}

TEST_F(DocLinks, CdDriveLinksGoThroughTheProvider)
{
    fs::create_directories(tmp.path() / "cd" / "dati");
    writeFile(tmp.path() / "cd" / "dati" / "guida.xbk", documentBytes({"a"}));
    std::string seen;
    const std::string cdRoot = (tmp.path() / "cd").string();
    // The provider gets the file part alone, without the scheme and the page. Its answer holds
    // backslashes, and the parsed file must still be the real one under cd/dati.
    const DocLinkTarget t = parse("quil:CDDRIVE:\\dati\\guida.xbk|4", [&](std::string_view part) {
        seen = part;
        MemoryCdSetting s(cdRoot + "\\");
        return GetCdPath(part, false, s, {});
    });
    EXPECT_EQ(seen, "CDDRIVE:\\dati\\guida.xbk");
    EXPECT_EQ(fs::path(t.file), tmp.path() / "cd" / "dati" / "guida.xbk");
    EXPECT_EQ(t.page, 4);
}

TEST(GetCdPath, JoinsSettingAndPathWithOneSeparator)
{
    struct Case {
        const char* setting;
        const char* link;
        const char* path;
    } cases[] = {
        {"E:\\", "cddrive:\\dati\\a.xbk", "E:\\dati\\a.xbk"},
        {"E:", "cddrive:\\dati\\a.xbk", "E:\\dati\\a.xbk"},
        {"/media/cd/", "cddrive:\\a.xbk", "/media/cd/a.xbk"},
        {"/media/cd", "cddrive:a.xbk", "/media/cd/a.xbk"},
        {"/media/cd", "cddrive:", "/media/cd"},
        {"", "cddrive:\\a.xbk", "\\a.xbk"},
        {"/media/cd/", "cddrive:\\d\xe8.xbk", "/media/cd/d\xc3\xa8.xbk"}, // document text to UTF-8
    };
    for (const Case& c : cases) {
        MemoryCdSetting s(c.setting);
        // Asking is allowed but there is no picker, so the empty setting gives the bare path and
        // nothing is written.
        EXPECT_EQ(GetCdPath(c.link, true, s, {}), c.path) << c.setting << " " << c.link;
        EXPECT_EQ(s.writes, 0);
    }
}

TEST(GetCdPath, AsksOnlyWhenAllowedAndRemembersTheChoice)
{
    int asked = 0;
    std::string prompt;
    FolderPicker pick = [&](std::string_view status) -> std::optional<std::string> {
        ++asked;
        prompt = status;
        return std::string("/mnt/disco");
    };
    MemoryCdSetting s;
    EXPECT_EQ(GetCdPath("cddrive:\\a", false, s, pick), "\\a");
    EXPECT_EQ(asked, 0);
    // The folder picked has no separator at its end, so the backslash of the link joins the two.
    EXPECT_EQ(GetCdPath("cddrive:\\a", true, s, pick), "/mnt/disco\\a");
    EXPECT_EQ(prompt, "Selezionare percorso per il CD:");
    EXPECT_EQ(s.value, "/mnt/disco");
    // The folder stored by the call before is found in the setting, so the picker is not run again
    // and asked stays at 1.
    EXPECT_EQ(GetCdPath("cddrive:\\b", true, s, pick), "/mnt/disco\\b");
    EXPECT_EQ(asked, 1);

    // Cancelling gives the same path as not asking, and must not store an empty folder.
    MemoryCdSetting cancelled;
    FolderPicker cancel = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_EQ(GetCdPath("cddrive:\\a", true, cancelled, cancel), "\\a");
    EXPECT_EQ(cancelled.writes, 0);
}

TEST(GetCdPath, RegistrySettingRoundTrip)
{
    test::TempConfig config;
    RegistryCdPathSetting s;
    EXPECT_EQ(s.read(), "");
    s.write("/media/cdrom/");
    // Read through a second object, so the value must come from the configuration and not from the
    // object that wrote it.
    EXPECT_EQ(RegistryCdPathSetting().read(), "/media/cdrom/");
}

TEST_F(DocLinks, ObjectNamesFromAnotherFile)
{
    const fs::path other = folder / "altro.xbk";
    EXPECT_EQ(ReadObjectNameFromFile(other, 0), "Copertina");
    EXPECT_EQ(ReadObjectNameFromFile(other, 1), "Seconda");
    EXPECT_EQ(ReadObjectNameFromFile(other, 2), "");          // past the count
    EXPECT_EQ(ReadObjectNameFromFile(other, -1), "");
    EXPECT_EQ(ReadObjectNameFromFile(other, 0x03000000), ""); // not a page
    EXPECT_EQ(ReadObjectNameFromFile(folder / "missing.xbk", 0), "");
    EXPECT_EQ(ReadObjectNameFromFile(folder, 0), "");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here: a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe.xbk").c_str(), 0600), 0);
    EXPECT_EQ(ReadObjectNameFromFile(folder / "pipe.xbk", 0), ""); // and does not block

    // A count that claims more records than the file holds.
    auto bytes = documentBytes({"a"});
    // Index 500 passes a check against the count of 1000, but its record would start 125000 bytes
    // into an area holding 250. The file's real size has to stop it.
    RecordView(bytes).setI32(XBKlayout::RowAt(0) + XBKlayout::RowCountAt, 1000);
    writeFile(folder / "rotto.xbk", bytes);
    EXPECT_EQ(ReadObjectNameFromFile(folder / "rotto.xbk", 500), "");
}

// The hint of a link to another document names the file and the page's
// title, or its number when the title cannot be read.
TEST_F(DocLinks, DescribedByFileAndPage)
{
    const std::string other = (folder / "altro.xbk").string();
    const struct {
        std::string address;
        std::optional<std::pair<std::string, std::string>> hint;
    } cases[] = {
        {"quil://" + other + "|1", {{"altro.xbk", "Seconda"}}},
        {"quil:" + other + "|0", {{"altro.xbk", "Copertina"}}},
        {"quil://altro.xbk|3", {{"altro.xbk", "3"}}},      // not found: the number
        {"quil://" + other + "|7", {{"altro.xbk", "7"}}},  // no such page
        {"http://altro.it", std::nullopt},
        {"mailto:a@b.it", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const std::optional<DocLinkHint> hint = DescribeDocLink(nullptr, c.address);
        // Has to be an ASSERT: going on after a mismatch could read the expected pair out of an
        // empty optional.
        ASSERT_EQ(hint.has_value(), c.hint.has_value());
        if (hint) {
            EXPECT_EQ(hint->fileName, c.hint->first);
            EXPECT_EQ(hint->page, c.hint->second);
        }
    }
}

// No file is written here, so the page appears as its number in both halves of the hint, before
// and after the bar.
TEST(DocLinkHint, AnyDocumentDescribesLinksToOthers)
{
    TXBKset set;
    TXBKoggetto* link = test::addObject(set, internetLink, 6);
    link->SetName("quil://altro.xbk|3");
    EXPECT_EQ(link->GetHint(), "altro.xbk Pag.:3|Collegamento a ipertesto: altro.xbk Pag.:3");
    // The long half names the path as stored, folder and all.
    link->SetName("quil:..\\libri\\altro.xbk|3");
    EXPECT_EQ(link->GetHint(), "altro.xbk Pag.:3|Collegamento a ipertesto: ..\\libri\\altro.xbk Pag.:3");
}

// The page is written as at least six lower-case hex digits after the prefix, 10 giving 00000a,
// while the cover page gives index. These names hold for version 2: version 1 gives one fixed name
// whatever the page, and version 3 none.
TEST_F(DocLinks, ExportNamesOfAnotherDocument)
{
    const fs::path other = folder / "altro.xbk";
    EXPECT_EQ(DocLinkExportName(other, 10, ".htm"), "libro_00000a.htm");
    EXPECT_EQ(DocLinkExportName(other, 0, ".htm"), "libro_index.htm"); // its cover
    EXPECT_EQ(DocLinkExportName(other, 0x123456, ".html"), "libro_123456.html");
    EXPECT_EQ(DocLinkExportName(other, -1, ".htm"), "");
    EXPECT_EQ(DocLinkExportName(folder / "missing.xbk", 1, ".htm"), "");

    writeFile(folder / "vecchio.xbk", documentBytes({"a"}, 1));
    EXPECT_EQ(DocLinkExportName(folder / "vecchio.xbk", 3, ".htm"), "LinkToOldHypertext.htm");
    writeFile(folder / "nuovo.xbk", documentBytes({"a"}, 3));
    EXPECT_EQ(DocLinkExportName(folder / "nuovo.xbk", 3, ".htm"), "");
    // The cover is page 5 here, so index follows the header's cover page and not page 0.
    writeFile(folder / "copertina5.xbk", documentBytes({"a"}, 2, 5, "cp"));
    EXPECT_EQ(DocLinkExportName(folder / "copertina5.xbk", 5, ".htm"), "cp_index.htm");
    writeFile(folder / "corto.xbk", std::vector<std::uint8_t>(100, 0));
    EXPECT_EQ(DocLinkExportName(folder / "corto.xbk", 1, ".htm"), "");
}

TEST_F(DocLinks, ReadDocHeaderSkipsTheMagic)
{
    auto bytes = documentBytes({"a", "b"});
    // Spoils the first byte only; the header must still be read, with both pages counted.
    bytes[0] = 'X';
    writeFile(folder / "x.xbk", bytes);
    ReadOnlyFile in(folder / "x.xbk");
    XBKlayout layout;
    ASSERT_TRUE(ReadDocHeader(in, layout));
    EXPECT_EQ(layout.row(0).count, 2);
    EXPECT_EQ(layout.recordAreaStart, XBKlayout::RecordAreaAt(XBKheader::SavedHighestKind));
    // A default ReadOnlyFile has no file behind it, and the answer is false rather than an
    // exception.
    EXPECT_FALSE(ReadDocHeader(ReadOnlyFile(), layout));
}

} // namespace
} // namespace kq
