/*
 * Drives the frame tree with synthetic mouse drags and checks how frames are split, resized,
 * deleted, saved and rebuilt. A test usually starts from a shown document with one root frame,
 * drags a creation bar to split it, then inspects the children, their records and their page
 * views. Layouts are then taken through nodes, byte streams or a page's frame map and compared
 * after loading. Changing the main page or loading a layout can replace the root frame, so tests
 * fetch it again afterwards. Removals that happen after an event has returned need pump() before
 * the tree is checked.
 */
#include "ViewsTestSupport.h"

#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKSplit.h"
#include "model/FrameLayoutStream.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

void sendFrameTree(QWidget* w, QEvent::Type type, QPoint at)
{
    // Qt reports a move with no causing button but with the left button still held, and a release
    // with the left button as cause and none held. A handler that tests either value sees what a
    // real drag would give it.
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // Delivered directly and synchronously, without hit testing by position, so the widget gets
    // the event wherever the point lies. The event lives on the stack and must be handled before
    // this returns.
    QApplication::sendEvent(w, &e);
}

// A press at the bar's edge, a move by distance along it, the release.
void drag(QWidget* bar, bool down, int distance)
{
    // Points are local to the bar and start at its origin, so distance is the travel itself. A
    // negative distance moves up or left, which the splitter tests use to shrink a frame.
    sendFrameTree(bar, QEvent::MouseButtonPress, {0, 0});
    sendFrameTree(bar, QEvent::MouseMove, down ? QPoint(0, distance) : QPoint(distance, 0));
    sendFrameTree(bar, QEvent::MouseButtonRelease, down ? QPoint(0, distance) : QPoint(distance, 0));
}

// A shown set on page 1 with both creation bars enabled on its root. The root pointer is taken
// after the page is set and is not refreshed, so a test that changes page or loads a stream must
// ask the set again.
struct SplitRoot : ShownDocument {
    SplitRoot() : ShownDocument(4)
    {
        set.show();
        set.SetMainPageNumber(1);
        root = set.RootFrame();
        root->SetBarMode(TXBKFramePanel::kBarBoth);
    }
    TXBKFrame* root = nullptr;
};

// With a bar width of 10 the limit is 40: a drag of 35 leaves no trace and one of 41 splits.
TEST(FrameTree, TheTopBarSplitsOnlyWhenDraggedPastFourBarWidths)
{
    SplitRoot d;
    ASSERT_NE(d.root, nullptr);
    QSignalSpy changed(&d.set, &TXBKCustomFrameSet::OnFrameSetChanged);
    ASSERT_EQ(d.root->BarWidth(), 10);
    drag(d.root->TopBar(), true, 35);
    EXPECT_FALSE(d.root->HasChildren());
    // The drop target has collapsed again, so an abandoned drag takes no room from the page.
    EXPECT_EQ(d.root->TopTarget()->height(), 0);
    drag(d.root->TopBar(), true, 41);
    ASSERT_EQ(d.root->Children().size(), 2u);
    // The spy was attached before the first drag, so this total covers both of them.
    EXPECT_EQ(changed.count(), 2);
    TXBKFrame* top = d.root->Children()[0];
    TXBKFrame* rest = d.root->Children()[1];
    // The drag distance becomes the height of the new frame.
    EXPECT_EQ(top->height(), 41);
    EXPECT_EQ(top->Record().Kind(), kFrameTop);
    EXPECT_EQ(rest->Record().Kind(), kFrameRestBelow);
    // Splitting gives kinds to the two children; the root's own kind is untouched.
    EXPECT_EQ(d.root->Record().Kind(), kFrameLeft);
    // The page shown before moves into the rest frame; the new frame shows a
    // new page of its own.
    ASSERT_NE(rest->PageView(), nullptr);
    EXPECT_EQ(rest->PageView()->PageNumber(), 1);
    ASSERT_NE(top->PageView(), nullptr);
    EXPECT_TRUE(top->PageView()->TemporaryPage());
    // A split frame holds children instead of a page view.
    EXPECT_EQ(d.root->PageView(), nullptr);
    EXPECT_TRUE(d.set.Modified());
}

