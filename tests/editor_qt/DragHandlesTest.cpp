/*
 * Sends synthetic mouse, key and focus events to selectable, transparent and outlined controls and
 * checks the geometry, callbacks and grabbed pixels that result. In the handle tests, selecting a
 * control creates its handles and reports to the page's recording frame set; a press, move and
 * release on a handle then runs the resize callbacks and sets the new bounds on release.
 * Deselecting frees the handles, so a handle pointer must be fetched again after each selection.
 * The transparent-control tests build their own windows and follow repaint requests from nested
 * controls to the opaque one behind them.
 */
#include "editor/qt/TDragCustomControl.h"
#include "editor/qt/TOutlLabel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

using namespace kq;

namespace {

const QColor kPage(0, 160, 0);
const QColor kControl(0, 0, 200);

struct RecordedFrameSet : FrameSetEvents {
    void DoEditStart(QWidget* c) override { starts.push_back(c); }
    void DoEditStop(QWidget* c) override { stops.push_back(c); }
    void DoRulerPosChanged(QWidget*) override {}
    void SelectionChanged(QWidget*) override {}
    void SetScrollBox(QWidget*) override {}
    void SetModified() override {}
    bool ClearSpellMarks() const override { return false; }
    std::vector<QWidget*> starts, stops;
};

class PageStandIn : public QWidget, public FrameSetSource {
public:
    PageStandIn()
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, kPage);
        setPalette(p);
        resize(300, 200);
    }
    // The controls go before the frame set they report to.
    ~PageStandIn() override
    {
        // ~QWidget would delete the children only after the frameSet member is gone, so they are
        // deleted here. Each delete takes the control off the child list, hence the new search
        // every time; controls nested in another go with their parent.
        while (auto* control = findChild<TDragCustomControl*>(QString(), Qt::FindDirectChildrenOnly))
            delete control;
    }
    FrameSetEvents* FrameSet() const override { return const_cast<RecordedFrameSet*>(&frameSet); }
    RecordedFrameSet frameSet;
};

class Painted : public TDragCustomControl {
public:
    using TDragCustomControl::TDragCustomControl;
    void BeginResize() override { ++begins; }
    void EndResize() override { ++ends; }
    // Records each rectangle before passing it on, so the tests see intermediate bounds as well as
    // the final geometry.
    void SetBounds(int l, int t, int w, int h) override
    {
        bounds.push_back(QRect(l, t, w, h));
        TDragCustomControl::SetBounds(l, t, w, h);
    }
    int begins = 0, ends = 0;
    std::vector<QRect> bounds;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kControl); }
};

void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods = {})
{
    // Follows Qt's convention: buttons holds what is still down after the event, so it is empty on
    // release, while button names the one that changed and is NoButton for a move.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  buttons, mods);
    QApplication::sendEvent(w, &e);
}

void drag(QWidget* handle, QPoint by, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton)
{
    // (4, 4) is the middle of an 8 by 8 handle. The move and the release go to the same point, so
    // the release adds no further distance.
    sendMouse(handle, QEvent::MouseButtonPress, {4, 4}, button, mods);
    sendMouse(handle, QEvent::MouseMove, QPoint(4, 4) + by, button, mods);
    sendMouse(handle, QEvent::MouseButtonRelease, QPoint(4, 4) + by, button, mods);
}

class Handles : public ::testing::Test {
protected:
    void SetUp() override
    {
        control = new Painted(&page);
        control->SetBounds(50, 40, 100, 50);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }
    QColor pixel(int x, int y) { return page.grab().toImage().pixelColor(x, y); }

    PageStandIn page;
    Painted* control = nullptr;
};

