// The document's temporary folder, packed files and imported prototypes.

#include "ModelTestSupport.h"

#include "model/MessageBoxRecorder.h"
#include "tests/support/TempConfig.h"
#include "tests/support/FileText.h"

#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace kq {
namespace {

// Binary mode keeps the bytes as given, so tests can compare contents exactly.
void writeFileDocumentFiles(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Appends the value as four bytes, lowest first: 16 becomes 10 00 00 00 and -4 becomes FC FF FF
// FF. The cast to unsigned comes before the shift so that negative values shift in zeros instead
// of copies of the sign.
void appendI32DocumentFiles(std::vector<std::uint8_t>& out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// Reads through the model's own record view; the offset counts bytes, not table entries.
std::int32_t i32At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return ConstRecordView(std::span<const std::uint8_t>(bytes)).i32(at);
}

// Every test gets its own system temporary folder.
class DocumentFiles : public ::testing::Test {
protected:
    fs::path at(const std::string& name) const { return m_folder.path() / name; }
    // Links in the path are resolved so that it compares equal to paths built on the real folder.
    // fs::canonical throws for a missing path, so this also requires that the folder exists.
    fs::path tempDir(TXBKset& set) const { return fs::canonical(set.GetTempDir()); }

    test::TempFolder m_folder;
    // Its initializer reads m_folder, so it must stay declared after it. As a base class member it
    // is also set before the documents that a derived fixture holds are constructed.
    test::ScopedEnv m_tmp{"TMPDIR", (m_folder.path() / "tmp").string()};
};

TEST_F(DocumentFiles, TempFolderIsPrivatePerDocumentAndGoesWithIt)
{
    // Declared outside the block because the path is still needed after both documents are
    // destroyed.
    std::string first;
    {
        TXBKset a;
        TXBKset b;
        first = a.GetTempDir();
        EXPECT_EQ(a.GetTempDir(), first);
        EXPECT_NE(b.GetTempDir(), first);
        struct stat st{};
        // lstat does not follow links, so a symbolic link in place of the folder would fail the
        // directory check below.
        ASSERT_EQ(::lstat(first.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask 077 covers the permission bits of group and others; none may be set.
        EXPECT_EQ(st.st_mode & 077, 0u);
        EXPECT_TRUE(first.starts_with(fs::canonical(m_folder.path()).string() + "/"));
        // A subfolder with a file in it makes sure that the removal is recursive, as a plain rmdir
        // fails on a folder that is not empty.
        fs::create_directory(first + "/sub");
        writeFileDocumentFiles(first + "/sub/f", "x");
    }
    EXPECT_FALSE(fs::exists(first));
}

TEST_F(DocumentFiles, TempFileNameStaysInsideTheFolder)
{
    TXBKset set;
    const fs::path dir = tempDir(set);
    // Only the part after the last slash or backslash may survive, with control characters
    // dropped. The literal with \x01 is split in two because a hex escape would otherwise take in
    // the c that follows it.
    const struct {
        const char* stored;
        const char* file;
    } cases[] = {
        {"../x", "x"},
        {"a\\..\\..\\b", "b"},
        {"/etc/passwd", "passwd"},
        {"C:\\Documenti\\foto.GIF", "foto.GIF"},
        {"..\\..\\..\\tmp\\evil.sh", "evil.sh"},
        {"ab\x01" "c.txt", "abc.txt"},
        {"caff\xE8.txt", "caff\xC3\xA8.txt"},  // Windows-1252 stored, UTF-8 on disk
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const fs::path made = set.TempFileName(c.stored);
        EXPECT_EQ(made.parent_path(), dir);
        EXPECT_EQ(made.filename(), c.file);
        EXPECT_TRUE(fs::is_regular_file(made));
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::group_all, fs::perms::none);
    }
}

TEST_F(DocumentFiles, TempFileNameRefusesNamesOfNoFile)
{
    TXBKset set;
    // The last two become bad names only once control characters are dropped: one turns empty and
    // the other turns into "..". The check must therefore look at the cleaned name, not at the
    // stored one.
    for (const char* stored : {"", ".", "..", "a/..", "x\\.", "dir\\", "\x01\x02", ".\x01."}) {
        SCOPED_TRACE(stored);
        EXPECT_THROW(set.TempFileName(stored), TempFileError);
    }
}

TEST_F(DocumentFiles, TakenTempNamesGetRandomOnes)
{
    TXBKset set;
    std::uint32_t next = 0xABC;
    // A counter in place of random numbers makes the replacement name predictable. The first call
    // finds its name free and must draw nothing; the second draws 0xABC and 0xABD, which give "re"
    // + "abc" + "abd" with the extension kept.
    set.SetRandomSource([&] { return next++; });
    const fs::path first = set.TempFileName("dati.bin");
    const fs::path second = set.TempFileName("dati.bin");
    EXPECT_EQ(first.filename(), "dati.bin");
    EXPECT_EQ(second.filename(), "reabcabd.bin");

    // A link planted under the name is neither followed nor replaced.
    writeFileDocumentFiles(at("outside"), "keep");
    fs::create_symlink(at("outside"), tempDir(set) / "link.txt");
    const fs::path third = set.TempFileName("link.txt");
    EXPECT_NE(third.filename(), "link.txt");
    EXPECT_EQ(kq::test::readFile(at("outside")), "keep");
}

TEST_F(DocumentFiles, UniqueObjectFileNameLooksLikeEdAndSixHexDigits)
{
    TXBKset set;
    test::addObject(set, genLink)->Record().PackedFile().SetFileName("clip.wav");
    const std::regex pattern("ed[0-9a-f]{6}\\.wav");
    // The stored name clip.wav is taken even though the request is written CLIP.wav. The names are
    // random, so several are drawn to catch one that breaks the pattern, such as a number printed
    // with fewer than six digits.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(std::regex_match(set.UniqueObjectFileName("C:\\suoni\\CLIP.wav"), pattern));
    // A name nobody uses comes back as it is, without its folder.
    EXPECT_EQ(set.UniqueObjectFileName("x/altro.wav"), "altro.wav");
}

TEST_F(DocumentFiles, AddFileObjectPacksACopy)
{
    TXBKset set;
    writeFileDocumentFiles(at("relazione.doc"), "contenuto");
    // Cleared first, so that the flag checked further down can only come from adding the file.
    set.SetModified(false);

    TXBKoggetto* file = set.AddFileObject(at("relazione.doc").string());
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->Registered());
    EXPECT_EQ(file->Kind(), genLink);
    EXPECT_EQ(file->State(), PackedFileStates::InUse);
    EXPECT_EQ(file->GetName(), "relazione.doc");
    EXPECT_EQ(file->GetFileName(), "relazione.doc");
    EXPECT_EQ(fs::path(file->ExternalFile()).parent_path(), tempDir(set));
    EXPECT_EQ(kq::test::readFile(file->ExternalFile()), "contenuto");
    EXPECT_TRUE(set.Modified());

    // The same file again is a second packed file under a new stored name.
    TXBKoggetto* again = set.AddFileObject(at("relazione.doc").string());
    EXPECT_NE(again, file);
    EXPECT_TRUE(std::regex_match(again->GetFileName(), std::regex("ed[0-9a-f]{6}\\.doc")));
    EXPECT_NE(again->ExternalFile(), file->ExternalFile());
}

TEST_F(DocumentFiles, AddFileObjectDeletesOnlyItsOwnPreviousCopy)
{
    TXBKset set;
    writeFileDocumentFiles(at("a.txt"), "A");
    writeFileDocumentFiles(at("b.txt"), "B");
    writeFileDocumentFiles(at("c.txt"), "C");
    TXBKoggetto* file = set.AddFileObject(at("a.txt").string());
    // Kept by value, since the object points to another file after the next call.
    const std::string ownCopy = file->ExternalFile();

    // Passing an object already in the document refills it in place: the same pointer comes back,
    // with new name and content.
    EXPECT_EQ(set.AddFileObject(at("b.txt").string(), file), file);
    EXPECT_FALSE(fs::exists(ownCopy));
    EXPECT_EQ(file->GetName(), "b.txt");
    EXPECT_EQ(kq::test::readFile(file->ExternalFile()), "B");

    // A file outside the folder is the user's: it stays.
    file->SetExternalFile(at("a.txt").string());
    set.AddFileObject(at("c.txt").string(), file);
    EXPECT_EQ(kq::test::readFile(at("a.txt")), "A");
    EXPECT_EQ(kq::test::readFile(file->ExternalFile()), "C");
}

TEST_F(DocumentFiles, AddFileObjectTakesAnUnregisteredObject)
{
    TXBKset set;
    writeFileDocumentFiles(at("x.bin"), "xx");
    auto object = std::make_unique<TXBKoggetto>(&set);
    // Ownership moves into the set below, so this plain pointer is what remains for comparing. It
    // stays valid because the set takes over the same object instead of making a new one.
    TXBKoggetto* raw = object.get();
    EXPECT_EQ(set.AddFileObject(at("x.bin").string(), std::move(object)), raw);
    EXPECT_TRUE(raw->Registered());
    EXPECT_EQ(raw->Kind(), genLink);
}

TEST_F(DocumentFiles, AddFileObjectOfAMissingFileAddsNothing)
{
    TXBKset set;
    EXPECT_THROW(set.AddFileObject(at("manca.txt").string()), std::runtime_error);
    EXPECT_EQ(set.ObjectCount(genLink), 0);
}

TEST_F(DocumentFiles, ClearEmptiesTheFolderButKeepsIt)
{
    TXBKset set;
    writeFileDocumentFiles(at("a.txt"), "A");
    set.AddFileObject(at("a.txt").string());
    const fs::path dir = tempDir(set);
    // Without this, the empty folder expected after Clear would prove nothing.
    ASSERT_FALSE(fs::is_empty(dir));
    set.Clear();
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(set.ObjectCount(genLink), 0);
}

// --- prototypes between documents

class ImportPrototype : public DocumentFiles {
protected:
    // Builds the prototype's content: a length of 16 bytes, a table of four references, then free
    // data. The entries lie at offsets 4, 8, 12 and 16 and the data at 20, 24 bytes in all. The
    // second entry is an unused 0 and the fourth names a page, so both files and non-files pass
    // through the import.
    ImportPrototype()
    {
        fileA = addPacked("suono.wav", "RIFF");
        fileB = addPacked("testo.txt", "ciao");
        test::addObject(source, testoHtml);
        TXBKoggetto* page = test::addObject(source, testoHtml);  // a reference that is not 0
        prototype = test::addObject(source, custom);
        prototype->SetName("Lettore");
        std::vector<std::uint8_t> content;
        appendI32DocumentFiles(content, 16);
        for (std::int32_t ref : {fileA->GetRef(), 0, fileB->GetRef(), page->GetRef()})
            appendI32DocumentFiles(content, ref);
        content.insert(content.end(), {'D', 'A', 'T', 'I'});
        prototype->SetMainContent(content);
        // The record keeps the size as a field of its own, which the import test later expects to
        // read as 24.
        prototype->Record().Prototype().SetMainSize(std::int32_t(content.size()));
        prototype->SetAuxContent(bytesOf("AUX"));
    }

    // Puts a file into the source document with its bytes in memory only; no external file is
    // written, so the import has to take the content from there.
    TXBKoggetto* addPacked(const char* name, const char* bytes)
    {
        TXBKoggetto* file = test::addObject(source, genLink, 4);
        file->SetName(name);
        file->SetMainContent(bytesOf(bytes));
        return file;
    }

    // Lists names in the order ForEachLive visits them, which the tests compare as a sequence.
    std::vector<std::string> packedNames() const
    {
        std::vector<std::string> names;
        target.ForEachLive(genLink, [&](TXBKoggetto& f) { names.push_back(f.GetName()); });
        return names;
    }

    // The order of these members matters: boxes and services are built from recorder, and both
    // documents from services. Since the documents share the services, a message box from either
    // one lands in the same recorder.
    std::shared_ptr<MessageBoxRecorder> recorder = std::make_shared<MessageBoxRecorder>();
    MessageBoxRecorder& boxes = *recorder;
    std::shared_ptr<const DocumentServices> services = test::servicesWith(recorder);
    TXBKset source{services};
    TXBKset target{services};
    TXBKoggetto* fileA = nullptr;
    TXBKoggetto* fileB = nullptr;
    TXBKoggetto* prototype = nullptr;
};

TEST_F(ImportPrototype, CopiesThePrototypeAndItsFiles)
{
    TXBKoggetto* result = nullptr;
    EXPECT_EQ(target.ImportCustomObject(*prototype, result, false), TXBKset::kImportCopied);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->Registered());
    EXPECT_EQ(result->Set(), &target);
    EXPECT_EQ(result->GetName(), "Lettore");
    EXPECT_EQ(packedNames(), (std::vector<std::string>{"suono.wav", "testo.txt"}));

    const TXBKoggetto* copyA = target.GetObject(genLink, 0);
    const TXBKoggetto* copyB = target.GetObject(genLink, 1);
    EXPECT_EQ(kq::test::readFile(copyA->ExternalFile()), "RIFF");
    EXPECT_EQ(kq::test::readFile(copyB->ExternalFile()), "ciao");
    EXPECT_EQ(copyA->State(), PackedFileStates::InUse);

    // The table now names this document's files; the page is no file.
    const std::vector<std::uint8_t> content = result->ReadMainContent();
    // Length field, four table entries and the four bytes of DATI: the import keeps the layout and
    // changes only references.
    ASSERT_EQ(content.size(), 4u + 16u + 4u);
    EXPECT_EQ(i32At(content, 0), 16);
    EXPECT_EQ(i32At(content, 4), copyA->GetRef());
    EXPECT_EQ(i32At(content, 8), 0);
    EXPECT_EQ(i32At(content, 12), copyB->GetRef());
    EXPECT_EQ(i32At(content, 16), 0);
    EXPECT_EQ(std::string(content.begin() + 20, content.end()), "DATI");
    EXPECT_EQ(*result->AuxContent(), bytesOf("AUX"));
    EXPECT_EQ(result->Record().Prototype().MainSize(), 24);
    // Nothing of the other document changed.
    EXPECT_EQ(fileA->ExternalFile(), "");
    // The import must read the source's bytes without extracting them to a file, which would alter
    // the source object.
    EXPECT_TRUE(fileA->MainContentInMemory());
}

TEST_F(ImportPrototype, AnExistingPrototypeIsKeptUnlessForced)
{
    TXBKoggetto* first = nullptr;
    target.ImportCustomObject(*prototype, first, false);
    // A copy of the rewritten table, to compare with what the forced import leaves.
    const auto before = first->ReadMainContent();

    TXBKoggetto* again = nullptr;
    EXPECT_EQ(target.ImportCustomObject(*prototype, again, false), TXBKset::kImportFound);
    EXPECT_EQ(again, first);
    EXPECT_EQ(target.ObjectCount(custom), 1);
    EXPECT_EQ(target.ObjectCount(genLink), 2);

    // Forced: the same prototype is rewritten, its files found by name.
    prototype->SetName("LETTORE");
    // The name now differs in case only, so the existing prototype is found again. Both files are
    // there by name as well, so the references come out the same and the content equals the
    // earlier copy.
    EXPECT_EQ(target.ImportCustomObject(*prototype, again, true), TXBKset::kImportReused);
    EXPECT_EQ(again, first);
    EXPECT_EQ(target.ObjectCount(genLink), 2);
    EXPECT_EQ(first->ReadMainContent(), before);
}

TEST_F(ImportPrototype, OnePackedFileAlreadyHereIsReused)
{
    // Same name as the source's testo.txt apart from case, which is enough for the import to use
    // this object.
    TXBKoggetto* here = test::addObject(target, genLink, 4);
    here->SetName("TESTO.TXT");
    TXBKoggetto* result = nullptr;
    // One reused file is enough for this result, although suono.wav is still copied. The count of
    // two below is that copy plus the file that was here.
    EXPECT_EQ(target.ImportCustomObject(*prototype, result, false), TXBKset::kImportReused);
    EXPECT_EQ(i32At(result->ReadMainContent(), 12), here->GetRef());
    EXPECT_EQ(target.ObjectCount(genLink), 2);
}

TEST_F(ImportPrototype, WithoutContentTheNewPrototypeStaysEmpty)
{
    // With no content there is no table to follow: a new prototype is registered under a default
    // name, and neither the source's name nor its files come over.
    prototype->DropMainContent();
    TXBKoggetto* result = nullptr;
    EXPECT_EQ(target.ImportCustomObject(*prototype, result, false), TXBKset::kImportEmpty);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->Registered());
    EXPECT_FALSE(result->HasMainContent());
    EXPECT_EQ(result->GetName(), "Nuovo prototipo");
    EXPECT_EQ(target.ObjectCount(genLink), 0);
}

