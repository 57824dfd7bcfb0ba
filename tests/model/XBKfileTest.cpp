/*
 * Saves and loads whole documents in a temporary folder and checks the result both as raw bytes
 * and as objects. Most tests fill a TXBKset, save it, and then read the file directly or through a
 * second set; message boxes go to a recorder, so that a question or refusal can be compared as
 * text. Input that a normal save would not give is made by patching saved bytes or by laying out a
 * version 1 file by hand. Upgrades of old records skip the file and feed ReadRecord directly. The
 * save counter moves with each successful save, which is why file comparisons blank it first.
 */
#include "model/EditLock.h"
#include "model/FrameLayoutStream.h"
#include "model/MessageBoxRecorder.h"
#include "model/ProgramState.h"
#include "model/TNonVisCornice.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/XBKdocumentFile.h"
#include "model/XBKfileRecords.h"
#include "platform/RecordView.h"
#include "platform/SafeFileWriter.h"
#include "platform/SystemInfo.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/TempConfig.h"

#include "tests/support/ExampleBook.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace kq {
namespace {

namespace fs = std::filesystem;
using test::addObject;
using Bytes8 = std::vector<std::uint8_t>;

// Reads the raw bytes, with no newline translation. A file that cannot be opened gives an empty
// vector, just as an empty file does.
Bytes8 readAllXBKfile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes8(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes on return, so the bytes are there for a load
// that follows.
void writeAllXBKfile(const fs::path& file, const Bytes8& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The length comes from the view, so a zero byte appended to a std::string is kept. A zero inside
// a plain literal would end the text there.
Bytes8 bytesOfXBKfile(std::string_view text) { return Bytes8(text.begin(), text.end()); }

// Two saved files that differ only in the save counter.
void expectSameButCounter(Bytes8 a, Bytes8 b)
{
    // The sizes are settled first because the blanking and the loop index into both buffers. Both
    // are taken by value, so the caller's copies keep their counters.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 1636u);
    std::fill_n(a.begin() + XBKheader::SaveCounterAt, 4, 0);
    std::fill_n(b.begin() + XBKheader::SaveCounterAt, 4, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "first difference at byte " << i;
}

// A document holding a live object of every kind that can be stored, with
// main and auxiliary contents where the kind has them, and a freed slot.
void fillDocument(TXBKset& set)
{
    set.New();
    // The counter belongs to the class and not to this document, so without the reset it would
    // carry over from documents made by earlier tests.
    TXBKoggetto::ResetUntitledCounter();
    TXBKoggetto* page = addObject(set, testoHtml);
    // The closing zero byte is part of the page's content, and the round trip expects it back.
    page->SetMainContent(bytesOfXBKfile(std::string("<Z S0 >prima pagina") + '\0'));
    page->SetAuxContent(bytesOfXBKfile("attr=1"));
    TXBKoggetto* second = addObject(set, testoHtml);
    // A reference from one page to another, so that the tests can see references come through a
    // save and load unchanged.
    second->Record().Page().SetNextSlide(page->GetRef());
    addObject(set, internetLink, 7)->Record().Link().SetAddress("http://example.org/");
    TXBKoggetto* packed = addObject(set, genLink);
    packed->Record().PackedFile().SetFileName("dati.zip");
    // Packed contents stay in the file after a save. Later tests read these 3000 bytes again to
    // prove that the document still reaches the right file.
    packed->SetMainContent(Bytes8(3000, 0x5A));
    addObject(set, keyword)->Record().Keyword().SetText("parola");
    TXBKoggetto* picture = addObject(set, immagine);
    picture->Record().Picture().SetFileName("foto.gif");
    picture->SetMainContent(bytesOfXBKfile("GIF89a-not-really-a-picture"));
    addObject(set, programma, 0)->Record().Program().SetCommand("calc.exe");
    TXBKoggetto* table = addObject(set, tabellaHtml);
    table->Record().Table().SetContentFlag(1);
    // At four bytes a cell, 8,191 cells make 32,764 bytes; one more would make 32,768, past the
    // signed limit of 32,767.
    table->SetMainContent(Bytes8(32764, 0x11)); // 8,191 cells: the most a signed 16-bit size names
    table->SetAuxContent(bytesOfXBKfile("cells"));
    addObject(set, mappaFrame)->SetMainContent(bytesOfXBKfile("frames"));
    TXBKoggetto* special = addObject(set, speclink);
    special->Record().SpecialLink().SetTarget(page->GetRef());
    special->SetMainContent(bytesOfXBKfile("s"));
    special->SetAuxContent(bytesOfXBKfile("sa"));
    // These kinds carry both contents. The kind's number is part of each text, so contents swapped
    // between two kinds would be noticed.
    for (std::uint8_t kind : {shortObj, custom, dbloc, inputStat, inputDin, multiMedia}) {
        TXBKoggetto* o = addObject(set, kind);
        o->SetMainContent(bytesOfXBKfile("main of " + std::to_string(kind)));
        o->SetAuxContent(bytesOfXBKfile("aux of " + std::to_string(kind)));
    }
    // These kinds get an auxiliary content and no main one, so a mix-up of the two would show.
    for (std::uint8_t kind : {immagineNew, bottoneCGI, inizioForm}) {
        TXBKoggetto* o = addObject(set, kind);
        o->SetAuxContent(bytesOfXBKfile("aux only " + std::to_string(kind)));
    }
    addObject(set, stileParagrafo)->SetName("Titolo");
    addObject(set, fontFace)->SetName("Arial");
    addObject(set, formato);
    // A freed slot between two live pages.
    TXBKoggetto* doomed = addObject(set, testoHtml);
    addObject(set, testoHtml);
    // Cleared after the next page has taken its place, which leaves the free slot at index 2 and a
    // live page at index 3. The round trip relies on this when it expects four pages.
    doomed->Clear();
}

// Gives each test its own folder and its own box recorder, so neither files nor recorded answers
// pass from one test to the next.
class XBKfileTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    std::shared_ptr<MessageBoxRecorder> recorder = std::make_shared<MessageBoxRecorder>();
    // Refers to the recorder that the shared pointer above owns; the declaration order matters,
    // since members are initialised from top to bottom.
    MessageBoxRecorder& boxes = *recorder;
    // Built from the recorder, so it has to stay below it. Sets made with these services report
    // their boxes there.
    std::shared_ptr<const DocumentServices> services = test::servicesWith(recorder);
    fs::path file(const std::string& name) const { return folder.path() / name; }
};

TEST_F(XBKfileTest, RoundTripIsByteIdenticalButTheSaveCounter)
{
    TXBKset set(services);
    fillDocument(set);
    ASSERT_TRUE(set.SaveToFile(file("uno.xbk"))) << ::testing::PrintToString(set.ErrorList());
    // The second save by the same set shows that saving alone changes nothing but the counter. The
    // third file, written by a set that loaded the second, shows the same for loading.
    ASSERT_TRUE(set.SaveToFile(file("due.xbk"))) << ::testing::PrintToString(set.ErrorList());
    TXBKset other(services);
    ASSERT_TRUE(other.LoadFromFile(file("due.xbk")));
    ASSERT_TRUE(other.SaveToFile(file("tre.xbk")));
    expectSameButCounter(readAllXBKfile(file("uno.xbk")), readAllXBKfile(file("due.xbk")));
    expectSameButCounter(readAllXBKfile(file("due.xbk")), readAllXBKfile(file("tre.xbk")));
    EXPECT_TRUE(boxes.calls().empty());

    // Every object came back with its contents.
    EXPECT_EQ(other.ObjectCount(testoHtml), 4);
    // The freed slot keeps its index. Dropping it would move the last page from 3 to 2 and break
    // references to it.
    EXPECT_TRUE(other.GetObject(testoHtml, 2)->IsFree());
    EXPECT_EQ(other.GetObject(testoHtml, 1)->Record().Page().NextSlide(), MakeRef(testoHtml, 0));
    EXPECT_EQ(other.GetObject(testoHtml, 0)->ReadMainContent(), bytesOfXBKfile(std::string("<Z S0 >prima pagina") + '\0'));
    EXPECT_EQ(*other.GetObject(testoHtml, 0)->AuxContent(), bytesOfXBKfile("attr=1"));
    EXPECT_EQ(other.GetObject(genLink, 0)->ReadMainContent(), Bytes8(3000, 0x5A));
    EXPECT_EQ(other.GetObject(tabellaHtml, 0)->ReadMainContent().size(), 32764u);
    EXPECT_EQ(other.GetObject(keyword, 0)->Record().Keyword().Text(), "parola");
    // The kind number in the text is inizioForm's own, 23, as fillDocument composed it; the next
    // line expects 24 for multiMedia in the same way.
    EXPECT_EQ(*other.GetObject(inizioForm, 0)->AuxContent(), bytesOfXBKfile("aux only 23"));
    EXPECT_EQ(other.GetObject(multiMedia, 0)->ReadMainContent(), bytesOfXBKfile("main of 24"));
}

TEST_F(XBKfileTest, PackedFilesAndPicturesStayInTheFilePagesAreCopied)
{
    TXBKset set(services);
    fillDocument(set);
    ASSERT_TRUE(set.SaveToFile(file("a.xbk")));
    // Objects are looked up after the save, because saving reads the book again and replaces the
    // old ones; pointers taken before it must not be used. Picture and packed contents then stay
    // in the file, while pages and special links are held in memory.
    EXPECT_TRUE(set.GetObject(immagine, 0)->MainContentInFile());
    EXPECT_TRUE(set.GetObject(genLink, 0)->MainContentInFile());
    EXPECT_TRUE(set.GetObject(testoHtml, 0)->MainContentInMemory());
    EXPECT_TRUE(set.GetObject(speclink, 0)->MainContentInMemory());
    // A successful save leaves the document unmodified and makes the target its current file.
    EXPECT_FALSE(set.Modified());
    EXPECT_EQ(set.XBKFileName(), file("a.xbk"));
}

TEST_F(XBKfileTest, SavingUpdatesTheHeader)
{
    TXBKset set(services);
    set.New();
    // A new document has 26 here in memory, yet the saved file must say 25, as checked below.
    EXPECT_EQ(set.Header().u8(XBKheader::HighestKindAt), 26);
    ASSERT_TRUE(set.SaveToFile(file("Il libro.xbk")));
    // Saved twice, so that the counter has to move from 2 to 4 and the second save writes over the
    // file the document has open.
    ASSERT_TRUE(set.SaveToFile(file("Il libro.xbk")));
    const Bytes8 bytes = readAllXBKfile(file("Il libro.xbk"));
    const ConstRecordView v(bytes);
    EXPECT_EQ(v.i32(XBKheader::SaveCounterAt), 4);                         // 2 + two saves
    EXPECT_EQ(v.u8(XBKheader::HighestKindAt), 25);                         // H
    // That is 273 bytes in all. The area size stands right behind the rows, so its place depends
    // on the highest kind.
    EXPECT_EQ(v.i32(XBKlayout::RecordAreaSizeAt(XBKheader::SavedHighestKind)), 2 * 103 + 67);    // R: the two default styles, the property object
    EXPECT_EQ(v.shortString(XBKheader::TitleAt, XBKheader::TitleMax), "Il libro.");      // untitled: named after the file
    // The name is put in lower case and its space becomes an underscore: "Il libro" gives
    // "il_libro".
    EXPECT_EQ(v.shortString(XBKheader::ExpPrefixAt, XBKheader::ExpPrefixMax), "il_libro");    // export prefix
    EXPECT_EQ(set.SaveCounter(), 4);
}

TEST_F(XBKfileTest, PlainEditLockIsWrittenAsAVerifier)
{
    TXBKset set(services);
    set.New();
    // The header is given the lock as plain text, as if the document had come with one that was
    // not yet converted.
    set.Header().setShortString(XBKheader::EditLockAt, 16, "segreto");
    set.Header().setU8(XBKheader::ReadOnlyAt, 1);
    ASSERT_TRUE(set.SaveToFile(file("l.xbk")));
    // Read from the set and not from the file: after the save the document in memory holds the
    // verifier too. It accepts the old word and refuses another, so the lock still works without
    // its text being kept.
    const std::string stored = set.Header().shortString(XBKheader::EditLockAt, XBKheader::EditLockMax);
    EXPECT_TRUE(IsEditLockVerifier(stored));
    EXPECT_TRUE(CheckEditLock(stored, "segreto"));
    EXPECT_FALSE(CheckEditLock(stored, "altro"));
}

TEST_F(XBKfileTest, SavingOverTheOpenFileKeepsTheBackupAndTheLazyContents)
{
    TXBKset set(services);
    fillDocument(set);
    ASSERT_TRUE(set.SaveToFile(file("b.xbk")));
    const Bytes8 first = readAllXBKfile(file("b.xbk"));
    // The packed content is still read from b.xbk, the very file being replaced. The save has to
    // copy it out of the old file before that is gone and then read from the new one.
    ASSERT_TRUE(set.SaveToFile(file("b.xbk")));
    // The backup must equal the first save byte for byte, counter included, as it is the old file
    // and not a new copy of the document.
    EXPECT_EQ(readAllXBKfile(file("b.bak")), first);
    expectSameButCounter(first, readAllXBKfile(file("b.xbk")));
    EXPECT_EQ(set.GetObject(genLink, 0)->ReadMainContent(), Bytes8(3000, 0x5A));

    // Another spelling of the same file (a link) is the same file.
    fs::create_symlink(file("b.xbk"), file("link.xbk"));
    // Saving through the link has to recognise the open file behind it. The link itself must stay
    // a link and not be replaced by a plain file.
    ASSERT_TRUE(set.SaveToFile(file("link.xbk")));
    EXPECT_TRUE(fs::is_symlink(file("link.xbk")));
    EXPECT_EQ(set.GetObject(genLink, 0)->ReadMainContent(), Bytes8(3000, 0x5A));

    // A name that differs only in case is another file.
    ASSERT_TRUE(set.SaveToFile(file("B.xbk")));
    // The file b.xbk was written again since its first save, so the comparison leaves the counter
    // out. What counts is that saving as B.xbk did not disturb it, which needs a file system that
    // tells case apart.
    expectSameButCounter(first, readAllXBKfile(file("b.xbk")));
    EXPECT_TRUE(fs::exists(file("B.xbk")));

    set.SetKeepBackup(false);
    fs::remove(file("c.bak"));
    ASSERT_TRUE(set.SaveToFile(file("c.xbk")));
    // The first save finds no older file, so only this second one has something to back up and
    // puts the setting to the test.
    ASSERT_TRUE(set.SaveToFile(file("c.xbk")));
    EXPECT_FALSE(fs::exists(file("c.bak")));
}

TEST_F(XBKfileTest, AFailedSaveLeavesTargetAndDocumentAsTheyWere)
{
    struct Case {
        const char* name;
        SafeFileFaults faults;
        int questions; // retry questions asked (each answered "No")
    };
    // Failures while writing or reading contents end the save at once. Failures to create, flush,
    // rename or keep the backup ask first whether to try again, which is the count of 1. The
    // recorder answers an unscripted question with "No", so these saves end after one question.
    const Case cases[] = {
        {"failed write", {.failWrite = 1}, 0},
        {"disk full while streaming contents", {.failWrite = 4}, 0},
        {"source unreadable", {.failRead = 1}, 0},
        {"flush fails", {.failSync = true}, 1},
        {"crash between write and rename", {.failRename = true}, 1},
        {"cannot create", {.failCreate = true}, 1},
        {"backup cannot be kept", {.failBackup = true}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TXBKset set(services);
        fillDocument(set);
        // A good save comes first in each case, so there is a target to protect and a source for
        // the contents that stay in the file.
        ASSERT_TRUE(set.SaveToFile(file("d.xbk")));
        const Bytes8 before = readAllXBKfile(file("d.xbk"));
        const std::int32_t counter = set.SaveCounter();
        // Changed after the good save, so memory and file differ from here on. Were the document
        // read again after the failure, the text "changed" would be lost.
        set.GetObject(testoHtml, 0)->SetMainContent(bytesOfXBKfile("changed"));
        set.SetModified(true);
        // Drops what was recorded so far, so that the count of unscripted questions below belongs
        // to the failing save alone.
        boxes.clear();
        {
            // The fault lasts as long as this object. The braces end it before the checks and the
            // final save, which must run undisturbed.
            SafeFileFaultInjection faults(c.faults);
            EXPECT_FALSE(set.SaveToFile(file("d.xbk")));
        }
        EXPECT_EQ(readAllXBKfile(file("d.xbk")), before);
        ASSERT_EQ(set.ErrorList().size(), 1u);
        // The read fault names d.xbk too, because the picture and packed contents are streamed
        // from the file the document has open, here also the target. The message alone tells
        // whether reading or writing failed.
        if (c.faults.failRead)
            EXPECT_EQ(set.ErrorList()[0], "Errore nell'apertura file: " + file("d.xbk").string());
        else
            EXPECT_EQ(set.ErrorList()[0], "Errore nella scrittura file " + file("d.xbk").string());
        EXPECT_EQ(boxes.unscripted(), c.questions);
        // The document is the one in memory, still reading its old file.
        EXPECT_EQ(set.SaveCounter(), counter);
        // The document must still count as modified, or the user could close it and lose the
        // change.
        EXPECT_TRUE(set.Modified());
        EXPECT_EQ(set.GetObject(testoHtml, 0)->ReadMainContent(), bytesOfXBKfile("changed"));
        EXPECT_EQ(set.GetObject(genLink, 0)->ReadMainContent(), Bytes8(3000, 0x5A));
        // No temporary file is left beside the target.
        for (const auto& entry : fs::directory_iterator(folder.path()))
            EXPECT_EQ(entry.path().extension() == ".tmp", false) << entry.path();
        // And the next save works.
        EXPECT_TRUE(set.SaveToFile(file("d.xbk")));
        // The successful save reads the book again, so the text now comes from the new file and
        // shows that the change was really written.
        EXPECT_EQ(set.GetObject(testoHtml, 0)->ReadMainContent(), bytesOfXBKfile("changed"));
    }
}

TEST_F(XBKfileTest, RetryQuestionTriesAgain)
{
    TXBKset set(services);
    set.New();
    // Two answers for two questions: the first attempt fails, "Yes" starts another, that fails
    // too, and "No" gives up. Hence two recorded boxes and a result of false.
    boxes.answer(kIdYes);
    boxes.answer(kIdNo);
    {
        SafeFileFaultInjection faults({.failCreate = true});
        EXPECT_FALSE(set.SaveToFile(file("r.xbk")));
    }
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(boxes.calls()[0].text,
              "Probabile errore di condivisione, o disco pieno.\rChiudi l'altra applicazione che sta accedendo al "
              "file, e scegli \"Si\" per riprovare a scrivere.\r("
                  + file("r.xbk").string() + ")");
    // Answered "Yes" after the fault is gone: the save goes through.
    boxes.clear();
    boxes.answer(kIdYes);
    {
        SafeFileFaultInjection faults({.failRename = true});
        // The fault stays for the retry too; a second "Yes" is unscripted: "No".
        EXPECT_FALSE(set.SaveToFile(file("r.xbk")));
    }
    EXPECT_EQ(boxes.calls().size(), 2u);
    // Writing went as far as the rename in both attempts, yet nothing may appear under the
    // target's name.
    EXPECT_FALSE(fs::exists(file("r.xbk")));
}

TEST_F(XBKfileTest, EmptyNameIsRefused)
{
    TXBKset set(services);
    set.New();
    EXPECT_FALSE(set.SaveToFile(""));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Nome file non valido!"});
}

TEST_F(XBKfileTest, UnreadableOutsideContentFailsTheSave)
{
    TXBKset set(services);
    set.New();
    TXBKoggetto* packed = addObject(set, genLink);
    // Not a regular file: it cannot be read as one.
    fs::create_directory(file("folder.bin"));
    packed->SetExternalFile(file("folder.bin").string());
    EXPECT_FALSE(set.SaveToFile(file("e.xbk")));
    // The error names the source that could not be read, not the book being written.
    EXPECT_EQ(set.ErrorList(), std::vector<std::string>{"Errore nell'apertura file: " + file("folder.bin").string()});
    EXPECT_FALSE(fs::exists(file("e.xbk")));
}

TEST_F(XBKfileTest, OutsideFilesAreStreamedIn)
{
    TXBKset set(services);
    set.New();
    // 70,000 is more than 16 bits can hold; a size cut to 16 bits would come back as 4,464.
    writeAllXBKfile(file("pic.gif"), Bytes8(70000, 7));
    TXBKoggetto* picture = addObject(set, immagine);
    picture->SetExternalFile(file("pic.gif").string());
    ASSERT_TRUE(set.SaveToFile(file("f.xbk")));
    // The content now belongs to the book, and its size in the record was filled in by the save.
    EXPECT_EQ(set.GetObject(immagine, 0)->ReadMainContent(), Bytes8(70000, 7));
    EXPECT_EQ(set.GetObject(immagine, 0)->Record().Picture().MainSize(), 70000);
}

struct FrameSetStub : TXBKset::FrameSetPages {
    // Any number other than -1 would do; it lets the tests tell a page that was put back from one
    // that was let go.
    int page = 5;
    // Keeps each number handed to the frame set, in order, because the final page alone would not
    // show that it was let go in between.
    std::vector<int> seen;
    int MainPageNumber() const override { return page; }
    void SetMainPageNumber(int p) override
    {
        page = p;
        seen.push_back(p);
    }
};

TEST_F(XBKfileTest, FrameSetsLetGoOfTheirPageWhileSaving)
{
    TXBKset set(services);
    set.New();
    FrameSetStub frames;
    set.AddFrameSet(&frames);
    ASSERT_TRUE(set.SaveToFile(file("g.xbk")));
    // The page is released with -1 before the book is written and read again, then the old number
    // is put back. The release is needed because the page objects are replaced meanwhile.
    EXPECT_EQ(frames.seen, (std::vector<int>{-1, 5}));

    frames.seen.clear();
    // A program-wide flag, so it is put back right after the save. While it is set, the frame set
    // is let go but not given its page again, and the list ends at -1.
    ClosingRequested = true;
    ASSERT_TRUE(set.SaveToFile(file("g.xbk")));
    ClosingRequested = false;
    EXPECT_EQ(frames.seen, (std::vector<int>{-1}));
    // Removing the frame set also clears its own link to the document, so neither side still
    // points to the other.
    set.RemoveFrameSet(&frames);
    EXPECT_EQ(frames.ShownDocument(), nullptr);
}

// Neither a freed frame set nor a freed document is reached afterwards.
TEST_F(XBKfileTest, FrameSetsAndDocumentsForgetEachOtherWhenFreed)
{
    TXBKset set(services);
    set.New();
    {
        FrameSetStub gone;
        // This one is freed while still registered. The save below would call into a dead object
        // if its destructor did not take it off the document's list.
        set.AddFrameSet(&gone);
    }
    FrameSetStub kept;
    set.AddFrameSet(&kept);
    ASSERT_TRUE(set.SaveToFile(file("h.xbk")));
    EXPECT_EQ(kept.seen, (std::vector<int>{-1, 5}));

    FrameSetStub outlives;
    {
        TXBKset other(services);
        other.AddFrameSet(&outlives);
        // A frame set shows one document at a time, so adding it here must also take it off the
        // first document's list.
        other.AddFrameSet(&kept);  // moves over from the first document
        EXPECT_EQ(kept.ShownDocument(), &other);
    }
    // The document went first this time, and both frame sets must have been told, or they would
    // keep a dangling pointer.
    EXPECT_EQ(outlives.ShownDocument(), nullptr);
    EXPECT_EQ(kept.ShownDocument(), nullptr);
    kept.seen.clear();
    // The first document lost this frame set when it moved, and does not get it back because the
    // other document is gone. The empty list proves that its save no longer calls it.
    ASSERT_TRUE(set.SaveToFile(file("h.xbk")));
    EXPECT_TRUE(kept.seen.empty());
}

// --- loading

TEST_F(XBKfileTest, LoadingOddFiles)
{
    TXBKset good(services);
    good.New();
    ASSERT_TRUE(good.SaveToFile(file("good.xbk")));
    const Bytes8 saved = readAllXBKfile(file("good.xbk"));

    // Works on a fresh copy of the good file, so the damage of one case does not reach the next.
    // The patch keeps the file's length, which leaves the changed field as the only fault.
    auto patched = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        Bytes8 b = saved;
        std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
        return b;
    };
    struct Case {
        const char* name;
        Bytes8 bytes;
        bool ok;
        std::vector<std::string> texts;
    };
    const std::string readError = "Errore nella lettura file: " + file("x.xbk").string();
    // Each case gives the file, whether it loads, and the exact boxes. The version 1 case patches
    // three bytes at once: the highest kind 7, then the version 1 behind it. The count of 2^24 - 1
    // styles at 103 bytes each asks for 1,728,053,145 bytes, which still fits a signed 32-bit
    // number, so it must be refused for exceeding the file and not for overflowing. The negative
    // record size is caught earlier, as a fault of the table itself.
    const Case cases[] = {
        {"empty file: a new document", {}, true, {}},
        {"100 bytes", Bytes8(100, 'O'), false, {readError}},
        {"magic in lower case", patched(0, {'o', 'z', 'n', 'o'}), true, {}},
        {"unknown magic", patched(0, {'X', 'Z', 'N', 'O'}), false, {"Formato sconosciuto."}},
        {"version 0 reads like 2", patched(XBKheader::VersionAt, {0, 0}), true, {}},
        {"version 3 refused", patched(XBKheader::VersionAt, {3, 0}), false,
         {"File non supportato dalla corrente versione del programma.\rRichiedere al produttore una versione "
          "aggiornata del programma."}},
        {"version 1 with H = 7", patched(XBKheader::HighestKindAt, {7, 1, 0}), false,
         {"Attenzione: file salvato con una versione del programma\ranteriore alla 0.98. Non più supportato. "
          "UNSUPPORTED\r"}},
        {"record area beyond the file", patched(XBKlayout::RecordAreaSizeAt(XBKheader::SavedHighestKind), {0xFF, 0xFF, 0xFF, 0x7F}), false,
         {"File danneggiato: gli oggetti non sono contenuti nel file."}},
        {"a count of 2^24 - 1 styles", patched(XBKlayout::RowAt(stileParagrafo) + XBKlayout::RowCountAt, {0xFF, 0xFF, 0xFF, 0x00}), false,
         {"File danneggiato: gli oggetti non sono contenuti nel file."}},
        {"a negative record size", patched(XBKlayout::RowAt(stileParagrafo) + XBKlayout::RowRecordSizeAt, {0xFF, 0xFF, 0xFF, 0xFF}), false,
         {"File danneggiato: la tabella degli oggetti non è valida."}},
        {"cut short in its contents", Bytes8(saved.begin(), saved.end() - 1), false,
         {std::string(XBKdamagedContentText) + " (oggetto 0 di tipo 13, file di " + std::to_string(saved.size() - 1)
          + " byte)"}},
        {"H of 27", patched(XBKheader::HighestKindAt, {27}), false,
         {"File non supportato dalla corrente versione del programma.\rRichiedere al produttore una versione "
          "aggiornata del programma."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAllXBKfile(file("x.xbk"), c.bytes);
        boxes.clear();
        TXBKset set(services);
        EXPECT_EQ(set.LoadFromFile(file("x.xbk")), c.ok);
        EXPECT_EQ(boxes.texts(), c.texts);
        // Whatever the outcome, the set ends as a usable, unmodified document with its two default
        // styles, although New was not called on it here.
        EXPECT_FALSE(set.Modified());
        EXPECT_EQ(set.ObjectCount(stileParagrafo), 2);
        // After a refusal no file name may remain, or a plain save would write the empty document
        // over the damaged file.
        if (!c.ok) {
            EXPECT_TRUE(set.XBKFileName().empty());
        }
    }
}

TEST_F(XBKfileTest, EmptyFileTakesItsExportPrefixFromItsName)
{
    // A file of no bytes loads as a new document, but it does take its name from the file.
    writeAllXBKfile(file("Romanzo lungo.xbk"), {});
    TXBKset set(services);
    ASSERT_TRUE(set.LoadFromFile(file("Romanzo lungo.xbk")));
    // "Romanzo lungo" gives "romanzo_": lower case, an underscore for the space, and cut to eight
    // characters.
    EXPECT_EQ(set.Header().shortString(XBKheader::ExpPrefixAt, XBKheader::ExpPrefixMax), "romanzo_");
    EXPECT_EQ(set.XBKFileName(), file("Romanzo lungo.xbk"));
    // Loading leaves the title at its default; it is a save that names an untitled book after its
    // file.
    EXPECT_EQ(set.Header().shortString(XBKheader::TitleAt, XBKheader::TitleMax), "Senza titolo");
}

TEST_F(XBKfileTest, MissingFileLeavesTheDocumentAlone)
{
    TXBKset set(services);
    set.New();
    // A mark to find again. A missing file is noticed before the document is cleared, unlike a
    // damaged one, which leaves an empty new document.
    addObject(set, keyword)->Record().Keyword().SetText("resta");
    EXPECT_FALSE(set.LoadFromFile(file("nessuno.xbk")));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{file("nessuno.xbk").string() + " non esiste"});
    EXPECT_EQ(set.GetObject(keyword, 0)->Record().Keyword().Text(), "resta");
}

TEST_F(XBKfileTest, ContentsOutsideTheFileRefuseTheFile)
{
    TXBKset set(services);
    fillDocument(set);
    ASSERT_TRUE(set.SaveToFile(file("h.xbk")));
    Bytes8 bytes = readAllXBKfile(file("h.xbk"));
    RecordView v(bytes);
    const std::size_t records = XBKlayout::RecordAreaAt(XBKheader::SavedHighestKind);
    // The first page: main content far beyond the end; the packed file:
    // a size that runs past the end; the picture: a negative offset.
    v.setI32(records + PageLayout::MainSizeAt, 0x7FFFFFF0);
    // A kind's records begin at the offset in its row, counted from the start of the record area.
    const std::size_t packedAt = records + std::size_t(v.i32(XBKlayout::RowAt(genLink) + XBKlayout::RowOffsetAt));
    v.setI32(packedAt + PackedFileLayout::MainSizeAt, 0x7FFFFFFF);
    const std::size_t pictureAt = records + std::size_t(v.i32(XBKlayout::RowAt(immagine) + XBKlayout::RowOffsetAt));
    // The main content's offset is the first field of the record, so it is patched at the record's
    // own address.
    v.setI32(pictureAt, -50);
    writeAllXBKfile(file("h.xbk"), bytes);

    // Opened, its pages would show blank and a save would write the blanks
    // over what the file still holds: it is refused, with one error box.
    boxes.clear();
    TXBKset loaded(services);
    EXPECT_FALSE(loaded.LoadFromFile(file("h.xbk")));
    // Three contents are damaged, but the load stops with a single box and does not report them
    // one by one.
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].icon, MessageIcon::Error);
    // Tests that the text starts with the fixed message; the details behind it are left open.
    EXPECT_EQ(boxes.texts()[0].rfind(XBKdamagedContentText, 0), 0u);
    EXPECT_TRUE(loaded.XBKFileName().empty()) << "never open for saving";
    // Refusing the file must not touch it, since its undamaged parts can still be recovered.
    EXPECT_EQ(readAllXBKfile(file("h.xbk")), bytes);
}

TEST_F(XBKfileTest, NoStylesInTheFileGivesTheDefaultStyles)
{
    TXBKset set(services);
    set.New();
    // The slot hands over its object, and resetting the result frees it; the slot itself stays,
    // empty.
    set.ReleaseSlot(stileParagrafo, 0).reset();
    set.ReleaseSlot(stileParagrafo, 1).reset();
    ASSERT_TRUE(set.SaveToFile(file("s.xbk")));
    // Empty slots were written as free styles; drop the row altogether.
    Bytes8 bytes = readAllXBKfile(file("s.xbk"));
    // With a count of 0 the row names no styles. Their record bytes are still in the file, but
    // nothing refers to them.
    RecordView(bytes).setI32(XBKlayout::RowAt(stileParagrafo) + XBKlayout::RowCountAt, 0);
    writeAllXBKfile(file("s.xbk"), bytes);
    TXBKset loaded(services);
    ASSERT_TRUE(loaded.LoadFromFile(file("s.xbk")));
    ASSERT_EQ(loaded.ObjectCount(stileParagrafo), 2);
    EXPECT_EQ(loaded.DefaultStyle(0)->GetName(), "[nessuno stile]");
    // The default style has to be the very object in the slot, not an equal copy, or changes to
    // one would miss the other.
    EXPECT_EQ(loaded.DefaultStyle(1), loaded.GetObject(stileParagrafo, 1));
}

TEST_F(XBKfileTest, ObjectFactoryMakesTheLoadedObjects)
{
    TXBKset set(services);
    fillDocument(set);
    ASSERT_TRUE(set.SaveToFile(file("k.xbk")));
    std::map<int, int> made;
    // A copy, because the fixture's services are const and shared; the factory is to serve this
    // one set.
    auto counting = std::make_shared<DocumentServices>(*services);
    counting->objectFactory = [&](TXBKset* s, std::uint8_t kind) {
        ++made[kind];
        // The factory returns an object that already has its set and kind, and passes its
        // ownership to the loader.
        auto o = std::make_unique<TXBKoggetto>(s);
        (void)o->SetType(kind);
        return o;
    };
    TXBKset loaded(counting);
    EXPECT_TRUE(loaded.LoadFromFile(file("k.xbk")));
    // The freed slot is made through the factory too: three live pages and one free make 4.
    EXPECT_EQ(made[testoHtml], 4);
    EXPECT_EQ(made[keyword], 1);
}

} // namespace
} // namespace kq