TEST_F(Handles, EightAtTheTabledPlacesWithTheirCursors)
{
    control->SetSelected(true);
    TDragBorderGroup& group = *control->HandleGroup();
    struct Place {
        int kind, x, y;
        Qt::CursorShape cursor;
    };
    // Each handle is 8 by 8 and centred on a corner or the middle of an edge of the control, which
    // spans x 50 to 150 and y 40 to 90: 50 - 4 = 46, 150 - 4 = 146, and for the middle 100 - 4 =
    // 96. Kinds 1 to 4 are the corners, 5 to 8 the edges.
    const Place places[] = {
        {1, 46, 36, Qt::SizeFDiagCursor}, {2, 146, 36, Qt::SizeBDiagCursor}, {3, 46, 86, Qt::SizeBDiagCursor},
        {4, 146, 86, Qt::SizeFDiagCursor}, {5, 96, 36, Qt::SizeVerCursor}, {6, 96, 86, Qt::SizeVerCursor},
        {7, 46, 61, Qt::SizeHorCursor},  {8, 146, 61, Qt::SizeHorCursor},
    };
    const QImage image = page.grab().toImage();
    for (const Place& p : places) {
        SCOPED_TRACE(p.kind);
        TDragBorder* h = group.Handle(p.kind);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->geometry(), QRect(p.x, p.y, 8, 8));
        EXPECT_EQ(h->cursor().shape(), p.cursor);
        EXPECT_TRUE(h->isVisible());
        // Inside, clear of the bars that cross the middle of some handles.
        EXPECT_EQ(image.pixelColor(p.x + 2, p.y + 2), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(p.x, p.y), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(p.x + 7, p.y + 7), QColor(Qt::black));
    }
    // The bars lie one pixel outside the control, so they cover none of it: the top one at 40 - 1
    // = 39, the bottom one at 40 + 50 = 90.
    const QRect bars[] = {{50, 39, 100, 1}, {50, 90, 100, 1}, {49, 40, 1, 50}, {150, 40, 1, 50}};
    for (int kind = 1; kind <= 4; ++kind)
        EXPECT_EQ(group.Bar(kind)->geometry(), bars[kind - 1]);
    // Away from the decoration the page and the control show.
    EXPECT_EQ(image.pixelColor(20, 20), kPage);
    EXPECT_EQ(image.pixelColor(70, 60), kControl);
    EXPECT_EQ(page.frameSet.starts, std::vector<QWidget*> {control});

    control->SetSelected(false);
    // The handles are gone, not just hidden, and (50, 40), which lay under the first one, shows
    // the control again.
    EXPECT_EQ(group.Handle(1), nullptr);
    EXPECT_EQ(pixel(50, 40), kControl);
    EXPECT_EQ(pixel(46, 36), kPage);
    EXPECT_EQ(page.frameSet.stops, std::vector<QWidget*> {control});
}

// Deselected while it paints, as a page laid out during its paint does.
class DeselectedOnPaint : public Painted {
public:
    using Painted::Painted;
    bool deselect = false;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        Painted::paintEvent(e);
        // The flag is cleared before the call, so a paint that follows from the deselection
        // doesn't deselect a second time.
        if (std::exchange(deselect, false))
            SetSelected(false);
    }
};

TEST(HandlesFreed, WhileTheWindowPaintsTheRestOfThePaintGoesOn)
{
    PageStandIn page;
    auto* control = new DeselectedOnPaint(&page);
    control->SetBounds(50, 40, 100, 50);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    control->SetSelected(true);
    // Set only now, after the window is exposed and the control selected, so that the next paint
    // is the one that frees the handles; the flag reading false afterwards proves that this paint
    // took place.
    control->deselect = true;
    control->update();
    QCoreApplication::processEvents();
    EXPECT_FALSE(control->deselect);
    EXPECT_EQ(control->HandleGroup()->Handle(1), nullptr);
    EXPECT_EQ(page.grab().toImage().pixelColor(46, 36), kPage);
}

