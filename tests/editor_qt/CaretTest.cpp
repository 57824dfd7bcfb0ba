// The carets of two boxes share one blink timer: only the bound one blinks,
// keep-in-view lasts three ticks, and a deactivated box never takes the
// focus back.
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKcursor.h"
#include "model/MessageBoxRecorder.h"
#include "tests/editor_qt/BoxPageStandIn.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kq;
using kq::testing::BoxPageStandIn;

namespace {

// Every paragraph holds "abc" and four records, one for each character and a closing one of width
// 0 for the place after the last. Margins, indent and line height are set to 0 so that no style
// default shifts the positions the tests expect.
Paragraphs lines(ParagraphHost& host, size_t count)
{
    Paragraphs out;
    for (size_t i = 0; i < count; ++i) {
        auto p = std::make_unique<TXBKparag>(&host);
        p->text = "abc";
        p->records.assign(4, TXBKcharRecord {10, 25, 20, -1, -1, -1});
        p->records.back().width = 0;
        for (ParaField f : {ParaField::MarginLeft, ParaField::MarginRight, ParaField::MarginTop,
                            ParaField::MarginBottom, ParaField::Indent, ParaField::LineHeight})
            p->style.Set(f, 0);
        p->AddLine();
        out.push_back(std::move(p));
    }
    return out;
}

struct Box {
    // The services passed below point to members declared after box; they are already built, since
    // the constructor body runs only once all members exist. The box is a child widget of page, so
    // page deletes it unless a test has done so first, and the QPointer then turns null.
    explicit Box(size_t paragraphs = 3) : page(400, 300)
    {
        box = new TXBKbox(&page);
        box->setFocusPolicy(Qt::StrongFocus);
        box->SetPage(&page);
        box->SetTextServices({&canvas, &styles, &messages});
        box->SetParagraphs(lines(*box, paragraphs));
        box->SetBounds(0, 0, 400, 300);
    }
    // Only the two indexes are filled in; ResolvePosition supplies the rest, such as the y that
    // the scroll tests compare with.
    TXBKPos at(std::int32_t paragraph, std::int32_t character) const
    {
        TXBKPos p;
        p.paragraph = paragraph;
        p.character = character;
        return box->ResolvePosition(p);
    }
    // Gives the caret a place, one character into the paragraph, before switching it on. The tests
    // that use this need neither a shown window nor the focus.
    void activateCaret(std::int32_t paragraph = 0)
    {
        box->Cursor().StorePosition(at(paragraph, 1));
        box->Cursor().SetActive(true);
    }

    BoxPageStandIn page;
    QPointer<TXBKbox> box;
    FixedWidthMeasurer canvas {10};
    StyleValuesCatalog styles;
    MessageBoxRecorder messages;
};

// Phases of the caret after each of n ticks.
std::vector<bool> phasesOver(TXBKcursor& caret, int n)
{
    // Fires the shared timer by hand instead of waiting for its interval. A timer must already
    // exist, so a caret has to be activated before this is called; the phase from before the first
    // tick is not in the result.
    std::vector<bool> out;
    for (int i = 0; i < n; ++i) {
        CaretBlinkTimer::Find()->Fire();
        out.push_back(caret.PhaseOn());
    }
    return out;
}

bool blinks(const std::vector<bool>& phases)
{
    // Looks for two neighbouring phases that differ, so a list with fewer than two entries counts
    // as not blinking.
    return std::adjacent_find(phases.begin(), phases.end(), std::not_equal_to<>()) != phases.end();
}

TEST(Caret, ANewCaretIsOffWithoutAPlace)
{
    Box a;
    TXBKcursor& c = a.box->Cursor();
    EXPECT_FALSE(c.Active());
    EXPECT_EQ(c.Position().lineHeight, -1);
    EXPECT_EQ(c.GetIndex(), std::make_pair(0, 0));
    // Indexes below zero come back as 0: (-3, -2) is reported as (0, 0).
    TXBKPos negative;
    negative.paragraph = -3;
    negative.character = -2;
    c.SetPosition(negative, false);
    EXPECT_EQ(c.GetIndex(), std::make_pair(0, 0));
    EXPECT_TRUE(c.PaintedRect().isEmpty());
}

TEST(Caret, ActivatingTheSecondCaretStopsTheFirstsBlinking)
{
    auto first = std::make_unique<Box>();
    Box second;
    first->activateCaret();
    CaretBlinkTimer* timer = CaretBlinkTimer::Find();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(blinks(phasesOver(first->box->Cursor(), 4)));

    second.activateCaret();
    EXPECT_EQ(CaretBlinkTimer::Find(), timer);
    EXPECT_EQ(timer->Bound(), &second.box->Cursor());
    const bool kept = first->box->Cursor().PhaseOn();
    for (int i = 0; i < 4; ++i) {
        timer->Fire();
        EXPECT_EQ(first->box->Cursor().PhaseOn(), kept);
    }
    // Switching off the caret that lost the timer leaves the other blinking.
    first->box->Cursor().SetActive(false);
    EXPECT_TRUE(timer->isActive());

    first.reset();
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(blinks(phasesOver(second.box->Cursor(), 4)));

    // Destroying the bound caret stops the timer.
    delete second.box.data();
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(timer->Bound(), nullptr);
}

TEST(Caret, KeepInViewScrollsOnExactlyThreeTicks)
{
    // Paragraph 60 of 100 lies well below the 300 pixel page, so showing the caret needs a scroll.
    Box a(100);
    a.activateCaret(60);
    TXBKcursor& caret = a.box->Cursor();
    caret.KeepInView();
    const int scrolled = a.page.vertPos;
    EXPECT_GT(scrolled, 0);
    std::vector<bool> scrolls;
    for (int i = 0; i < 6; ++i) {
        // Putting the page back to 0 before each tick makes a scroll visible: a tick that still
        // keeps the caret in view returns it to the same offset, later ones leave it at 0.
        a.page.vertPos = 0;
        CaretBlinkTimer::Find()->Fire();
        scrolls.push_back(a.page.vertPos == scrolled);
    }
    EXPECT_EQ(scrolls, (std::vector<bool> {true, true, true, false, false, false}));

    // Starts a new count, which switching the caret off has to clear at once, without waiting for
    // ticks.
    caret.KeepInView();
    caret.SetActive(false);
    EXPECT_EQ(caret.KeepInViewTicks(), 0);
}

TEST(Caret, ScrollToTopLeavesTheLineAbout25PixelsBelowTheTop)
{
    Box a(100);
    a.box->Cursor().StorePosition(a.at(60, 0));
    a.box->Cursor().ScrollToTop();
    EXPECT_EQ(a.page.vertPos, a.at(60, 0).y - 25);
}

TEST(Caret, AFocusedLineEditKeepsTheFocusOverTenTicks)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    Box a;
    a.page.setParent(&window);
    layout->addWidget(edit);
    layout->addWidget(&a.page);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    a.box->setFocus();
    QTest::qWait(1);
    ASSERT_TRUE(a.box->hasFocus());
    EXPECT_TRUE(a.box->Cursor().Active());
    EXPECT_FALSE(a.box->Cursor().PaintedRect().isEmpty());