// The heights run 60, then 60 - 10 = 50, then 50 - 43 = 7, which is under the bar width of 10 and
// so removes the frame.
TEST(FrameTree, ASplitterDraggedBelowTheBarWidthDeletesItsFrameAfterTheDrag)
{
    SplitRoot d;
    drag(d.root->TopBar(), true, 60);
    ASSERT_EQ(d.root->Children().size(), 2u);
    TXBKSplit* splitter = d.root->Children()[0]->Splitter();
    ASSERT_NE(splitter, nullptr);
    // Still wide enough: the frame takes its new height.
    drag(splitter, true, -10);
    ASSERT_EQ(d.root->Children().size(), 2u);
    EXPECT_EQ(d.root->Children()[0]->height(), 50);
    drag(splitter, true, -43);
    EXPECT_EQ(d.root->Children().size(), 2u); // not during the drag
    // The removal waits for the event loop because the splitter belongs to the doomed frame and is
    // still handling its own mouse event. Afterwards the root takes page 1 back from the remaining
    // frame.
    pump();
    EXPECT_FALSE(d.root->HasChildren());
    ASSERT_NE(d.root->PageView(), nullptr);
    EXPECT_EQ(d.root->PageView()->PageNumber(), 1);
}

TEST(FrameTree, ALayoutSavedAndBuiltAgainGivesTheSameTree)
{
    SplitRoot d;
    drag(d.root->TopBar(), true, 80);
    // Splits the rest frame sideways, so the saved tree has two levels and the nesting is tested
    // as well as the order of siblings.
    drag(d.root->Children()[1]->LeftBar(), false, 120);
    ASSERT_EQ(d.root->Children()[1]->Children().size(), 2u);
    const FrameNode saved = d.root->SaveToNode(2);
    const std::vector<std::uint8_t> bytes = WriteFrameLayoutStream(saved);
    const FrameNode read = ReadFrameLayoutStream(bytes);

    SplitRoot other;
    other.root->LoadFromNode(read);
    const std::vector<std::uint8_t> again = WriteFrameLayoutStream(other.root->SaveToNode(2));
    // Equal sizes are asserted first because the loop indexes both buffers with one counter.
    ASSERT_EQ(again.size(), bytes.size());
    // After 8 leading bytes the stream holds records of 58 bytes, so a difference at byte 70 is
    // reported as record 1, offset 4.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(again[i], bytes[i]) << "record " << (i - 8) / 58 << " offset " << (i - 8) % 58;
    ASSERT_EQ(other.root->Children().size(), 2u);
    EXPECT_EQ(other.root->Children()[1]->Children().size(), 2u);
    EXPECT_EQ(other.root->Children()[0]->height(), d.root->Children()[0]->height());
}

// Two refusals are covered: a frame that has children of its own, and an unsplit frame whose
// sibling is split. Each one shows a message and leaves the tree as it was.
TEST(FrameTree, ASplitFrameIsNotDeleted)
{
    SplitRoot d;
    drag(d.root->TopBar(), true, 80);
    TXBKFrame* rest = d.root->Children()[1];
    drag(rest->LeftBar(), false, 120);
    d.root->DeleteChild(rest);
    EXPECT_EQ(d.root->Children().size(), 2u);
    EXPECT_EQ(rest->size(), QSize(60, 60));
    d.root->DeleteChild(d.root->Children()[0]);
    EXPECT_EQ(d.root->Children().size(), 2u);
    // One message for each refused delete, in call order: the first asks for the child frames to
    // be deleted, the second for the other frames to be changed.
    ASSERT_EQ(d.boxes->texts().size(), 2u);
    EXPECT_EQ(d.boxes->texts()[0], "E' necessario cancellare prima le cornici figlie!");
    EXPECT_EQ(d.boxes->texts()[1], "Impossibile cancellare, modificare prima le altre cornici sulla pagina.");
}

} // namespace

