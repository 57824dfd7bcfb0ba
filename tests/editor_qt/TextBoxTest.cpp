#include "editor/Markup.h"
#include "editor/qt/TXBKbox.h"
#include "model/MessageBoxRecorder.h"
#include "tests/editor_qt/BoxPageStandIn.h"

#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kq;
using kq::testing::BoxPageStandIn;

namespace {

constexpr int kTextBoxCharWidth = 10;

// Plain paragraphs of 10-pixel characters whose lines are `lineHeight` high.
Paragraphs plainParagraphs(ParagraphHost& host, size_t count, std::string_view text, std::int32_t lineHeight = 25)
{
    Paragraphs out;
    for (size_t i = 0; i < count; ++i) {
        auto p = std::make_unique<TXBKparag>(&host);
        p->text = std::string(text);
        // There is one record more than there are characters, so "abcd" gets five. The last is
        // then reset to a default record, as it stands for no character.
        p->records.assign(text.size() + 1, TXBKcharRecord {kTextBoxCharWidth, lineHeight, lineHeight - 5, -1, -1, -1});
        p->records.back() = TXBKcharRecord {};
        p->defaultLineHeight = lineHeight;
        // With these six fields at 0 nothing but the line height adds to a paragraph's height,
        // which is what makes sums such as 8 + 2000 * 25 exact.
        for (ParaField f : {ParaField::MarginLeft, ParaField::MarginRight, ParaField::MarginTop,
                            ParaField::MarginBottom, ParaField::Indent, ParaField::LineHeight})
            p->style.Set(f, 0);
        p->AddLine();
        out.push_back(std::move(p));
    }
    return out;
}

// Holds a page and the box on it. The box is a raw pointer because the page is its parent widget
// and frees it. The services are passed as addresses of members, so a fixture must stay where it
// was built.
struct BoxOnPage {
    explicit BoxOnPage(int clientWidth = 400, int clientHeight = 300) : page(clientWidth, clientHeight)
    {
        box = new TXBKbox(&page);
        box->SetPage(&page);
        box->SetTextServices({&canvas, &styles, &messages});
    }
    // Gives the box its text first and its bounds second, sized to the page's client area, so the
    // text is laid out on return. A test that changes the client size has to call SetBounds
    // itself.
    void fill(size_t count, std::string_view text = "x")
    {
        box->SetParagraphs(plainParagraphs(*box, count, text));
        box->SetBounds(0, 0, page.client.width(), page.client.height());
    }
    TXBKparag& paragraph(size_t i) { return *box->ParagraphList()[i]; }

