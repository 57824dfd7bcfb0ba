// Clickable zones and picture sizes through the writer's main window: a zone
// added from the picture's pop-up lands where the author clicked and shows at
// once; the handles of zones and pictures resize them, each an undo step.
#include "components/qt/CommandTable.h"
#include "editor/qt/TDragBorderGroup.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/ZoneRecords.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/PictureBook.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

constexpr QRgb kPictureColour = qRgb(0, 160, 0);

// A book whose first page shows one 200 x 120 green picture.
struct PictureZones : ::testing::Test {
    PictureZones()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "zone.xbk";
        test::writePictureBook(book, {});
        form->show();
        pump();
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(0);
        pump();
    }
    ~PictureZones() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TMyyImage* picture()
    {
        TXBKpage* page = form->Editor().MainPageView();
        const QList<TMyyImage*> found = page ? page->findChildren<TMyyImage*>() : QList<TMyyImage*>();
        return found.size() == 1 ? found.front() : nullptr;
    }
    // What the page shows at a point of the picture.
    QRgb shownAt(TMyyImage& image, QPoint at)
    {
        QWidget* page = form->Editor().MainPageView();
        const QPoint p = image.mapTo(page, at);
        return page->grab(QRect(p, QSize(1, 1))).toImage().pixel(0, 0);
    }
    void undo()
    {
        form->action("EditUndoItem")->trigger();
        pump();
    }
    // A handle pressed, dragged by (dx, dy) and released with real mouse events.
    static void drag(QWidget* handle, QPoint by)
    {
        const QPoint from = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, from + by / 2);
        QTest::mouseMove(handle, from + by);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + by);
        pump();
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

TEST_F(PictureZones, AZoneAddedFromThePopUpLandsWhereTheAuthorClickedShowsAndResizes)
{
    TMyyImage* image = picture();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), QSize(200, 120));
    const QPoint click(100, 60);
    QMenu* popup = CommandMenu(*form, "PopupMenuImmagine");
    ASSERT_TRUE(popup);
    QTest::mouseClick(image, Qt::RightButton, {}, click);
    pump();
    ASSERT_TRUE(popup->isVisible());
    // The menu takes the mouse, and a desktop tells the picture it left;
    // the point clicked still counts.
    QEvent left(QEvent::Leave);
    QApplication::sendEvent(image, &left);
    // Chosen with the mouse: the menu closes before the item runs, as for
    // the author, so the focus it gives back cannot land after the zone's.
    QAction* add = form->action("Aggiungizona3");
    ASSERT_TRUE(add);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(add).center());
    pump(50);
    ASSERT_FALSE(popup->isVisible());

    ASSERT_EQ(image->Zones().size(), 1);
    TMyyZona* zone = image->Zones().front();
    EXPECT_EQ(zone->geometry(), QRect(click, QSize(TMyyZona::kNewZoneSize, TMyyZona::kNewZoneSize)));
    EXPECT_EQ(form->Editor().ActiveControl(), zone);
    // Shown at once: its dotted outline lies over the picture.
    ASSERT_TRUE(zone->HandleGroup()->Bar(1));
    EXPECT_TRUE(zone->HandleGroup()->Bar(1)->isVisible());
    bool outlined = false;
    for (int x = click.x(); x < click.x() + TMyyZona::kNewZoneSize; ++x)
        outlined = outlined || shownAt(*image, QPoint(x, click.y() - 1)) != kPictureColour;
    EXPECT_TRUE(outlined);
    EXPECT_EQ(shownAt(*image, click + QPoint(15, 15)), kPictureColour);

    // The bottom-right handle makes it 50 x 40.
    TDragBorder* corner = zone->HandleGroup()->Handle(4);
    ASSERT_TRUE(corner && corner->isVisible());
    drag(corner, QPoint(20, 10));
    EXPECT_EQ(zone->geometry(), QRect(click, QSize(50, 40)));
    image->StoreToObject();
    const ZoneRecord stored = ReadZoneSlot(std::as_const(*image->Object()).Record(), 0);
    EXPECT_EQ(stored.left, click.x());
    EXPECT_EQ(stored.top, click.y());
    EXPECT_EQ(stored.width, 50);
    EXPECT_EQ(stored.height, 40);

    // Undone, the zone is 30 x 30 again; undone once more, it is gone.
    undo();
    image = picture();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Zones().size(), 1);
    EXPECT_EQ(image->Zones().front()->geometry(),
              QRect(click, QSize(TMyyZona::kNewZoneSize, TMyyZona::kNewZoneSize)));
    undo();
    image = picture();
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->Zones().isEmpty());
    EXPECT_TRUE(boxes->texts().empty());
}