namespace kq {
namespace {

TEST(XBKnew, NewDocument)
{
    SystemInfo info;
    info.userName = "autrice";
    // Fixes the user name for as long as it lives, since a new document takes its author from the
    // system. The result does not depend on who runs the test.
    SystemInfoOverride pin(info);
    TXBKset set;
    int before = 0, after = 0;
    // Set after the document was constructed, so the counts below come from the one call to New.
    set.SetOnBeforeNew([&](TXBKset&) { ++before; });
    set.SetOnAfterNew([&](TXBKset& s) {
        ++after;
        EXPECT_EQ(s.ObjectCount(stileParagrafo), 2); // styles are there already
    });
    // Something for New to remove; the count of 0 afterwards shows that old objects do not stay.
    test::addObject(set, testoHtml);
    set.New();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(set.ObjectCount(testoHtml), 0);
    EXPECT_EQ(set.ObjectCount(stileParagrafo), 2);
    EXPECT_FALSE(set.Modified());
    const XBKheader h = XBKheader::read(std::as_const(set).Header().bytes());
    EXPECT_EQ(h.title, "Senza titolo");
    EXPECT_EQ(h.authors, "autrice");
    EXPECT_EQ(h.highestKind, 26);
    EXPECT_EQ(h.saveCounter, 2);
    // The property object, named by the header.
    ASSERT_EQ(set.ObjectCount(dbloc), 1);
    // The header finds the property object by reference. If the two disagreed, the properties
    // would be looked for in the wrong object.
    EXPECT_EQ(h.propertyObjectRef, MakeRef(dbloc, 0));
    EXPECT_EQ(set.GetPropsObject(), set.GetObject(dbloc, 0));
    EXPECT_EQ(set.GetPropsObject()->GetProp("index"), "index.htm");
}

TEST(XBKoptions, ReadAndApplied)
{
    struct Case {
        std::map<std::string, std::string> values;
        DocumentOptions expected;
    };
    // The expected values stand in the order in which they are compared below. Missing names give
    // the defaults. Text that is not a number, such as "no" or "molti", counts as missing, and so
    // does "5x", which is not read as 5. A cache size of 0 or -3 is a number but too small, and is
    // raised to 1.
    const Case cases[] = {
        {{}, {true, false, false, false, 20, 20}},
        {{{"Bak", "0"}, {"Alt", "1"}, {"DBdebug", "1"}, {"DBdebugMap", "1"}, {"maxCacheImg", "50"}, {"undoDeep", "7"}},
         {false, true, true, true, 50, 7}},
        {{{"Bak", "no"}, {"Alt", "yes"}, {"maxCacheImg", "molti"}, {"undoDeep", "5x"}}, {true, false, false, false, 20, 20}},
        {{{"maxCacheImg", "0"}}, {true, false, false, false, 1, 20}},
        {{{"maxCacheImg", "-3"}}, {true, false, false, false, 1, 20}},
    };
    for (const Case& c : cases) {
        // An unknown name is answered with an empty string, which the reader has to treat as not
        // set.
        const DocumentOptions o = ReadDocumentOptions([&](std::string_view name) {
            const auto it = c.values.find(std::string(name));
            return it == c.values.end() ? std::string() : it->second;
        });
        EXPECT_EQ(o.keepBackup, c.expected.keepBackup);
        EXPECT_EQ(o.copyPictureNames, c.expected.copyPictureNames);
        EXPECT_EQ(o.debug, c.expected.debug);
        EXPECT_EQ(o.debugMap, c.expected.debugMap);
        EXPECT_EQ(o.maxCacheImg, c.expected.maxCacheImg);
        EXPECT_EQ(o.undoDeep, c.expected.undoDeep);
    }
    TXBKset set;
    // Neighbouring options get different values where possible, so two that were swapped on the
    // way to the set would show.
    ApplyDocumentOptions(set, {false, true, true, false, 33, 9});
    EXPECT_FALSE(set.KeepBackup());
    EXPECT_TRUE(set.CopyPictureNames());
    EXPECT_TRUE(set.DebugDb());
    EXPECT_FALSE(set.DebugDbMap());
    EXPECT_EQ(set.MaxCacheImg(), 33);
    EXPECT_EQ(set.UndoDeep(), 9);
}

// --- records of older versions

struct XBKfileUpgradeCase {
    const char* name;
    std::uint8_t kind;
    // How many bytes the old file's record had. Just these are passed to ReadRecord, so a field
    // beyond them has to get its value from the upgrade.
    std::int32_t storedSize;
    // Fills the old record before it is read; fields it leaves alone are zero.
    std::function<void(ObjectRecord&)> prepare;
    // Looks at the record after the upgrade.
    std::function<void(const ObjectRecord&)> check;
};

TEST(XBKrecords, OlderRecordsAreBroughtUpToDate)
{
    const XBKfileUpgradeCase cases[] = {
        {"page of 242 bytes", testoHtml, 242, [](ObjectRecord&) {},
         [](const ObjectRecord& r) {
             const auto p = r.Page();
             EXPECT_EQ(p.Word191(), PageLayout::kWord191Cleared);
             EXPECT_EQ(p.TextVersion(), 1);
             // The save counter is set to 10 below, and a record without a stamp gets the number
             // before it, 9. The packed file and the picture follow the same rule.
             EXPECT_EQ(p.ChangeStamp(), 9);
             EXPECT_EQ(p.Byte200(), 0);
             EXPECT_EQ(p.SlideDelay(), 5);
             EXPECT_EQ(p.NextSlide(), -1);
             EXPECT_EQ(p.FooterPage(), -1);
             EXPECT_EQ(p.Reserved194(), 0);
         }},
        {"current page untouched", testoHtml, 292, [](ObjectRecord& r) { r.Page().SetTextVersion(2); },
         [](const ObjectRecord& r) { EXPECT_EQ(r.Page().TextVersion(), 2); }},
        {"link to a document", internetLink, 133,
         [](ObjectRecord& r) {
             // A plain state is replaced by one found from the address: "quil:" leads to a
             // document, "http:" to the web, "mailto:" to mail.
             r.SetState(LinkStates::Plain);
             r.Link().SetAddress("quil:libro.xbk|3");
         },
         [](const ObjectRecord& r) { EXPECT_EQ(r.State(), LinkStates::DocumentLink); }},
        {"web link", internetLink, 133,
         [](ObjectRecord& r) {
             r.SetState(LinkStates::Plain);
             r.Link().SetAddress("http://x");
         },
         [](const ObjectRecord& r) { EXPECT_EQ(r.State(), LinkStates::Web); }},
        {"mail link", internetLink, 133,
         [](ObjectRecord& r) {
             // A value that is no link state is treated like a plain one, and the address decides.
             r.SetState(2); // not a link state
             r.Link().SetAddress("mailto:a@b");
         },
         [](const ObjectRecord& r) { EXPECT_EQ(r.State(), LinkStates::Mail); }},
        {"link with a current state", internetLink, 133,
         [](ObjectRecord& r) {
             // The address would say web, but a state that is already current wins, so the link
             // stays as it was.
             r.SetState(LinkStates::Free);
             r.Link().SetAddress("http://x");
         },
         [](const ObjectRecord& r) { EXPECT_EQ(r.State(), LinkStates::Free); }},
        {"old packed file", genLink, 89, [](ObjectRecord& r) { r.PackedFile().SetFileName("a.zip"); },
         [](const ObjectRecord& r) {
             EXPECT_EQ(r.PackedFile().ChangeStamp(), 9);
             EXPECT_EQ(r.PackedFile().FileName(), "a.zip");
         }},
        {"old picture", immagine, 666, [](ObjectRecord& r) { r.Picture().SetFileName("b.gif"); },
         [](const ObjectRecord& r) {
             EXPECT_EQ(r.Picture().OldMapIndex(), -1);
             EXPECT_EQ(r.Picture().ZonesFlag(), 0);
             EXPECT_EQ(r.Picture().ChangeStamp(), 9);
         }},
        {"old table", tabellaHtml, 219,
         [](ObjectRecord& r) {
             // The old table kept one byte per column from offset 97 on. The upgrade spreads these
             // into a 16-bit width and a kind for each column; with widths 1 to 50, a column that
             // lands in the wrong place is noticed.
             for (std::size_t i = 0; i < 50; ++i)
                 r.view().setU8(97 + i, std::uint8_t(i + 1));
         },
         [](const ObjectRecord& r) {
             const auto t = r.Table();
             EXPECT_EQ(t.BackgroundFormat(), 1);
             EXPECT_EQ(t.FixedWidth(), 300);
             for (std::size_t i = 0; i < 50; ++i) {
                 EXPECT_EQ(t.ColumnKind(i), 0);
                 EXPECT_EQ(t.ColumnWidth(i), std::int16_t(i + 1));
             }
         }},
        {"old button", bottoneCGI, 194, [](ObjectRecord&) {},
         [](const ObjectRecord& r) { EXPECT_EQ(r.Button().NaturalWidth(), -1); }},
        {"old multimedia", multiMedia, 46,
         [](ObjectRecord& r) {
             // The old sound record names its file by a bare index. 4 becomes a full reference to
             // packed file 4.
             r.SetState(MultimediaStates::Sound);
             r.Multimedia().SetMedia(4);
         },
         [](const ObjectRecord& r) { EXPECT_EQ(r.Multimedia().Media(), MakeRef(genLink, 4)); }},
        {"component instance keeps its reference", multiMedia, 46,
         [](ObjectRecord& r) {
             // Here the field already holds a full reference. Adding a kind to it again would
             // point it somewhere else, so the state decides whether to convert.
             r.SetState(MultimediaStates::ComponentInstance);
             r.Multimedia().SetMedia(MakeRef(custom, 2));
         },
         [](const ObjectRecord& r) { EXPECT_EQ(r.Multimedia().Media(), MakeRef(custom, 2)); }},
    };
    for (const XBKfileUpgradeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TXBKset set;
        // Has to be set before the record is read, because the upgrade derives the change stamp
        // from it.
        set.SetSaveCounter(10);
        ObjectRecord stored;
        stored.Fill(0);
        c.prepare(stored);
        TXBKoggetto object(&set);
        (void)object.SetType(c.kind);
        const auto image = stored.Image();
        object.ReadRecord(std::span<const std::uint8_t>(image).first(std::size_t(c.storedSize)),
                          c.storedSize);
        c.check(object.Record());
        // What the stored size did not cover reads as 0xFF.
        if (c.storedSize < 292 && c.kind == testoHtml) {
            // The source was filled with zeros, so an 0xFF here can only come from the reader's
            // own filling.
            EXPECT_EQ(object.Record().At(300), 0xFF);
        }
    }
}

TEST(XBKrecords, OldFileNamesAreMadeUnique)
{
    TXBKset set;
    std::uint32_t next = 0xabc;
    // Replaces the random numbers with a known sequence, so the made-up name can be compared.
    set.SetRandomSource([&] { return next++; });
    TXBKoggetto* first = test::addObject(set, immagine);
    // Takes the name first, so the old record read below clashes with it.
    first->Record().Picture().SetFileName("foto.gif");
    ObjectRecord stored;
    stored.Fill(0);
    stored.SetState(PictureStates::Gif);
    stored.Picture().SetFileName("foto.gif");
    TXBKoggetto object(&set);
    (void)object.SetType(immagine);
    const auto image = stored.Image();
    object.ReadRecord(std::span<const std::uint8_t>(image).first(600), 600);
    // The clashing name gives way to "ed" and the number in six hex digits: 0xabc becomes 000abc.
    EXPECT_EQ(object.Record().Picture().FileName(), "ed000abc.gif");
}

TEST(XBKrecords, LongerRecordsReadTheirFirstBytes)
{
    TXBKset set;
    std::vector<std::uint8_t> stored(1000, 0x42);
    TXBKoggetto object(&set);
    (void)object.SetType(fontFace);
    // The stored record is longer than the one in memory. What fits is read and the rest dropped,
    // without writing past the end.
    object.ReadRecord(stored, 1000);
    EXPECT_EQ(object.Record().At(667), 0x42);
}

} // namespace
} // namespace kq

