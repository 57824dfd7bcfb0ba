/*
 * Checks the page setup dialog: its options, its margins, the printer profile it saves to the
 * registry or an ini file, and the modal dialog it shows. The fixture gives each test a
 * configuration and a message box recorder, both made before the dialog. A profile is chosen with
 * SetIniSettings, which also loads it, and SaveSettings then writes to the one chosen, so the
 * tests call them in that order. Tests that open the dialog set up a ModalCloser first, since
 * Execute returns only once the dialog is closed. The last tests take the device fields to a
 * printer and back.
 */
#include "components/qt/TPageSetupDialog.h"

#include "components/qt/DeviceMode.h"
#include "model/MessageBoxRecorder.h"
#include "platform/Registry.h"
#include "tests/support/TempConfig.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <iostream>

#include <gtest/gtest.h>

namespace kq {
namespace {

using F = TPageSetupFlags;
// The leading backslash is not part of the key that is opened: the profile ends up under
// Software\KQ\printerProfiles, with PrnSettings_ put before its name.
constexpr const char* kRegString = "\\Software\\KQ\\printerProfiles";
constexpr const char* kProfile = "PrinterSettings1";

class PageSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.SetRegString(kRegString);
        // The other checks need a printer, if only the PDF output; without one the test stops
        // here.
        ASSERT_FALSE(dialog.NoPrinter());
    }

    // Each side goes through its own setter, so one margin can be refused while the others are
    // taken.
    void SetMargins(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
    {
        dialog.SetMarginLeft(left);
        dialog.SetMarginTop(top);
        dialog.SetMarginRight(right);
        dialog.SetMarginBottom(bottom);
    }

    test::TempConfig config;
    MessageBoxRecorder boxes;
    // Uses boxes by reference, so it is declared after it; members are destroyed in reverse order
    // and the dialog goes first.
    TPageSetupDialog dialog{boxes};
};

// Answers the next modal dialog the way `close` says, and keeps where it stood.
class ModalCloser {
public:
    // Has to exist before Execute, which blocks in the dialog's own event loop. The timer keeps
    // running in that loop and looks every 10 ms for a modal dialog to answer.
    explicit ModalCloser(std::function<void(QDialog&)> close) : m_close(std::move(close))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            // Stopped before the dialog is answered, so each closer deals with one dialog only.
            m_timer.stop();
            // Place and size are taken while the dialog is still open, because the test looks at
            // them after it has gone.
            position = d->pos();
            size = d->size();
            m_close(*d);
        });
        m_timer.start();
    }
    QPoint position;
    QSize size;

private:
    std::function<void(QDialog&)> m_close;
    QTimer m_timer;
};

TEST_F(PageSetup, StartsOnAPrinterWithHundredthsOfMillimetres)
{
    EXPECT_EQ(dialog.Options(), F::poDefaultMinMargins | F::poMargins | F::poHundredthsOfMillimeters);
    // The PDF output stands in when no printer is installed: never zero factors.
    EXPECT_GT(dialog.HorizontalFactor(), 0.0f);
    EXPECT_GT(dialog.VerticalFactor(), 0.0f);
    EXPECT_GT(dialog.PageWidth(), 0);
    const QPrinter& printer = dialog.Printer();
    // An inch is 2540 hundredths of a millimetre, so the factor is dots per unit: 1200 dots an
    // inch give about 0.472.
    EXPECT_NEAR(dialog.HorizontalFactor(), printer.resolution() / 2540.0, 0.001);
}

TEST_F(PageSetup, OptionsDropTheirCounterpart)
{
    // Of two options that exclude each other, the one that was not set before wins and the old one
    // is dropped.
    struct Case {
        TPageOptions before, set, expected;
    } cases[] = {
        {F::poMinMargins, F::poMinMargins | F::poDefaultMinMargins, F::poDefaultMinMargins},
        {F::poDefaultMinMargins, F::poMinMargins | F::poDefaultMinMargins, F::poMinMargins},
        {F::poHundredthsOfMillimeters, F::poHundredthsOfMillimeters | F::poThousandthsOfInches,
         F::poThousandthsOfInches},
        {F::poThousandthsOfInches, F::poHundredthsOfMillimeters | F::poThousandthsOfInches,
         F::poHundredthsOfMillimeters},
        // Both new: the first rule wins.
        {{}, F::poMinMargins | F::poDefaultMinMargins | F::poMargins,
         F::poDefaultMinMargins | F::poMargins},
        {F::poMargins, F::poMargins | F::poDisablePaper, F::poMargins | F::poDisablePaper},
    };
    for (const Case& c : cases) {
        // Cleared first, so that what the row before left behind does not decide which option is
        // new.
        dialog.SetOptions({});
        dialog.SetOptions(c.before);
        dialog.SetOptions(c.set);
        EXPECT_EQ(dialog.Options(), c.expected) << int(c.set.toInt());
    }
}

