// A read-only page preview, as the link dialog shows it, on the example
// book's form page: at a size where the text fits beside the vertical bar but
// not in the full width without it, the view settles instead of showing and
// hiding the bar for ever.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
namespace fs = std::filesystem;

namespace {

// Resize events a widget gets.
class ResizeCounter : public QObject {
public:
    explicit ResizeCounter(QWidget& w) { w.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            ++count;
        return false;
    }
};

constexpr int kFormPage = 11;

TEST(PreviewScrollBar, ATextThatFitsOnlyBesideTheBarKeepsItAndSettles)
{
    test::ScriptedWriterOnExample example;
    auto& [config, boxes, dialogs, form, book] = example;
    ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));

    TInsiemeCornici preview;
    preview.SetReadOnly(true);
    preview.SetAutoJump(true);
    preview.resize(300, 230);
    preview.SetLinkedXBKset(&form->mainXBKset());
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    preview.SetMainPageNumber(kFormPage);
    views::pump();
    TXBKpage* view = preview.MainPageView();
    ASSERT_TRUE(view);
    // The form page's text is taller in the full width than beside the bar:
    // at these sizes the bar was shown, hidden and shown again without end.
    bool sawBar = false;
    for (const QSize size : {QSize(293, 215), QSize(294, 215)}) {
        SCOPED_TRACE(size.width());
        preview.resize(size);
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
        ResizeCounter resizes(*view->viewport());
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(resizes.count, 0) << "the view is still laid out again and again";
        sawBar = sawBar || view->verticalScrollBar()->isVisible();
        // The whole text can be reached.
        if (view->verticalScrollBar()->isVisible())
            EXPECT_GE(view->verticalScrollBar()->maximum() + view->viewport()->height(), view->VertRange());
        else
            EXPECT_LE(view->VertRange(), view->viewport()->height());
    }
    EXPECT_TRUE(sawBar);
    // A size of its own gives the bar back to the text's needs.
    preview.resize(600, 500);
    views::pump();
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    preview.SetLinkedXBKset(nullptr);
}

} // namespace