namespace {

TEST(FrameLayouts, LeavingTheLayoutKeepsItInThePagesFrameMapUntilItHasNoSplits)
{
    SplitRoot d;
    // With this set, leaving page 1 writes the current splits to its frame map.
    d.set.SetSaveOnExit(true);
    drag(d.root->TopBar(), true, 80);
    d.set.SetMainPageNumber(2);
    const TXBKoggetto* page = d.doc.GetObject(testoHtml, 1);
    const TXBKoggetto* map = d.set.PageFrameMap(page);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Record().FrameLayout().ReaderParam(), 58);
    const std::vector<std::uint8_t> records = map->ReadMainContent();
    // Root, top and rest make three records. Unlike the stream form there are no 8 leading bytes,
    // so the record size has to be passed to the reader; the map keeps it as its reader parameter.
    ASSERT_EQ(records.size(), 3 * kFrameRecordSize);
    const FrameNode layout = ReadFrameLayoutRecords(records, 58);
    ASSERT_EQ(layout.children.size(), 2u);
    EXPECT_EQ(layout.children[0].record.Pixels(), 80);
    EXPECT_EQ(layout.children[1].record.PageNumber(), 1);

    // Back on the page the layout is built again with its pages.
    d.set.SetMainPageNumber(1);
    // Fetched anew, since the page changes may have replaced the frame held in d.root.
    TXBKFrame* root = d.set.RootFrame();
    ASSERT_EQ(root->Children().size(), 2u);
    ASSERT_NE(root->Children()[1]->PageView(), nullptr);
    EXPECT_EQ(root->Children()[1]->PageView()->PageNumber(), 1);
    // One view for each of the two unsplit frames and none for the root.
    EXPECT_EQ(d.set.PageViews().size(), 2u);

    // Without its splits the map goes.
    root->DeleteChild(root->Children()[0]);
    pump();
    ASSERT_FALSE(root->HasChildren());
    d.set.SetMainPageNumber(2);
    // Committing page 1 put its edited instance in the page's slot and freed
    // the object read above: the page is looked up again by its number.
    EXPECT_EQ(d.set.PageFrameMap(d.doc.GetObject(testoHtml, 1)), nullptr);
    // The map object is still read through the old pointer: it is marked free, not destroyed.
    EXPECT_TRUE(map->IsFree());
}

TEST(FrameLayouts, FramesOfALayoutAreFoundByTheirNames)
{
    SplitRoot d;
    drag(d.root->TopBar(), true, 80);
    ASSERT_EQ(d.root->Children().size(), 2u);
    TXBKFrame* lower = d.root->Children()[1];
    lower->Record().SetName("Sotto");
    // The lookup ignores case, and a name that no frame carries gives null.
    EXPECT_EQ(TXBKCustomFrameSet::FindFrameByName(&d.set, "SOTTO"), lower);
    EXPECT_EQ(TXBKCustomFrameSet::FindFrameByName(&d.set, "Altrove"), nullptr);
}

TEST(FrameLayouts, ShowNestedOffShowsOneFrame)
{
    SplitRoot d;
    d.set.SetSaveOnExit(true);
    drag(d.root->TopBar(), true, 80);
    // Leaving the page stores the split first. Nesting is then switched off while page 2 is shown,
    // so it is in force when page 1 opens with a stored layout.
    d.set.SetMainPageNumber(2);
    d.set.SetShowNested(false);
    d.set.SetMainPageNumber(1);
    EXPECT_FALSE(d.set.RootFrame()->HasChildren());
}