TEST_F(PageSetup, MarginsKeepAboveTheirMinimum)
{
    // The margins are set before the minimums, since a minimum above its margin is refused.
    SetMargins(2500, 2500, 2500, 2500);
    dialog.SetMinMarginLeft(1000);
    dialog.SetMinMarginTop(1000);
    dialog.SetMinMarginRight(1000);
    dialog.SetMinMarginBottom(1000);
    // The left margin must be above its minimum; the others may equal it.
    SetMargins(1000, 1000, 1000, 1000);
    // 1000 equals the minimum, so the left setter refuses it and 2500 stays, while the other three
    // take it.
    EXPECT_EQ(dialog.MarginLeft(), 2500);
    EXPECT_EQ(dialog.MarginTop(), 1000);
    EXPECT_EQ(dialog.MarginRight(), 1000);
    EXPECT_EQ(dialog.MarginBottom(), 1000);
    // 999 is below each minimum and is ignored; the margin keeps its old value and is not raised
    // to the limit.
    SetMargins(999, 999, 999, 999);
    EXPECT_EQ(dialog.MarginLeft(), 2500);
    EXPECT_EQ(dialog.MarginTop(), 1000);
    dialog.SetMarginLeft(1001);
    EXPECT_EQ(dialog.MarginLeft(), 1001);
    // A minimum never above its margin.
    dialog.SetMinMarginTop(1001);
    EXPECT_EQ(dialog.MinMarginTop(), 1000);
    // The left minimum may equal its margin, now 1001, although the margin itself could not have
    // been set to its minimum.
    dialog.SetMinMarginLeft(1001);
    EXPECT_EQ(dialog.MinMarginLeft(), 1001);
}

TEST_F(PageSetup, NeverSavedProfileChangesNothingAndCreatesItsKey)
{
    // Four different margins and a landscape page, so that falling back to defaults or mixing up
    // two sides would show.
    SetMargins(1700, 1800, 1900, 2100);
    dialog.Printer().setPageOrientation(QPageLayout::Landscape);
    const PrinterProfile before = dialog.CurrentProfile();
    const std::string name = dialog.Printer().printerName().toStdString();

    dialog.SetIniSettings(kProfile);

    EXPECT_EQ(dialog.CurrentProfile(), before);
    EXPECT_EQ(dialog.Printer().printerName().toStdString(), name);
    const auto key = RegKey::open(RegRoot::CurrentUser, "Software\\KQ\\printerProfiles\\PrnSettings_PrinterSettings1");
    ASSERT_TRUE(key);
    // Choosing a profile creates its key but writes no values; that is left to SaveSettings.
    EXPECT_TRUE(key->valueNames().empty());
}

TEST_F(PageSetup, SavedProfileHoldsEveryValueInOrder)
{
    SetMargins(2000, 2000, 2000, 2000);
    dialog.SetIniSettings(kProfile);
    dialog.SaveSettings();
    const auto key = RegKey::open(RegRoot::CurrentUser, PrinterProfileKeyPath(kRegString, kProfile));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readInteger("PrnParsSaved"), 1);
    EXPECT_EQ(key->readInteger("Left"), 2000);
    EXPECT_EQ(key->readInteger("dmPaperSize"), dialog.CurrentProfile().mode.paperSize);
    EXPECT_EQ(key->valueType("device"), RegValueType::String);
    // The key holds exactly as many values as the enumeration counts, so a value added to one and
    // not the other is noticed here.
    EXPECT_EQ(key->valueNames().size(), std::size_t(ProfileValue::Count));
}

