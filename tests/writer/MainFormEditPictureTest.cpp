// Immagine > Edita... through the writer's main window with a real editing
// program made by the test: the program the options map the picture's type
// to, or the one the desktop opens that type with, changes the file and the
// book takes the changed picture; a program that ends before any edit is
// told and "Applica" takes the picture saved afterwards; with no program the
// author is told why.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"
#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"
#include "platform/Picture.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/PictureBook.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/images/TFeditImg.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <fstream>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// The pictures differ in one flat colour, so a single pixel tells them apart: green is the picture
// in the book before the edit, red the one every edit puts in its place.
constexpr std::uint32_t kGreen = rgba(0, 160, 0);
constexpr std::uint32_t kRed = rgba(255, 0, 0);
const char* const kEndedUnchanged = "Il programma di modifica è terminato senza cambiare l'immagine. Se la stai "
                                    "ancora modificando, salvala e premi \"Applica\".";
const char* const kNoProgram =
    "Dovresti definire l'editor in Windows, oppure in Quorin usando \"Strumenti >Opzioni programma...\"";

// Reads the picture where it lives: from the book when it has main content, otherwise from its
// external file, up to 16 MiB (1u << 24). A picture that decodes to no frames gives 0 instead of
// reaching for a missing first frame.
std::uint32_t firstPixel(const TXBKoggetto& picture)
{
    std::vector<std::uint8_t> bytes =
        picture.HasMainContent() ? picture.ReadMainContent() : readFileBytes(picture.ExternalFile(), 1u << 24);
    const Picture decoded = Picture::decode(bytes);
    return decoded.frames().empty() ? 0 : decoded.frames().front().image.pixel(0, 0);
}

struct EditPicture : ::testing::Test {
    // Prepares only what all the cases share. The window and its book are made by open(), once for
    // each case.
    void SetUp() override
    {
        writeFileAtomically(red, encodeBmp(RgbaImage(40, 30, kRed)));
        // The loop leaves the final argument in last, so the script finds the picture even when
        // options come before it: called with "-x a.gif", it overwrites a.gif. The copied bytes
        // are BMP whatever the file's extension.
        std::ofstream(editing) << "#!/bin/sh\nfor f; do last=\"$f\"; done\ncp \"" << red.string() << "\" \"$last\"\n";
        std::ofstream(quitting) << "#!/bin/sh\nexit 0\n";
        // The scripts are started as programs, so they need the execute permission that a plain
        // ofstream does not give. Both streams are temporaries, already closed here.
        for (const fs::path& p : {editing, quitting})
            fs::permissions(p, fs::perms::owner_all);
    }
    // Starts a case afresh: the old window goes before its recorder and book are replaced. The
    // ASSERT at the end leaves only this function, so the test checks picture() for itself.
    void open()
    {
        form.reset();
        // Deferred deletions wait for an event loop; sending them by hand keeps widgets of the old
        // window from living on into the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A new recorder, so that told() does not repeat the messages of the case before.
        boxes = std::make_shared<MessageBoxRecorder>();
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "modifica.xbk";
        fs::remove(book);
        test::writePictureBook(book, {.width = 40, .height = 30});
        ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    }
    void TearDown() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Null when there is no picture or more than one, so that a case cannot act on the wrong one.
    // It searches at each call, and no pointer to the view is kept across the edit.
    TMyyImage* picture() const
    {
        const QList<TMyyImage*> found = form->Editor().findChildren<TMyyImage*>();
        return found.size() == 1 ? found.front() : nullptr;
    }
    void selectPicture()
    {
        // The click goes to the native window in its own coordinates, so Qt itself finds the
        // widget under the point, as with a real mouse. The window must already be shown.
        const QPoint on = form->mapFromGlobal(picture()->mapToGlobal(picture()->rect().center()));
        QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, on);
        QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, on);
        pump();
        ASSERT_TRUE(picture()->hasFocus());
    }
    // What the window and its dialogs told the author.
    std::vector<std::string> told() const
    {
        // The window's messages come first, then those of the dialogs, whatever order they
        // appeared in.
        std::vector<std::string> all = boxes->texts();
        for (const std::string& t : dialogs->boxes.texts())
            all.push_back(t);
        return all;
    }
    static bool runUntil(const std::function<bool()>& done)
    {
        // Keeps handling events while it waits, for at most 10 seconds; false means the time ran
        // out.
        return QTest::qWaitFor(done, 10000);
    }

    // Must stay the first member: the three paths below are built from its folder.
    test::TempConfig config;
    fs::path red = config.folder() / "rossa.bmp";
    fs::path editing = config.folder() / "modifica.sh";
    fs::path quitting = config.folder() / "esce.sh";
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

