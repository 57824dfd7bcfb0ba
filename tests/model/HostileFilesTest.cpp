// Small crafted files, one per fault found by loading and saving hostile and
// unusual documents: each loads, saves, and the saved file loads again.

#include "model/MessageBoxRecorder.h"
#include "model/PageMarkup.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "platform/CaseFold.h"
#include "platform/GifCodec.h"
#include "platform/SafeFileWriter.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/CraftedXbk.h"
#include "tests/support/TempConfig.h"
#include "tests/support/XbkFileWalk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace kq {
namespace {

namespace fs = std::filesystem;
using test::CraftedXbk;
using test::FileBytes;

FileBytes readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return FileBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& file, const FileBytes& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// How many distinct buffers the live objects of a kind hold their main contents in.
std::size_t distinctMainBuffers(const TXBKset& set, int kind)
{
    std::set<const void*> buffers;
    set.ForEachLive(kind, [&](TXBKoggetto& o) { buffers.insert(o.MainShared().get()); });
    return buffers.size();
}

FileBytes smallGif()
{
    GifImage gif;
    gif.width = gif.height = 2;
    gif.palette = {rgba(0, 0, 0), rgba(255, 0, 0)};
    GifFrame frame;
    frame.width = frame.height = 2;
    frame.indices = {0, 1, 1, 0};
    gif.frames = {frame};
    return encodeGif(gif);
}

constexpr int kSharedRecords = 2000;
constexpr std::size_t kSpanSize = 64 * 1024;
constexpr int kTags = 500;

struct HostileCase {
    const char* name;
    std::function<FileBytes()> make;
    // What the user does between loading and saving; checks on the loaded document.
    std::function<void(TXBKset& loaded)> loaded;
    // Checks on the document loaded from what was saved, and that file's bytes.
    std::function<void(const TXBKset& reloaded, const FileBytes& saved)> reloaded;
};

const HostileCase kCases[] = {
    {"records in the spare kinds 14 and 15",
     [] { return test::spareKindRecords(); },
     [](TXBKset& set) {
         EXPECT_EQ(set.ObjectCount(spazio4), 0);
         EXPECT_EQ(set.ObjectCount(spazio5), 0);
     },
     [](const TXBKset& set, const FileBytes&) { EXPECT_EQ(set.ObjectCount(testoHtml), 1); }},

    {"thousands of records naming one span of the contents",
     [] { return test::recordsSharingOneSpan(kSharedRecords, kSpanSize); },
     [](TXBKset& set) {
         ASSERT_EQ(set.ObjectCount(speclink), kSharedRecords);
         EXPECT_EQ(distinctMainBuffers(set, speclink), 1u);
         EXPECT_EQ(set.GetObject(speclink, 7)->MainMemory()->size(), kSpanSize);
     },
     [](const TXBKset& set, const FileBytes& saved) {
         // Written once, every record naming that one place.
         EXPECT_LT(saved.size(), 2 * kSpanSize + kSharedRecords * std::size_t(RecordSizeOfKind(speclink)));
         EXPECT_EQ(distinctMainBuffers(set, speclink), 1u);
         EXPECT_EQ(set.GetObject(speclink, kSharedRecords - 1)->ReadMainContent(), FileBytes(kSpanSize, 'x'));
     }},

    {"hundreds of tags naming one data object",
     [] { return test::tagsNamingOneDataObject(kTags, kSpanSize); },
     [](TXBKset& set) {
         const auto instance = set.GetObject(testoHtml, 0)->CreatePageInstance(false, 0, nullptr, nullptr);
         ASSERT_EQ(instance->InlineObjects().size(), std::size_t(kTags));
         std::set<const void*> buffers;
         for (const TXBKoggetto* copy : instance->InlineObjects())
             buffers.insert(copy->MainShared().get());
         EXPECT_EQ(buffers.size(), 1u);
         EXPECT_EQ(*buffers.begin(), set.GetObject(dbloc, 0)->MainShared().get());
     },
     [](const TXBKset& set, const FileBytes& saved) {
         EXPECT_LT(saved.size(), 2 * kSpanSize);
         EXPECT_EQ(set.GetObject(dbloc, 0)->ReadMainContent(), FileBytes(kSpanSize, 'd'));
     }},

    {"a shown picture whose temporary copy was cleaned away",
     [] { return test::pictureDocument(smallGif(), "foto.gif"); },
     [](TXBKset& set) {
         TXBKoggetto* picture = set.GetObject(immagine, 0);
         ASSERT_EQ(picture->GetPicture()->Width(), 2);
         ASSERT_FALSE(picture->ExternalFile().empty());
         fs::remove(picture->ExternalFile()); // a tmp cleaner
     },
     [](const TXBKset& set, const FileBytes&) {
         EXPECT_EQ(set.GetObject(immagine, 0)->ReadMainContent(), smallGif());
     }},

    {"a picture of a huge screen and four tiny frames",
     [] { return test::pictureDocument(test::hugeScreenGif(), "enorme.gif"); },
     [](TXBKset& set) {
         ASSERT_EQ(decodeGif(test::hugeScreenGif()).frames.size(), 4u);
         EXPECT_TRUE(set.GetObject(immagine, 0)->GetPicture()->Empty());
         EXPECT_EQ(set.ImageCache().Bytes(), 0u);
     },
     [](const TXBKset& set, const FileBytes&) {
         EXPECT_EQ(set.GetObject(immagine, 0)->ReadMainContent(), test::hugeScreenGif());
     }},

    {"old-size packed files and pictures all of one name",
     [] { return test::oldSizeFilesOfOneName(300); },
     [](TXBKset& set) {
         std::set<std::string> names;
         for (int kind : {genLink, immagine})
             set.ForEachLive(kind, [&](TXBKoggetto& o) { names.insert(toUpper1252(o.GetFileName())); });
         EXPECT_EQ(names.size(), 600u);
     },
     [](const TXBKset& set, const FileBytes&) { EXPECT_EQ(set.ObjectCount(genLink), 300); }},

    {"version-1 maps and packed files whose state is free in their new kind",
     [] { return test::version1FreeStateMapsAndFiles(smallGif()); },
     [](TXBKset& set) {
         EXPECT_EQ(set.ObjectCount(immagine), 3);
         EXPECT_EQ(set.ObjectCount(genLink), 2);
         std::set<const TXBKoggetto*> targets;
         for (int i = 0; i < 3; ++i)
             targets.insert(set.ObjectByRef(MakeRef(mappaClic, i)));
         for (int i = 0; i < 2; ++i)
             targets.insert(set.ObjectByRef(MakeRef(zipLink, i)));
         EXPECT_EQ(targets.size(), 5u);
         EXPECT_FALSE(targets.contains(nullptr));
         for (const TXBKoggetto* target : targets)
             EXPECT_TRUE(target == nullptr || target->Registered());
     },
     [](const TXBKset& set, const FileBytes&) {
         EXPECT_EQ(set.ObjectCount(immagine), 3);
         EXPECT_EQ(set.ObjectCount(immagineNew), 3); // the page places each map once
         for (int i = 0; i < 3; ++i)
             EXPECT_EQ(set.GetObject(immagine, i)->ReadMainContent(), smallGif());
     }},

    {"a live page whose content size is negative",
     [] {
         CraftedXbk file;
         test::craftedPage(file, "<Z S0 >Uno").Page().SetMainSize(-5);
         test::craftedPage(file, "<Z S0 >Due");
         return file.bytes();
     },
     [](TXBKset& set) { EXPECT_FALSE(set.GetObject(testoHtml, 0)->HasMainContent()); },
     [](const TXBKset& set, const FileBytes& saved) {
         EXPECT_EQ(test::XbkFileWalk(saved).problems(), std::vector<std::string>{});
         // Stored as an empty page; the other one as it was.
         const FileBytes empty(kEmptyPageMarkup.begin(), kEmptyPageMarkup.end());
         EXPECT_EQ(set.GetObject(testoHtml, 0)->ReadMainContent(), empty);
         const std::string due = std::string("<Z S0 >Due") + '\0';
         EXPECT_EQ(set.GetObject(testoHtml, 1)->ReadMainContent(), FileBytes(due.begin(), due.end()));
     }},

    {"a version-1 table of 255 x 255 cells named 34,000 times",
     [] { return test::version1LargeTableNamed(34000); },
     [](TXBKset&) {},
     [](const TXBKset& set, const FileBytes&) {
         EXPECT_EQ(set.GetObject(testoHtml, 0)->Record().Page().TextVersion(), 2);
     }},
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileFiles : public ::testing::TestWithParam<HostileCase> {
protected:
    test::TempFolder folder;
    MessageBoxRecorder boxes;
};

TEST_P(HostileFiles, LoadSaveAndLoadAgain)
{
    const HostileCase& c = GetParam();
    const fs::path in = folder.path() / "ostile.xbk";
    const fs::path out = folder.path() / "salvato.xbk";
    writeAll(in, c.make());
    TXBKset set;
    ASSERT_TRUE(set.LoadFromFile(in));
    c.loaded(set);
    ASSERT_TRUE(set.SaveToFile(out)) << ::testing::PrintToString(set.ErrorList());
    TXBKset again;
    ASSERT_TRUE(again.LoadFromFile(out));
    c.reloaded(again, readAll(out));
}

INSTANTIATE_TEST_SUITE_P(Rulings, HostileFiles, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name;
                             for (char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// A failed save leaves the target byte for byte and the open document as it was.
class FailedSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        CraftedXbk file;
        test::craftedPage(file, "<Z S0 >testo");
        test::craftedPicture(file, smallGif(), "foto.gif");
        writeAll(in, file.bytes());
        writeAll(target, FileBytes(100, 'T'));
        ASSERT_TRUE(set.LoadFromFile(in));
    }
    void expectNothingChanged()
    {
        EXPECT_FALSE(set.ErrorList().empty());
        EXPECT_EQ(readAll(target), FileBytes(100, 'T'));
        EXPECT_EQ(set.ObjectCount(testoHtml), 1);
        EXPECT_EQ(set.ObjectCount(immagine), 1);
        EXPECT_EQ(set.XBKFileName(), in);
        for (const auto& entry : fs::directory_iterator(folder.path()))
            EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
    }

    test::TempFolder folder;
    MessageBoxRecorder boxes;
    const fs::path in = folder.path() / "libro.xbk";
    const fs::path target = folder.path() / "copia.xbk";
    TXBKset set;
};

TEST_F(FailedSave, AFileTheLoaderWouldRefuseNeverReplacesTheTarget)
{
    EXPECT_FALSE(set.SaveToFile(target, 3)); // a version the loader does not read
    expectNothingChanged();
}

TEST_F(FailedSave, TheOpenFileChangedUnderUs)
{
    FileBytes bytes = readAll(in);
    ASSERT_GT(bytes.size(), 10u);
    bytes.erase(bytes.end() - 10, bytes.end()); // another program truncated it
    writeAll(in, bytes);
    // Over the changed file itself the book is not saved: it leaves it as the
    // other program left it and says why.
    EXPECT_FALSE(set.SaveToFile(in));
    EXPECT_EQ(readAll(in), bytes);
    ASSERT_EQ(set.ErrorList().size(), 1u);
    EXPECT_NE(set.ErrorList()[0].find("modificato da un altro programma"), std::string::npos);
    EXPECT_EQ(set.XBKFileName(), in);
    // Another file still takes a whole book of what the author has.
    EXPECT_TRUE(set.SaveToFile(target)) << ::testing::PrintToString(set.ErrorList());
    EXPECT_EQ(readAll(in), bytes);
    TXBKset again;
    ASSERT_TRUE(again.LoadFromFile(target));
    EXPECT_EQ(again.ObjectCount(testoHtml), 1);
    EXPECT_EQ(again.ObjectCount(immagine), 1);
}

TEST_F(FailedSave, AFolderThatIsNotWritableIsNamed)
{
    SafeFileFaults faults;
    faults.failCreate = true;
    faults.createError = EACCES;
    const SafeFileFaultInjection inject(faults);
    EXPECT_FALSE(set.SaveToFile(target));
    expectNothingChanged();
    ASSERT_EQ(set.ErrorList().size(), 1u);
    EXPECT_NE(set.ErrorList()[0].find("non \xC3\xA8 scrivibile"), std::string::npos);
    EXPECT_TRUE(boxes.calls().empty()); // no "disk full" question
}

TEST(LongNames, ADocumentOfTheLongestNameSaves)
{
    test::TempFolder folder;
    MessageBoxRecorder boxes;
    const fs::path file = folder.path() / (std::string(251, 'l') + ".xbk");
    TXBKset set;
    set.New();
    ASSERT_TRUE(set.SaveToFile(file)) << ::testing::PrintToString(set.ErrorList());
    ASSERT_TRUE(set.SaveToFile(file)) << ::testing::PrintToString(set.ErrorList());
    TXBKset again;
    EXPECT_TRUE(again.LoadFromFile(file));
}

TEST_F(FailedSave, AContentThatCanBeReadFromNowhere)
{
    const fs::path outside = folder.path() / "allegato.txt";
    writeAll(outside, FileBytes(10, 'a'));
    TXBKoggetto* packed = set.AddFileObject(outside.string());
    ASSERT_NE(packed, nullptr);
    fs::remove(packed->ExternalFile()); // the temporary folder was cleaned
    set.SetModified(false);
    EXPECT_FALSE(set.SaveToFile(target));
    EXPECT_EQ(readAll(target), FileBytes(100, 'T'));
    EXPECT_EQ(set.ObjectCount(genLink), 1);
}

} // namespace
} // namespace kq
