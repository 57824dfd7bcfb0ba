// The about box and the splash it also serves as; the error list.
#include "platform/qt/RecordingLauncher.h"
#include "model/u3UtilsOptions.h"
#include "platform/Edition.h"
#include "tests/support/TempConfig.h"
#include "editor/qt/TOutlLabel.h"
#include "writer/TFabout.h"
#include "writer/TFlistErr.h"
#include "tests/writer/ScriptedWriter.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using kq::writer::TFabout;

// Gives null when the box has no QLabel of that object name. Most callers use the result at once,
// so the names of the box's children are part of what these tests rely on.
QLabel* part(TFabout& box, const char* name) { return box.findChild<QLabel*>(QString::fromLatin1(name)); }

// The start-up splash on screen, without its frame yet; null when it shows not.
TFabout* shownSplash()
{
    auto* splash = new TFabout(true, nullptr);
    // The box deletes itself once closed. Callers therefore keep it in a QPointer, which turns
    // null at that moment.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    const bool exposed = QTest::qWaitForWindowExposed(splash);
    EXPECT_TRUE(exposed);
    EXPECT_FALSE(splash->borderShown());
    // A splash that never reached the screen will not be closed by a click, so it is deleted here.
    // The null makes the caller's ASSERT_TRUE end its test.
    if (!exposed) {
        delete splash;
        return nullptr;
    }
    return splash;
}

TEST(TFabout, ALogoClickClosesTheSplash)
{
    kq::test::TempConfig config;
    QPointer<TFabout> splash = shownSplash();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(part(*splash, "Image2")->isVisible()) << "the splash shows its background picture";
    QTest::mouseClick(part(*splash, "ImageQuil"), Qt::LeftButton);
    // The deletion after a close is posted to the event loop, so the check has to keep processing
    // events until the pointer is null.
    QTRY_VERIFY(splash.isNull());
}

TEST(TFabout, TheBoxNamesItsProgram)
{
    kq::test::TempConfig config;
    {
        // The inner scope destroys this box before the Reader's one is built. With no product
        // given the name is that of the writer.
        TFabout box(false, nullptr);
        ASSERT_NE(part(box, "labelProgram"), nullptr);
        EXPECT_EQ(part(box, "labelProgram")->text(), QStringLiteral("Quorin"));
    }
    TFabout box(false, nullptr, nullptr, kq::Product::Reader);
    EXPECT_EQ(part(box, "labelProgram")->text(), QStringLiteral("Velmar"));
}

TEST(TFabout, ALogoClickInTheAboutBoxRunsTheCredits)
{
    kq::test::TempConfig config;
    TFabout box(false, nullptr);
    // The button is shown by hand before the box, so that the last click of the test has a visible
    // target.
    box.BOk()->show();
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_TRUE(box.borderShown());
    EXPECT_FALSE(part(box, "Image2")->isVisible());
    EXPECT_EQ(part(box, "labelv")->text().toStdString(), kq::writer::ProgramVersionText());
    QLabel* logo = part(box, "ImageQuil");
    QTest::mouseClick(logo, Qt::LeftButton);
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(box.scrolling());
    EXPECT_FALSE(logo->isVisible());
    // The scroll draws into the box: some pixel of its place is no longer white.
    QTest::qWait(200);
    // The rectangle is in the box's own coordinates, 345 wide and 121 high from (32, 96), and must
    // stay over the area the credits scroll through.
    const QImage shot = box.grab(QRect(32, 96, 345, 121)).toImage();
    bool ink = false;
    for (int y = 0; y < shot.height() && !ink; ++y)
        for (int x = 0; x < shot.width() && !ink; ++x)
            ink = qGray(shot.pixel(x, y)) < 128;
    EXPECT_TRUE(ink);
    // The scroll must end by itself and bring the logo back. It is given ten seconds, as the
    // default wait of the QTRY macros is five.
    QTRY_VERIFY_WITH_TIMEOUT(!box.scrolling(), 10000);
    EXPECT_TRUE(logo->isVisible());
    QTest::mouseClick(box.BOk(), Qt::LeftButton);
    // 1 is the value of QDialog::Accepted.
    EXPECT_EQ(box.result(), 1);
}