TEST_F(PageSetup, ProfileStoppedByAMissingValueAppliesWhatCameBefore)
{
    // Written by hand with a gap. Values are read in a fixed order up to the first one missing, so
    // the paper size before the gap is applied, and the orientation and the left margin after it
    // are not.
    RegKey key = RegKey::create(RegRoot::CurrentUser, PrinterProfileKeyPath(kRegString, "Partial"));
    key.writeString("device", "");
    key.writeString("driver", "");
    key.writeString("port", "");
    key.writeInteger("dmPaperSize", 8); // A3
    // dmPaperLength missing: nothing after it counts.
    key.writeInteger("dmOrientation", DeviceModeFields::kOrientationLandscape);
    key.writeInteger("Left", 3333);
    SetMargins(2500, 2500, 2500, 2500);

    dialog.SetIniSettings("Partial");

    EXPECT_EQ(dialog.Printer().pageLayout().pageSize().id(), QPageSize::A3);
    EXPECT_EQ(dialog.Printer().pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(dialog.MarginLeft(), 2500);
}

// Run by LandscapeA4ComesBackInANewProcess in a process of its own.
TEST(PageSetupChild, PrintsTheLoadedProfile)
{
    // In an ordinary run the variable is not set and the test skips itself; there would be no
    // saved profile to print.
    if (qEnvironmentVariableIsEmpty("KQ_PAGESETUP_CHILD"))
        GTEST_SKIP() << "runs only as the child of LandscapeA4ComesBackInANewProcess";
    // Built without the fixture, so no TempConfig is made here and the profile found is the one
    // the parent has just saved.
    MessageBoxRecorder boxes;
    TPageSetupDialog dialog(boxes);
    dialog.SetRegString(kRegString);
    dialog.SetIniSettings(kProfile);
    const QPageLayout layout = dialog.Printer().pageLayout();
    // The parent looks for this line word for word, so its order, spaces and brackets must match
    // the text expected there.
    std::cout << "PROFILE " << (layout.pageSize().id() == QPageSize::A4 ? "A4" : "other") << ' '
              << (layout.orientation() == QPageLayout::Landscape ? "landscape" : "portrait") << ' '
              << dialog.MarginLeft() << ' ' << dialog.MarginTop() << ' ' << dialog.MarginRight() << ' '
              << dialog.MarginBottom() << " [" << dialog.Printer().printerName().toStdString() << "] "
              << dialog.PageWidth() << std::endl;
}

TEST_F(PageSetup, LandscapeA4ComesBackInANewProcess)
{
    dialog.Printer().setPageSize(QPageSize(QPageSize::A4));
    dialog.Printer().setPageOrientation(QPageLayout::Landscape);
    SetMargins(2000, 2000, 2000, 2000);
    dialog.SetIniSettings(kProfile);
    dialog.SaveSettings();

    QProcess child;
    // The child gets the whole environment of the parent plus the variable that switches its test
    // on.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KQ_PAGESETUP_CHILD", "1");
    child.setProcessEnvironment(env);
    // The test program starts itself again with a filter for the one child test, so nothing is
    // left in memory from the save.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=PageSetupChild.PrintsTheLoadedProfile"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    // 29700 is the long side of A4, 297 mm in hundredths: the page width has to follow the
    // landscape orientation.
    const QString expected = QString("PROFILE A4 landscape 2000 2000 2000 2000 [%1] 29700")
                                 .arg(dialog.Printer().printerName());
    EXPECT_TRUE(out.contains(expected)) << out.toStdString();
}

TEST_F(PageSetup, CancelKeepsPrinterAndMargins)
{
    SetMargins(1500, 1600, 1700, 1800);
    const PrinterProfile before = dialog.CurrentProfile();
    const float factor = dialog.HorizontalFactor();

    // Rejecting must leave the profile, the factors and the margins untouched, and show no
    // message.
    ModalCloser closer([](QDialog& d) { d.reject(); });
    EXPECT_FALSE(dialog.Execute());

    EXPECT_EQ(dialog.CurrentProfile(), before);
    EXPECT_EQ(dialog.HorizontalFactor(), factor);
    EXPECT_TRUE(boxes.calls().empty());
    // Centred across the screen, a third of the free height down.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // With 1000 pixels free and a dialog 400 wide, the left edge is expected at 300; with 900 free
    // and 300 high, the top at 200. The 4 pixels leave room for rounding and the window's frame.
    EXPECT_NEAR(closer.position.x(), free.left() + (free.width() - closer.size.width()) / 2, 4);
    EXPECT_NEAR(closer.position.y(), free.top() + (free.height() - closer.size.height()) / 3, 4);
}

TEST_F(PageSetup, ConfirmingUnchangedKeepsTheMargins)
{
    SetMargins(1500, 1600, 1700, 1800);
    // Nothing is edited, so the margins only pass into the dialog and back and must not change on
    // the way.
    ModalCloser closer([](QDialog& d) { d.accept(); });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.MarginLeft(), 1500);
    EXPECT_EQ(dialog.MarginTop(), 1600);
    EXPECT_EQ(dialog.MarginRight(), 1700);
    EXPECT_EQ(dialog.MarginBottom(), 1800);
}

TEST_F(PageSetup, OptionsLockPartsOfTheDialog)
{
    dialog.SetOptions(dialog.Options() | F::poDisableOrientation | F::poDisableMargins);
    // Each flag starts opposite to what is expected, so a widget that is not found makes the test
    // fail instead of passing unnoticed.
    bool landscape = true, margin = true, paper = false;
    ModalCloser closer([&](QDialog& d) {
        // The PDF output's own dialog: the tests have no system printer.
        if (auto* w = d.findChild<QWidget*>("Landscape"))
            landscape = w->isEnabled();
        if (auto* w = d.findChild<QWidget*>("Left"))
            margin = w->isEnabled();
        if (auto* w = d.findChild<QWidget*>("Paper"))
            paper = w->isEnabled();
        d.reject();
    });
    dialog.Execute();
    EXPECT_FALSE(landscape);
    EXPECT_FALSE(margin);
    EXPECT_TRUE(paper);
}

