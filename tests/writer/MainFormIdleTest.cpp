// The writer's main window left alone on a page that is one long paragraph,
// the caret in it: each blink of the caret repaints the caret's rectangle
// and nothing else, and that paint draws the lines there, not the whole
// paragraph.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKcursor.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPicture>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// The regions painted, widget by widget.
struct PaintLog : QObject {
    std::vector<std::pair<QObject*, QRegion>> paints;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            paints.emplace_back(watched, static_cast<QPaintEvent*>(e)->region());
        return false;
    }
};

struct Idle : ::testing::Test {
    ~Idle() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A page of one paragraph of words, every tenth a link; the caret at
    // its start.
    TXBKbox* open(int words)
    {
        const fs::path book = config.folder() / "lunga.xbk";
        {
            TXBKset set;
            set.New();
            const std::string link = test::refTag(test::addObject(set, internetLink)->GetRef());
            std::string text = "<Z S0 >";
            for (int i = 0; i < words; ++i)
                text += i % 10 == 9 ? link + "voce<%> " : "parola" + std::to_string(i % 97) + ' ';
            views::addPage(set, text);
            EXPECT_TRUE(set.SaveToFile(book));
        }
        form = test::MakeScriptedWriter(boxes, dialogs);
        EXPECT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
        TXBKbox* box = form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr;
        if (!box)
            return nullptr;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(12, 12));
        pump();
        return box;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
};

// Each blink painted the caret's few pixels, but drew every line of the
// paragraph to do so (the clipping threw them away): a page of 200,000
// words kept a core busy while nobody touched it.
TEST_F(Idle, ACaretBlinkRepaintsItsRectangleAndDrawsOnlyTheLinesThere)
{
    TXBKbox* box = open(20000);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), box);
    ASSERT_EQ(box->ParagraphList().size(), 1u);
    ASSERT_GT(box->ParagraphList().front()->lines.size(), 1000u);
    TXBKcursor& caret = box->Cursor();
    ASSERT_TRUE(caret.BoundToTimer());
    PaintLog log;
    qApp->installEventFilter(&log);
    for (int blink = 0; blink < 4; ++blink) {
        CaretBlinkTimer::Find()->Fire();
        pump();
    }
    qApp->removeEventFilter(&log);
    ASSERT_FALSE(log.paints.empty());
    QRegion painted;
    for (const auto& [widget, region] : log.paints) {
        EXPECT_EQ(widget, box);
        painted += region;
    }
    EXPECT_TRUE(caret.Rect().contains(painted.boundingRect())) << painted.boundingRect().width() << "x"
                                                                 << painted.boundingRect().height();

    // What that paint draws, recorded: the caret's line, some 100 KB, where
    // all the paragraph's lines are 140 MB.
    QPicture drawn;
    box->render(&drawn, QPoint(), QRegion(caret.Rect()), QWidget::DrawWindowBackground);
    EXPECT_LT(drawn.size(), 1024u * 1024) << drawn.size();
}

} // namespace