namespace kq {
namespace {

// A file laid out by hand: rows 0..H, records kind by kind, then contents.
Bytes8 buildFile(XBKheader header, const std::map<int, std::vector<ObjectRecord>>& records, const Bytes8& contents)
{
    // The header's highest kind decides how many rows are written, so a record of a higher kind
    // would be left out without notice.
    const int h = header.highestKind;
    Bytes8 head(XBKheader::Size);
    header.write(head);
    Bytes8 area;
    // Appends 32 bits, low byte first, whatever the machine's own order. The value 103 gives 67 00
    // 00 00 in hex.
    auto put = [](Bytes8& out, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
    };
    for (int kind = 0; kind <= h; ++kind) {
        const auto it = records.find(kind);
        const std::int32_t size = RecordSizeOfKind(std::uint8_t(kind));
        // The offset is the area's length so far, so it has to be written before this kind's
        // records are added. A kind without records still gets its row, with a count of 0, because
        // rows are found by their position.
        put(head, std::int32_t(area.size()));
        put(head, size);
        put(head, it == records.end() ? 0 : std::int32_t(it->second.size()));
        if (it != records.end())
            for (const ObjectRecord& r : it->second) {
                // Takes the stored form for this kind; its length must match the record size in
                // the row, or the following records would be read from the wrong places.
                const auto bytes = r.Persistent(std::uint8_t(kind));
                area.insert(area.end(), bytes.begin(), bytes.end());
            }
    }
    // The size of the record area closes the table and can be written only once all rows have been
    // gone through.
    put(head, std::int32_t(area.size()));
    head.insert(head.end(), area.begin(), area.end());
    head.insert(head.end(), contents.begin(), contents.end());
    return head;
}

ObjectRecord clearedRecord(std::uint8_t kind)
{
    TXBKoggetto o;
    (void)o.SetType(kind);
    // Clearing gives the kind's default values but also marks the object free, so it is put in use
    // again. Otherwise the loader would take the record for an empty slot.
    o.Clear();
    o.SetInUse();
    return o.Record();
}

TEST_F(XBKfileTest, Version1DocumentsAreConvertedAndStayWholeAfterSaving)
{
    XBKheader header = NewDocumentHeader();
    header.version = 1;
    // Limits the table to rows 0 to 13; a new header says 26.
    header.highestKind = 13;
    header.authors = "qualcuno";

    // Contents lie end to end, and offsets count from their start: PICTURE at 0 with 7 bytes, MAP
    // at 7 with 3, ZIP at 10 with 3, DATA at 13 with 4.
    const Bytes8 contents = bytesOfXBKfile("PICTUREMAPZIPDATA");
    ObjectRecord picture = clearedRecord(immagine);
    picture.SetMainOffset(0);
    picture.Picture().SetMainSize(7);
    picture.Picture().SetFileName("foto.gif");
    ObjectRecord map = clearedRecord(immagine); // kind 6 shares the layout
    map.SetMainOffset(7);
    map.Picture().SetMainSize(3);
    map.Picture().SetFileName("mappa.gif");
    map.view().setI32(PictureLayout::ZonesAt, MakeRef(zipLink, 1)); // a zone leading to the second old file
    ObjectRecord zip0 = clearedRecord(genLink);
    zip0.SetMainOffset(10);
    zip0.PackedFile().SetMainSize(3);
    zip0.PackedFile().SetFileName("uno.zip");
    ObjectRecord zip1 = zip0;
    zip1.SetMainOffset(13);
    zip1.PackedFile().SetMainSize(4);
    zip1.PackedFile().SetFileName("due.zip");
    ObjectRecord toMap = clearedRecord(speclink);
    // References by old kinds, one to the map and one to the second old file. Both must lead to
    // the converted objects after loading.
    toMap.SpecialLink().SetTarget(MakeRef(mappaClic, 0));
    ObjectRecord toZip = clearedRecord(speclink);
    toZip.SpecialLink().SetTarget(MakeRef(zipLink, 1));
    const std::map<int, std::vector<ObjectRecord>> records = {
        {zipLink, {zip0, zip1}}, {immagine, {picture}}, {mappaClic, {map}}, {speclink, {toMap, toZip}}};
    writeAllXBKfile(file("vecchio.xbk"), buildFile(header, records, contents));

    TXBKset set(services);
    ASSERT_TRUE(set.LoadFromFile(file("vecchio.xbk")));
    EXPECT_TRUE(boxes.calls().empty());
    // The old kinds are emptied: the map moves behind the existing picture as picture 1, and the
    // two old files become packed files 0 and 1.
    EXPECT_EQ(set.ObjectCount(mappaClic), 0);
    EXPECT_EQ(set.ObjectCount(zipLink), 0);
    ASSERT_EQ(set.ObjectCount(immagine), 2);
    ASSERT_EQ(set.ObjectCount(genLink), 2);
    TXBKoggetto* converted = set.GetObject(immagine, 1);
    // The converted picture remembers its old index as a map, which is what lets the lookup by the
    // old kind find it below.
    EXPECT_EQ(converted->Record().Picture().OldMapIndex(), 0);
    EXPECT_EQ(converted->ReadMainContent(), bytesOfXBKfile("MAP"));
    EXPECT_EQ(set.GetObject(mappaClic, 0), converted); // old references still resolve
    EXPECT_EQ(set.GetObject(speclink, 0)->Record().SpecialLink().Target(), MakeRef(immagine, 1));
    EXPECT_EQ(set.GetObject(speclink, 1)->Record().SpecialLink().Target(), MakeRef(genLink, 1));
    EXPECT_EQ(converted->Record().view().i32(PictureLayout::ZonesAt), MakeRef(genLink, 1));
    EXPECT_EQ(set.Header().shortString(XBKheader::AuthorsAt, XBKheader::NameMax), ""); // authors emptied
    const auto table = set.OldToNewTable();
    // One map and two old files make three pairs, the map's first.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].oldRef, MakeRef(mappaClic, 0));
    EXPECT_EQ(table[0].newRef, MakeRef(immagine, 1));

    ASSERT_TRUE(set.SaveToFile(file("nuovo.xbk")));
    // The saved file holds nothing but new references, so the table is no longer needed and is
    // dropped.
    EXPECT_TRUE(set.OldToNewTable().empty());
    const TXBKoggetto* target = set.ObjectByRef(set.GetObject(speclink, 0)->Record().SpecialLink().Target());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->ReadMainContent(), bytesOfXBKfile("MAP"));
    const TXBKoggetto* zip = set.ObjectByRef(set.GetObject(speclink, 1)->Record().SpecialLink().Target());
    ASSERT_NE(zip, nullptr);
    // Following the link to DATA and not ZIP proves that the second old file kept its identity,
    // not merely its kind.
    EXPECT_EQ(zip->ReadMainContent(), bytesOfXBKfile("DATA"));
    EXPECT_EQ(set.Header().i16(XBKheader::VersionAt), 2);
}

TEST_F(XBKfileTest, ContentRewriterSeesEveryLiveObjectOfAConvertedFile)
{
    XBKheader header = NewDocumentHeader();
    header.version = 1;
    header.highestKind = 13;
    ObjectRecord page = clearedRecord(testoHtml);
    page.SetMainOffset(0);
    // With a size of 0 the record needs no content, so the file can be built with an empty content
    // part.
    page.Page().SetMainSize(0);
    ObjectRecord map = clearedRecord(immagine);
    map.SetMainOffset(0);
    map.Picture().SetMainSize(0);
    writeAllXBKfile(file("v.xbk"), buildFile(header, {{testoHtml, {page}}, {mappaClic, {map}}}, {}));
    int calls = 0;
    auto rewriting = std::make_shared<DocumentServices>(*services);
    // The rewriter is handed objects of other kinds too, so only pages are counted. The single map
    // in the file makes the table one pair long.
    rewriting->oldRefRewriter = [&](TXBKoggetto& object, const std::vector<OldToNewPair>& table) {
        if (object.Kind() == testoHtml) {
            ++calls;
            EXPECT_EQ(table.size(), 1u);
        }
    };
    TXBKset set(rewriting);
    EXPECT_TRUE(set.LoadFromFile(file("v.xbk")));
    EXPECT_EQ(calls, 1);
}

// Pages of a converted file: their markup names the converted objects at
// once; version-1 text becomes current markup when it is saved.
TEST_F(XBKfileTest, PagesOfAVersion1FileFollowTheConvertedObjects)
{
    XBKheader header = NewDocumentHeader();
    header.version = 1;
    header.highestKind = 13;
    // A reference in markup is eight hex digits, kind first and then index: $02000001 is old file
    // 1 and $06000000 is map 0.
    const std::string oldText = std::string("<B>a</B><$02000001><$06000000>b") + '\0';
    const std::string currentText = std::string("<Z S0 ><$02000000>x<%>") + '\0';
    // MAP lies at 0, UNO at 3 and DATA at 6, so the page texts begin at 10. The old text is 32
    // bytes with its closing zero, which puts the current one at 42.
    const Bytes8 contents = bytesOfXBKfile("MAPUNODATA" + oldText + currentText);
    ObjectRecord map = clearedRecord(immagine);
    map.SetMainOffset(0);
    map.Picture().SetMainSize(3);
    map.Picture().SetFileName("mappa.gif");
    ObjectRecord zip0 = clearedRecord(genLink);
    zip0.SetMainOffset(3);
    zip0.PackedFile().SetMainSize(3);
    zip0.PackedFile().SetFileName("uno.zip");
    ObjectRecord zip1 = zip0;
    zip1.SetMainOffset(6);
    zip1.PackedFile().SetMainSize(4);
    zip1.PackedFile().SetFileName("due.zip");
    ObjectRecord oldPage = clearedRecord(testoHtml);
    oldPage.SetMainOffset(10);
    oldPage.Page().SetMainSize(std::int32_t(oldText.size()));
    oldPage.Page().SetTextVersion(1);
    ObjectRecord currentPage = clearedRecord(testoHtml);
    currentPage.SetMainOffset(10 + std::int32_t(oldText.size()));
    currentPage.Page().SetMainSize(std::int32_t(currentText.size()));
    writeAllXBKfile(file("pagine.xbk"), buildFile(header, {{testoHtml, {oldPage, currentPage}}, {zipLink, {zip0, zip1}},
                                                    {mappaClic, {map}}},
                                           contents));

    TXBKset set(services);
    ASSERT_TRUE(set.LoadFromFile(file("pagine.xbk")));
    ASSERT_NE(dynamic_cast<TXBKtesto*>(set.GetObject(testoHtml, 0)), nullptr);
    // Loading exchanges the references and nothing else: file 1 is now $03000001, and the map is
    // $05000000, since there was no other picture before it. The old markup around them is still
    // there.
    EXPECT_EQ(set.GetObject(testoHtml, 0)->ReadMainContent(),
              bytesOfXBKfile(std::string("<B>a</B><$03000001><$05000000>b") + '\0'));
    EXPECT_EQ(set.GetObject(testoHtml, 1)->ReadMainContent(),
              bytesOfXBKfile(std::string("<Z S0 ><$03000000>x<%>") + '\0'));

    ASSERT_TRUE(set.SaveToFile(file("pagine2.xbk")));
    // Saving turns the version 1 markup into the current one: bold becomes y1 in the style tag.
    // The picture reference becomes $10000000, which names a placed picture and no longer the
    // picture itself.
    const std::string upgraded = std::string("<Z S0 C0000FF ><Y c000000 F\"Times New Roman\" s12 y1 p0 >a<$03000001>")
                                 + "<Y c000000 F\"Times New Roman\" s12 y0 p0 ><$10000000>b" + '\0';
    TXBKset reloaded(services);
    ASSERT_TRUE(reloaded.LoadFromFile(file("pagine2.xbk")));
    const TXBKoggetto* page = reloaded.GetObject(testoHtml, 0);
    EXPECT_EQ(page->Record().Page().TextVersion(), 2);
    EXPECT_EQ(page->ReadMainContent(), bytesOfXBKfile(upgraded));
    const TXBKoggetto* placed = reloaded.GetObject(immagineNew, 0);
    ASSERT_NE(placed, nullptr);
    // The placed picture holds a bare index, so the kind has to be added to reach the picture. Its
    // content shows that the chain still ends at the old map.
    EXPECT_EQ(reloaded.ObjectByRef(MakeRef(immagine, placed->Record().PlacedPicture().Picture()))->ReadMainContent(),
              bytesOfXBKfile("MAP"));
    EXPECT_EQ(reloaded.GetObject(genLink, 1)->ReadMainContent(), bytesOfXBKfile("DATA"));
}

} // namespace
} // namespace kq