TEST_F(PageSetup, IniProfileRoundTrip)
{
    const std::string ini = (config.folder() / "print.ini").string();
    // From here on profiles go to this file and no longer to the registry.
    dialog.SetIniFile(ini);
    // Never saved: nothing is read.
    SetMargins(1111, 1111, 1111, 1111);
    // Loads nothing, but makes this the profile that SaveSettings writes to below.
    dialog.SetIniSettings(kProfile);
    EXPECT_EQ(dialog.MarginLeft(), 1111);

    dialog.Printer().setPageSize(QPageSize(QPageSize::Letter));
    SetMargins(1200, 1300, 1400, 1500);
    dialog.SaveSettings();
    // Margins and paper are changed after saving, so the values checked can only have come from
    // the file.
    SetMargins(2500, 2500, 2500, 2500);
    dialog.Printer().setPageSize(QPageSize(QPageSize::A4));
    dialog.SetIniSettings(kProfile);
    EXPECT_EQ(dialog.Printer().pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(dialog.MarginLeft(), 1200);
    EXPECT_EQ(dialog.MarginBottom(), 1500);
    // Choosing a profile in the registry would have created its key; its absence shows that the
    // registry was left alone.
    EXPECT_FALSE(RegKey::exists(RegRoot::CurrentUser, PrinterProfileKeyPath(kRegString, kProfile)));
}

TEST(DeviceMode, FieldsReachThePrinterAndComeBack)
{
    using D = DeviceModeFields;
    struct Case {
        D mode;
        QPageSize::PageSizeId page;
    };
    // Sets only the fields that the rows below vary; the others keep their defaults.
    auto make = [](std::int32_t paper, std::int32_t orientation, std::int32_t copies, std::int32_t dpi,
                   std::int32_t color, std::int32_t duplex) {
        D m;
        m.paperSize = paper;
        m.orientation = orientation;
        m.copies = copies;
        m.printQuality = dpi;
        m.color = color;
        m.duplex = duplex;
        return m;
    };
    const Case cases[] = {
        {make(9, D::kOrientationLandscape, 2, 600, D::kColorColor, D::kDuplexVertical), QPageSize::A4},
        {make(1, D::kOrientationPortrait, 1, 300, D::kColorMonochrome, D::kDuplexHorizontal), QPageSize::Letter},
        {make(8, D::kOrientationPortrait, 5, 1200, D::kColorColor, D::kDuplexSimplex), QPageSize::A3},
    };
    for (const Case& c : cases) {
        QPrinter printer(QPrinter::HighResolution);
        // The PDF output needs no installed printer, so the test runs on a bare machine.
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Carries the values that the printer object cannot give back. ReadDeviceMode takes scale
        // and source from here and the rest from the printer, so 75 and 4 must come out unchanged.
        D kept;
        kept.scale = 75;
        kept.defaultSource = 4;
        kept.duplex = c.mode.duplex; // the PDF output keeps it for a printer
        ApplyDeviceMode(printer, c.mode);
        EXPECT_EQ(printer.pageLayout().pageSize().id(), c.page);
        const D back = ReadDeviceMode(printer, kept);
        EXPECT_EQ(back.paperSize, c.mode.paperSize);
        EXPECT_EQ(back.orientation, c.mode.orientation);
        EXPECT_EQ(back.copies, c.mode.copies);
        EXPECT_EQ(back.printQuality, c.mode.printQuality);
        EXPECT_EQ(back.color, c.mode.color);
        EXPECT_EQ(back.duplex, c.mode.duplex);
        EXPECT_EQ(back.scale, 75);
        EXPECT_EQ(back.defaultSource, 4);
    }
}

TEST(DeviceMode, UserPaperUsesWidthAndLength)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    DeviceModeFields mode;
    // With this paper size the width and length count, in tenths of a millimetre: 1000 becomes 100
    // mm.
    mode.paperSize = DeviceModeFields::kPaperUser;
    mode.paperWidth = 1000;  // 100 mm
    mode.paperLength = 1500; // 150 mm
    ApplyDeviceMode(printer, mode);
    const QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(mm.width(), 100, 0.1);
    EXPECT_NEAR(mm.height(), 150, 0.1);
    // The fields passed to fall back on are empty, so the 1000 and 1500 must have been worked out
    // from the printer's page.
    const DeviceModeFields back = ReadDeviceMode(printer, {});
    EXPECT_EQ(back.paperWidth, 1000);
    EXPECT_EQ(back.paperLength, 1500);
}

} // namespace
} // namespace kq
