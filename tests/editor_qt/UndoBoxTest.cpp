/*
 * Drives the popup that lists undo steps and undoes a chosen number of them. A fixture fills a
 * list with numbered steps that write down their caption when restored, and opens the popup under
 * a button. Keys or the mouse then extend the choice from the newest step downwards; accepting
 * undoes that many, while dismissing undoes nothing. The callback runs once either way, and the
 * list counts as busy while the popup is open.
 */
#include "editor/TXBKundoList.h"
#include "editor/qt/TUndoBox.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using namespace kq;

namespace {

// Does no real undo: restoring adds the caption to the fixture's vector, so a test can compare
// both the number and the order of the steps run.
class NotedStep : public TXBKbackup {
public:
    NotedStep(std::string caption, std::vector<std::string>& restored) : TXBKbackup(std::move(caption)), m_restored(restored) {}
    UndoFocus Restore() override
    {
        m_restored.push_back(Caption());
        // An accepted popup hands this value on to the callback; a dismissed one reports None
        // instead, which is how the tests tell the two apart.
        return UndoNoFocus;
    }

private:
    std::vector<std::string>& m_restored;
};

// Twenty-five steps at depth 30 and an undo button on a window.
struct StepsBoxFixture {
    StepsBoxFixture()
    {
        // Set before the pushes so that the depth limit cannot drop any of the 25 steps.
        list->SetDepth(30);
        for (int i = 1; i <= 25; ++i)
            list->Push(std::make_unique<NotedStep>("s" + std::to_string(i), restored));
        window.resize(300, 200);
        window.move(50, 50);
        anchor = new QToolButton(&window);
        anchor->setGeometry(10, 10, 30, 22);
        window.show();
    }
    TUndoBox* show()
    {
        // The callback writes to the fixture through this, so the popup must be closed before the
        // fixture goes.
        box = ShowStepsBox(list, 0, anchor, [this](UndoFocus f) {
            ++doneCalls;
            focus = f;
        });
        return box;
    }
    // Captions in the order an undo runs: for n = 4 that is s25, s24, s23, s22.
    std::vector<std::string> newest(int n) const
    {
        std::vector<std::string> out;
        for (int i = 25; i > 25 - n; --i)
            out.push_back("s" + std::to_string(i));
        return out;
    }

    std::shared_ptr<TXBKundoList> list = std::make_shared<TXBKundoList>(nullptr);
    std::vector<std::string> restored;
    QWidget window;
    QToolButton* anchor = nullptr;
    QPointer<TUndoBox> box;
    int doneCalls = 0;
    std::optional<UndoFocus> focus;
};

TEST(UndoBox, TenRowsAndDownThreeTimesUndoesTheFourNewest)
{
    StepsBoxFixture f;
    ASSERT_NE(f.show(), nullptr);
    // Shown, not run: nothing is undone until the box is accepted.
    EXPECT_TRUE(f.box->isVisible());
    EXPECT_TRUE(f.box->isWindow());
    EXPECT_TRUE(f.box->windowFlags() & Qt::Popup);
    EXPECT_TRUE(f.list->Busy());
    EXPECT_EQ(f.doneCalls, 0);
    ASSERT_EQ(f.box->count(), 25);
    EXPECT_EQ(f.box->item(0)->text(), "s25");
    EXPECT_EQ(f.box->width(), 200);
    // Ten of the 25 rows fit, plus 2 pixels.
    EXPECT_EQ(f.box->height(), f.box->sizeHintForRow(0) * 10 + 2);
    EXPECT_EQ(f.box->pos(), f.anchor->mapToGlobal(QPoint(0, f.anchor->height())));
    EXPECT_EQ(f.box->ChosenCount(), 1);

    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f.box, Qt::Key_Down);
    EXPECT_EQ(f.box->ChosenCount(), 4);
    // One row is chosen on opening and three Downs make four; going up and down again leaves it at
    // four.
    QTest::keyClick(f.box, Qt::Key_Up);
    QTest::keyClick(f.box, Qt::Key_Down);
    QTest::keyClick(f.box, Qt::Key_Return);

    EXPECT_EQ(f.restored, f.newest(4));
    EXPECT_EQ(f.list->Count(), 21u);
    EXPECT_EQ(f.doneCalls, 1);
    EXPECT_TRUE(f.focus->IsNoFocus());
    EXPECT_FALSE(f.list->Busy());
    // The popup deletes itself later, and without a running event loop that needs the posted
    // deletions sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.box.isNull());
}