TEST_F(PictureZones, ThePicturesHandlesResizeItAndItsZones)
{
    TMyyImage* image = picture();
    ASSERT_TRUE(image);
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(50, 50));
    pump();
    ASSERT_EQ(form->Editor().ActiveControl(), image);
    TDragBorder* corner = image->HandleGroup()->Handle(4);
    ASSERT_TRUE(corner && corner->isVisible());
    drag(corner, QPoint(-100, -60));
    EXPECT_EQ(image->size(), QSize(100, 60));
    const auto fields = std::as_const(*image->Object()).Record().PlacedPicture();
    EXPECT_EQ(fields.Width(), 100);
    EXPECT_EQ(fields.Height(), 60);
    undo();
    image = picture();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(200, 120));
    EXPECT_EQ(std::as_const(*image->Object()).Record().PlacedPicture().Width(), 200);
}

TEST_F(PictureZones, ADeletedPictureComesBackWithTheZonesItShowed)
{
    TMyyImage* image = picture();
    ASSERT_TRUE(image);
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(50, 50));
    pump();
    ASSERT_EQ(form->Editor().ActiveControl(), image);
    form->action("AddClickZone")->trigger();
    pump();
    ASSERT_EQ(image->Zones().size(), 1);
    const QRect shown = image->Zones().front()->geometry();

    // The picture goes with the Delete key and comes back with "Undo".
    TXBKbox* box = image->ParentBox();
    ASSERT_TRUE(box);
    box->SelectEmbeddedControl(image);
    box->setFocus();
    form->Editor().SelectionChanged(box);
    pump();
    QTest::keyClick(box, Qt::Key_Delete);
    pump();
    ASSERT_EQ(picture(), nullptr);
    undo();
    image = picture();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Zones().size(), 1);
    EXPECT_EQ(image->Zones().front()->geometry(), shown);
}

// The page stays where it is on screen while the selection moves between
// the text and the picture, whichever toolbars that shows or hides; the
// mouse goes to the window, as the author's pointer does.
TEST_F(PictureZones, ThePageKeepsItsPlaceWhenThePictureIsSelected)
{
    TMyyImage* image = picture();
    ASSERT_TRUE(image);
    QWidget* page = form->Editor().MainPageView();
    QWindow* window = form->windowHandle();
    ASSERT_TRUE(page && window);
    // The caret in the text beside the picture first: the text's toolbars show.
    const QPoint text = image->mapTo(form.get(), QPoint(image->width() + 40, image->height() - 4));
    QTest::mouseClick(window, Qt::LeftButton, {}, text);
    pump();
    ASSERT_NE(form->Editor().ActiveControl(), image);
    ASSERT_TRUE(form->toolbar("ToolbarFormato")->isVisible());
    const QPoint before = page->mapTo(form.get(), QPoint(0, 0));

    QTest::mouseClick(window, Qt::LeftButton, {}, image->mapTo(form.get(), QPoint(50, 50)));
    pump();
    ASSERT_EQ(form->Editor().ActiveControl(), image);
    EXPECT_TRUE(form->toolbar("ToolBarImage")->isVisible());
    EXPECT_EQ(page->mapTo(form.get(), QPoint(0, 0)), before);

    QTest::mouseClick(window, Qt::LeftButton, {}, text);
    pump();
    EXPECT_NE(form->Editor().ActiveControl(), image);
    EXPECT_EQ(page->mapTo(form.get(), QPoint(0, 0)), before);
}

// With the caret in the text, a right click on the picture selects it and
// opens its pop-up: the zone it adds lands on screen where the author
// clicked, though selecting the picture changed the toolbars.
TEST_F(PictureZones, AZoneFromThePopUpLandsUnderThePointerAfterTheTextWasSelected)
{
    TMyyImage* image = picture();
    ASSERT_TRUE(image);
    const QPoint text = image->mapTo(form.get(), QPoint(image->width() + 40, image->height() - 4));
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, text);
    pump();
    ASSERT_NE(form->Editor().ActiveControl(), image);

    const QPoint local(100, 60);
    const QPoint onScreen = image->mapTo(form.get(), local);
    QMenu* popup = CommandMenu(*form, "PopupMenuImmagine");
    ASSERT_TRUE(popup);
    QTest::mouseClick(image, Qt::RightButton, {}, local);
    pump();
    ASSERT_TRUE(popup->isVisible());
    QEvent left(QEvent::Leave);
    QApplication::sendEvent(image, &left);
    QAction* add = form->action("Aggiungizona3");
    ASSERT_TRUE(add);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(add).center());
    pump(50);
    ASSERT_EQ(image->Zones().size(), 1);
    EXPECT_EQ(image->Zones().front()->mapTo(form.get(), QPoint(0, 0)), onScreen);
}

} // namespace