namespace kq {
namespace {

TEST(XBKexample, TheExampleBookLoads)
{
    const fs::path example = test::exampleBook();
    TXBKset set;
    // Recording has to start before the load, so that a complaint about the book is caught and no
    // dialog waits for an answer.
    MessageBoxRecorder& boxes = *test::recordBoxes(set);
    ASSERT_TRUE(set.LoadFromFile(example));
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(set.Header().shortString(XBKheader::TitleAt, XBKheader::TitleMax), "Esempio di ipertesto");
    // Cover, contents, eight chapters, the framed page, the form page, the
    // header and the footer.
    ASSERT_EQ(set.ObjectCount(testoHtml), 14);
    EXPECT_EQ(set.GetObject(testoHtml, 0)->GetName(), "Copertina");
    ASSERT_EQ(set.GetObject(testoHtml, 10)->GetName(), "Due cornici");
    // The framed page's layout: two frames showing the first two chapters,
    // and its frameset text where the record says.
    const TXBKoggetto* layout = set.GetObject(mappaFrame, set.GetObject(testoHtml, 10)->Record().Page().FrameLayout());
    ASSERT_NE(layout, nullptr);
    const FrameNode frames = ReadFrameLayoutRecords(layout->ReadMainContent(), layout->Record().FrameLayout().ReaderParam());
    ASSERT_EQ(frames.children.size(), 2u);
    EXPECT_EQ(frames.children[0].record.PageNumber(), 2);
    EXPECT_EQ(frames.children[1].record.PageNumber(), 3);
    // The text stored in the book must equal the one the present code makes from the layout, so a
    // change in the writer shows up here.
    EXPECT_EQ(layout->FramesetText(), bytesOfXBKfile(FramesetTextOf(*layout)));
    const TXBKoggetto* picture = set.GetObject(immagine, 0);
    ASSERT_NE(picture, nullptr);
    // A picture's bytes are left in the file by the load and fetched on reading, which the check
    // of its first bytes exercises.
    EXPECT_TRUE(picture->MainContentInFile());
    const Bytes8 gif = picture->ReadMainContent();
    ASSERT_GE(gif.size(), 6u);
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 3), "GIF");
    // The cover's logo and the picture with zones.
    EXPECT_EQ(set.ObjectCount(immagineNew), 2);
    // The first chapter's "Pagina successiva".
    EXPECT_EQ(set.GetObject(speclink, 0)->State(), SpecialLinkStates::NextPage);
}

} // namespace
} // namespace kq