TEST_F(EditPicture, EveryWayToTheEditingProgramEndsWithTheEditedPictureOrAMessage)
{
    enum class Way { Mapped, Desktop };
    struct Case {
        const char* what;
        Way way;
        // The mapped program: the editing one, the one ending at once, none.
        int program;
        // Null when the author must be told nothing.
        const char* message;
        bool changed;
    };
    const Case cases[] = {
        {"the program the options map the stored .gif to", Way::Mapped, 0, nullptr, true},
        {"the program the desktop opens a GIF with", Way::Desktop, 0, nullptr, true},
        {"a program that ends before any edit, then Applica", Way::Mapped, 1, kEndedUnchanged, true},
        {"no program at all", Way::Mapped, 2, kNoProgram, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Program 2 gives an empty path, which leaves both the option and the desktop entry
        // without a program to name.
        const fs::path program = c.program == 0 ? editing : c.program == 1 ? quitting : fs::path();
        // The desktop's choice lives in a throwaway data folder of its own.
        const fs::path data = config.folder() / (std::string("dati-") + std::to_string(int(&c - cases)));
        fs::create_directories(data / "applications");
        // Makes modifica.desktop the default for GIF pictures; in the entry below, %f stands for
        // the path of the file to open.
        std::ofstream(data / "applications" / "mimeapps.list") << "[Default Applications]\nimage/gif=modifica.desktop\n";
        std::ofstream(data / "applications" / "modifica.desktop")
            << "[Desktop Entry]\nType=Application\nName=Modifica\nExec=" << program.string() << " %f\n";
        // Lives until the end of the loop body, so it covers both the opening of the window and
        // the edit.
        test::ScopedEnv dataHome("XDG_DATA_HOME", data.string());
        // A mapped case stores 3 with the program's path, a desktop case 2 with no path, so there
        // the program can only come from the desktop entry.
        WriteSubOptionInt("ext\\.gif", "comp", c.way == Way::Mapped ? 3 : 2);
        WriteSubOption("ext\\.gif", "appPath", c.way == Way::Mapped ? program.string() : std::string());
        open();
        ASSERT_TRUE(picture());
        TXBKoggetto* album = picture()->PictureObject();
        ASSERT_TRUE(album);
        // Without this check, a picture already red would pass for an edited one.
        ASSERT_EQ(firstPixel(*album), kGreen);
        selectPicture();
        int result = -1;
        // Set up before the command is triggered, because the dialog has to be worked while it is
        // open.
        test::WhenModalShows<TFeditImg> edit([&](TFeditImg& d) {
            QTest::mouseClick(d.Bok, Qt::LeftButton);
            if (c.message) {
                // The message may come only after the program has ended, so it is waited for; the
                // dialog must still be open behind it.
                ASSERT_TRUE(runUntil([&] { return !told().empty(); }));
                EXPECT_TRUE(d.isVisible());
            }
            if (c.program == 1) {
                // Saved afterwards by the program that still runs.
                ASSERT_TRUE(d.BApplica->isEnabled());
                // Plays the late save. Without overwrite_existing, copy_file refuses a target that
                // already exists.
                fs::copy_file(red, d.EditedFile(), fs::copy_options::overwrite_existing);
                QTest::mouseClick(d.BApplica, Qt::LeftButton);
            }
            if (c.program == 2)
                QTest::mouseClick(d.Bannulla, Qt::LeftButton);
            // With no message expected, the click on Bok was the only one: the dialog must close
            // by itself once the file has changed. A timeout shows up in the result checked below.
            runUntil([&] { return !d.isVisible(); });
            result = d.result();
        });
        QAction* command = form->action("Edita2");
        ASSERT_TRUE(command && command->isEnabled());
        command->trigger();
        pump();
        ASSERT_TRUE(edit.came());
        EXPECT_EQ(result, c.changed ? DialogBase::kResultOk : DialogBase::kResultCancel);
        // The whole list is compared, so a repeated or an extra message fails too.
        EXPECT_EQ(told(), c.message ? std::vector<std::string> {c.message} : std::vector<std::string> {});
        ASSERT_TRUE(picture());
        ASSERT_TRUE(picture()->PictureObject());
        EXPECT_EQ(firstPixel(*picture()->PictureObject()), c.changed ? kRed : kGreen);
        EXPECT_EQ(form->IsModified(), c.changed);
    }
}

} // namespace
