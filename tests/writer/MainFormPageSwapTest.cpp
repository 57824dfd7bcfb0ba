// The page a frame shows gives way to another while the window's layout
// moves: the text that goes is no longer laid out as it goes.
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/writer/ScriptedWriter.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

struct PageSwap : ::testing::Test {
    void SetUp() override
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        const fs::path book = config.folder() / "esempio.xbk";
        fs::copy_file(test::exampleBook(), book);
        ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    }
    ~PageSwap() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A live text page other than the one shown.
    int anotherPage()
    {
        TXBKset& doc = form->mainXBKset();
        for (int i = 0; i < doc.ObjectCount(testoHtml); ++i)
            if (const TXBKoggetto* p = doc.GetObject(testoHtml, i);
                p && !p->IsFree() && i != form->Editor().MainPageNumber())
                return i;
        return -1;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
};

// As the old text's widgets go, the pointer leaves them: Qt sends the
// widget now under it an enter, whose hint changes the status bar, and the
// window lays out its frames again, the going page among them.
TEST_F(PageSwap, TheFramesLaidOutWhileTheOldTextGoesLeaveItAlone)
{
    TXBKpage* page = form->Editor().MainPageView();
    ASSERT_TRUE(page && page->Box());
    const int next = anotherPage();
    ASSERT_GE(next, 0);

    QWidget& editor = form->Editor();
    int laidOut = 0;
    auto* last = new QObject(page->Box()); // goes with the old text's widget
    QObject::connect(last, &QObject::destroyed, &editor, [&editor, &laidOut] {
        editor.resize(editor.width() - 37, editor.height() - 11);
        ++laidOut;
    });

    form->Editor().SetMainPageNumber(next);
    pump();

    EXPECT_EQ(laidOut, 1);
    EXPECT_EQ(form->Editor().MainPageNumber(), next);
    TXBKpage* shown = form->Editor().MainPageView();
    ASSERT_TRUE(shown && shown->Box());
    EXPECT_EQ(shown->Box()->width(), shown->ClientSize().width()) << "the new text fills the smaller page";
}

} // namespace
