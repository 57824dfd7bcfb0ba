// The package stub run as a user runs it: a package is the real stub, the
// length field and a zip; a fake reader records the arguments it gets.
#include "platform/InstallManifest.h"
#include "platform/ZipWriter.h"
#include "tests/support/TempConfig.h"
#include "tools/tandrel/EbookPackage.h"
#include "tests/support/FileText.h"

#include <sys/wait.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using kq::test::TempFolder;

void writeFile(const fs::path& file, const std::string& bytes, fs::perms mode = fs::perms::owner_read | fs::perms::owner_write)
{
    std::ofstream(file, std::ios::binary) << bytes;
    fs::permissions(file, mode);
}

// A zip of (name, bytes) entries in this order, made with libzip directly so
// a name the writer never makes can be tried.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries, const fs::path& work)
{
    const fs::path archive = work / "a.zip";
    int err = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    std::vector<std::string> keep;
    keep.reserve(entries.size());
    for (const auto& [name, data] : entries) {
        keep.push_back(data);
        zip_source_t* s = zip_source_buffer(z, keep.back().data(), keep.back().size(), 0);
        zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    }
    zip_close(z);
    const std::string bytes = kq::test::readFile(archive);
    fs::remove(archive);
    return bytes;
}

std::string lengthField(std::uint64_t v)
{
    std::string out(8, '\0');
    for (int i = 0; i < 8; ++i)
        out[std::size_t(i)] = char(v >> (8 * i));
    return out;
}

const std::string kReaderScript = "#!/bin/sh\npwd > \"$0.args\"\nfor a in \"$@\"; do echo \"[$a]\" >> \"$0.args\"; done\n";

struct PackageCase {
    const char* name;
    std::string document;  // the start line's document
    std::string entryName; // the document's name inside the zip
    int cut = 0;           // bytes cut from the end
    std::int64_t lengthDelta = 0;
    bool ok = true;
    bool damageDocument = false; // a byte of the document's data changed
};

// The data of the zip's index-th entry (from its local header).
std::size_t entryDataAt(const std::string& zip, int index)
{
    std::size_t at = 0;
    for (int i = 0; i <= index; ++i)
        at = zip.find(std::string("PK\x03\x04", 4), i == 0 ? 0 : at + 4);
    const auto le16 = [&](std::size_t p) { return std::size_t(std::uint8_t(zip[p])) | std::size_t(std::uint8_t(zip[p + 1])) << 8; };
    return at + 30 + le16(at + 26) + le16(at + 28);
}

void PrintTo(const PackageCase& c, std::ostream* os) { *os << c.name; }

class TandrelRun : public testing::Test {
protected:
    TempFolder work;
    fs::path data = work.path() / "data";
    fs::path temp = work.path() / "tmp";