TEST_F(ImportPrototype, ADamagedFileTableChangesNothing)
{
    // The content is 16 bytes, so 12 follow the length field. A length of -4 is negative, 17 is
    // past those 12 and no multiple of four, and 0x7FFFFFFF is the largest 32-bit value, where
    // adding the 4 bytes of the field would overflow.
    for (std::int32_t length : {-4, 17, 0x7FFFFFFF}) {
        SCOPED_TRACE(length);
        std::vector<std::uint8_t> content;
        appendI32DocumentFiles(content, length);
        appendI32DocumentFiles(content, fileA->GetRef());
        appendI32DocumentFiles(content, fileB->GetRef());
        appendI32DocumentFiles(content, 0);
        prototype->SetMainContent(content);
        TXBKoggetto* result = nullptr;
        EXPECT_THROW(target.ImportCustomObject(*prototype, result, false), std::runtime_error);
        // The counts must still be zero after the throw, so the table has to be checked before
        // anything is added. All rounds use the same target, so a leftover from one would also
        // show in the next.
        EXPECT_EQ(target.ObjectCount(custom), 0);
        EXPECT_EQ(target.ObjectCount(genLink), 0);
    }
    // Two bytes cannot even hold the length field.
    prototype->SetMainContent({1, 0});
    TXBKoggetto* result = nullptr;
    EXPECT_THROW(target.ImportCustomObject(*prototype, result, false), std::runtime_error);
}

TEST_F(ImportPrototype, AFileThatCannotBeCopiedIsLeftOut)
{
    fileB->DropMainContent();  // no content and no external file
    TXBKoggetto* result = nullptr;
    // One file that fails does not stop the import: its entry becomes 0, the other file is copied
    // and a single box names the one left out.
    EXPECT_EQ(target.ImportCustomObject(*prototype, result, false), TXBKset::kImportCopied);
    EXPECT_EQ(i32At(result->ReadMainContent(), 12), 0);
    EXPECT_EQ(packedNames(), std::vector<std::string>{"suono.wav"});
    // An assertion that ends the test, because the next check indexes the first text.
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0],
              "Lo spazio su HD potrebbe essere insufficiente! Errore nella scorporazione file: testo.txt");
}

} // namespace
} // namespace kq