    edit->setFocus();
    QTest::qWait(1);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_FALSE(a.box->Cursor().Active());
    // Each tick is followed by a turn of the event loop, so a focus request that the tick only
    // queued would show up too.
    for (int i = 0; i < 10; ++i) {
        CaretBlinkTimer::Find()->Fire();
        QTest::qWait(1);
        EXPECT_TRUE(edit->hasFocus()) << i;
    }
    a.page.setParent(nullptr);
}

TEST(Caret, TheBoxPaintsTheCaretInverted)
{
    Box a;
    a.box->SetBackColor(0xFFFFFF);
    a.box->Cursor().StorePosition(a.at(0, 1));
    a.box->Cursor().SetActive(true);
    // Shown only for a focused box: force the phase by a tick.
    CaretBlinkTimer::Find()->Fire();
    const QRect caret = a.box->Cursor().Rect();
    ASSERT_FALSE(caret.isEmpty());
    const QImage shown = a.box->grab().toImage();
    // The second tick flips the phase back without moving the caret, so the probed pixel differs
    // between the two grabs only by the caret. A channel that reads 255 when hidden must read 0
    // when shown.
    CaretBlinkTimer::Find()->Fire();
    const QImage hidden = a.box->grab().toImage();
    const QPoint probe = caret.center();
    const QColor on = shown.pixelColor(probe);
    const QColor off = hidden.pixelColor(probe);
    EXPECT_EQ(on.red(), 255 - off.red());
    EXPECT_EQ(on.green(), 255 - off.green());
    EXPECT_NE(on, off);
}

TEST(Caret, CaretHelpersMoveTheCaretAndItsRectangle)
{
    Box a;
    // Character 3 is the place after "abc", so one step right goes on to the start of the next
    // paragraph, and the collapsed selection moves with it.
    a.box->SetSelectionRange(a.at(1, 3), a.at(1, 3));
    a.box->CaretRight();
    EXPECT_EQ(a.box->Cursor().GetIndex(), std::make_pair(2, 0));
    EXPECT_EQ(a.box->SelStartIndex(), std::make_pair(2, 0));
    EXPECT_EQ(a.box->Cursor().Rect(), QRect(0, a.at(2, 0).y, 3, 25));
    a.box->CaretLineUp();
    EXPECT_EQ(a.box->Cursor().GetIndex(), std::make_pair(1, 0));

    a.box->SetSelectionRange(a.at(0, 1), a.at(2, 2));
    EXPECT_EQ(a.box->CaretHome(), nullptr);
    EXPECT_FALSE(a.box->Selection().selectionActive);
    EXPECT_EQ(a.box->Cursor().GetIndex(), std::make_pair(0, 0));
}

TEST(Caret, FocusHomeShowsTheCaretAtTheTextStart)
{
    Box a;
    a.page.show();
    a.page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a.page));
    a.box->SetSelectionRange(a.at(1, 1), a.at(2, 2));
    a.box->FocusHome();
    QTest::qWait(1);
    EXPECT_TRUE(a.box->hasFocus());
    EXPECT_TRUE(a.box->Cursor().Active());
    EXPECT_EQ(a.box->Cursor().GetIndex(), std::make_pair(0, 0));
    EXPECT_FALSE(a.box->Selection().selectionActive);
    EXPECT_FALSE(a.box->Cursor().PaintedRect().isEmpty());
}

} // namespace