    // Runs the package with the folders pointed into the test's own, its
    // address space capped at memoryKb when given; answers the exit status.
    int runPackage(const fs::path& package, std::string& errors, int memoryKb = 0)
    {
        fs::create_directories(temp);
        const std::string limit = memoryKb > 0 ? "ulimit -v " + std::to_string(memoryKb) + "; " : std::string();
        const std::string command = limit + "env HOME=" + work.path().string() + " XDG_DATA_HOME=" + data.string()
                                    + " TMPDIR=" + temp.string() + " '" + package.string() + "' > '"
                                    + (work.path() / "out").string() + "' 2> '" + (work.path() / "err").string() + "'";
        const int status = std::system(command.c_str());
        errors = kq::test::readFile(work.path() / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

class Tandrel : public TandrelRun, public testing::WithParamInterface<PackageCase> {};

TEST_P(Tandrel, InstallsAWholePackageAndNothingOfADamagedOne)
{
    const PackageCase& c = GetParam();
    const std::string stub = kq::test::readFile(fs::path(KQ_BIN_DIR) / "tandrel");
    ASSERT_FALSE(stub.empty());
    const std::string setup = "a=velmar /INIT " + c.document + "\r\nRiga uno\r\nRiga due\r\n";
    std::string zip = zipOf({{"velmar", kReaderScript}, {"!!licenseE.txt", setup}, {c.entryName, "XBK"}}, work.path());
    if (c.damageDocument)
        zip[entryDataAt(zip, 2)] ^= 0x55;
    std::string package = stub + lengthField(std::uint64_t(std::int64_t(stub.size() + 8 + zip.size()) + c.lengthDelta)) + zip;
    package.resize(package.size() - std::size_t(c.cut));
    const fs::path file = work.path() / "libro.run";
    writeFile(file, package, fs::perms::owner_all);

    std::string errors;
    const int status = runPackage(file, errors);
    const fs::path ebooks = data / "KQ" / "ebooks";
    if (!c.ok) {
        EXPECT_EQ(status, 1);
        EXPECT_NE(errors.find("tandrel: pacchetto danneggiato"), std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(data));
        // The user's own temporary folder may be there, but holds no file.
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(temp))
            EXPECT_TRUE(e.is_directory()) << e.path();
        return;
    }
    ASSERT_EQ(status, 0) << errors;
    EXPECT_EQ(kq::test::readFile(work.path() / "out"), "Riga uno\nRiga due\n");
    EXPECT_EQ(kq::test::readFile(ebooks / c.document), "XBK");
    EXPECT_EQ(fs::status(ebooks / "velmar").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(kq::test::readFile(temp / ("kq-" + std::to_string(::geteuid())) / "!!licenseE.txt"), setup);
    EXPECT_EQ(kq::ReadManifest(ebooks), (std::vector<std::string>{"velmar", c.document}));
    // Started in the folder, the document whole as one argument; a name that
    // reads as an option by its path.
    const std::string argument = c.document.starts_with('-') ? (ebooks / c.document).string() : c.document;
    EXPECT_EQ(kq::test::readFile(ebooks / "velmar.args"), fs::canonical(ebooks).string() + "\n[/INIT]\n[" + argument + "]\n");
}

INSTANTIATE_TEST_SUITE_P(
    Packages, Tandrel,
    testing::Values(PackageCase{"Plain", "libro.xbk", "libro.xbk"},
                    PackageCase{"BlankInName", "a b.xbk", "a b.xbk"},
                    PackageCase{"Truncated", "libro.xbk", "libro.xbk", 30, 0, false},
                    PackageCase{"WrongLength", "libro.xbk", "libro.xbk", 0, 1, false},
                    PackageCase{"EntryLeavesFolder", "../x", "../x", 0, 0, false},
                    PackageCase{"OptionLikeName", "-reverse", "-reverse"},
                    PackageCase{"ManifestAsDocument", ".kq-install", ".kq-install", 0, 0, false},
                    PackageCase{"DocumentMissing", "libro.xbk", "altro.xbk", 0, 0, false},
                    PackageCase{"DocumentDamaged", "libro.xbk", "libro.xbk", 0, 0, false, true}),
    [](const testing::TestParamInfo<PackageCase>& info) { return info.param.name; });

// The entries go from the archive to their files in pieces: a document far
// larger than the memory the stub may use installs whole.
TEST_F(TandrelRun, StreamsADocumentLargerThanItsMemory)
{
#ifdef __SANITIZE_ADDRESS__
    // Built with the address sanitizer the stub reserves its shadow memory
    // at start, far more address space than the cap it runs under here.
    GTEST_SKIP() << "not with the address sanitizer";
#endif
    const std::string stub = kq::test::readFile(fs::path(KQ_BIN_DIR) / "tandrel");
    ASSERT_FALSE(stub.empty());
    constexpr std::size_t kDocument = std::size_t(192) << 20;
    constexpr int kMemoryKb = 128 * 1024;
    std::string zip = zipOf({{"velmar", kReaderScript},
                             {"!!licenseE.txt", "a=velmar /INIT grande.xbk\r\n"},
                             {"grande.xbk", std::string(kDocument, 'x')}},
                            work.path());
    const fs::path file = work.path() / "grande.run";
    writeFile(file, stub + lengthField(stub.size() + 8 + zip.size()) + zip, fs::perms::owner_all);
    zip.clear();
    std::string errors;
    ASSERT_EQ(runPackage(file, errors, kMemoryKb), 0) << errors;
    const fs::path installed = data / "KQ" / "ebooks" / "grande.xbk";
    EXPECT_EQ(fs::file_size(installed), kDocument);
    std::ifstream in(installed, std::ios::binary);
    in.seekg(std::streamoff(kDocument - 1));
    EXPECT_EQ(in.get(), 'x');
}

// A document name the folder refuses (300 characters) fails the install:
// the message says why, and nothing the package brought stays, neither in
// an empty home nor beside an e-book installed before.
TEST_F(TandrelRun, AFailedInstallTakesBackWhatItWrote)
{
    const std::string stub = kq::test::readFile(fs::path(KQ_BIN_DIR) / "tandrel");
    ASSERT_FALSE(stub.empty());
    const std::string document = std::string(296, 'n') + ".xbk";
    const std::string zip = zipOf({{"velmar", kReaderScript},
                                   {"!!licenseE.txt", "a=velmar /INIT " + document + "\r\nRiga\r\n"},
                                   {document, "XBK"}},
                                  work.path());
    const fs::path file = work.path() / "libro.run";
    writeFile(file, stub + lengthField(stub.size() + 8 + zip.size()) + zip, fs::perms::owner_all);
    const fs::path ebooks = data / "KQ" / "ebooks";
    const auto filesUnder = [](const fs::path& folder) {
        std::map<std::string, std::string> files;
        if (fs::exists(folder))
            for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
                files[e.path().lexically_relative(folder).string()] = e.is_regular_file() ? kq::test::readFile(e.path()) : "";
        return files;
    };
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "beside an earlier e-book" : "in an empty home");
        fs::remove_all(data);
        fs::remove_all(temp);
        if (earlier) {
            fs::create_directories(ebooks);
            writeFile(ebooks / "velmar", "lettore di prima", fs::perms::owner_all);
            writeFile(ebooks / "primo.xbk", "D");
            kq::AddToManifest(ebooks, {"velmar", "primo.xbk"});
        }
        const auto before = filesUnder(data);
        std::string errors;
        EXPECT_EQ(runPackage(file, errors), 1);
        EXPECT_NE(errors.find("tandrel: installazione non riuscita: Errore nella scrittura file"), std::string::npos)
            << errors;
        EXPECT_NE(errors.find(std::strerror(ENAMETOOLONG)), std::string::npos) << errors;
        EXPECT_EQ(filesUnder(data), before);
        EXPECT_EQ(fs::exists(data), earlier);
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(temp))
            EXPECT_TRUE(e.is_directory()) << e.path();
    }
}