TEST_F(Handles, ShiftDragOfACornerUsesTheSmallerDelta)
{
    control->SetSelected(true);
    TDragBorder* corner = control->HandleGroup()->Handle(4);
    sendMouse(corner, QEvent::MouseButtonPress, {4, 4}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(HandleDragActive());
    EXPECT_EQ(control->begins, 1);
    // The pointer goes from (4, 4) to (14, 7), a delta of (10, 3). With Shift the corner uses 3
    // for both, so 100 by 50 becomes 103 by 53.
    sendMouse(corner, QEvent::MouseMove, {14, 7}, Qt::LeftButton, Qt::ShiftModifier);
    // The control keeps its place until the button comes up; meanwhile
    // only a dotted outline shows the new bounds.
    EXPECT_EQ(control->geometry(), QRect(50, 40, 100, 50));
    EXPECT_EQ(control->HandleGroup()->GetBoundsRect(), QRect(50, 40, 103, 53));
    EXPECT_FALSE(control->HandleGroup()->Handle(1)->isVisible());
    EXPECT_FALSE(control->HandleGroup()->Bar(1)->isVisible());
    // Counts black pixels in the last column of the new bounds, 50 + 103 - 1 = 152, over its 53
    // rows. More than 10 but fewer than 53 means a line with gaps, neither missing nor solid.
    const auto outlineDots = [&] {
        const QImage image = page.grab().toImage();
        int dots = 0;
        for (int y = 40; y < 93; ++y)
            dots += image.pixelColor(152, y) == QColor(Qt::black);
        return dots;
    };
    EXPECT_GT(outlineDots(), 10);
    EXPECT_LT(outlineDots(), 53);
    sendMouse(corner, QEvent::MouseButtonRelease, {14, 7}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(HandleDragActive());
    EXPECT_EQ(control->geometry(), QRect(50, 40, 103, 53));
    EXPECT_EQ(control->begins, 1);
    EXPECT_EQ(control->ends, 1);
    EXPECT_EQ(control->HandleGroup()->Handle(4)->geometry(), QRect(149, 89, 8, 8));
    EXPECT_EQ(pixel(151, 91), QColor(Qt::white));
    EXPECT_EQ(pixel(152, 60), kControl);

    // Shift does nothing to an edge handle.
    drag(control->HandleGroup()->Handle(6), {10, 3}, Qt::ShiftModifier);
    // Handle 6 is the bottom edge: of (10, 3) only the 3 counts, giving 53 + 3 = 56 with the width
    // unchanged.
    EXPECT_EQ(control->geometry(), QRect(50, 40, 103, 56));
    EXPECT_EQ(control->ends, 2);
}

TEST_F(Handles, DraggedPastTheOppositeEdgeStopsAtOnePixel)
{
    control->SetSelected(true);
    struct Case {
        int kind;
        QPoint by;
        QRect result;
    };
    // The edge opposite the handle stays put. Handle 8 would give a width of 100 - 150 = -50 and
    // stops at 1; handle 7 would move the left edge to 200 and stops at 149, one pixel short of
    // the right edge at 150. The corner does this in both directions at once.
    for (const Case c : {Case {8, {-150, 0}, {50, 40, 1, 50}}, Case {7, {150, 0}, {149, 40, 1, 50}},
                         Case {6, {0, -80}, {50, 40, 100, 1}}, Case {1, {120, 90}, {149, 89, 1, 1}}}) {
        SCOPED_TRACE(c.kind);
        control->SetBounds(50, 40, 100, 50);
        control->bounds.clear();
        drag(control->HandleGroup()->Handle(c.kind), c.by);
        EXPECT_EQ(control->geometry(), c.result);
        for (const QRect& r : control->bounds) {
            EXPECT_GE(r.width(), 1);
            EXPECT_GE(r.height(), 1);
        }
    }
}

// Neither drag changes the geometry, yet each runs BeginResize and EndResize once, which gives two
// of both.
TEST_F(Handles, ShowOnlyModeAndOtherButtonsStillRunTheCallbacks)
{
    control->SetSelected(true);
    control->HandleGroup()->SetMode(kHandleShowOnly);
    drag(control->HandleGroup()->Handle(4), {10, 10});
    EXPECT_EQ(control->geometry(), QRect(50, 40, 100, 50));
    control->HandleGroup()->SetMode(0); // as show-only
    drag(control->HandleGroup()->Handle(4), {10, 10}, {}, Qt::RightButton);
    EXPECT_EQ(control->geometry(), QRect(50, 40, 100, 50));
    EXPECT_EQ(control->begins, 2);
    EXPECT_EQ(control->ends, 2);
    ASSERT_FALSE(control->bounds.empty());
    EXPECT_EQ(control->bounds.back(), QRect(50, 40, 100, 50));
}

TEST_F(Handles, ReadOnlySelectedShowsNoHandlesAndStartsNoEdit)
{
    control->SetReadOnly(true);
    control->SetSelected(true);
    EXPECT_TRUE(control->Selected());
    EXPECT_EQ(control->HandleGroup()->Handle(1), nullptr);
    EXPECT_TRUE(page.frameSet.starts.empty());
    EXPECT_EQ(pixel(50, 40), kControl);
    EXPECT_EQ(pixel(47, 37), kPage);
    control->SetSelected(false);
    // Deselecting reports a stop even though no start was reported, so a frame set can't count on
    // the two being paired.
    EXPECT_EQ(page.frameSet.stops, std::vector<QWidget*> {control});
}

TEST_F(Handles, FrameSetLookupIsKeptOnlyWhenFound)
{
    QWidget plain;
    auto* orphan = new Painted(&plain);
    // A failed lookup must not be remembered: the same control finds the frame set once it has a
    // parent that offers one.
    EXPECT_EQ(orphan->GetFrameSet(), nullptr);
    orphan->setParent(&page);
    EXPECT_EQ(orphan->GetFrameSet(), &page.frameSet);
    auto* child = new Painted(control);
    EXPECT_EQ(child->GetFrameSet(), &page.frameSet);
}

TEST_F(Handles, FocusSelectsAndLosingItDeselects)
{
    control->setFocusPolicy(Qt::ClickFocus);
    auto* other = new QWidget(&page);
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    page.activateWindow();
    control->setFocus();
    QApplication::processEvents();
    if (!control->hasFocus())
        GTEST_SKIP() << "no focus on this platform";
    EXPECT_TRUE(control->Selected());
    EXPECT_NE(control->HandleGroup()->Handle(1), nullptr);
    // Read-only while focused: deselected; cleared again: selected again.
    control->SetReadOnly(true);
    EXPECT_FALSE(control->Selected());
    control->SetReadOnly(false);
    EXPECT_TRUE(control->Selected());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(control->Selected());
    // One stop came from turning read-only while focused, the other from losing the focus.
    EXPECT_EQ(page.frameSet.stops.size(), 2u);
}

TEST_F(Handles, FocusWithinAControlActivatesItWhenItHoldsChildren)
{
    control->FocusByMessage = false;
    // The control itself isn't given the focus; focus on its child is enough to select it, and
    // moving to a widget outside deselects it.
    auto* inside = new QWidget(control);
    inside->setFocusPolicy(Qt::StrongFocus);
    inside->show();
    auto* outside = new QWidget(&page);
    outside->setFocusPolicy(Qt::StrongFocus);
    outside->show();
    page.activateWindow();
    inside->setFocus();
    QApplication::processEvents();
    if (!inside->hasFocus())
        GTEST_SKIP() << "no focus on this platform";
    EXPECT_TRUE(control->Selected());
    EXPECT_EQ(page.frameSet.starts, std::vector<QWidget*> {control});
    outside->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(control->Selected());
    EXPECT_EQ(page.frameSet.stops, std::vector<QWidget*> {control});
}

// Takes keys and remembers them.
class KeyTaker : public TOzTransCustomControl {
public:
    using TOzTransCustomControl::TOzTransCustomControl;
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

TEST(TransparentControls, PageControlsTakeTabAndArrows)
{
    QWidget form;
    auto* control = new KeyTaker(&form);
    // Gives Tab another widget to go to. By default QWidget uses Tab to move the focus before
    // keyPressEvent sees it, so the test fails if the control doesn't claim the key.
    auto* next = new QWidget(&form);
    next->setFocusPolicy(Qt::StrongFocus);
    control->setFocusPolicy(Qt::StrongFocus);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    control->setFocus();
    QApplication::processEvents();
    if (!control->hasFocus())
        GTEST_SKIP() << "no focus on this platform";
    QTest::keyClick(control, Qt::Key_Tab);
    QTest::keyClick(control, Qt::Key_Left);
    EXPECT_EQ(control->keys, (std::vector<int> {Qt::Key_Tab, Qt::Key_Left}));
    EXPECT_TRUE(control->hasFocus());
}

// Paints one colour and remembers what it was asked to paint.
class Solid : public TOzTransCustomControl {
public:
    Solid(QWidget* parent, QColor colour, bool opaque) : TOzTransCustomControl(parent), m_colour(colour), m_opaque(opaque) {}
    bool IsOpaque() const override { return m_opaque; }
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        painted += e->region();
        if (m_opaque)
            QPainter(this).fillRect(rect(), m_colour);
    }

private:
    QColor m_colour;
    bool m_opaque;
};

TEST(TransparentControls, AHiddenChildShowsItsOpaqueAncestor)
{
    QWidget top;
    top.resize(200, 200);
    auto* outer = new Solid(&top, Qt::red, true);
    outer->setGeometry(10, 10, 180, 180);
    auto* middle = new Solid(outer, Qt::yellow, false);
    middle->setGeometry(20, 30, 100, 100);
    auto* inner = new Solid(middle, Qt::blue, false);
    inner->setGeometry(5, 6, 40, 40);
    auto* opaque = new Solid(middle, Qt::blue, true);
    opaque->setGeometry(50, 50, 20, 20);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    EXPECT_TRUE(opaque->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(middle->testAttribute(Qt::WA_OpaquePaintEvent));
    // The middle control paints nothing: the outer one shows through it.
    EXPECT_EQ(top.grab().toImage().pixelColor(10 + 20 + 60 + 30, 10 + 30 + 60 + 30), QColor(Qt::red));
    EXPECT_EQ(top.grab().toImage().pixelColor(10 + 20 + 55, 10 + 30 + 55), QColor(Qt::blue));

    // Drains pending paints and clears the record first, so what it returns stems from the action.
    // Repaints arrive through the event loop: it polls up to 100 times for 5 ms, and an action
    // that doesn't repaint the outer control takes the whole half second.
    const auto paintedAfter = [&](auto action) {
        QApplication::processEvents();
        outer->painted = QRegion();
        action();
        for (int i = 0; i < 100 && outer->painted.isEmpty(); ++i)
            QTest::qWait(5);
        return outer->painted;
    };
    // Hiding lands on the outer control, offset by both positions.
    const QRegion hidden = paintedAfter([&] { SetTransVisible(inner, false); });
    EXPECT_TRUE(hidden.contains(QRect(20 + 5, 30 + 6, 40, 40)));
    EXPECT_EQ(top.grab().toImage().pixelColor(10 + 20 + 5 + 10, 10 + 30 + 6 + 10), QColor(Qt::red));
    const QRegion asked = paintedAfter([&] { InvalidateTransRect(inner, QRect(1, 2, 3, 4)); });
    // (1, 2) in the inner control becomes (26, 38) in the outer one: 20 + 5 + 1 and 30 + 6 + 2.
    EXPECT_TRUE(asked.contains(QRect(20 + 5 + 1, 30 + 6 + 2, 3, 4)));
    // An opaque control takes the request itself.
    const QRegion own = paintedAfter([&] { InvalidateTransRect(opaque, QRect(0, 0, 4, 4)); });
    EXPECT_TRUE(own.isEmpty());

    SetTransVisible(opaque, false);
    EXPECT_EQ(top.grab().toImage().pixelColor(10 + 20 + 55, 10 + 30 + 55), QColor(Qt::red));
}

TEST(TransparentControls, OutlinedLabelKeepsItsShadowColour)
{
    TOutlLabel label;
    EXPECT_EQ(label.ColourShadow(), QColor(Qt::black));
    label.SetColourShadow(Qt::red);
    EXPECT_EQ(label.ColourShadow(), QColor(Qt::red));
    label.setText("Ab");
    label.resize(60, 30);
    // The text colour is changed after the shadow was set, so this also shows that a palette
    // change leaves the shadow alone.
    QPalette p = label.palette();
    p.setColor(QPalette::WindowText, Qt::white);
    label.setPalette(p);
    const QImage image = label.grab().toImage();
    bool red = false, white = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            red = red || image.pixelColor(x, y) == QColor(Qt::red);
            white = white || image.pixelColor(x, y) == QColor(Qt::white);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(white);
}

} // namespace
