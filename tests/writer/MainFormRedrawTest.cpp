// What the page shows after an edit through the writer's main window: the
// outlines of a picture's zones follow the zones when the picture is resized
// by a corner handle or by the window's 50 % / 100 % commands, and a table
// row shrinks when the picture that made it tall is deleted.
#include "editor/qt/TDragBorderGroup.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/PictureTableBook.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Writes a small book to a temporary folder, opens it in a scripted main window and edits it
// through window commands and through mouse and key events. Those events go to the native window,
// so Qt picks the widget that receives them. A test fills a layout and calls open() first, because
// the other helpers need the form made there. Widgets are looked up again after an edit, and their
// geometry is compared with worked-out numbers.
struct Redraw : ::testing::Test {
    void open(const test::PictureTableLayout& layout)
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "ridisegna.xbk";
        test::writePictureTableBook(book, layout);
        ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    }
    // Deletions queued with deleteLater() normally wait for a running event loop. Sending them
    // here finishes them while config and boxes still exist.
    void TearDown() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Gives null for no picture and also for more than one, so a duplicate left by an edit fails
    // the caller's check just as a missing picture does.
    TMyyImage* picture() const
    {
        const QList<TMyyImage*> found = form->Editor().findChildren<TMyyImage*>();
        return found.size() == 1 ? found.front() : nullptr;
    }
    TMyyTable* table() const { return form->Editor().findChild<TMyyTable*>(); }
    QPoint inWindow(const QWidget& w, QPoint p) const { return form->mapFromGlobal(w.mapToGlobal(p)); }
    void click(QPoint p)
    {
        QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, p);
        pump();
    }
    // Needs exactly one picture on the page. The focus is checked because a key sent to the window
    // goes to the focused widget.
    void selectPicture()
    {
        click(inWindow(*picture(), picture()->rect().center()));
        ASSERT_TRUE(picture()->hasFocus());
    }
    // The four dotted bars stand just outside the zone's edges.
    static void expectOutlineOn(const TMyyZona& zone)
    {
        const QRect z = zone.geometry();
        // For a zone at 20,10 sized 40 x 30 the bars are top {20,9,40,1}, bottom {20,40,40,1},
        // left {19,10,1,30} and right {60,10,1,30}. The far edges use y + height, here 40, since
        // QRect::bottom() would give 39.
        const QRect expected[] = {{z.x(), z.y() - 1, z.width(), 1},
                                  {z.x(), z.y() + z.height(), z.width(), 1},
                                  {z.x() - 1, z.y(), 1, z.height()},
                                  {z.x() + z.width(), z.y(), 1, z.height()}};
        const TDragBorderGroup* group = zone.HandleGroup();
        ASSERT_TRUE(group);
        // Bars are numbered from 1 in the order top, bottom, left, right, hence kind - 1 for the
        // array.
        for (int kind = 1; kind <= 4; ++kind) {
            const TBoxBorder* bar = group->Bar(kind);
            ASSERT_TRUE(bar && bar->isVisible()) << "bar " << kind;
            EXPECT_EQ(bar->geometry(), expected[kind - 1]) << "bar " << kind;
        }
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

const ZoneRecord kZone {0, 20, 10, 40, 30, 0};

TEST_F(Redraw, ZoneOutlinesFollowTheirZonesWhenThePictureIsResized)
{
    struct Step {
        const char* what;
        // A corner drag by this much, or else the window's command.
        QPoint by;
        const char* command;
        QRect zone;
    };
    // The steps build on one another, so their order matters. The drag takes the 200 x 120 picture
    // to 100 x 60, which halves 20,10,40,30 to 10,5,20,15 without rounding; the later steps go
    // back and forth between the two sizes.
    const Step steps[] = {
        {"the bottom right handle dragged to half the size", {-100, -60}, nullptr, {10, 5, 20, 15}},
        {"Immagine > 100%", {}, "N1001", {20, 10, 40, 30}},
        {"Immagine > 50%", {}, "N501", {10, 5, 20, 15}},
        {"Immagine > 100% again", {}, "N1001", {20, 10, 40, 30}},
    };
    test::PictureTableLayout layout;
    layout.width = 200;
    layout.height = 120;
    layout.zones = {kZone};
    open(layout);
    ASSERT_TRUE(picture());
    ASSERT_EQ(picture()->Zones().size(), 1);
    selectPicture();
    expectOutlineOn(*picture()->Zones().front());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.command) {
            QAction* a = form->action(s.command);
            ASSERT_TRUE(a && a->isEnabled());
            a->trigger();
        } else {
            TDragBorder* corner = picture()->HandleGroup()->Handle(4);
            ASSERT_TRUE(corner && corner->isVisible());
            // Worked out at the time of the drag, because the handle sits on a corner that moves
            // with the picture's size.
            const QPoint from = inWindow(*corner, corner->rect().center());
            QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, from);
            QTest::mouseMove(form->windowHandle(), from + s.by);
            QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, from + s.by);
        }
        pump();
        ASSERT_TRUE(picture());
        ASSERT_EQ(picture()->Zones().size(), 1);
        const TMyyZona& zone = *picture()->Zones().front();
        // The outline check measures against wherever the zone now is, so the zone's own scaling
        // has to be proved separately here.
        EXPECT_EQ(zone.geometry(), s.zone);
        expectOutlineOn(zone);
    }
    EXPECT_TRUE(boxes->texts().empty());
}

TEST_F(Redraw, ARowShrinksWhenThePictureThatMadeItTallIsDeleted)
{
    test::PictureTableLayout layout;
    layout.height = 90;
    layout.pictureInCell = true;
    open(layout);
    ASSERT_TRUE(table());
    ASSERT_TRUE(picture());
    TXBKbox* pictureCell = table()->GetCell(0, 0);
    // A row without the picture gives the height the first row should fall back to.
    const int textRow = table()->GetCell(1, 1)->height();
    ASSERT_GT(pictureCell->height(), 90);
    ASSERT_LT(textRow, 60);
    const int tableBefore = table()->height();

    selectPicture();
    QTest::keyClick(form->windowHandle(), Qt::Key_Delete);
    pump();
    // A picture only marked for deferred deletion is still a child of the editor, and picture()
    // would go on finding it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pump();
    ASSERT_EQ(picture(), nullptr);
    EXPECT_EQ(table()->GetCell(0, 0)->height(), textRow);
    EXPECT_EQ(table()->GetCell(0, 1)->height(), textRow) << "the row's other cell too";
    // A row going from 95 to 25 pixels, for example, takes 70 off the table and passes; a table
    // that kept its old height fails.
    EXPECT_LT(table()->height(), tableBefore - 60);
    EXPECT_TRUE(boxes->texts().empty());
}

} // namespace