TEST(EbookPackage, ReadsTheZipAfterTheStubAndItsStartLine)
{
    TempFolder work;
    const std::string zip =
        zipOf({{"velmar", "R"}, {"!!licenseE.txt", "a=velmar /INIT x.xbk\r\nL\r\n"}, {"x.xbk", "D"}}, work.path());
    const std::string stub = "STUB";
    const std::string package = stub + lengthField(stub.size() + 8 + zip.size()) + zip;
    EXPECT_EQ(kq::tandrel::ArchiveOffset(package), stub.size() + 8);
    const kq::tandrel::PackageArchive archive(std::string_view {package});
    const kq::tandrel::EbookPackage& p = archive.Package();
    std::string program;
    archive.ReadEntry(p.program, [&program](std::span<const char> piece) { program.append(piece.begin(), piece.end()); });
    EXPECT_EQ(program, "R");
    EXPECT_EQ(p.program.size, 1u);
    EXPECT_EQ(p.setupData, "a=velmar /INIT x.xbk\r\nL\r\n");
    EXPECT_EQ(p.document.name, "x.xbk");
    EXPECT_EQ(p.licenceLines, std::vector<std::string>{"L"});
    EXPECT_EQ(kq::tandrel::ReaderArguments(p, "/e"), (std::vector<std::string>{"/INIT", "x.xbk"}));
    // A fourth file, or a start line without /INIT, is not a package of ours.
    for (const std::string& bad :
         {zipOf({{"velmar", "R"}, {"!!licenseE.txt", "a=velmar /INIT x.xbk"}, {"x.xbk", "D"}, {"y", "Y"}}, work.path()),
          zipOf({{"velmar", "R"}, {"!!licenseE.txt", "a=velmar x.xbk"}, {"x.xbk", "D"}}, work.path())})
        EXPECT_THROW(kq::tandrel::ReadEbookPackage(stub + lengthField(stub.size() + 8 + bad.size()) + bad),
                     kq::tandrel::PackageError);
}


// Names that would replace what the folder holds for every e-book: the
// install manifest, the shared reader and its picture.
TEST(EbookPackage, RefusesReservedNames)
{
    TempFolder work;
    struct Names {
        std::string program, document;
    };
    for (const Names& n : {Names{"velmar", ".kq-install"}, Names{".kq-install", "x.xbk"}, Names{"lettore", "velmar"},
                          Names{"velmar", "velmar.png"}}) {
        const std::string zip = zipOf({{n.program, "R"},
                                       {"!!licenseE.txt", "a=" + n.program + " /INIT " + n.document + "\r\n"},
                                       {n.document, "D"}},
                                      work.path());
        const std::string package = "STUB" + lengthField(4 + 8 + zip.size()) + zip;
        EXPECT_THROW(kq::tandrel::ReadEbookPackage(package), kq::tandrel::PackageError) << n.program << " " << n.document;
    }
}

// An e-book installed before keeps its entries when a package tries to
// put its document in the manifest's place.
TEST(EbookPackage, AnInstalledFoldersManifestStays)
{
    TempFolder work;
    const fs::path ebooks = work.path() / "data" / "KQ" / "ebooks";
    fs::create_directories(ebooks);
    writeFile(ebooks / "velmar", "R");
    writeFile(ebooks / "primo.xbk", "D");
    kq::AddToManifest(ebooks, {"velmar", "primo.xbk"});
    const std::string zip = zipOf(
        {{"velmar", "R"}, {"!!licenseE.txt", "a=velmar /INIT .kq-install\r\n"}, {".kq-install", "nota.txt\n"}},
        work.path());
    const std::string stub = kq::test::readFile(fs::path(KQ_BIN_DIR) / "tandrel");
    const fs::path file = work.path() / "libro.run";
    writeFile(file, stub + lengthField(stub.size() + 8 + zip.size()) + zip, fs::perms::owner_all);
    fs::create_directories(work.path() / "tmp");
    const std::string command = "env HOME=" + work.path().string() + " XDG_DATA_HOME=" + (work.path() / "data").string()
                                + " TMPDIR=" + (work.path() / "tmp").string() + " '" + file.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(kq::ReadManifest(ebooks), (std::vector<std::string>{"velmar", "primo.xbk"}));
}

} // namespace