    BoxPageStandIn page;
    TXBKbox* box = nullptr;
    FixedWidthMeasurer canvas {kTextBoxCharWidth};
    StyleValuesCatalog styles;
    MessageBoxRecorder messages;
};

TEST(TextBox, TwoThousandParagraphsScrollToTheLast)
{
    BoxOnPage t;
    t.fill(2000);
    const TXBKparag& last = t.paragraph(1999);
    EXPECT_EQ(t.paragraph(0).top, 8);
    // bottom is the last pixel row inside the paragraph, hence the + 1: 8 + 2000 * 25 = 50008.
    EXPECT_EQ(last.bottom + 1, 8 + 2000 * 25);
    EXPECT_GT(t.page.vertRange, 50000);
    EXPECT_EQ(t.page.vertRange, t.box->TextEnd());
    EXPECT_FALSE(t.box->RangeCapped());
    EXPECT_EQ(t.box->height(), t.box->TextEnd());
    EXPECT_EQ(t.box->width(), 400);
    EXPECT_EQ(t.page.vertPos, 0);

    // The last line starts at 49983, below the view. The position moves only until the line's
    // lower edge meets the view's: 49983 + 25 - 300 = 49708.
    t.box->ScrollToRect(t.box, 0, last.top, 25, 1);
    EXPECT_EQ(t.page.vertPos, last.top + 25 - 300);
    t.box->ScrollToRect(t.box, 0, 100, 25, 1);
    EXPECT_EQ(t.page.vertPos, 100);
    // A control inside the box counts its place in the box.
    auto* inner = new QWidget(t.box);
    inner->setGeometry(30, 1000, 5, 5);
    t.box->ScrollToRect(inner, 2, 3, 10, 10);
    EXPECT_EQ(t.page.vertPos, 1000 + 3 + 10 - 300);
}

TEST(TextBox, APageBoxIsAtLeastTwiceItsSecondMarginWide)
{
    BoxOnPage t;
    t.box->SetBounds(0, 0, 10, 10);
    EXPECT_EQ(t.box->width(), 20);

    TXBKbox cell;
    cell.SetBounds(0, 0, 10, 10);
    EXPECT_EQ(cell.width(), 10);
}

TEST(TextBox, ResizingKeepsTheDistanceToTheRangeEnd)
{
    BoxOnPage t;
    t.fill(2000, "aaaa bbbb");
    const int range = t.page.vertRange;
    t.page.vertPos = 10000;
    // A resize keeps this distance and not the position: when all 2000 paragraphs grow by one
    // 25-pixel line, range and position both rise by 50000, the position from 10000 to 60000.
    const int distance = range - t.page.vertPos;

    t.page.client = QSize(60, 300); // every paragraph takes two lines
    t.box->SetBounds(0, 0, 60, 300);
    EXPECT_EQ(t.paragraph(0).lines.size(), 2u);
    EXPECT_GT(t.page.vertRange, range);
    EXPECT_EQ(t.page.vertRange - t.page.vertPos, distance);

    t.page.client = QSize(400, 300);
    t.box->SetBounds(0, 0, 400, 300);
    EXPECT_EQ(t.page.vertRange, range);
    EXPECT_EQ(t.page.vertPos, 10000);

    // Near the top the position stops at 0.
    t.page.client = QSize(45, 300);
    t.box->SetBounds(0, 0, 45, 300);
    // Widening takes at least 50000 pixels off the range. Keeping the distance from position 5
    // would give a negative position, so it is held at 0.
    t.page.vertPos = 5;
    t.page.client = QSize(400, 300);
    t.box->SetBounds(0, 0, 400, 300);
    EXPECT_EQ(t.page.vertPos, 0);
}

TEST(TextBox, ShortTextLeavesRoomForTheScrollBarAndOverflowSetsTheHorizontalRange)
{
    BoxOnPage t;
    t.fill(3, "ab");
    EXPECT_EQ(t.box->width(), 400 + 16);
    EXPECT_EQ(t.box->height(), 300);
    EXPECT_EQ(t.page.horzRange, 0);

    // Fifty characters without a space cannot be broken, so the line is 50 * 10 = 500 pixels wide
    // whatever the bounds are.
    t.box->SetParagraphs(plainParagraphs(*t.box, 2, std::string(50, 'w')));
    t.box->SetBounds(0, 0, 401, 300);
    EXPECT_EQ(t.box->WidestExtent(), 500);
    EXPECT_EQ(t.page.horzRange, 500);
    EXPECT_GE(t.box->width(), 500);
}

TEST(TextBox, AnEditLaysOutItsParagraphAndShiftsTheRest)
{
    BoxOnPage t;
    t.fill(10, "aaaa");
    std::vector<std::int32_t> tops;
    for (size_t i = 0; i < 10; ++i)
        tops.push_back(t.paragraph(i).top);
    // The address of the line storage is kept, since equal contents alone would not tell moved
    // lines from lines broken again.
    const auto* linesOf8 = t.paragraph(8).lines.data();

    // Paragraph 5 grows to two lines.
    TXBKparag& p = t.paragraph(5);
    p.text = std::string(30, 'a') + " " + std::string(30, 'b');
    p.records.assign(p.text.size() + 1, TXBKcharRecord {kTextBoxCharWidth, 25, 20, -1, -1, -1});
    // Text and records were replaced from outside the paragraph, so it has to be told that its
    // lines are stale before the relayout.
    p.MarkChanged();
    const int range = t.page.vertRange;
    t.box->RelayoutParagraphs(5, 5);

    EXPECT_EQ(p.lines.size(), 2u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(t.paragraph(i).top, tops[i]);
    for (size_t i = 6; i < 10; ++i) {
        EXPECT_EQ(t.paragraph(i).top, tops[i] + 25);
        EXPECT_TRUE(t.paragraph(i).linesValid);
    }
    // Moved, not broken again: the same lines.
    EXPECT_EQ(t.paragraph(8).lines.data(), linesOf8);
    EXPECT_EQ(t.page.vertRange, range + 25);
    EXPECT_EQ(t.box->TextEnd(), range + 25);
}

// Remembers what it was asked to paint.
class TextBoxRecordingBox : public TXBKbox {
public:
    using TXBKbox::TXBKbox;
    QRegion painted;

protected:
    // Adds up the regions, because one change may arrive as several paint events, and then lets
    // the box paint as usual.
    void paintEvent(QPaintEvent* e) override
    {
        painted += e->region();
        TXBKbox::paintEvent(e);
    }
};

TEST(TextBox, AnEditRepaintsOneBandInsideTheView)
{
    BoxPageStandIn page(400, 300);
    auto* box = new TextBoxRecordingBox(&page);
    box->SetPage(&page);
    FixedWidthMeasurer canvas(kTextBoxCharWidth);
    box->SetTextServices({&canvas, nullptr, nullptr});
    box->SetParagraphs(plainParagraphs(*box, 100, "aaaa"));
    box->SetBounds(0, 0, 400, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Lets paints left over from showing the window finish, so that they are not counted for the
    // first action.
    QTest::qWait(20);

    // Clears the record, runs the action and waits until something is painted, for about 100 * 5 =
    // 500 ms at most. When nothing is painted the full time passes, which is what the second case
    // relies on.
    const auto paintedAfter = [&](auto action) {
        box->painted = QRegion();
        action();
        for (int i = 0; i < 100 && box->painted.isEmpty(); ++i)
            QTest::qWait(5);
        return box->painted;
    };
    // Paragraph 3 gets a second line: it and everything below in view.
    const QRegion grown = paintedAfter([&] {
        TXBKparag& p = *box->ParagraphList()[3];
        p.text = std::string(30, 'a') + " " + std::string(30, 'b');
        p.records.assign(p.text.size() + 1, TXBKcharRecord {kTextBoxCharWidth, 25, 20, -1, -1, -1});
        box->RelayoutParagraphs(3, 3);
    });
    const int top3 = box->ParagraphList()[3]->top;
    EXPECT_EQ(grown.rectCount(), 1);
    EXPECT_EQ(grown.boundingRect(), QRect(0, top3, 400, 300 - top3));

    // Far below the view nothing is painted.
    page.vertPos = 0;
    const QRegion below = paintedAfter([&] {
        TXBKparag& p = *box->ParagraphList()[90];
        p.MarkChanged();
        box->RelayoutParagraphs(90, 90);
    });
    EXPECT_TRUE(below.isEmpty());
}

TEST(TextBox, ReparsingTheLastBodyParagraphKeepsTheFooter)
{
    BoxOnPage t;
    const std::string markup = "<Z S0 >head<Z S0 >body one<Z S0 >body two<Z S0 >foot";
    Paragraphs ps;
    MarkupStream stream(markup);
    ReadParagraphBlock(*t.box, ps, stream, true);
    ASSERT_EQ(ps.size(), 4u);
    ps.front()->kind = 1;
    ps.back()->kind = 2;
    t.box->SetParagraphs(std::move(ps));
    t.box->HeaderCount = 1;
    t.box->FooterCount = 1;
    t.box->SetBounds(0, 0, 400, 300);
    const std::int32_t top2 = t.paragraph(2).top, bottom2 = t.paragraph(2).bottom;

    t.box->ReparseParagraphs(2, 2);
    EXPECT_EQ(t.paragraph(2).kind, 0);
    EXPECT_EQ(t.paragraph(2).text, "body two");
    EXPECT_EQ(t.paragraph(2).top, top2);
    EXPECT_EQ(t.paragraph(2).bottom, bottom2);
    EXPECT_EQ(t.paragraph(3).kind, 2);

    // A range beyond both ends is accepted and brought back to the four paragraphs there are, with
    // header and footer keeping their kinds.
    t.box->ReparseParagraphs(-5, 99);
    const std::uint8_t kinds[] = {1, 0, 0, 2};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(t.paragraph(i).kind, kinds[i]);
    EXPECT_EQ(t.paragraph(3).text, "foot");

    const int end = t.box->TextEnd();
    t.box->RebuildAll();
    EXPECT_EQ(t.box->TextEnd(), end);
    EXPECT_TRUE(t.paragraph(1).linesValid);
}

TEST(TextBox, AttributesAreWithheldOnlyInsideTheLock)
{
    BoxOnPage t;
    t.box->TextLoaded = true;
    ASSERT_NE(t.box->GetTextAttributes(), nullptr);
    try {
        HostUpdateLock lock(*t.box);
        EXPECT_EQ(t.box->GetTextAttributes(), nullptr);
        EXPECT_EQ(t.box->GetParaAttributes(), nullptr);
        {
            HostUpdateLock inner(*t.box);
        }
        // The inner lock is gone but the outer one still holds, so locks are counted and not
        // merely switched.
        EXPECT_EQ(t.box->GetTextAttributes(), nullptr);
        throw std::runtime_error("in the middle");
    } catch (const std::runtime_error&) {
    }
    EXPECT_NE(t.box->GetTextAttributes(), nullptr);
    EXPECT_NE(t.box->GetParaAttributes(), nullptr);
    // Two nested locks make a single stop and a single restart, and the restart comes although the
    // outer lock was left by an exception.
    EXPECT_EQ(t.page.spellStops, 1);
    EXPECT_EQ(t.page.spellRestarts, 1);
    // Unbalanced ends do not go below 0.
    t.box->EndUpdate();
    EXPECT_FALSE(t.box->Locked());
}

TEST(TextBox, SelectionStateSurvivesReadingTheTextAgain)
{
    BoxOnPage t;
    t.fill(6, "uno due tre");
    t.box->SetSelection({1, 0, 2}, {4, 0, 7});
    ASSERT_TRUE(t.box->Selection().selectionActive);
    std::string snapshot;
    t.box->SaveSelectionState(snapshot);

    // New paragraph objects replace the ones the snapshot was taken from, so it has to be restored
    // from indices, not from pointers into the old text.
    t.box->SetParagraphs(plainParagraphs(*t.box, 6, "uno due tre"));
    t.box->SetBounds(0, 0, 400, 300);
    ASSERT_TRUE(t.box->RestoreSelectionState(snapshot));
    EXPECT_EQ(t.box->Selection().start.paragraph, 1);
    EXPECT_EQ(t.box->Selection().start.character, 2);
    EXPECT_EQ(t.box->Selection().end.paragraph, 4);
    EXPECT_EQ(t.box->Selection().end.character, 7);
    EXPECT_EQ(t.box->Selection().end.y, t.paragraph(4).top);

    // The last paragraphs deleted: the end comes back into the text.
    t.box->SetParagraphs(plainParagraphs(*t.box, 3, "uno"));
    t.box->SetBounds(0, 0, 400, 300);
    // The saved end, paragraph 4 character 7, is past the text now. It is pulled back to the last
    // place there is, paragraph 2 character 3, while the start at paragraph 1 character 2 still
    // exists and stays.
    ASSERT_TRUE(t.box->RestoreSelectionState(snapshot));
    EXPECT_EQ(t.box->Selection().start.paragraph, 1);
    EXPECT_EQ(t.box->Selection().start.character, 2);
    EXPECT_EQ(t.box->Selection().end.paragraph, 2);
    EXPECT_EQ(t.box->Selection().end.character, 3);
    EXPECT_TRUE(t.box->Selection().selectionActive);
}

TEST(TextBox, SelectionPrimitives)
{
    BoxOnPage t;
    t.fill(4, "abcd");
    t.box->HeaderCount = 1;
    t.box->FooterCount = 1;

    t.box->SetSelectionRange({2, 0, 1}, {2, 0, 1});
    EXPECT_FALSE(t.box->Selection().selectionActive);
    EXPECT_EQ(t.box->Selection().caret.paragraph, 2);
    EXPECT_EQ(t.box->Selection().caret.x, 10);

    // Given backwards, stored in order.
    t.box->SetSelectionRange({2, 0, 3}, {1, 0, 1});
    EXPECT_TRUE(t.box->Selection().selectionActive);
    EXPECT_EQ(t.box->Selection().start.paragraph, 1);
    EXPECT_EQ(t.box->Selection().end.paragraph, 2);
    EXPECT_EQ(t.box->Selection().caret.paragraph, 2);

    // Select all stops at the body: with one header and one footer among four paragraphs, that is
    // paragraph 1 character 0 to paragraph 2 character 4.
    t.box->SelectAll();
    EXPECT_EQ(t.box->Selection().start.paragraph, 1);
    EXPECT_EQ(t.box->Selection().start.character, 0);
    EXPECT_EQ(t.box->Selection().end.paragraph, 2);
    EXPECT_EQ(t.box->Selection().end.character, 4);
    EXPECT_FALSE(t.box->Selection().caretVisible);

    t.box->Deselect();
    EXPECT_FALSE(t.box->Selection().selectionActive);
}

TEST(TextBox, AFreedBoxLeavesItsRegistrySlotEmpty)
{
    BoxPageStandIn page(400, 300);
    auto* first = new TXBKbox(&page);
    first->SetPage(&page);
    EXPECT_EQ(first->UndoIndex(), 0);
    EXPECT_EQ(first->UndoIndex(), 0);
    delete first;
    ASSERT_EQ(page.registry.size(), 1u);
    // The slot is emptied but not removed. A later box gets 1 and not 0, so an old index does not
    // lead to the wrong box.
    EXPECT_EQ(page.registry[0], nullptr);
    auto* second = new TXBKbox(&page);
    second->SetPage(&page);
    EXPECT_EQ(second->UndoIndex(), 1);
}

TEST(TextBox, ReadOnlyDropsTheSelectionAndSpellMarks)
{
    BoxOnPage t;
    t.fill(3, "abc");
    t.paragraph(1).spellMask = "!!!";
    t.page.frameSet.clearSpellMarks = true;
    auto* child = new TDragCustomControl(t.box);
    t.box->SetSelection({0, 0, 0}, {2, 0, 1});
    t.box->SetReadOnly(true);
    EXPECT_TRUE(child->ReadOnly());
    EXPECT_FALSE(t.box->Selection().selectionActive);
    EXPECT_TRUE(t.paragraph(1).spellMask.empty());
    EXPECT_GE(t.page.spellStops, 1);
    t.box->SetAnimated(true);
    EXPECT_TRUE(child->Animated());
}

TEST(TextBox, ATransparentBoxShowsItsPage)
{
    BoxOnPage t;
    t.page.setAutoFillBackground(true);
    QPalette palette = t.page.palette();
    palette.setColor(QPalette::Window, QColor(0, 128, 0));
    t.page.setPalette(palette);
    t.fill(3, "abc");
    t.page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.page));
    // While this attribute is set Qt does not paint what lies behind the box, so it has to be
    // cleared before the page can show through.
    EXPECT_TRUE(t.box->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(t.page.grab().toImage().pixelColor(200, 200), QColor(0xC0, 0xC0, 0xC0));
    t.box->SetTransparent(true);
    EXPECT_FALSE(t.box->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(t.page.grab().toImage().pixelColor(200, 200), QColor(0, 128, 0));
}

TEST(TextBox, FocusStartsAndStopsEditing)
{
    BoxOnPage t;
    t.fill(3, "abc");
    t.box->setFocusPolicy(Qt::StrongFocus);
    auto* other = new QWidget(&t.page);
    other->setFocusPolicy(Qt::StrongFocus);
    t.page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.page));
    t.page.activateWindow();
    t.box->setFocus();
    QApplication::processEvents();
    if (!t.box->hasFocus())
        GTEST_SKIP() << "no focus on this platform";
    EXPECT_EQ(t.page.frameSet.starts, std::vector<QWidget*> {t.box});
    EXPECT_EQ(t.page.frameSet.scrollBoxes, 1);
    EXPECT_TRUE(t.box->Selection().caretVisible);
    // No handles on a text box that gains the focus.
    EXPECT_EQ(t.box->HandleGroup()->Handle(1), nullptr);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(t.page.frameSet.stops, std::vector<QWidget*> {t.box});
    EXPECT_FALSE(t.box->Selection().caretVisible);
}

} // namespace