TEST(FrameLayouts, StreamsKeepTheLayoutAndRefuseBadOnes)
{
    SplitRoot d;
    // A root without splits has no layout to store, so the stream is empty and lacks even the 8
    // leading bytes.
    EXPECT_TRUE(d.set.SaveFramesToStream(0).empty());
    drag(d.root->TopBar(), true, 80);
    const std::vector<std::uint8_t> stream = d.set.SaveFramesToStream(0);
    ASSERT_EQ(stream.size(), 8 + 3 * kFrameRecordSize);

    SplitRoot other;
    std::vector<std::uint8_t> bad = stream;
    // Changing the first byte alone is enough for the stream to be refused.
    bad[0] = 0x35;
    other.set.LoadFramesFromStream(bad, 0);
    ASSERT_EQ(other.boxes->texts().size(), 1u);
    EXPECT_EQ(other.boxes->texts()[0], "Formato file errato!");
    // The same pointer as before shows that a refused stream does not replace the existing tree.
    EXPECT_EQ(other.set.RootFrame(), other.root);
    other.set.LoadFramesFromStream(stream, 1);
    TXBKFrame* root = other.set.RootFrame();
    ASSERT_EQ(root->Children().size(), 2u);
    // Loaded with 1 as the second argument, the frame has its place in the layout but neither a
    // page number nor a view.
    EXPECT_EQ(root->Children()[1]->Record().PageNumber(), kNoFramePage);
    EXPECT_EQ(root->Children()[1]->PageView(), nullptr);
}

} // namespace

namespace {

TEST(FrameLayouts, ModeOneShowsAPageWithItsLayoutInsideAFrame)
{
    SplitRoot d;
    d.set.SetSaveOnExit(true);
    drag(d.root->TopBar(), true, 80);
    d.set.SetMainPageNumber(2);
    // Looked up after page 1 is left, because leaving commits the page and can put another object
    // in its slot.
    TXBKoggetto* framed = d.doc.GetObject(testoHtml, 1);
    ASSERT_NE(d.set.PageFrameMap(framed), nullptr);

    ASSERT_TRUE(d.set.ShowObjectInFrame(d.set.RootFrame(), framed, -1, 1));
    TXBKFrame* root = d.set.RootFrame();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->Children().size(), 2u);
    EXPECT_TRUE(root->PanelReadOnly());
    // Read-only: no creation bars, and a frame that is not resizable keeps
    // its splitter still.
    EXPECT_TRUE(root->TopBar()->isHidden());
    ASSERT_NE(root->Children()[0]->Splitter(), nullptr);
    EXPECT_FALSE(root->Children()[0]->Splitter()->Sizeable());
    ASSERT_NE(root->Children()[1]->PageView(), nullptr);
    EXPECT_EQ(root->Children()[1]->PageView()->PageNumber(), 1);

    // Mode 0 shows the page alone.
    ASSERT_TRUE(d.set.ShowObjectInFrame(d.set.RootFrame(), framed, -1, 0));
    EXPECT_FALSE(d.set.RootFrame()->HasChildren());
    ASSERT_NE(d.set.RootFrame()->PageView(), nullptr);
}

} // namespace

namespace {

// A root split into a top frame with the given record and a rest frame.
FrameNode TopAndRest(const FrameRecord& top)
{
    // Ids 1, 2 and 3 link the tree, both children naming 1 as parent. The id, parent, kind and
    // size of the given record are overwritten below, so a caller only influences its other
    // settings, such as name and colour.
    FrameNode root{FrameRecord::Defaults(1), {}};
    root.record.SetParentId(kNoParentFrame);
    FrameNode first{top, {}};
    first.record.SetId(2);
    first.record.SetParentId(1);
    first.record.SetKind(kFrameTop);
    first.record.SetSizeKind(kFrameSizePixels);
    first.record.SetPixels(80);
    FrameNode rest{FrameRecord::Defaults(3), {}};
    rest.record.SetParentId(1);
    rest.record.SetKind(kFrameRestBelow);
    // The rest frame has no size of its own and takes what the 80 pixels leave.
    rest.record.SetSizeKind(kFrameSizeRest);
    root.children = {first, rest};
    return root;
}

} // namespace