TEST(TFabout, TheVersionIsWrittenInAHalo)
{
    kq::test::TempConfig config;
    TFabout box(false, nullptr);
    // The cast gives null both for a missing label and for a plain QLabel, so the assertion below
    // covers the two cases.
    auto* version = qobject_cast<kq::TOutlLabel*>(part(box, "labelv"));
    ASSERT_NE(version, nullptr) << "the version is an outlined label";
    // On a mid grey the light text and its dark halo both show.
    QPalette grey = version->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    version->setPalette(grey);
    // Without the filled background the palette's grey would not be painted behind the text. At
    // 128 it lies between the limits of 224 and 48, so the background itself counts as neither
    // light nor dark.
    version->setAutoFillBackground(true);
    const QImage shot = version->grab().toImage();
    bool light = false;
    bool dark = false;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            light = light || qGray(shot.pixel(x, y)) > 224;
            dark = dark || qGray(shot.pixel(x, y)) < 48;
        }
    EXPECT_TRUE(light) << "the text in its own colour";
    EXPECT_TRUE(dark) << "the halo around it";
}

TEST(TFabout, TheMakersAddressesAreSettings)
{
    kq::test::TempConfig config;
    // The box and the test share this launcher, which notes the addresses in its opened list for
    // the checks below.
    auto launcher = std::make_shared<kq::RecordingLauncher>();
    TFabout box(false, launcher);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(part(box, "ImageKQ"), Qt::LeftButton);
    EXPECT_TRUE(launcher->opened.empty()) << "no address set, none opened";
    // The option is written while the box is open and the next click already uses it, so the
    // address must be read at the click and not when the box is built.
    kq::WriteOption("AboutMakerAddress", "https://example.org/");
    QTest::mouseClick(part(box, "ImageKQ"), Qt::LeftButton);
    ASSERT_EQ(launcher->opened.size(), 1u);
    EXPECT_EQ(launcher->opened[0], "https://example.org/");
    EXPECT_TRUE(box.isVisible());
}

// Once the main window is on screen the splash shows its frame over its
// background, and clicks reach its pictures.
TEST(TFabout, TheSplashShowsItsFrameOnceTheMainWindowShows)
{
    kq::test::TempConfig config;
    QPointer<TFabout> splash = shownSplash();
    ASSERT_TRUE(splash);
    auto boxes = std::make_shared<kq::MessageBoxRecorder>();
    kq::test::ScriptedDialogServices* dialogs = nullptr;
    auto form = kq::test::MakeScriptedWriter(boxes, dialogs);
    form->SetSplash(splash);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Showing the main window must not close the splash; the lines below would otherwise use a
    // deleted box.
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(splash->borderShown());
    EXPECT_FALSE(part(*splash, "ImageSS")->isVisible());
    EXPECT_TRUE(part(*splash, "Image2")->isVisible());
    const QImage shot = splash->grab().toImage();
    // Both samples lie one pixel inside the edge: the second column at half height, and the second
    // row from the bottom at half width. A frame only one pixel thick would fail here.
    EXPECT_EQ(shot.pixelColor(1, shot.height() / 2), QColor(32, 32, 32));
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 2), QColor(32, 32, 32));
    // The form goes first, while the splash it was given still exists. Should the splash be gone
    // by then, the QPointer yields null and the delete does nothing.
    form.reset();
    delete splash.data();
}

TEST(TFlistErr, ListsTheErrorsAndAnswersOk)
{
    kq::writer::TFlistErr list;
    list.SetErrors({"uno", "due"});
    EXPECT_EQ(list.windowTitle(), "Errori");
    ASSERT_EQ(list.ListaErr()->count(), 2);
    // Rows count from 0, so item 1 is the second error and the given order is kept.
    EXPECT_EQ(list.ListaErr()->item(1)->text(), "due");
    list.show();
    QTest::mouseClick(list.findChild<QWidget*>(QStringLiteral("BOk")), Qt::LeftButton);
    EXPECT_EQ(list.result(), 1);
}

} // namespace
