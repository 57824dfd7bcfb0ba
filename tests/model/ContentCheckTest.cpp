// A save copies contents from the open document file only while they are
// the bytes the file held when it was opened (or last written), whatever
// another program did to its size and modification time; a new time or the
// same bytes written again is no change.
#include "model/FileFingerprint.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/XBKdocumentFile.h"
#include "model/XBKpicture.h"
#include "platform/Edition.h"
#include "platform/GifCodec.h"
#include "platform/Picture.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/RewriteInPlace.h"
#include "tests/support/TempConfig.h"
#include "tests/support/XbkFileWalk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace kq {
namespace {

namespace fs = std::filesystem;
using Bytes8 = std::vector<std::uint8_t>;

Bytes8 fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes8(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Another program changes one byte of the file where it lies, then puts
// its modification time back.
void rewriteInPlace(const fs::path& file, std::uint64_t offset)
{
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    std::FILE* out = std::fopen(file.c_str(), "r+b");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fseek(out, long(offset), SEEK_SET), 0);
    const int old = std::fgetc(out);
    ASSERT_NE(old, EOF);
    ASSERT_EQ(std::fseek(out, long(offset), SEEK_SET), 0);
    std::fputc(old ^ 0x5A, out);
    std::fclose(out);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// Another program leaves the bytes as they are: it sets a new time, writes
// them again in place, or writes a copy and renames it over the file.
enum class Untouching { Touch, SameBytesInPlace, SameBytesRenamedOver };

void rewriteSame(const fs::path& file, Untouching how)
{
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const Bytes8 bytes = fileBytes(file);
    switch (how) {
    case Untouching::Touch: break;
    case Untouching::SameBytesInPlace:
        std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        break;
    case Untouching::SameBytesRenamedOver: {
        const fs::path copy = file.string() + ".sync";
        std::ofstream(copy, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        fs::rename(copy, file);
        break;
    }
    }
    // A time the opening never saw, as a touch an hour later gives.
    const timespec later{before.st_mtim.tv_sec + 3600, before.st_mtim.tv_nsec};
    const timespec times[2] = {later, later};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    ASSERT_EQ(fileBytes(file), bytes);
}

// A page, a picture over several fingerprint blocks and a small packed file.
void fill(TXBKset& set, std::uint64_t pictureSize = 5 * FileFingerprint::kBlock / 2)
{
    set.New();
    set.SetKeepBackup(false);
    TXBKoggetto* page = test::addObject(set, testoHtml);
    const std::string markup = std::string("<Z S0 >una pagina") + '\0';
    page->SetMainContent(Bytes8(markup.begin(), markup.end()));
    TXBKoggetto* picture = test::addObject(set, immagine);
    picture->Record().Picture().SetFileName("foto.gif");
    Bytes8 bytes(pictureSize);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 7 + i / 251);
    picture->SetMainContent(std::move(bytes));
    TXBKoggetto* packed = test::addObject(set, genLink);
    packed->Record().PackedFile().SetFileName("dati.txt");
    packed->SetMainContent(Bytes8(300, 0x33));
}

// The book fill() makes, saved as libro.xbk in the folder.
fs::path filledBook(const test::TempFolder& folder, const std::shared_ptr<MessageBoxRecorder>& boxes)
{
    const fs::path file = folder.path() / "libro.xbk";
    TXBKset written(test::servicesWith(boxes));
    fill(written);
    EXPECT_TRUE(written.SaveToFile(file));
    return file;
}

// Where a content of kind lies in the file.
std::uint64_t contentAt(const TXBKset& set, std::uint8_t kind, std::uint64_t into)
{
    std::uint64_t at = 0;
    set.ForEachLive(kind, [&](TXBKoggetto& o) {
        EXPECT_TRUE(o.MainContentInFile());
        at = std::uint64_t(o.GetMainBlob().position) + into;
    });
    return at;
}

TEST(ContentCheck, AContentRewrittenInPlaceIsNeverSaved)
{
    enum class Opened { FromDisk, JustSaved };
    enum class Rewritten { Nothing, Touched, SameBytesInPlace, SameBytesRenamedOver, PictureMiddleBlock,
                           PictureFirstByte, PictureLastByte, PackedFileLastByte, OtherBytesRenamedOver };
    // Long enough that the save reads and checks it in several runs.
    constexpr std::uint64_t kLong = 150 * FileFingerprint::kBlock + 99;
    struct Case {
        const char* name;
        Opened opened;
        Rewritten rewritten;
        bool saveAs;
        std::uint64_t pictureSize = 5 * FileFingerprint::kBlock / 2;
    };
    const Case cases[] = {
        {"untouched, opened", Opened::FromDisk, Rewritten::Nothing, false},
        {"untouched, just saved", Opened::JustSaved, Rewritten::Nothing, false},
        {"untouched, saved as", Opened::FromDisk, Rewritten::Nothing, true},
        {"picture's middle block, opened", Opened::FromDisk, Rewritten::PictureMiddleBlock, false},
        {"picture's middle block, just saved", Opened::JustSaved, Rewritten::PictureMiddleBlock, false},
        {"picture's first byte, saved as", Opened::FromDisk, Rewritten::PictureFirstByte, true},
        {"packed file's last byte, just saved", Opened::JustSaved, Rewritten::PackedFileLastByte, false},
        {"packed file's last byte, saved as", Opened::JustSaved, Rewritten::PackedFileLastByte, true},
        {"long picture untouched, just saved", Opened::JustSaved, Rewritten::Nothing, false, kLong},
        {"long picture's middle block, opened", Opened::FromDisk, Rewritten::PictureMiddleBlock, false, kLong},
        {"long picture's last byte, just saved", Opened::JustSaved, Rewritten::PictureLastByte, false, kLong},
        {"long picture's last byte, saved as", Opened::FromDisk, Rewritten::PictureLastByte, true, kLong},
        {"touched, opened", Opened::FromDisk, Rewritten::Touched, false},
        {"touched, just saved", Opened::JustSaved, Rewritten::Touched, false},
        {"touched, saved as", Opened::FromDisk, Rewritten::Touched, true},
        {"same bytes in place, opened", Opened::FromDisk, Rewritten::SameBytesInPlace, false},
        {"same bytes in place, saved as", Opened::JustSaved, Rewritten::SameBytesInPlace, true},
        {"same bytes renamed over, opened", Opened::FromDisk, Rewritten::SameBytesRenamedOver, false},
        {"same bytes renamed over, saved as", Opened::JustSaved, Rewritten::SameBytesRenamedOver, true},
        {"other header renamed over, opened", Opened::FromDisk, Rewritten::OtherBytesRenamedOver, false},
        {"other header renamed over, saved as", Opened::JustSaved, Rewritten::OtherBytesRenamedOver, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const fs::path file = folder.path() / "libro.xbk";
        const fs::path other = folder.path() / "altro.xbk";
        auto boxes = std::make_shared<MessageBoxRecorder>();
        auto saved = std::make_unique<TXBKset>(test::servicesWith(boxes));
        fill(*saved, c.pictureSize);
        ASSERT_TRUE(saved->SaveToFile(file));
        const auto* open = dynamic_cast<const XBKdocumentFile*>(saved->DocumentFile());
        ASSERT_NE(open, nullptr);
        // A save hands its reload the fingerprint of what it wrote.
        EXPECT_TRUE(open->FingerprintKnown());
        if (c.opened == Opened::FromDisk) {
            saved = std::make_unique<TXBKset>(test::servicesWith(boxes));
            ASSERT_TRUE(saved->LoadFromFile(file));
            saved->SetKeepBackup(false);
            open = dynamic_cast<const XBKdocumentFile*>(saved->DocumentFile());
            ASSERT_NE(open, nullptr);
            open->AwaitFingerprint(); // taken before the other program comes
        }
        TXBKset& set = *saved;
        const Bytes8 picture = set.GetObject(immagine, 0)->ReadMainContent();
        const Bytes8 packed = set.GetObject(genLink, 0)->ReadMainContent();
        // The byte another program changes in place, when it does.
        std::optional<std::uint64_t> changedAt;
        const auto changeInPlace = [&changedAt](const fs::path& f, std::uint64_t at) {
            changedAt = at;
            rewriteInPlace(f, at);
        };
        switch (c.rewritten) {
        case Rewritten::Nothing: break;
        case Rewritten::Touched: rewriteSame(file, Untouching::Touch); break;
        case Rewritten::SameBytesInPlace: rewriteSame(file, Untouching::SameBytesInPlace); break;
        case Rewritten::SameBytesRenamedOver: rewriteSame(file, Untouching::SameBytesRenamedOver); break;
        case Rewritten::OtherBytesRenamedOver: {
            // Only the header differs: nothing the save copies.
            Bytes8 bytes = fileBytes(file);
            bytes[84] ^= 0x5A;
            const fs::path copy = folder.path() / "copia.tmp";
            std::ofstream(copy, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            fs::rename(copy, file);
            break;
        }
        case Rewritten::PictureMiddleBlock: {
            const std::uint64_t middleBlock = c.pictureSize / 2 / FileFingerprint::kBlock;
            changeInPlace(file, contentAt(set, immagine, middleBlock * FileFingerprint::kBlock + 17));
            break;
        }
        case Rewritten::PictureFirstByte: changeInPlace(file, contentAt(set, immagine, 0)); break;
        case Rewritten::PictureLastByte: changeInPlace(file, contentAt(set, immagine, c.pictureSize - 1)); break;
        case Rewritten::PackedFileLastByte: changeInPlace(file, contentAt(set, genLink, 299)); break;
        }
        const Bytes8 onDisk = fileBytes(file);
        // A content no longer reads as it was when a block it lies in
        // changed: the packed file shares the picture's last block.
        const auto lost = [&](std::uint8_t kind) {
            const ContentBlob blob = set.GetObject(kind, 0)->GetMainBlob();
            constexpr std::uint64_t B = FileFingerprint::kBlock;
            return changedAt && *changedAt / B >= std::uint64_t(blob.position) / B
                   && *changedAt / B <= (std::uint64_t(blob.position) + std::uint64_t(blob.size) - 1) / B;
        };
        std::vector<std::string> lostNames;
        for (const std::uint8_t kind : {genLink, immagine})
            if (lost(kind))
                lostNames.push_back(set.GetObject(kind, 0)->GetName().empty() ? set.GetObject(kind, 0)->GetFileName()
                                                                                : set.GetObject(kind, 0)->GetName());
        const bool pictureLost = lost(immagine);
        const bool packedLost = lost(genLink);
        set.SetModified(true);
        const fs::path target = c.saveAs ? other : file;
        boxes->clear();
        const bool ok = set.SaveToFile(target);
        if (c.saveAs) {
            // Saved as another file, the book is whole and holds everything
            // that still reads as it was; what does not is named and empty.
            ASSERT_TRUE(ok) << ::testing::PrintToString(set.ErrorList());
            EXPECT_EQ(test::XbkFileWalk(fileBytes(other)).problems(), std::vector<std::string>{});
            EXPECT_EQ(fileBytes(file), onDisk);
            EXPECT_EQ(set.XBKFileName(), other);
            EXPECT_EQ(set.GetObject(testoHtml, 0)->ReadMainContent().size(), std::string("<Z S0 >una pagina").size() + 1);
            EXPECT_EQ(set.GetObject(immagine, 0)->ReadMainContent(), pictureLost ? Bytes8{} : picture);
            EXPECT_EQ(set.GetObject(genLink, 0)->ReadMainContent(), packedLost ? Bytes8{} : packed);
            EXPECT_EQ(boxes->texts(), lostNames.empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{LostContentsText(
                                                              file.string(), other.string(), lostNames)});
            if (c.rewritten >= Rewritten::PictureMiddleBlock && c.rewritten != Rewritten::OtherBytesRenamedOver) {
                EXPECT_FALSE(lostNames.empty()) << "the changed content is named";
            }
            TXBKset again(test::servicesWith(boxes));
            EXPECT_TRUE(again.LoadFromFile(other));
            ASSERT_TRUE(set.SaveToFile(other)) << ::testing::PrintToString(set.ErrorList());
            continue;
        }
        if (c.rewritten < Rewritten::PictureMiddleBlock) {
            ASSERT_TRUE(ok) << ::testing::PrintToString(set.ErrorList());
            EXPECT_EQ(test::XbkFileWalk(fileBytes(target)).problems(), std::vector<std::string>{});
            EXPECT_EQ(set.GetObject(immagine, 0)->ReadMainContent(), picture);
            // And the file it reads now checks out at the next save.
            ASSERT_TRUE(set.SaveToFile(target)) << ::testing::PrintToString(set.ErrorList());
            EXPECT_EQ(set.GetObject(immagine, 0)->ReadMainContent(), picture);
            continue;
        }
        EXPECT_FALSE(ok);
        ASSERT_EQ(set.ErrorList().size(), 1u);
        EXPECT_EQ(set.ErrorList()[0], "Il file " + file.string()
                                          + " \xC3\xA8 stato modificato da un altro programma dopo l'apertura: "
                                            "il documento non \xC3\xA8 stato salvato.");
        EXPECT_EQ(fileBytes(file), onDisk);
        for (const auto& entry : fs::directory_iterator(folder.path()))
            EXPECT_EQ(entry.path(), file);
        // The document still holds what it had.
        EXPECT_TRUE(set.Modified());
    }
}

// A program holds the fingerprint back until its first page is painted: a
// save before then takes it itself, and once let go it is of the file as it
// was then, so a later rewrite is still caught.
TEST(ContentCheck, AHeldFingerprintStillGuardsTheSave)
{
    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "let go, then rewritten" : "saved while held");
        test::TempFolder folder;
        auto boxes = std::make_shared<MessageBoxRecorder>();
        const fs::path file = filledBook(folder, boxes);
        TXBKset set(test::servicesWith(boxes));
        set.HoldFingerprint(true);
        ASSERT_TRUE(set.LoadFromFile(file));
        set.SetKeepBackup(false);
        const auto* open = dynamic_cast<const XBKdocumentFile*>(set.DocumentFile());
        ASSERT_NE(open, nullptr);
        // A book of this size is fingerprinted by its load, held or not.
        EXPECT_TRUE(open->FingerprintKnown());
        set.SetModified(true);
        if (!letGo) {
            EXPECT_TRUE(set.SaveToFile(file)) << ::testing::PrintToString(set.ErrorList());
            continue;
        }
        set.HoldFingerprint(false);
        open->AwaitFingerprint();
        rewriteInPlace(file, contentAt(set, immagine, 17));
        const Bytes8 onDisk = fileBytes(file);
        EXPECT_FALSE(set.SaveToFile(file));
        EXPECT_EQ(fileBytes(file), onDisk);
    }
}

// Another program writes 14 bytes 'Z' into the picture of the open book
// and puts its time back. What the document reads from the file after that
// is neither shown nor saved, whether the fingerprint was taken before the
// rewrite or held until after it; what it read before is kept.
TEST(ContentCheck, ContentsReadAfterARewriteAreNeitherShownNorSaved)
{
    enum class Fingerprint { TakenFirst, HeldUntilAfter };
    enum class Shown { BeforeTheRewrite, AfterIt, Never };
    struct Case {
        const char* name;
        Fingerprint fingerprint;
        bool rewritten;
        Shown shown;
        bool saved;
    };
    const Case cases[] = {
        {"untouched, shown", Fingerprint::TakenFirst, false, Shown::AfterIt, true},
        {"untouched, held, shown", Fingerprint::HeldUntilAfter, false, Shown::AfterIt, true},
        {"rewritten, then shown", Fingerprint::TakenFirst, true, Shown::AfterIt, false},
        {"held, rewritten, then shown", Fingerprint::HeldUntilAfter, true, Shown::AfterIt, false},
        {"held, rewritten, never shown", Fingerprint::HeldUntilAfter, true, Shown::Never, false},
        {"shown, then rewritten", Fingerprint::TakenFirst, true, Shown::BeforeTheRewrite, true},
        {"held, shown, then rewritten", Fingerprint::HeldUntilAfter, true, Shown::BeforeTheRewrite, true},
    };
    GifImage gif;
    gif.width = 8;
    gif.height = 8;
    gif.palette = {rgba(255, 0, 0), rgba(0, 0, 255)};
    GifFrame frame;
    frame.width = 8;
    frame.height = 8;
    for (std::size_t i = 0; i < 64; ++i)
        frame.indices.push_back(std::uint8_t((i * 7 / 5) % 2));
    gif.frames.push_back(frame);
    const Bytes8 picture = encodeGif(gif);
    ASSERT_GT(picture.size(), 12u + 14u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const fs::path file = folder.path() / "libro.xbk";
        auto boxes = std::make_shared<MessageBoxRecorder>();
        {
            TXBKset written(test::servicesWith(boxes));
            written.New();
            TXBKoggetto* page = test::addObject(written, testoHtml);
            const std::string markup = std::string("<Z S0 >una pagina") + '\0';
            page->SetMainContent(Bytes8(markup.begin(), markup.end()));
            TXBKoggetto* object = test::addObject(written, immagine);
            object->Record().Picture().SetFileName("foto.gif");
            object->SetMainContent(Bytes8(picture));
            ASSERT_TRUE(written.SaveToFile(file));
        }
        TXBKset set(test::servicesWith(boxes));
        set.HoldFingerprint(c.fingerprint == Fingerprint::HeldUntilAfter);
        ASSERT_TRUE(set.LoadFromFile(file));
        set.SetKeepBackup(false);
        const auto* open = dynamic_cast<const XBKdocumentFile*>(set.DocumentFile());
        ASSERT_NE(open, nullptr);
        if (c.fingerprint == Fingerprint::TakenFirst)
            open->AwaitFingerprint();
        TXBKoggetto& object = *set.GetObject(immagine, 0);
        const std::uint64_t pictureAt = contentAt(set, immagine, 12);
        if (c.shown == Shown::BeforeTheRewrite) {
            EXPECT_FALSE(object.GetPicture()->Empty());
        }
        if (c.rewritten) {
            ASSERT_TRUE(test::RewriteInPlace(file, pictureAt, std::string(14, 'Z')));
        }
        const Bytes8 onDisk = fileBytes(file);
        if (c.fingerprint == Fingerprint::HeldUntilAfter)
            set.HoldFingerprint(false);
        const std::string message = "Il file " + file.string()
                                    + " \xC3\xA8 stato modificato da un altro programma dopo l'apertura: il "
                                      "documento non \xC3\xA8 stato salvato.";
        if (c.shown == Shown::AfterIt) {
            EXPECT_EQ(object.GetPicture()->Empty(), c.rewritten);
            EXPECT_EQ(boxes->texts(), c.rewritten ? std::vector<std::string>{message} : std::vector<std::string>{});
        } else {
            EXPECT_TRUE(boxes->texts().empty());
        }
        set.SetModified(true);
        const bool ok = set.SaveToFile(file);
        if (c.saved) {
            ASSERT_TRUE(ok) << ::testing::PrintToString(set.ErrorList());
            // The book holds the picture as it was read, never the 'Z's.
            EXPECT_EQ(set.GetObject(immagine, 0)->ReadMainContent(), picture);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(set.ErrorList(), std::vector<std::string>{message});
        EXPECT_EQ(fileBytes(file), onDisk);
        EXPECT_TRUE(set.Modified());
    }
}

// Another program cuts the book short inside a picture after the opening:
// the picture is shown empty and the box names the cut (the writer) or the
// failed read (the reader, which checks nothing), never the disk's space.
TEST(ContentCheck, APictureCutAfterTheOpenIsToldAsSuch)
{
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "reader" : "writer");
        test::TempFolder folder;
        auto boxes = std::make_shared<MessageBoxRecorder>();
        const fs::path file = filledBook(folder, boxes);
        setReaderEdition(reader);
        TXBKset set(test::servicesWith(boxes));
        const bool loaded = set.LoadFromFile(file);
        setReaderEdition(false);
        ASSERT_TRUE(loaded);
        if (const auto* open = dynamic_cast<const XBKdocumentFile*>(set.DocumentFile()); open && !reader)
            open->AwaitFingerprint();
        fs::resize_file(file, contentAt(set, immagine, 100));
        EXPECT_TRUE(set.GetObject(immagine, 0)->GetPicture()->Empty());
        const std::string told = reader ? "Errore nella lettura file: " + file.string()
                                        : "Il file " + file.string()
                                              + " \xC3\xA8 stato modificato da un altro programma dopo "
                                                "l'apertura: il documento non \xC3\xA8 stato salvato.";
        EXPECT_EQ(boxes->texts(), std::vector<std::string>{told});
        EXPECT_TRUE(fs::is_empty(set.GetTempDir()));
    }
}

// The fingerprint of bytes written piece by piece is the one read back.
TEST(ContentCheck, AFingerprintGatheredInPiecesIsTheFilesOwn)
{
    test::TempFolder folder;
    const fs::path file = folder.path() / "pezzi.bin";
    for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(FileFingerprint::kBlock),
                                   std::size_t(3 * FileFingerprint::kBlock + 5)}) {
        SCOPED_TRACE(size);
        Bytes8 bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = std::uint8_t(i % 253);
        FingerprintBuilder built;
        for (std::size_t at = 0; at < size;) {
            const std::size_t piece = std::min<std::size_t>(size - at, 1 + (at * 31) % 90000);
            built.add(std::span<const std::uint8_t>(bytes).subspan(at, piece));
            at += piece;
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(size));
        const auto read = FingerprintOf(ReadOnlyFile(file));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(built.finish(), *read);
    }
}

} // namespace
} // namespace kq