TEST(FrameTree, ApplySettingsShowsTheRecordOnTheControls)
{
    const QColor face = QPalette().color(QPalette::Button);
    struct Case {
        const char* name;
        std::int32_t colour;
        bool border;
        bool scrolling;
        QColor splitter;
        QFrame::Shape shape;
        std::uint8_t scrollMode;
    };
    // Record colours keep red in the lowest byte: 0x00FF8000 has red 0x00, green 0x80 and blue
    // 0xFF, hence QColor(0, 128, 255). The last case uses the button face constant, which resolves
    // to the palette's button colour.
    const Case cases[] = {
        {"Indice", 0x000000FF, true, true, QColor(255, 0, 0), QFrame::Box, TXBKFrame::kScrollBoth},
        {"Testo", 0x00FF8000, false, false, QColor(0, 128, 255), QFrame::NoFrame, TXBKFrame::kScrollNone},
        {"Frame00002a", kFrameColourBtnFace, true, false, face, QFrame::Box, TXBKFrame::kScrollNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitRoot d;
        FrameRecord top = FrameRecord::Defaults(2);
        top.SetName(c.name);
        top.SetColour(c.colour);
        top.SetPageBorder(c.border);
        top.SetScrolling(c.scrolling);
        d.root->RemovePageView();
        d.root->LoadFromNode(TopAndRest(top));
        ASSERT_EQ(d.root->Children().size(), 2u);
        TXBKFrame* first = d.root->Children()[0];
        // Even a null page leaves the frame with a page view, which the border and scroll checks
        // below need.
        first->ShowPage(nullptr);
        first->ApplySettings();
        // The root names no frame; a child shows its name under its page.
        EXPECT_EQ(d.root->InnerCaption(), QString());
        EXPECT_EQ(first->InnerCaption(), QString::fromLatin1(c.name));
        ASSERT_NE(first->Splitter(), nullptr);
        EXPECT_EQ(first->Splitter()->palette().color(QPalette::Window), c.splitter);
        EXPECT_TRUE(first->Splitter()->autoFillBackground());
        ASSERT_NE(first->PageView(), nullptr);
        EXPECT_EQ(first->PageView()->frameShape(), c.shape);
        EXPECT_EQ(first->ScrollMode(), c.scrollMode);
        EXPECT_EQ(first->PageView()->ScrollMode(), c.scrollMode);
        // The colour reaches the screen: probe the middle of the splitter.
        const QImage shot = first->Splitter()->grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), c.splitter);
    }
}

// The hint is set on the source's top target alone, yet the copy must carry it on both targets and
// both bars.
TEST(FrameTree, ANewFrameCopiesItsParentsSettingsAndHints)
{
    TXBKFrame source(nullptr, nullptr);
    source.SetReadOnly(true);
    source.SetAnimated(false);
    source.SetShowFramesOnly(true);
    source.SetFrameMargins(true);
    source.SetLineStep(7);
    source.SetBarWidth(12);
    source.setToolTip("Cornice");
    source.TopTarget()->setToolTip("Trascina per creare una cornice");
    TXBKFrame copy(nullptr, nullptr);
    copy.CopySettings(source);
    EXPECT_TRUE(copy.PanelReadOnly());
    EXPECT_FALSE(copy.PanelAnimated());
    EXPECT_TRUE(copy.PanelFramesOnly());
    EXPECT_TRUE(copy.FrameMargins());
    EXPECT_EQ(copy.LineStep(), 7);
    EXPECT_EQ(copy.BarWidth(), 12);
    EXPECT_EQ(copy.toolTip(), "Cornice");
    // The casts give the braced list a single element type, without which the loop's type could
    // not be deduced.
    for (QWidget* w : {copy.TopTarget(), copy.LeftTarget(), static_cast<QWidget*>(copy.TopBar()),
                       static_cast<QWidget*>(copy.LeftBar())})
        EXPECT_EQ(w->toolTip(), "Trascina per creare una cornice") << w->objectName().toStdString();
    EXPECT_EQ(copy.InnerPanel()->contentsMargins(), QMargins(10, 10, 10, 10));
}

