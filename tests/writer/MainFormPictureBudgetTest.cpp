// Pictures and the document's memory budget, in the writer's main window:
// those that fit are drawn, the next shows (and prints) as a placeholder
// with its name and size at its place, the author is told why once for the
// book, and a picture shown far smaller than it is takes the room of what
// is shown.
#include "components/qt/TPageSetupDialog.h"
#include "editor/qt/TMyyImage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKpicture.h"
#include "model/qt/ProgramServices.h"
#include "printing/ImagePrintDevice.h"
#include "tests/support/ForwardingPrintDevice.h"
#include "tests/support/PictureBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"

#include <QColor>
#include <QImage>
#include <QPrinter>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

using namespace kq;
namespace fs = std::filesystem;

namespace {

constexpr int kSide = 40;

// The pictures of the window, left to right.
std::vector<TMyyImage*> shownPictures(QWidget& window)
{
    QList<TMyyImage*> found = window.findChildren<TMyyImage*>();
    std::vector<TMyyImage*> pictures(found.begin(), found.end());
    std::erase_if(pictures, [](TMyyImage* p) { return !p->isVisible(); });
    std::sort(pictures.begin(), pictures.end(),
              [](TMyyImage* a, TMyyImage* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
    return pictures;
}

// Inside the placeholder's frame, clear of its text.
QColor cornerOf(TMyyImage* picture) { return picture->grab().toImage().pixelColor(2, 2); }

// The book of three 40 x 40 pictures, red, green and blue, open on its cover
// in the writer's window with room for two of them.
struct RoomForTwo {
    bool open()
    {
        const fs::path book = config.folder() / "immagini.xbk";
        if (!test::SavePictureBook(
                book, {{"primo", 0xFFFF0000u}, {"secondo", 0xFF00FF00u}, {"terzo", 0xFF0000FFu}}, kSide))
            return false;
        auto services = MakeProgramServices(writer::kProgramName);
        services->messages = boxes;
        services->pictureBudget = 2 * test::DecodedGifBytes(kSide) + 100;
        form = std::make_unique<writer::TMainForm>(services);
        form->SetDialogServices(std::make_unique<test::ScriptedDialogServices>());
        form->resize(800, 600);
        if (!test::ShowAndOpenOnItsCover(*form, book))
            return false;
        form->repaint();
        views::pump();
        return true;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
};

TEST(PictureBudget, PicturesPastTheBudgetShowAsPlaceholdersAndTheAuthorIsToldOnce)
{
    RoomForTwo w;
    ASSERT_TRUE(w.open());
    writer::TMainForm& form = *w.form;
    const std::shared_ptr<MessageBoxRecorder>& boxes = w.boxes;

    const std::vector<TMyyImage*> pictures = shownPictures(form);
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(cornerOf(pictures[0]), QColor(255, 0, 0));
    EXPECT_EQ(cornerOf(pictures[1]), QColor(0, 255, 0));
    // The third keeps its place and size, drawn as its placeholder.
    EXPECT_EQ(pictures[2]->size(), QSize(kSide, kSide));
    EXPECT_NE(cornerOf(pictures[2]), QColor(0, 0, 255));
    EXPECT_EQ(cornerOf(pictures[2]), QColor(224, 224, 224));

    // Painted again, the placeholder tells nothing more.
    form.repaint();
    views::pump();
    ASSERT_EQ(boxes->calls().size(), 1u);
    EXPECT_EQ(boxes->calls()[0].icon, MessageIcon::Warning);
    EXPECT_NE(boxes->calls()[0].text.find("\"terzo.gif\" (40 x 40 pixel)"), std::string::npos) << boxes->calls()[0].text;
}

// How many pixels of the sheet have that colour.
int pixelsOf(const QImage& sheet, QColor colour)
{
    int n = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            n += sheet.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

TEST(PictureBudget, APicturePastTheBudgetPrintsAsThePlaceholderTheScreenShows)
{
    RoomForTwo w;
    ASSERT_TRUE(w.open());
    writer::TMainForm& form = *w.form;
    const std::shared_ptr<MessageBoxRecorder>& boxes = w.boxes;

    QPrinter& printer = form.PageSetupDialog1().Printer();
    printer.setResolution(96);
    const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    ImagePrintDevice device = ImagePrintDevice::AtResolution(mm, 96);
    form.SetPrintDevices([&device] { return std::make_unique<test::ForwardingPrintDevice>(device); });
    form.Stampapaginacorrente1Click();
    views::pump();

    ASSERT_FALSE(device.Sheets().empty());
    const QImage& sheet = device.Sheets()[0];
    // The two pictures within the budget print as they are.
    EXPECT_GT(pixelsOf(sheet, QColor(255, 0, 0)), 0);
    EXPECT_GT(pixelsOf(sheet, QColor(0, 255, 0)), 0);
    // The third is the grey box, not a blank: its inside is most of its size.
    EXPECT_EQ(pixelsOf(sheet, QColor(0, 0, 255)), 0);
    const int red = pixelsOf(sheet, QColor(255, 0, 0));
    EXPECT_GT(pixelsOf(sheet, QColor(224, 224, 224)), red / 3) << red;
    for (const MessageRequest& call : boxes->calls())
        EXPECT_EQ(call.icon, MessageIcon::Warning) << call.text;
}

// A picture far larger than it is shown: on screen it takes about the room
// of the size shown, its size stays the file's, and where the program needs
// the whole picture it still has it.
TEST(PictureBudget, APictureFarLargerThanShownIsHeldAtTheSizeShown)
{
    test::TempConfig config;
    const fs::path book = config.folder() / "grande.xbk";
    constexpr int kWidth = 4000;
    constexpr int kHeight = 1000;
    ASSERT_TRUE(test::SavePictureBook(book, {{"grande", 0xFFFF0000u}}, kWidth, kHeight, 400, 100));

    auto boxes = std::make_shared<MessageBoxRecorder>();
    auto services = MakeProgramServices(writer::kProgramName);
    services->messages = boxes;
    writer::TMainForm form(services);
    form.SetDialogServices(std::make_unique<test::ScriptedDialogServices>());
    form.resize(800, 600);
    ASSERT_TRUE(test::ShowAndOpenOnItsCover(form, book));
    form.repaint();
    views::pump();

    const std::vector<TMyyImage*> pictures = shownPictures(form);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->size(), QSize(400, 100));
    EXPECT_EQ(cornerOf(pictures[0]), QColor(255, 0, 0));
    EXPECT_EQ(pictures[0]->grab().toImage().pixelColor(397, 97), QColor(255, 0, 0));
    TXBKoggetto* object = pictures[0]->PictureObject();
    ASSERT_NE(object, nullptr);
    PictureBudget& budget = object->Set()->Pictures();
    const std::size_t whole = std::size_t(kWidth) * kHeight * 5;
    EXPECT_GT(budget.Used(), 0u);
    EXPECT_LE(budget.Used(), 4u * 400u * 100u * 5u) << "of " << whole;
    EXPECT_EQ(std::as_const(*object).Record().Picture().Width(), kWidth);
    EXPECT_EQ(std::as_const(*object).Record().Picture().Height(), kHeight);

    // The picture's dialogs and its export read it whole.
    const auto full = object->GetPicture();
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(full->Reduced());
    EXPECT_EQ(full->Graphic().width(), kWidth);
    EXPECT_EQ(full->Graphic().height(), kHeight);
    EXPECT_TRUE(boxes->calls().empty());
}

} // namespace