TEST(UndoBox, DraggingTheMouseChoosesTheRowsUpToIt)
{
    StepsBoxFixture f;
    f.show();
    QWidget* viewport = f.box->viewport();
    const QRect fifth = f.box->visualItemRect(f.box->item(4));
    QTest::mousePress(viewport, Qt::LeftButton, {}, f.box->visualItemRect(f.box->item(0)).center());
    // Built by hand so that it carries the left button as held, which makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(fifth.center()), viewport->mapToGlobal(QPointF(fifth.center())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_EQ(f.box->ChosenCount(), 5);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, fifth.center());
    EXPECT_EQ(f.restored, f.newest(5));
}

TEST(UndoBox, EscapeAClickElsewhereAndDeactivationUndoNothing)
{
    enum class Way { Escape, ClickOutside, AppDeactivated, BoxDeactivated };
    for (Way way : {Way::Escape, Way::ClickOutside, Way::AppDeactivated, Way::BoxDeactivated}) {
        StepsBoxFixture f;
        f.show();
        QTest::keyClick(f.box, Qt::Key_Down);
        switch (way) {
        case Way::Escape:
            QTest::keyClick(f.box, Qt::Key_Escape);
            break;
        case Way::ClickOutside:
            // While a popup is open, Qt hands it the presses elsewhere.
            QTest::mouseClick(f.box, Qt::LeftButton, {}, QPoint(-30, f.box->height() + 40));
            break;
        case Way::AppDeactivated: {
            QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
            QCoreApplication::sendEvent(qApp, &inactive);
            break;
        }
        case Way::BoxDeactivated: {
            QEvent deactivated(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(f.box, &deactivated);
            break;
        }
        }
        EXPECT_FALSE(f.box && f.box->isVisible()) << int(way);
        EXPECT_TRUE(f.restored.empty()) << int(way);
        EXPECT_EQ(f.list->Count(), 25u) << int(way);
        EXPECT_EQ(f.doneCalls, 1) << int(way);
        EXPECT_TRUE(f.focus && f.focus->IsNone()) << int(way);
        EXPECT_FALSE(f.list->Busy()) << int(way);
    }
}

TEST(UndoBox, UndoesNoMoreThanTheListHoldsWhenAccepted)
{
    StepsBoxFixture f;
    f.show();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(f.box, Qt::Key_Down);
    // Deferred work freed steps while the box was open.
    while (f.list->Count() > 2)
        f.list->UndoOne();
    // The steps undone directly left captions as well; clearing them leaves just those the popup
    // undoes, two although six rows are chosen.
    f.restored.clear();
    QTest::keyClick(f.box, Qt::Key_Return);
    EXPECT_EQ(f.restored.size(), 2u);
    EXPECT_FALSE(f.list->CanUndo());

    // A list gone while the box was open undoes nothing.
    StepsBoxFixture g;
    g.show();
    g.list.reset();
    QTest::keyClick(g.box, Qt::Key_Return);
    EXPECT_TRUE(g.restored.empty());
    EXPECT_EQ(g.doneCalls, 1);
}

TEST(UndoBox, NothingToShow)
{
    StepsBoxFixture f;
    EXPECT_EQ(ShowStepsBox(f.list, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(ShowStepsBox(f.list, 1, f.anchor, nullptr), nullptr);
    auto empty = std::make_shared<TXBKundoList>(nullptr);
    EXPECT_EQ(ShowStepsBox(empty, 0, f.anchor, nullptr), nullptr);
    // A refused call must not leave the list busy.
    EXPECT_FALSE(f.list->Busy());
    EXPECT_FALSE(empty->Busy());
}

TEST(UndoBox, FlipsAtTheScreensRightAndBottomEdges)
{
    StepsBoxFixture f;
    const QRect screen = f.window.screen()->geometry();
    f.window.move(screen.right() - 60, screen.bottom() - 60);
    QTest::qWait(0);
    f.show();
    const QPoint a = f.anchor->mapToGlobal(QPoint(0, 0));
    // The button's left edge is about 50 pixels from the screen's right edge, too little for a
    // width of 200. The popup lines up its right edge with the button's instead, and opens above
    // the button for the same reason.
    EXPECT_EQ(f.box->x(), a.x() + f.anchor->width() - 200);
    EXPECT_EQ(f.box->y(), a.y() - f.box->height());
    f.box->CloseBox();
}

} // namespace