TEST(FrameTree, FrameMarginsKeepTheChildrenInsideTenPixels)
{
    SplitRoot d;
    drag(d.root->TopBar(), true, 60);
    ASSERT_EQ(d.root->Children().size(), 2u);
    TXBKFrame* top = d.root->Children()[0];
    ASSERT_EQ(top->pos(), QPoint(0, 0));
    d.root->SetFrameMargins(true);
    EXPECT_EQ(top->pos(), QPoint(10, 10));
    // Ten pixels are lost on the left and ten on the right.
    EXPECT_EQ(top->width(), d.root->InnerPanel()->width() - 20);
    // The setting passes down from the root, so each child also insets its own page by ten pixels.
    for (TXBKFrame* child : d.root->Children()) {
        EXPECT_TRUE(child->FrameMargins());
        EXPECT_EQ(child->InnerPanel()->contentsMargins(), QMargins(10, 10, 10, 10));
        ASSERT_NE(child->PageView(), nullptr);
        EXPECT_EQ(child->PageView()->pos(), QPoint(10, 10));
    }
    d.root->SetFrameMargins(false);
    EXPECT_EQ(top->pos(), QPoint(0, 0));
    EXPECT_EQ(top->PageView()->pos(), QPoint(0, 0));
}

// Frames-only display overrides two things on the root: its caption, otherwise empty, shows the
// record's name, and its page gets a box even though the record says no border.
TEST(FrameTree, ShowingFramesOnlyTheRootNamesItselfAndItsPageHasABorder)
{
    SplitRoot d;
    d.root->Record().SetPageBorder(false);
    d.root->ApplySettings();
    EXPECT_EQ(d.root->InnerCaption(), QString());
    ASSERT_NE(d.root->PageView(), nullptr);
    EXPECT_EQ(d.root->PageView()->frameShape(), QFrame::NoFrame);
    d.root->SetShowFramesOnly(true);
    d.root->ApplySettings();
    EXPECT_EQ(d.root->InnerCaption(), QString::fromStdString(d.root->Record().Name()));
    EXPECT_EQ(d.root->PageView()->frameShape(), QFrame::Box);
}

TEST(FrameTree, DraggingASplitterWhileFramesAreShownClicksNoFrame)
{
    SplitRoot d;
    d.set.SetShowFramesOnly(true);
    drag(d.root->TopBar(), true, 60);
    ASSERT_EQ(d.root->Children().size(), 2u);
    TXBKFrame* top = d.root->Children()[0];
    TXBKSplit* splitter = top->Splitter();
    ASSERT_NE(splitter, nullptr);
    QSignalSpy clicked(&d.set, &TXBKCustomFrameSet::OnClickFrame);
    TXBKFrame* before = d.set.ClickedFrame();

    // Through the window, as the mouse does: the splitter keeps its events.
    QWindow* window = d.set.window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // The window takes points in its own coordinates, so the splitter's point goes through global
    // ones. Being fixed there, the press and release stay 10 pixels apart while the splitter moves
    // under them.
    const QPoint from = d.set.window()->mapFromGlobal(splitter->mapToGlobal(QPoint(5, 0)));
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, from + QPoint(0, 10));
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, 10));
    pump();
    // The height of 70, from 60 + 10, proves the drag reached the splitter; without it the missing
    // click would prove nothing.
    EXPECT_EQ(top->height(), 70);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(d.set.ClickedFrame(), before);
}
