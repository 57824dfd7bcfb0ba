/*
 * Drives the splitters and the panel with made-up mouse events and grabbed images, without a
 * visible window. A splitter is given a target and a side, and the side decides its direction and
 * where it stands. A drag runs through press, moves and release, and the target's width is read
 * after the release. Painting is checked by reading single pixels from a grab, compared with the
 * palette or a fixed colour.
 */
#include "editor/qt/TNoBgPaintPanel.h"
#include "editor/qt/TTigerSplit.h"
#include "editor/qt/TWOzSplit.h"
#include "editor/qt/TXBKSplit.h"

#include <QImage>
#include <QMouseEvent>
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace kq {
namespace {

// Delivers one left-button mouse event. sendEvent returns only after the widget has handled it, so
// the event can live on the stack and the caller can check the result on the next line.
void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // Qt reports no button of its own for a move; the buttons held down travel in the separate
    // buttons argument.
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(TTigerSplit, PaintsOneStripePairPerStepInside)
{
    QWidget parent;
    parent.resize(200, 100);
    QWidget target(&parent);
    TTigerSplit bar(&parent);
    bar.SetTargetControl(&target, SplitAlign::Top);
    bar.setGeometry(0, 0, 100, 9);
    bar.SetLineStep(10);
    // Taking this 0 over would leave no distance between stripes, so the step stays 10 and the
    // counts below still hold.
    bar.SetLineStep(0); // ignored
    const QImage image = bar.grab().toImage();
    const QRgb light = bar.palette().color(QPalette::Light).rgb();
    const QRgb shadow = bar.palette().color(QPalette::Dark).rgb();
    ASSERT_NE(light, shadow);
    int lights = 0, shadows = 0;
    // Only the columns inside the edges are counted, 1 to 98. At one pair per 10 pixels they hold
    // nine pairs.
    for (int x = 1; x < 99; ++x) {
        const QRgb c = image.pixel(x, 4);
        lights += c == light;
        shadows += c == shadow;
        // A light column must have its dark one directly to the right. x + 1 reaches 99 at most,
        // still inside the 100 pixel image.
        if (c == light) {
            EXPECT_EQ(image.pixel(x + 1, 4), shadow) << x;
        }
    }
    EXPECT_EQ(lights, 9);
    EXPECT_EQ(shadows, 9);
}

struct DragCase {
    const char* what;
    std::vector<int> moves; // mouse x positions in the splitter
    int width;              // the target's width after the release
};

TEST(TWOzSplit, DragResizesTheTargetWithinItsLimits)
{
    const std::vector<DragCase> cases = {
        {"inside the limits", {-30}, 70},
        {"below the minimum keeps the last position", {-50, -200}, 50},
        {"above the maximum keeps the last position", {100, 400}, 200},
        {"a click without a move", {}, 100},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget parent;
        parent.resize(300, 200);
        QWidget target(&parent);
        target.setGeometry(0, 0, 100, 200);
        TWOzSplit split(&parent);
        split.setGeometry(100, 0, 3, 200);
        split.SetTargetControl(&target, SplitAlign::Left);
        split.SetMintargetlimit(20);
        // This is not a cap on the width itself: with 50 set, the target still grows to 200 in the
        // third case.
        split.SetMaxTargetLimit(50);
        EXPECT_TRUE(split.Vertical());
        int ended = 0;
        QObject::connect(&split, &TWOzSplit::OnEndSplit, [&] { ++ended; });
        send(&split, QEvent::MouseButtonPress, {0, 5}, Qt::LeftButton);
        EXPECT_TRUE(split.Dragging());
        // A move past a limit is dropped, not cut to the limit. In the second case -50 gives 100 -
        // 50 = 50, while -200 would give -100, so the width stays 50.
        for (int x : c.moves)
            send(&split, QEvent::MouseMove, {x, 5}, Qt::LeftButton);
        // The release comes at x 0, yet the target keeps the width of the last accepted move and
        // does not go back to 100.
        send(&split, QEvent::MouseButtonRelease, {0, 5}, Qt::NoButton);
        EXPECT_FALSE(split.Dragging());
        EXPECT_EQ(target.width(), c.width);
        // The end is signalled once per press and release, also when nothing moved.
        EXPECT_EQ(ended, 1);
    }
}

TEST(TWOzSplit, RefusesTargetsWithoutASide)
{
    QWidget parent;
    QWidget target(&parent);
    TWOzSplit split(&parent);
    for (SplitAlign a : {SplitAlign::None, SplitAlign::Client}) {
        split.SetTargetControl(&target, a);
        EXPECT_EQ(split.TargetControl(), nullptr);
    }
    // A splitter cannot be its own target; the request leaves the target null as it was.
    split.SetTargetControl(&split, SplitAlign::Left);
    EXPECT_EQ(split.TargetControl(), nullptr);
    split.SetTargetControl(&target, SplitAlign::Top);
    EXPECT_FALSE(split.Vertical());
    // Without a target a press starts no drag.
    split.SetTargetControl(nullptr, SplitAlign::Top);
    send(&split, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton);
    EXPECT_FALSE(split.Dragging());
}

TEST(TXBKSplit, PlacesItselfAfterItsTarget)
{
    QWidget parent;
    parent.resize(300, 300);
    QWidget target(&parent);
    target.setGeometry(10, 20, 40, 60);
    TXBKSplit split(&parent);
    split.SetTargetControl(&target, SplitAlign::Left);
    // The target's left edge 10 plus its width 40. For Top it is the upper edge 20 plus the height
    // 60, so 80.
    EXPECT_EQ(split.x(), 50);
    split.SetTargetControl(&target, SplitAlign::Top);
    EXPECT_EQ(split.y(), 80);
}

TEST(TNoBgPaintPanel, MarginMakesItOpaque)
{
    TNoBgPaintPanel panel;
    panel.resize(100, 80);
    EXPECT_TRUE(panel.Transparent());
    panel.SetMargin(10);
    EXPECT_FALSE(panel.Transparent());
    // The margin comes off both sides: 100 - 2 * 10 = 80 wide and 80 - 2 * 10 = 60 high.
    EXPECT_EQ(panel.ClientRect(), QRect(10, 10, 80, 60));
    const QImage image = panel.grab().toImage();
    // Column 0 lies in the left margin, which is painted black.
    EXPECT_EQ(image.pixel(0, 40), QColor(Qt::black).rgb());
    panel.SetMargin(0);
    EXPECT_TRUE(panel.Transparent());
    int clicks = 0;
    QObject::connect(&panel, &TNoBgPaintPanel::OnMyClick, [&] { ++clicks; });
    // The press alone counts as the click; no release is sent.
    send(&panel, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace kq
