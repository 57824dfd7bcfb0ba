// Commands on what the editor shows, on the example e-book: "Mostra
// cornici" from the menu and the button, and the picture pop-up on a picture
// not yet selected.
#include "components/qt/CommandTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "model/qt/ProgramServices.h"
#include "platform/FileBytes.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <QToolBar>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Opens a temporary copy of the example e-book in a main window, switches it to editing, and lets
// the tests trigger actions and compare the editor's state with what the window shows. Commands
// are followed by pump, so that the events they post are handled before the checks. Messages go to
// a recorder, which lets a test demand that none came up. The copy can be saved over and read back
// as bytes without touching the example.
struct ViewCommands : ::testing::Test {
    ViewCommands()
    {
        auto services = MakeProgramServices(writer::kProgramName);
        // Must be set before the window is built from these services, so that messages land in the
        // recorder.
        services->messages = boxes;
        form = std::make_unique<writer::TMainForm>(services);
        form->resize(800, 600);
        book = config.folder() / "esempio.xbk";
        fs::copy_file(test::exampleBook(), book);
        form->show();
        pump();
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        form->SetEditButtonDown(true);
        form->EditButtonClick();
        // Drops what opening the book and entering edit mode may have recorded; the texts a test
        // finds are then from its own commands.
        boxes->clear();
    }
    ~ViewCommands() override
    {
        form.reset();
        // Objects given to deleteLater go only when their event is delivered, and no event loop
        // runs here, so it is sent by hand while the other members still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void show(int page)
    {
        form->Editor().SetMainPageNumber(page);
        pump();
        if (TXBKbox* b = box())
            form->Editor().SelectionChanged(b);
    }
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    // Returns the index of the first page in use with this title, or -1. Slots can be null or free
    // and are skipped, so the index counts them too and fits both SetMainPageNumber and the page
    // records of the saved file.
    int pageNamed(const std::string& title)
    {
        for (int i = 0; i < form->mainXBKset().ObjectCount(testoHtml); ++i)
            if (const TXBKoggetto* p = form->mainXBKset().GetObject(testoHtml, i); p && !p->IsFree() && p->GetName() == title)
                return i;
        return -1;
    }
    std::vector<std::uint8_t> saved()
    {
        form->FileSave();
        pump();
        return readFileBytes(book);
    }

    // Declared before the form, so the folder is destroyed after it.
    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
};

// Frames show from the start, and the menu item says so before its first use.
TEST_F(ViewCommands, MostraCorniciIsTickedFromTheStart)
{
    QAction* item = form->action("Mostracornici1");
    ASSERT_NE(item, nullptr);
    QMenu* menu = CommandMenu(*form, "Ipertesto1");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->actions().contains(item));
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(form->Editor().ShowNested());
    EXPECT_TRUE(form->action("NestedButton")->isChecked());
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    pump();
    EXPECT_FALSE(form->Editor().ShowNested());
    EXPECT_FALSE(item->isChecked());
}

TEST_F(ViewCommands, MostraCorniciFromTheMenuAndTheButtonToggleTheFramesWithoutABox)
{
    const int twoFrames = pageNamed("Due cornici");
    ASSERT_GE(twoFrames, 0);
    show(twoFrames);
    const std::size_t framed = form->Editor().PageViews().size();
    ASSERT_GT(framed, 1u);
    QAction* item = form->action("Mostracornici1");
    QAction* button = form->action("NestedButton");
    // Starting with frames shown, the six triggers give off, on, off, on, off, on. The order has
    // each command twice in a row as well as after the other, and it ends with the frames shown
    // before the book is saved.
    for (QAction* command : {item, item, button, button, item, button}) {
        SCOPED_TRACE(command->objectName().toStdString());
        const bool was = form->Editor().ShowNested();
        command->trigger();
        pump();
        EXPECT_EQ(form->Editor().ShowNested(), !was);
        EXPECT_EQ(button->isChecked(), !was);
        EXPECT_EQ(item->isChecked(), !was);
        EXPECT_EQ(form->Editor().PageViews().size(), was ? 1u : framed);
        // The streamed text is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(boxes->texts().empty()) << boxes->texts().front();
    }
    const test::XbkFileWalk walked(saved());
    EXPECT_TRUE(walked.problems().empty());
    // The page's record keeps the index of its frame layout 81 bytes in; toggling the view must
    // leave it pointing at a live record.
    const std::int32_t layout = walked.i32(walked.recordAt(test::XbkFileWalk::kPage, twoFrames) + 81);
    EXPECT_TRUE(walked.live(test::XbkFileWalk::kFrames, layout));
}

TEST_F(ViewCommands, ThePicturePopUpActsOnThePictureItWasOpenedOn)
{
    show(0);
    const QList<TMyyImage*> images = form->Editor().MainPageView()->findChildren<TMyyImage*>();
    ASSERT_FALSE(images.isEmpty());
    TMyyImage* picture = images.front();
    // Switched off by hand, so that finding them enabled later proves that opening the pop-up did
    // it.
    for (const char* item : {"Taglia5", "Copia5"})
        form->action(item)->setEnabled(false);
    const int width = picture->width();
    ASSERT_GT(width, 1);
    ASSERT_NE(form->Editor().ActiveControl(), picture);

    QMenu* popup = CommandMenu(*form, "PopupMenuImmagine");
    ASSERT_TRUE(popup);
    QTest::mouseClick(picture, Qt::RightButton, {}, QPoint(3, 3));
    pump();
    ASSERT_TRUE(popup->isVisible());
    for (const char* item : {"Taglia5", "Copia5"})
        EXPECT_TRUE(form->action(item)->isEnabled()) << item;
    form->action("N502")->trigger();
    popup->close();
    pump();
    // Half the width, rounded up: 101 becomes 51 and 100 becomes 50. A width of 1 would stay 1,
    // hence the check above.
    EXPECT_EQ(picture->width(), (width + 1) / 2);
}

// "Solo lettura" hides the page toolbar at the bottom: the pages take its
// room and paint it, with no band left where the toolbar was.
TEST_F(ViewCommands, ReadOnlyPagesFillTheRoomOfTheHiddenPageToolbar)
{
    show(0);
    QToolBar* pageBar = form->toolbar("ToolbarEdit");
    ASSERT_TRUE(pageBar && pageBar->isVisible());
    const int before = form->Editor().height();
    QAction* readOnly = form->action("Sololettura1");
    ASSERT_NE(readOnly, nullptr);
    readOnly->trigger();
    pump();
    ASSERT_FALSE(pageBar->isVisible());
    ASSERT_GT(form->Editor().height(), before);
    ASSERT_FALSE(form->Editor().PageViews().empty());
    for (TXBKpage* view : form->Editor().PageViews()) {
        ASSERT_TRUE(view->Box());
        EXPECT_GE(view->Box()->height(), view->ClientSize().height());
    }
    // The lowest row of the editor is the page's, not the window's grey.
    TXBKpage* page = form->Editor().MainPageView();
    ASSERT_TRUE(page);
    const QImage shot = page->viewport()->grab().toImage();
    // Samples the middle of the row just above the last: for a 400 x 300 shot, the pixel at (200,
    // 298).
    const QColor bottom = shot.pixelColor(shot.width() / 2, shot.height() - 2);
    EXPECT_NE(bottom, form->palette().color(QPalette::Window)) << bottom.name().toStdString();
}

} // namespace
