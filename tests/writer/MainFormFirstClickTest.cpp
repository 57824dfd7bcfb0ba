// The first click into the example book's page, as a new user gives it: the
// formatting toolbars and the ruler come, and the caret lands on the line and
// the letter under the pointer, with the page still where it was on screen.
#include "components/qt/TOzRuler.h"
#include "editor/TXBKPos.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/DeferredActions.h"
#include "writer/MainForm.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

struct FirstClickIntoThePage : ::testing::Test {
    void SetUp() override
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "esempio.xbk";
        fs::copy_file(test::exampleBook(), book);
        // At a first start the presentation holds the front while the window
        // starts and the book opens, so the start's work that gives the editor
        // its focus (a deferred action) edits nothing before the user's click.
        presentation.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&presentation));
        form->show();
        presentation.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&presentation));
        const QTimer& next = form->deferred().nextActionTimer();
        ASSERT_TRUE(QTest::qWaitFor([&next] { return !next.isActive(); }));
        pump();
        ASSERT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(0);
        pump();
    }
    void TearDown() override
    {
        presentation.close();
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }

    test::TempConfig config;
    QWidget presentation;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
};

// The second line of the cover's first paragraph that wraps: a line with
// another line of text right above it.
TXBKPos secondLineOfAParagraph(const TXBKbox& box, int x)
{
    for (int y = 0; y < box.height(); ++y) {
        const TXBKPos at = box.PositionAtPoint(kHitEditable, x, y);
        if (at.paragraph >= 0 && at.line > 0 && at.lineHeight > 0)
            return box.PositionAtPoint(kHitEditable, x, at.y + at.lineHeight / 2);
    }
    return {-1, -1, -1};
}

TEST_F(FirstClickIntoThePage, TheCaretLandsUnderThePointerAndThePageStaysInPlace)
{
    TXBKbox* text = box();
    ASSERT_TRUE(text);
    auto* ruler = form->findChild<TOzRuler*>(QStringLiteral("Ruler"));
    ASSERT_TRUE(ruler);
    // Nothing edited yet: no ruler, no formatting toolbar.
    ASSERT_FALSE(ruler->isVisible());
    ASSERT_FALSE(form->toolbar("ToolbarFormato")->isVisible());
    ASSERT_FALSE(text->hasFocus());

    const int x = 40;
    const TXBKPos aimed = secondLineOfAParagraph(*text, x);
    ASSERT_GE(aimed.paragraph, 0) << "the cover has a paragraph of two lines";
    const QPoint inBox(x, aimed.y + aimed.lineHeight / 2);
    QWidget* page = form->Editor().MainPageView();
    const QPoint pageBefore = page->mapTo(form.get(), QPoint(0, 0));
    const QPoint pointer = text->mapTo(form.get(), inBox);

    // The user clicks the main window: a window manager activates it on the
    // press and hands the press on after that.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    pump();
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, pointer);
    pump();

    // The click started the editing of the text.
    EXPECT_TRUE(ruler->isVisible());
    EXPECT_TRUE(form->toolbar("ToolbarFormato")->isVisible());
    EXPECT_TRUE(text->hasFocus());
    EXPECT_EQ(page->mapTo(form.get(), QPoint(0, 0)), pageBefore);
    EXPECT_EQ(text->mapTo(form.get(), inBox), pointer);
    const TXBKPos caret = text->GetSelStart();
    EXPECT_EQ(caret.paragraph, aimed.paragraph);
    EXPECT_EQ(caret.line, aimed.line);
    EXPECT_EQ(caret.character, aimed.character);
}

} // namespace
