// Editing a picture in another program: the scope of the change, a program
// that cannot start, and a text plug-in that starts by itself.
#include "writer/dialogs/images/EditedPicture.h"
#include "writer/dialogs/images/TFeditImg.h"

#include "model/TXBKoggetto.h"
#include "model/u3UtilsOptions.h"
#include "platform/GifCodec.h"
#include "platform/Picture.h"
#include "platform/qt/Launcher.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kq {
namespace {

namespace fs = std::filesystem;

// Runs the picture editing dialog against real child processes: a small shell script plays the
// editor and overwrites the file named by its last argument with a red GIF, while the album
// picture starts out white. The fixture builds the document, the script and the settings for one
// test, open() shows the dialog, and the tests press its buttons. The editor ends on its own time,
// so this loop keeps turning the event queue until a result or a message is there or the time is
// up. Whether an edit arrived is then read from the colour of one pixel.
template <class Done>
bool runUntilTFeditImg(Done done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more after the loop, so that a condition met by the last batch of events still
    // counts when the time ran out on it.
    return done();
}

void writeGif(const fs::path& file, std::uint32_t colour)
{
    const Bytes bytes = encodeGif(gifFromRgba(RgbaImage(4, 4, colour)));
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when the helper returns.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Shown pictures move their content out to a file: read where it is.
std::uint32_t firstPixelTFeditImg(const TXBKoggetto& picture)
{
    std::vector<std::uint8_t> bytes;
    if (picture.HasMainContent()) {
        bytes = picture.ReadMainContent();
    } else {
        std::ifstream in(picture.ExternalFile(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const Picture decoded = Picture::decode(bytes);
    // One pixel is enough, since writeGif fills the whole 4 by 4 picture with one colour. Bytes
    // that decode to no frame give 0 instead of an access to a missing frame.
    return decoded.frames().empty() ? 0 : decoded.frames().front().image.pixel(0, 0);
}

constexpr std::uint32_t kTFeditImgWhite = rgba(255, 255, 255);
constexpr std::uint32_t kTFeditImgRed = rgba(255, 0, 0);

struct EditImg : ::testing::Test {
    EditImg()
    {
        set.New();
        writeGif(config.folder() / "logo.gif", kTFeditImgWhite);
        writeGif(config.folder() / "red.gif", kTFeditImgRed);
        logo = set.NewImageFromFile((config.folder() / "logo.gif").string(), false, 4, 4).Register();
        logo->SetName("Logo");
        // The placement refers to the album picture by its index. The scope tests follow that
        // index to see whether it still points to logo.
        placed = TXBKoggetto::Register(set.AddImmagineNew(logo));
        script = config.folder() / "editor.sh";
        // The shell loop leaves the last argument in "last", so options in front of the file do
        // not matter. The stream must be closed before the script is started, because Linux
        // refuses to execute a file that is open for writing.
        std::ofstream(script) << "#!/bin/sh\nfor f; do last=\"$f\"; done\ncp \"" << (config.folder() / "red.gif").string()
                              << "\" \"$last\"\n";
        fs::permissions(script, fs::perms::owner_all);
        WriteSubOptionInt("ext\\.gif", "comp", 3);
        // The program is looked up by the picture's extension. A test may write another path here
        // after the fixture is built, as long as it does so before pressing OK.
        WriteSubOption("ext\\.gif", "appPath", script.string());
    }

    // Mode 2 is the text plug-in, which has no picture to begin with, so both image pointers keep
    // their defaults. The host's callbacks write to the fixture, so the returned dialog must not
    // outlive it.
    std::unique_ptr<TFeditImg> open(int mode)
    {
        EditImgHost host;
        host.setModified = [this] { ++modified; };
        host.replaceSelection = [this](TXBKoggetto& picture) { inserted = &picture; };
        auto dialog = std::make_unique<TFeditImg>(set, std::move(host), launcher, services);
        dialog->Mode = mode;
        if (mode != 2) {
            dialog->PlacedImage = placed;
            dialog->AlbumImage = logo;
        }
        dialog->show();
        return dialog;
    }

    // Declared first, so it is ready before the members below and goes away after them. The GIFs
    // and the script lie in its folder.
    test::TempConfig config;
    test::ScriptedDialogServices services;
    DesktopLauncher launcher;
    TXBKset set;
    TXBKoggetto* logo = nullptr;
    TXBKoggetto* placed = nullptr;
    TXBKoggetto* inserted = nullptr;
    fs::path script;
    int modified = 0;
};

TEST_F(EditImg, EveryPlacementChangesByDefault)
{
    auto dialog = open(0);
    QTest::mouseClick(dialog->Bok, Qt::LeftButton);
    ASSERT_TRUE(runUntilTFeditImg([&] { return dialog->result() == DialogBase::kResultOk; }, 5000));
    EXPECT_EQ(firstPixelTFeditImg(*logo), kTFeditImgRed);
    // The album picture was changed in place: the placement keeps its index, and so would other
    // placements of the same picture.
    EXPECT_EQ(placed->Record().PlacedPicture().Picture(), logo->Index());
    EXPECT_EQ(modified, 1);
}

TEST_F(EditImg, ThisPlacementOnlyLeavesTheAlbumPicture)
{
    auto dialog = open(0);
    dialog->RBquesta->setChecked(true);
    QTest::mouseClick(dialog->Bok, Qt::LeftButton);
    ASSERT_TRUE(runUntilTFeditImg([&] { return dialog->result() == DialogBase::kResultOk; }, 5000));
    EXPECT_EQ(firstPixelTFeditImg(*logo), kTFeditImgWhite);
    const std::int32_t now = placed->Record().PlacedPicture().Picture();
    // The edit went into a second picture object and only the placement was pointed at it, which
    // is why logo above is still white.
    ASSERT_NE(now, logo->Index());
    EXPECT_EQ(firstPixelTFeditImg(*set.GetObject(immagine, now)), kTFeditImgRed);
}

TEST_F(EditImg, UnregisteredAlbumPictureForcesThisPlacement)
{
    // Without Register() the picture belongs to this local and not to the album. It is declared
    // before the dialog so that it outlives the pointer the dialog holds.
    auto loose = set.NewImageFromFile((config.folder() / "red.gif").string(), false, 4, 4);
    ASSERT_TRUE(loose.made);
    auto dialog = open(0);
    dialog->AlbumImage = loose.get();
    QTest::mouseClick(dialog->Bok, Qt::LeftButton);
    // Checked with no event loop in between: the choice is forced during the click, not when the
    // editor ends.
    EXPECT_TRUE(dialog->RBquesta->isChecked());
}

TEST_F(EditImg, ProgramThatCannotStartChangesNothing)
{
    WriteSubOption("ext\\.gif", "appPath", "/no/such/editor");
    auto dialog = open(0);
    QTest::mouseClick(dialog->Bok, Qt::LeftButton);
    // The failed start is reported within the click itself, so there is nothing to wait for here.
    EXPECT_EQ(services.boxes.texts(),
              std::vector<std::string>{
                  "Dovresti definire l'editor in Windows, oppure in Quorin usando \"Strumenti >Opzioni programma...\""});
    EXPECT_TRUE(dialog->Idle());
    EXPECT_TRUE(dialog->Bok->isEnabled());
    EXPECT_EQ(firstPixelTFeditImg(*logo), kTFeditImgWhite);
}

TEST_F(EditImg, TextPluginStartsByItselfAndReplacesTheSelection)
{
    // A stale result of an earlier run must not pass for this one.
    const std::string stale = set.TempFileName("pippo.gif");
    // White, so that picking up this old file would show as the wrong colour at the end.
    writeGif(stale, kTFeditImgWhite);
    auto dialog = open(2);
    // The program is set after the dialog has been shown, so the automatic start has to wait for
    // the event loop, which first turns in the wait below.
    dialog->PluginProgram = QString::fromStdString(script.string());
    // The arguments are a list, not a command line, so blanks and quotes stay inside one argument.
    // The script still needs the picture file to come last.
    dialog->PluginArguments = {QStringLiteral("testo"), QStringLiteral("/Icaption=a \"b\" c")};
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit grafico del testo con plugin"));
    ASSERT_TRUE(runUntilTFeditImg([&] { return dialog->result() == DialogBase::kResultOk; }, 5000));
    ASSERT_NE(inserted, nullptr);
    EXPECT_TRUE(inserted->Registered());
    EXPECT_EQ(firstPixelTFeditImg(*inserted), kTFeditImgRed);
}

TEST_F(EditImg, CancelWhileRunningIsAbandoned)
{
    // Rewriting the file keeps its permissions, so the script stays executable.
    std::ofstream(script) << "#!/bin/sh\nsleep 0.3\n";
    auto dialog = open(0);
    QTest::mouseClick(dialog->Bok, Qt::LeftButton);
    EXPECT_FALSE(dialog->Idle());
    QTest::mouseClick(dialog->Bannulla, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), DialogBase::kResultCancel);
    // The condition is never true, so this runs for the full 500 ms. The script sleeps for 300 ms,
    // so its end reaches a dialog that is already cancelled.
    runUntilTFeditImg([] { return false; }, 500);
    EXPECT_EQ(firstPixelTFeditImg(*logo), kTFeditImgWhite);
    EXPECT_EQ(modified, 0);
}

TEST_F(EditImg, ProgramEndingWithoutAnEditIsToldAndApplyTakesThePictureSavedLater)
{
    // An opener that hands the file on, or a program failing at once, ends
    // before the author has edited anything.
    std::ofstream(script) << "#!/bin/sh\nexit 0\n";
    auto dialog = open(0);
    QTest::mouseClick(dialog->Bok, Qt::LeftButton);
    // Waits for the message, not for a result, because the dialog stays open in this case.
    ASSERT_TRUE(runUntilTFeditImg([&] { return !services.boxes.texts().empty(); }, 5000));
    EXPECT_EQ(services.boxes.texts(),
              std::vector<std::string>{"Il programma di modifica è terminato senza cambiare l'immagine. Se la stai "
                                       "ancora modificando, salvala e premi \"Applica\"."});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(firstPixelTFeditImg(*logo), kTFeditImgWhite);
    // The status line reads whole at the dialog's own size.
    EXPECT_EQ(dialog->LabelStato->text(), QString::fromUtf8(kEditorEndedStatus));
    EXPECT_LE(dialog->LabelStato->fontMetrics().horizontalAdvance(dialog->LabelStato->text()),
              dialog->LabelStato->contentsRect().width());
    ASSERT_TRUE(dialog->BApplica->isEnabled());
    // Saved later by the program still at work on it.
    fs::copy_file(config.folder() / "red.gif", dialog->EditedFile(), fs::copy_options::overwrite_existing);
    QTest::mouseClick(dialog->BApplica, Qt::LeftButton);
    // Apply reads the file during the click, so the result is there without another wait.
    EXPECT_EQ(dialog->result(), DialogBase::kResultOk);
    EXPECT_EQ(firstPixelTFeditImg(*logo), kTFeditImgRed);
    EXPECT_EQ(modified, 1);
}

} // namespace
} // namespace kq
