// Editing a picture in another program: the scope of the change, a program
// that cannot start, and a text plug-in that starts by itself.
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
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kq {
namespace {

namespace fs = std::filesystem;

template <class Done>
bool runUntil(Done done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

void writeGif(const fs::path& file, std::uint32_t colour)
{
    const Bytes bytes = encodeGif(gifFromRgba(RgbaImage(4, 4, colour)));
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Shown pictures move their content out to a file: read where it is.
std::uint32_t firstPixel(const TXBKoggetto& picture)
{
    std::vector<std::uint8_t> bytes;
    if (picture.HasMainContent()) {
        bytes = picture.ReadMainContent();
    } else {
        std::ifstream in(picture.ExternalFile(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const Picture decoded = Picture::decode(bytes);
    return decoded.frames().empty() ? 0 : decoded.frames().front().image.pixel(0, 0);
}

constexpr std::uint32_t kWhite = rgba(255, 255, 255);
constexpr std::uint32_t kRed = rgba(255, 0, 0);

struct EditImg : ::testing::Test {
    EditImg()
    {
        set.New();
        writeGif(config.folder() / "logo.gif", kWhite);
        writeGif(config.folder() / "red.gif", kRed);
        logo = set.NewImageFromFile((config.folder() / "logo.gif").string(), false, 4, 4).Register();
        logo->SetName("Logo");
        placed = TXBKoggetto::Register(set.AddImmagineNew(logo));
        script = config.folder() / "editor.sh";
        std::ofstream(script) << "#!/bin/sh\nfor f; do last=\"$f\"; done\ncp \"" << (config.folder() / "red.gif").string()
                              << "\" \"$last\"\n";
        fs::permissions(script, fs::perms::owner_all);
        WriteSubOptionInt("ext\\.gif", "comp", 3);
        WriteSubOption("ext\\.gif", "appPath", script.string());
    }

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
    ASSERT_TRUE(runUntil([&] { return dialog->result() == DialogBase::kResultOk; }, 5000));
    EXPECT_EQ(firstPixel(*logo), kRed);
    EXPECT_EQ(placed->Record().PlacedPicture().Picture(), logo->Index());
    EXPECT_EQ(modified, 1);
}

TEST_F(EditImg, ThisPlacementOnlyLeavesTheAlbumPicture)
{
    auto dialog = open(0);
    dialog->RBquesta->setChecked(true);
    QTest::mouseClick(dialog->Bok, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return dialog->result() == DialogBase::kResultOk; }, 5000));
    EXPECT_EQ(firstPixel(*logo), kWhite);
    const std::int32_t now = placed->Record().PlacedPicture().Picture();
    ASSERT_NE(now, logo->Index());
    EXPECT_EQ(firstPixel(*set.GetObject(immagine, now)), kRed);
}

TEST_F(EditImg, UnregisteredAlbumPictureForcesThisPlacement)
{
    auto loose = set.NewImageFromFile((config.folder() / "red.gif").string(), false, 4, 4);
    ASSERT_TRUE(loose.made);
    auto dialog = open(0);
    dialog->AlbumImage = loose.get();
    QTest::mouseClick(dialog->Bok, Qt::LeftButton);
    EXPECT_TRUE(dialog->RBquesta->isChecked());
}

TEST_F(EditImg, ProgramThatCannotStartChangesNothing)
{
    WriteSubOption("ext\\.gif", "appPath", "/no/such/editor");
    auto dialog = open(0);
    QTest::mouseClick(dialog->Bok, Qt::LeftButton);
    EXPECT_EQ(services.boxes.texts(),
              std::vector<std::string>{
                  "Dovresti definire l'editor in Windows, oppure in Quorin usando \"Strumenti >Opzioni programma...\""});
    EXPECT_TRUE(dialog->Idle());
    EXPECT_TRUE(dialog->Bok->isEnabled());
    EXPECT_EQ(firstPixel(*logo), kWhite);
}

TEST_F(EditImg, TextPluginStartsByItselfAndReplacesTheSelection)
{
    // A stale result of an earlier run must not pass for this one.
    const std::string stale = set.TempFileName("pippo.gif");
    writeGif(stale, kWhite);
    auto dialog = open(2);
    dialog->PluginProgram = QString::fromStdString(script.string());
    dialog->PluginArguments = {QStringLiteral("testo"), QStringLiteral("/Icaption=a \"b\" c")};
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit grafico del testo con plugin"));
    ASSERT_TRUE(runUntil([&] { return dialog->result() == DialogBase::kResultOk; }, 5000));
    ASSERT_NE(inserted, nullptr);
    EXPECT_TRUE(inserted->Registered());
    EXPECT_EQ(firstPixel(*inserted), kRed);
}

TEST_F(EditImg, CancelWhileRunningIsAbandoned)
{
    std::ofstream(script) << "#!/bin/sh\nsleep 0.3\n";
    auto dialog = open(0);
    QTest::mouseClick(dialog->Bok, Qt::LeftButton);
    EXPECT_FALSE(dialog->Idle());
    QTest::mouseClick(dialog->Bannulla, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), DialogBase::kResultCancel);
    runUntil([] { return false; }, 500);
    EXPECT_EQ(firstPixel(*logo), kWhite);
    EXPECT_EQ(modified, 0);
}

} // namespace
} // namespace kq