namespace kq {
namespace {

TEST_F(XBKfileTest, PageAndFrameLayoutHooksTakePartInSaving)
{
    TXBKset set(services);
    set.New();
    TXBKoggetto* old = addObject(set, testoHtml);
    old->Record().Page().SetTextVersion(1);
    old->SetMainContent(bytesOfXBKfile("vecchio"));
    TXBKoggetto* frames = addObject(set, mappaFrame);
    frames->SetMainContent(bytesOfXBKfile("layout"));
    // The hooks are exchanged on the finished document, so the save has to use the services as
    // they are now.
    test::changeServices(set, [](DocumentServices& s) {
        s.pageMarkupUpgrader = [](TXBKoggetto& page) {
            page.SetMainContent(bytesOfXBKfile("nuovo"));
            // The upgrader sets the version itself along with the new text, which marks the page
            // as current.
            page.Record().Page().SetTextVersion(2);
        };
        s.framesetTextWriter = [](const TXBKoggetto&) { return std::string("<FRAMESET>"); };
    });
    const bool saved = set.SaveToFile(file("m.xbk"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(set.GetObject(testoHtml, 0)->ReadMainContent(), bytesOfXBKfile("nuovo"));
    const TXBKoggetto* layout = set.GetObject(mappaFrame, 0);
    EXPECT_EQ(layout->Record().FrameLayout().Unused97(), 0);
    const Bytes8 bytes = readAllXBKfile(file("m.xbk"));
    // The offset in the record counts from where the contents begin, so the content base is added
    // to find the place in the file.
    const std::size_t text = std::size_t(set.ContentBase() + layout->Record().FrameLayout().FramesetTextOffset());
    EXPECT_EQ(std::string(bytes.begin() + std::ptrdiff_t(text), bytes.begin() + std::ptrdiff_t(text) + 10),
              "<FRAMESET>");
    // The frameset text is written in addition to the layout's own content and must not take its
    // place.
    EXPECT_EQ(layout->ReadMainContent(), bytesOfXBKfile("layout"));
}

TEST_F(XBKfileTest, FramesetTextsOfFrameLayoutsSurviveLoadAndSave)
{
    TXBKset set;
    set.New();
    // The map is walked in key order, so "due" is stored before "uno". The check below therefore
    // finds the expected text by the main content and not by index.
    const std::map<std::string, std::string> texts = {{"uno", "<FRAMESET ROWS=\"50%,*\">"}, {"due", "<FRAMESET COLS=\"1,2\">"}};
    for (const auto& [main, text] : texts) {
        TXBKoggetto* layout = addObject(set, mappaFrame);
        layout->SetMainContent(bytesOfXBKfile(main));
        layout->SetFramesetText(bytesOfXBKfile(text));
    }
    ASSERT_TRUE(set.SaveToFile(file("a.xbk")));
    TXBKset loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file("a.xbk")));
    // These sets have no text writer installed here. The text has to be carried from the loaded
    // file into the next one, where a loss would show as a difference in bytes.
    ASSERT_TRUE(loaded.SaveToFile(file("b.xbk")));
    expectSameButCounter(readAllXBKfile(file("a.xbk")), readAllXBKfile(file("b.xbk")));
    TXBKset again;
    ASSERT_TRUE(again.LoadFromFile(file("b.xbk")));
    const Bytes8 bytes = readAllXBKfile(file("b.xbk"));
    for (std::int32_t i = 0; i < 2; ++i) {
        const TXBKoggetto* layout = again.GetObject(mappaFrame, i);
        const Bytes8 content = layout->ReadMainContent();
        const std::string main(content.begin(), content.end());
        ASSERT_TRUE(texts.contains(main));
        EXPECT_EQ(layout->FramesetText(), bytesOfXBKfile(texts.at(main)));
        const auto fields = layout->Record().FrameLayout();
        EXPECT_EQ(fields.Unused97(), 0);
        // The text lies where the record says, right before the main content.
        const std::size_t at = std::size_t(again.ContentBase() + fields.FramesetTextOffset());
        EXPECT_EQ(std::string(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + texts.at(main).size())),
                  texts.at(main));
        // The text ends exactly where the main content begins: the first text is 23 bytes long, so
        // its main offset is 23 more than its text offset.
        EXPECT_EQ(fields.FramesetTextOffset() + std::int32_t(texts.at(main).size()), fields.MainOffset());
    }
}

TEST_F(XBKfileTest, FrameLayoutsSaveTheirFramesetText)
{
    auto withWriter = std::make_shared<DocumentServices>(*services);
    // Installs the real writer in a copy of the services, so the save composes the text from the
    // layout and none is set by hand.
    InstallFramesetTextWriter(*withWriter);
    TXBKset set(withWriter);
    set.New();
    // A frame split into a top part of 30 percent and a part that takes the rest, which the writer
    // has to express as ROWS=30%,*.
    FrameNode layout{FrameRecord::Defaults(0), {}};
    layout.record.SetKind(kFrameLeft);
    for (std::uint8_t kind : {kFrameTop, kFrameRestBelow}) {
        FrameNode child{FrameRecord::Defaults(0), {}};
        child.record.SetKind(kind);
        child.record.SetPercent(30);
        child.record.SetSizeKind(kind == kFrameTop ? kFrameSizePercent : kFrameSizeRest);
        child.record.SetPageNumber(kind);
        layout.children.push_back(child);
    }
    TXBKoggetto* object = addObject(set, mappaFrame);
    object->SetMainContent(WriteFrameLayoutRecords(layout));
    // Tells the reader how large one frame record is; it has to match the records written just
    // above.
    object->Record().FrameLayout().SetReaderParam(std::int32_t(kFrameRecordSize));
    // Composed before the save from the same object, as the measure for what the file must
    // contain.
    const std::string text = FramesetTextOf(*object);
    ASSERT_EQ(text.rfind("<FRAMESET ROWS=30%,* BORDER=3 FRAMESPACING=3 >\r\n", 0), 0u);
    ASSERT_TRUE(set.SaveToFile(file("f.xbk")));
    const Bytes8 bytes = readAllXBKfile(file("f.xbk"));
    const auto fields = set.GetObject(mappaFrame, 0)->Record().FrameLayout();
    const std::size_t at = std::size_t(set.ContentBase() + fields.FramesetTextOffset());
    // Checked first, because the string below is built from iterators that must not run past the
    // end of the buffer.
    ASSERT_LE(at + text.size(), bytes.size());
    EXPECT_EQ(std::string(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + text.size())), text);
    EXPECT_EQ(fields.FramesetTextOffset() + std::int32_t(text.size()), fields.MainOffset());
    TXBKset loaded(withWriter);
    ASSERT_TRUE(loaded.LoadFromFile(file("f.xbk")));
    // The text is made anew on this save. Equal bytes show that loading kept the layout complete
    // enough to give the same text again.
    ASSERT_TRUE(loaded.SaveToFile(file("g.xbk")));
    expectSameButCounter(bytes, readAllXBKfile(file("g.xbk")));
}

} // namespace
} // namespace kq

