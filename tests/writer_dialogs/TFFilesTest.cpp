// The file-link dialog: the extension's setting decides, the dialog asks
// otherwise; saving replaces a file only once the copy is complete.
#include "writer/dialogs/links/TFFiles.h"

#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/FileText.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kq {
namespace {

// Checks how a packed file leaves the document: saved to a chosen path, handed to the desktop, or
// passed to a configured program. A test packs kContent into an object, gives that object to a
// dialog and calls FollowLink. File choices must be queued in services.files and button presses
// posted beforehand, because the test regains control only when FollowLink returns. The outcome is
// then read from the files on disk and from the calls recorded in services and launcher.
const std::string kContent = "prima riga\r\nseconda riga con \xE8\r\n";

struct FileLink : ::testing::Test {
    FileLink()
    {
        auto services = std::make_shared<DocumentServices>();
        services->messages = std::make_shared<MessageBoxRecorder>();
        doc = std::make_unique<TXBKset>(services);
        doc->New();
    }
    // Register takes over the object, so the returned pointer is borrowed and must not be deleted
    // by the test.
    TXBKoggetto* Packed(const std::string& name)
    {
        auto object = std::make_unique<TXBKoggetto>(doc.get());
        (void)object->SetType(genLink);
        object->Clear();
        object->SetInUse();
        object->SetFileName(name);
        // Copies 32 bytes, both CR LF pairs included; the char \xE8 becomes 232 whether char is
        // signed or not. A later match with kContent therefore shows that no text conversion took
        // place.
        object->SetMainContent(std::vector<std::uint8_t>(kContent.begin(), kContent.end()));
        return TXBKoggetto::Register(std::move(object));
    }
    std::unique_ptr<TFFiles> Dialog(TXBKoggetto* object)
    {
        auto dialog = std::make_unique<TFFiles>(services, launcher);
        dialog->FileObject = object;
        return dialog;
    }
    // Presses the button once the dialog is up.
    static void PressWhenShown(TFFiles& dialog, QPushButton* button)
    {
        // Queued before FollowLink, the zero timer fires only once an event loop runs. Passing the
        // dialog as context drops the call if the dialog is destroyed first. A failed ASSERT_TRUE
        // leaves just this lambda, so the button is then not clicked.
        QTimer::singleShot(0, &dialog, [&dialog, button] {
            ASSERT_TRUE(dialog.isVisible());
            button->click();
        });
    }

