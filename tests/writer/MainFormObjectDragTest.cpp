// A picture dragged with the mouse to another place of its page through the
// writer's main window: the mouse events go through the window as a
// pointer's would, the drag moves the picture's character, the saved file
// has it at its new place, and one undo puts it back.
#include "editor/DocumentUndo.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/PictureBook.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

const std::string kText = "Pagina numero 0";

struct ObjectDrag : ::testing::Test {
    void SetUp() override
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "trascina.xbk";
        test::writePictureBook(book, {.width = 40, .height = 30});
        ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    }
    void TearDown() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKbox* box() const
    {
        TXBKpage* page = form->Editor().MainPageView();
        return page ? page->Box() : nullptr;
    }
    TMyyImage* picture() const
    {
        TXBKpage* page = form->Editor().MainPageView();
        const QList<TMyyImage*> found = page ? page->findChildren<TMyyImage*>() : QList<TMyyImage*>();
        return found.size() == 1 ? found.front() : nullptr;
    }
    // The body's first paragraph as the box holds it, the picture as the
    // one character that stands for it.
    std::string firstParagraph() const { return box() ? box()->ParagraphList().front()->text : std::string(); }
    std::string markup() const
    {
        std::string out;
        box()->WriteParagraphs(out);
        return out;
    }
    // A point of a widget in the window's coordinates, where the window
    // system delivers the pointer's events.
    QPoint inWindow(const QWidget& w, QPoint p) const { return form->mapFromGlobal(w.mapToGlobal(p)); }
    void press(QPoint p) { QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, p); }
    void move(QPoint p) { QTest::mouseMove(form->windowHandle(), p); }
    void release(QPoint p) { QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, p); }
    void trigger(const char* name)
    {
        QAction* a = form->action(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        pump();
    }
    std::string savedMarkup()
    {
        std::ifstream in(book, std::ios::binary);
        const test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
        EXPECT_TRUE(walk.problems().empty()) << walk.problems().front();
        for (std::int32_t i = 0; i < walk.count(test::XbkFileWalk::kPage); ++i)
            if (walk.live(test::XbkFileWalk::kPage, i) && walk.pageMarkup(i).find(kText) != std::string::npos)
                return walk.pageMarkup(i);
        return {};
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

TEST_F(ObjectDrag, APictureDraggedToTheParagraphEndMovesThereAndOneUndoPutsItBack)
{
    TMyyImage* image = picture();
    ASSERT_TRUE(image);
    ASSERT_TRUE(box());
    ASSERT_FALSE(image->ReadOnly());
    const std::string pageBefore = savedMarkup();
    ASSERT_LT(pageBefore.find("<$"), pageBefore.find(kText)) << pageBefore;
    const std::string before = firstParagraph();
    ASSERT_EQ(before.find(kText), 2u) << "the picture and a space come first";
    const std::string markupBefore = markup();
    const auto undo = [&]() -> TXBKundoList& { return DocumentUndo::Of(*box()->Document()).List(); };
    const std::size_t steps = undo().Count();
    const int left = image->x();

    // A click selects the picture, as the author does first.
    const auto select = [&] {
        const QPoint on = inWindow(*picture(), picture()->rect().center());
        press(on);
        release(on);
        pump();
        EXPECT_TRUE(picture()->hasFocus());
        return on;
    };
    const auto dragToTheEnd = [&](QPoint on) {
        // Five down and two right start it; the box then has the mouse.
        press(on);
        move(on + QPoint(2, 5));
        EXPECT_TRUE(box()->InputState().dragging);
        EXPECT_EQ(QWidget::mouseGrabber(), box());
        const TXBKPos end = box()->ResolvePosition(TXBKPos {0, 0, std::int32_t(before.size())});
        const QPoint target = inWindow(*box(), QPoint(end.x + 3, end.y + 2));
        move(target);
        release(target);
        pump();
        EXPECT_FALSE(box()->InputState().dragging);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        const std::string after = firstParagraph();
        EXPECT_EQ(after.find(kText), 1u) << "the space stays in front";
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.back(), before.front()) << "the picture is last";
        // Shown by one view again, now after the text.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return picture() && picture()->isVisible() && picture()->x() > left + 50; }, 10000));
    };

    QPoint on = select();
    // Purely horizontal: no drag.
    press(on);
    move(on + QPoint(10, 0));
    EXPECT_FALSE(box()->InputState().dragging);
    release(on + QPoint(10, 0));
    pump();
    EXPECT_EQ(firstParagraph(), before);

    dragToTheEnd(on);
    ASSERT_EQ(undo().Count(), steps + 1) << "one step for the drag";
    EXPECT_EQ(undo().Step(undo().Count() - 1).Caption(), "Inserimento tramite trascina selezione");

    // The window's undo puts the same picture back in one step; before any
    // save, as saving shows the page again and that empties the undo list.
    ASSERT_TRUE(form->action("EditUndoItem")->isEnabled());
    trigger("EditUndoItem");
    EXPECT_EQ(firstParagraph(), before);
    EXPECT_EQ(markup(), markupBefore);
    EXPECT_EQ(undo().Count(), steps);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture() && picture()->isVisible() && picture()->x() == left; }, 10000));
    trigger("FileSaveItem");
    EXPECT_EQ(savedMarkup(), pageBefore);

    // Dragged again and saved: the file has the picture after the text.
    on = select();
    dragToTheEnd(on);
    trigger("FileSaveItem");
    const std::string saved = savedMarkup();
    const std::size_t text = saved.find(kText);
    const std::size_t reference = saved.find("<$");
    ASSERT_NE(text, std::string::npos) << saved;
    ASSERT_NE(reference, std::string::npos) << saved;
    EXPECT_LT(text, reference) << saved;
    EXPECT_TRUE(boxes->texts().empty());
}

} // namespace
