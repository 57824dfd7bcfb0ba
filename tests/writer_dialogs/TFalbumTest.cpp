// The album on a small document: tabs, replacing, and a picture or file
// edited by a fake program whose end puts the result back.
#include "writer/dialogs/images/TFalbum.h"

#include "components/u3propList.h"
#include "editor/DocumentUndo.h"
#include "model/TXBKoggetto.h"
#include "model/u3UtilsOptions.h"
#include "model/qt/TXBKListView.h"
#include "platform/GifCodec.h"
#include "platform/Picture.h"
#include "platform/qt/Launcher.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kq {
namespace {

namespace fs = std::filesystem;

// Exercises the album window on a document with two pages and one white picture, replacing objects
// directly or through an external editor faked by a shell script. Solid colours make the outcome
// readable: a picture's first pixel tells whether the white original, the red or the blue version
// is stored. The script runs as a separate process and its end is noticed through the Qt event
// loop, so tests pump events until a condition holds or time runs out. Host callbacks record
// modifications and the page shown, and message boxes are answered by scripted services.
template <class Done>
bool runUntilTFalbum(Done done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more after the loop, so a condition met during the last round still counts even
    // if the time is up.
    return done();
}

Bytes gif(std::uint32_t colour)
{
    return encodeGif(gifFromRgba(RgbaImage(4, 4, colour)));
}

void writeFileTFalbum(const fs::path& file, const Bytes& bytes)
{
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before anyone reads it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The first pixel of a picture object's content.
std::string bytesOf(const TXBKoggetto& file);

// Shown pictures move their content out to a file: read where it is.
std::uint32_t firstPixel(const TXBKoggetto& picture)
{
    const std::string bytes = bytesOf(picture);
    const Picture decoded = Picture::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // A picture without frames gives 0, which equals none of the three test colours, as each has a
    // channel at 255.
    return decoded.frames().empty() ? 0 : decoded.frames().front().image.pixel(0, 0);
}

// A packed file's bytes, in memory or in its copy on disk.
std::string bytesOf(const TXBKoggetto& file)
{
    // Content held by the object wins; the external file is read only when there is none in
    // memory.
    if (file.HasMainContent()) {
        const auto content = file.ReadMainContent();
        return std::string(content.begin(), content.end());
    }
    std::ifstream in(file.ExternalFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr std::uint32_t kWhite = rgba(255, 255, 255);
constexpr std::uint32_t kRed = rgba(255, 0, 0);
constexpr std::uint32_t kBlue = rgba(0, 0, 255);

// Each test keeps its album in a local variable, so it is destroyed before the document set,
// launcher and services it was built on.
struct Album : ::testing::Test {
    Album()
    {
        set.New();
        // Two pages are needed: one test selects both at once, another tells page 0 from page 1.
        for (const char* name : {"Home", "Seconda"}) {
            auto page = std::make_unique<TXBKoggetto>(&set);
            (void)page->SetType(testoHtml);
            page->Clear();
            page->SetInUse();
            page->SetName(name);
            page->SetMainContent(std::vector<std::uint8_t>{'<', 'Z', ' ', 'S', '0', ' ', '>', 'x', 0});
            TXBKoggetto::Register(std::move(page));
        }
        const fs::path file = config.folder() / "logo.gif";
        writeFileTFalbum(file, gif(kWhite));
        // The picture starts white, so a white pixel later means that nothing was replaced.
        logo = set.NewImageFromFile(file.string(), false, 4, 4).Register();
        logo->SetName("Logo");
        writeFileTFalbum(config.folder() / "red.gif", gif(kRed));
        writeFileTFalbum(config.folder() / "blue.gif", gif(kBlue));
    }

    // The fake editor: a script body run with the file as $1.
    void setEditor(const std::string& body)
    {
        const fs::path script = config.folder() / "editor.sh";
        std::ofstream(script) << "#!/bin/sh\nD=\"" << config.folder().string() << "\"\n" << body << "\n";
        // The script is started as a program through its first line, so it needs the execute
        // permission.
        fs::permissions(script, fs::perms::owner_all);
        WriteSubOptionInt("ext\\.gif", "comp", 3);
        WriteSubOption("ext\\.gif", "appPath", script.string());
        WriteSubOptionInt("ext\\.txt", "comp", 3);
        WriteSubOption("ext\\.txt", "appPath", script.string());
    }

    std::unique_ptr<TFalbum> open(int tab)
    {
        AlbumHost host;
        host.setModified = [this] { ++modified; };
        host.shownPage = [this] { return shown; };
        host.showPage = [this](int page) { shown = page; };
        // The chosen picture is moved out, so it serves one replacement; a test sets it before
        // clicking.
        host.chooseImage = [this] { return std::move(chosen); };
        auto album = std::make_unique<TFalbum>(set, std::move(host), launcher, services);
        album->SetTab(tab);
        album->show();
        return album;
    }

    // Replaces the selection with the rows whose reference matches one of the objects. An object
    // not listed on the current tab is passed over without notice, so the right tab must be set
    // first.
    static void select(TFalbum& album, const std::vector<TXBKoggetto*>& objects)
    {
        QItemSelectionModel* selection = album.XBKListViewImg->CurrentView().selectionModel();
        selection->clearSelection();
        auto& model = album.XBKListViewImg->Model();
        for (int row = 0; row < model.Count(); ++row)
            for (TXBKoggetto* object : objects)
                if (model.Item(row).ref == object->GetRef())
                    selection->select(album.XBKListViewImg->CurrentView().model()->index(row, 0),
                                      QItemSelectionModel::Select);
    }

    std::string topUndo()
    {
        TXBKundoList& list = DocumentUndo::Of(set).List();
        // The newest step is the last one. The count is tested first, because with no steps the
        // index would be -1; an empty caption stands for that case.
        return list.Count() ? list.Step(list.Count() - 1).Caption() : std::string();
    }

    test::TempConfig config;
    test::ScriptedDialogServices services;
    DesktopLauncher launcher;
    TXBKset set;
    TXBKoggetto* logo = nullptr;
    NewPictureObject chosen;
    int modified = 0;
    int shown = 1;
};

TEST_F(Album, PagesShowAddAndEditAndEditShowsThePage)
{
    auto album = open(3);
    EXPECT_FALSE(album->BAggiungi->isHidden());
    EXPECT_FALSE(album->BEdita->isHidden());
    EXPECT_TRUE(album->BSostituisci->isHidden());
    EXPECT_TRUE(album->Bapplica->isHidden());
    // Page 0 is picked because shown starts at 1, so the final 0 can only come from the callback.
    select(*album, {set.GetObject(testoHtml, 0)});
    QTest::mouseClick(album->BEdita, Qt::LeftButton);
    EXPECT_EQ(album->result(), DialogBase::kResultOk);
    EXPECT_EQ(shown, 0);
}

TEST_F(Album, ReplacingNeedsExactlyOneObject)
{
    auto album = open(3);
    album->SetTab(0);
    QTest::mouseClick(album->BSostituisci, Qt::LeftButton);
    // Selects two pages on another tab and comes back. The selection made there must not carry
    // over, and the detour must add no message.
    album->SetTab(3);
    select(*album, {set.GetObject(testoHtml, 0), set.GetObject(testoHtml, 1)});
    album->SetTab(0);
    const fs::path other = config.folder() / "other.gif";
    writeFileTFalbum(other, gif(kBlue));
    TXBKoggetto* second = set.NewImageFromFile(other.string(), false, 4, 4).Register();
    // The second picture was registered after the list was filled, so without a reload it would
    // have no row to select.
    album->XBKListViewImg->Reload();
    select(*album, {logo, second});
    QTest::mouseClick(album->BSostituisci, Qt::LeftButton);
    // Order matters: the first text comes from the click with nothing selected, the second from
    // the click with two pictures selected.
    EXPECT_EQ(services.boxes.texts(),
              (std::vector<std::string>{"Seleziona oggetto da sostituire", "Seleziona un solo oggetto"}));
    EXPECT_EQ(firstPixel(*logo), kWhite);
}

TEST_F(Album, ReplacingAPictureRecordsItsUndoStep)
{
    auto album = open(0);
    // Left unregistered, unlike the fixture's logo: it is only handed to the album through the
    // chooser callback.
    chosen = set.NewImageFromFile((config.folder() / "red.gif").string(), false, 4, 4);
    select(*album, {logo});
    QTest::mouseClick(album->BSostituisci, Qt::LeftButton);
    EXPECT_EQ(firstPixel(*logo), kRed);
    // The content comes from red.gif, but the object keeps its own name, which the undo caption
    // then uses.
    EXPECT_EQ(logo->GetName(), "Logo");
    EXPECT_EQ(topUndo(), "Modifica immagine Logo");
    EXPECT_GT(modified, 0);
}

TEST_F(Album, FileUsedByAPrototypeAsksBeforeReplacing)
{
    const fs::path data = config.folder() / "dati.txt";
    std::ofstream(data) << "vecchio";
    TXBKoggetto* file = set.AddFileObject(data.string());
    auto prototype = std::make_unique<TXBKoggetto>(&set);
    (void)prototype->SetType(custom);
    prototype->Clear();
    prototype->SetInUse();
    // Builds the prototype's content by hand: four fixed bytes, the packed file's reference, then
    // a property list. The reference in these bytes is what ties the prototype to the file.
    std::vector<std::uint8_t> content{4, 0, 0, 0};
    // Writes the reference lowest byte first: 258, which is 0x102, becomes 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        content.push_back(std::uint8_t(std::uint32_t(file->GetRef()) >> (8 * i)));
    const auto list = writePropListStream(std::vector<std::string>{"foto", "7"});
    content.insert(content.end(), list.begin(), list.end());
    prototype->SetMainContent(content);
    TXBKoggetto::Register(std::move(prototype));

    const std::string before = bytesOf(*file);
    ASSERT_EQ(before, "vecchio");
    auto album = open(1);
    select(*album, {file});
    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    services.boxes.answer(kIdNo);
    QTest::mouseClick(album->BSostituisci, Qt::LeftButton);
    EXPECT_EQ(services.boxes.texts(),
              std::vector<std::string>{"Risulta usato da almeno un oggetto personalizzato. Vuoi sostituire comunque?"});
    EXPECT_EQ(services.asked, 0) << "no file was asked for";
    EXPECT_EQ(bytesOf(*file), before);
}

TEST_F(Album, EditedPictureComesBackAtTheProgramsEnd)
{
    setEditor("cp \"$D/red.gif\" \"$1\"");
    auto album = open(0);
    select(*album, {logo});
    QTest::mouseClick(album->BEdita, Qt::LeftButton);
    // While the program runs the album is not idle: OK is blocked and apply is open, and the last
    // check expects OK back once it has ended.
    EXPECT_FALSE(album->Idle());
    EXPECT_FALSE(album->BOk->isEnabled());
    EXPECT_TRUE(album->Bapplica->isEnabled());
    // The end of the program is delivered as an event, so the picture changes only while events
    // are being processed.
    ASSERT_TRUE(runUntilTFalbum([&] { return album->Idle(); }, 5000));
    EXPECT_EQ(firstPixel(*logo), kRed);
    EXPECT_EQ(topUndo(), "Modifica immagine Logo");
    EXPECT_TRUE(album->EditedFile().empty()) << "the copy goes with the program";
    // The preview shows the new picture.
    const QImage shown = album->DisplayImg->grab().toImage();
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::red));
    // Setting this environment variable to a path saves a picture of the window; without it the
    // test writes none.
    if (const char* shot = std::getenv("KQ_ALBUM_SHOT"))
        album->grab().save(QString::fromLocal8Bit(shot));
    EXPECT_TRUE(album->BOk->isEnabled());
}

TEST_F(Album, ApplyDuringTheRunAndAgainAtTheEnd)
{
    // The two sides take turns through marker files: the script writes red, creates "written" and
    // waits; the test applies, then creates "go", and the script writes blue and ends.
    setEditor("cp \"$D/red.gif\" \"$1\"; touch \"$D/written\"; while [ ! -f \"$D/go\" ]; do sleep 0.02; done; "
              "cp \"$D/blue.gif\" \"$1\"");
    auto album = open(0);
    select(*album, {logo});
    QTest::mouseClick(album->BEdita, Qt::LeftButton);
    // Without this wait apply could run before the red copy was complete.
    ASSERT_TRUE(runUntilTFalbum([&] { return fs::exists(config.folder() / "written"); }, 5000));
    QTest::mouseClick(album->Bapplica, Qt::LeftButton);
    EXPECT_EQ(firstPixel(*logo), kRed);
    EXPECT_FALSE(album->EditedFile().empty()) << "kept for the second apply";
    std::ofstream(config.folder() / "go") << "";
    // Waits for the colour itself, since the second result is taken over at the program's end
    // without another click.
    ASSERT_TRUE(runUntilTFalbum([&] { return firstPixel(*logo) == kBlue; }, 5000));
}

TEST_F(Album, CloseDuringTheRunChangesNothing)
{
    // The pause lets the album be cancelled before the script touches its file.
    setEditor("sleep 0.3; cp \"$D/red.gif\" \"$1\"; touch \"$D/done\"");
    auto album = open(0);
    select(*album, {logo});
    QTest::mouseClick(album->BEdita, Qt::LeftButton);
    QTest::mouseClick(album->BAnnulla, Qt::LeftButton);
    EXPECT_EQ(album->result(), DialogBase::kResultCancel);
    // Cancelling does not stop the script, so the test waits for its marker to know that the write
    // has really happened.
    ASSERT_TRUE(runUntilTFalbum([&] { return fs::exists(config.folder() / "done"); }, 5000));
    // The condition never holds, so this simply pumps events for 200 ms, leaving time for a late
    // end notice to do its damage before the checks.
    runUntilTFalbum([] { return false; }, 200);
    EXPECT_EQ(firstPixel(*logo), kWhite);
    EXPECT_EQ(modified, 0);
}

TEST_F(Album, GarbageFromTheEditorIsToldAndChangesNothing)
{
    // The file is overwritten with text that does not decode as a picture, so the failure comes
    // when the result is read back, not when the program starts.
    setEditor("echo garbage > \"$1\"");
    auto album = open(0);
    select(*album, {logo});
    QTest::mouseClick(album->BEdita, Qt::LeftButton);
    ASSERT_TRUE(runUntilTFalbum([&] { return album->Idle(); }, 5000));
    ASSERT_EQ(services.boxes.texts().size(), 1u);
    // Only the start of the message is compared; what follows the colon is left open.
    EXPECT_TRUE(services.boxes.texts()[0].starts_with("Impossibile leggere il file modificato: "));
    EXPECT_EQ(firstPixel(*logo), kWhite);
    EXPECT_EQ(modified, 0);
}

TEST_F(Album, ProgramThatCannotStartIsTold)
{
    WriteSubOptionInt("ext\\.gif", "comp", 3);
    // The options are written directly, because setEditor would create a script that does start.
    WriteSubOption("ext\\.gif", "appPath", "/no/such/editor");
    auto album = open(0);
    select(*album, {logo});
    QTest::mouseClick(album->BEdita, Qt::LeftButton);
    // No events are pumped here: the failed start must be reported within the click, leaving the
    // album idle with OK enabled.
    EXPECT_EQ(services.boxes.texts(),
              std::vector<std::string>{
                  "Dovresti definire l'editor in Windows, oppure in Quorin usando \"Strumenti >Opzioni programma...\""});
    EXPECT_TRUE(album->Idle());
    EXPECT_TRUE(album->BOk->isEnabled());
}

TEST_F(Album, EditedPackedFileTakesTheNewContent)
{
    const fs::path data = config.folder() / "note.txt";
    std::ofstream(data) << "vecchio";
    TXBKoggetto* file = set.AddFileObject(data.string());
    setEditor("echo nuovo > \"$1\"");
    auto album = open(1);
    select(*album, {file});
    QTest::mouseClick(album->BEdita, Qt::LeftButton);
    ASSERT_TRUE(runUntilTFalbum([&] { return album->Idle(); }, 5000));
    // echo ends its output with a newline, which must survive: the file's bytes are stored exactly
    // as the program left them.
    EXPECT_EQ(bytesOf(*file), "nuovo\n");
    EXPECT_EQ(shown, 1) << "the editor shows its page again";
}

} // namespace
} // namespace kq