    test::TempConfig config;
    test::TempFolder out;
    test::ScriptedDialogServices services;
    RecordingLauncher launcher;
    std::unique_ptr<TXBKset> doc;
};

TEST_F(FileLink, WithoutSettingTheDialogAsksAndSavesTheContent)
{
    auto dialog = Dialog(Packed("nota lunga.txt"));
    const auto target = out.path() / "copia.txt";
    services.files.push_back(target);
    PressWhenShown(*dialog, dialog->Bsalva);
    EXPECT_EQ(dialog->FollowLink(), DialogBase::kResultOk);
    EXPECT_EQ(dialog->windowTitle(), "Collegamento a file");
    EXPECT_EQ(dialog->LabelFile->text(), "nota lunga.txt");
    EXPECT_EQ(kq::test::readFile(target), kContent);
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(FileLink, ACancelledSaveStillClosesAndAdvancedOpensTheOptions)
{
    auto dialog = Dialog(Packed("nota lunga.txt"));
    int advanced = 0;
    dialog->OnAdvanced = [&](QWidget* parent) {
        EXPECT_EQ(parent, dialog.get());
        ++advanced;
    };
    // Both clicks share one callback, so the advanced button has to leave the dialog open for the
    // save click to follow.
    QTimer::singleShot(0, dialog.get(), [&] {
        dialog->Bavanzate->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->Bsalva->click();
    });
    EXPECT_EQ(dialog->FollowLink(), DialogBase::kResultOk);
    EXPECT_EQ(advanced, 1);
    // No path was queued in services.files, so the save question is counted but yields no target,
    // and the folder stays empty.
    EXPECT_EQ(services.asked, 1);
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

TEST_F(FileLink, TheExtensionsSettingActsWithoutTheDialog)
{
    // The keys are lower case with the dot kept, so Guida.PDF must find the .pdf entry whatever
    // its own case. Value 2 ends in launcher.opened, value 3 in launcher.started with appPath as
    // the program.
    WriteSubOption("ext\\.pdf", "comp", "2");
    WriteSubOption("ext\\.txt", "comp", "3");
    WriteSubOption("ext\\.txt", "appPath", "/opt/lettore di testi/leggi");
    {
        auto dialog = Dialog(Packed("Guida.PDF"));
        // No button press is queued here, so the stored setting alone has to bring FollowLink to
        // its end.
        EXPECT_EQ(dialog->FollowLink(), DialogBase::kResultOk);
        ASSERT_EQ(launcher.opened.size(), 1u);
        EXPECT_EQ(kq::test::readFile(launcher.opened[0].toStdString()), kContent);
        EXPECT_TRUE(launcher.opened[0].endsWith("Guida.PDF"));
    }
    {
        auto dialog = Dialog(Packed("nota lunga.txt"));
        EXPECT_EQ(dialog->FollowLink(), DialogBase::kResultOk);
        ASSERT_EQ(launcher.started.size(), 1u);
        EXPECT_EQ(launcher.started[0].program, "/opt/lettore di testi/leggi");
        // The file is one argument, blanks and all.
        ASSERT_EQ(launcher.started[0].args.size(), 1);
        EXPECT_TRUE(launcher.started[0].args[0].endsWith("nota lunga.txt"));
        EXPECT_EQ(kq::test::readFile(launcher.started[0].args[0].toStdString()), kContent);
    }
    EXPECT_EQ(services.asked, 0);
}

TEST_F(FileLink, RunExtractsAndHandsTheFileToTheDesktop)
{
    auto dialog = Dialog(Packed("nota lunga.txt"));
    PressWhenShown(*dialog, dialog->Besegui);
    EXPECT_EQ(dialog->FollowLink(), DialogBase::kResultOk);
    ASSERT_EQ(launcher.opened.size(), 1u);
    const std::filesystem::path extracted = launcher.opened[0].toStdString();
    EXPECT_EQ(kq::test::readFile(extracted), kContent);
    // Handed to the desktop, never made executable.
    EXPECT_EQ(std::filesystem::status(extracted).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);
}

TEST_F(FileLink, AFailedSaveLeavesTheOldFileAndSaysSo)
{
    WriteSubOption("ext\\.txt", "comp", "1");
    const auto target = out.path() / "vecchio.txt";
    std::ofstream(target, std::ios::binary) << "contenuto di prima";
    auto dialog = Dialog(Packed("nota lunga.txt"));
    // Stands in for a copy that breaks off: it writes five bytes to the path it is given, then
    // reports failure. The old text survives only if that path is not the target itself.
    dialog->SaveContent = [](const TXBKoggetto&, const std::string& path) {
        std::ofstream(path, std::ios::binary) << "mezzo";
        return false;
    };
    services.files.push_back(target);
    EXPECT_EQ(dialog->FollowLink(), DialogBase::kResultOk);
    EXPECT_EQ(kq::test::readFile(target), "contenuto di prima");
    // One entry means that vecchio.txt is alone, with no partial copy left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 1);
    ASSERT_EQ(services.boxes.calls().size(), 1u);
    EXPECT_NE(services.boxes.calls()[0].text.find("Salvataggio non riuscito!"), std::string::npos);
    EXPECT_NE(services.boxes.calls()[0].text.find("vecchio.txt"), std::string::npos);
}

TEST_F(FileLink, NamesAndExtensions)
{
    // Only the last dot counts, and the result is lower case with its dot: Nota.Lunga.TXT gives
    // .txt. A dot in a folder name, as in cartella.x/senza, gives no extension.
    EXPECT_EQ(TFFiles::ExtensionOf("c:\\dati\\Nota.Lunga.TXT"), ".txt");
    EXPECT_EQ(TFFiles::ExtensionOf("senza"), "");
    EXPECT_EQ(TFFiles::ExtensionOf("cartella.x/senza"), "");
    EXPECT_EQ(TFFiles::BaseNameOf("c:\\dati/nota lunga.txt"), "nota lunga.txt");
    TFFiles dialog(services, launcher);
    // FileObject was never set on this dialog, so there is no link to follow and the result is a
    // cancel.
    EXPECT_EQ(dialog.FollowLink(), DialogBase::kResultCancel);
}

} // namespace
} // namespace kq
