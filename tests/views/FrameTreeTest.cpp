#include "ViewsTestSupport.h"

#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKSplit.h"
#include "model/FrameLayoutStream.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

void send(QWidget* w, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A press at the bar's edge, a move by distance along it, the release.
void drag(QWidget* bar, bool down, int distance)
{
    send(bar, QEvent::MouseButtonPress, {0, 0});
    send(bar, QEvent::MouseMove, down ? QPoint(0, distance) : QPoint(distance, 0));
    send(bar, QEvent::MouseButtonRelease, down ? QPoint(0, distance) : QPoint(distance, 0));
}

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

TEST(FrameTree, TheTopBarSplitsOnlyWhenDraggedPastFourBarWidths)
{
    SplitRoot d;
    ASSERT_NE(d.root, nullptr);
    QSignalSpy changed(&d.set, &TXBKCustomFrameSet::OnFrameSetChanged);
    ASSERT_EQ(d.root->BarWidth(), 10);
    drag(d.root->TopBar(), true, 35);
    EXPECT_FALSE(d.root->HasChildren());
    EXPECT_EQ(d.root->TopTarget()->height(), 0);
    drag(d.root->TopBar(), true, 41);
    ASSERT_EQ(d.root->Children().size(), 2u);
    EXPECT_EQ(changed.count(), 2);
    TXBKFrame* top = d.root->Children()[0];
    TXBKFrame* rest = d.root->Children()[1];
    EXPECT_EQ(top->height(), 41);
    EXPECT_EQ(top->Record().Kind(), kFrameTop);
    EXPECT_EQ(rest->Record().Kind(), kFrameRestBelow);
    EXPECT_EQ(d.root->Record().Kind(), kFrameLeft);
    // The page shown before moves into the rest frame; the new frame shows a
    // new page of its own.
    ASSERT_NE(rest->PageView(), nullptr);
    EXPECT_EQ(rest->PageView()->PageNumber(), 1);
    ASSERT_NE(top->PageView(), nullptr);
    EXPECT_TRUE(top->PageView()->TemporaryPage());
    EXPECT_EQ(d.root->PageView(), nullptr);
    EXPECT_TRUE(d.set.Modified());
}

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
    pump();
    EXPECT_FALSE(d.root->HasChildren());
    ASSERT_NE(d.root->PageView(), nullptr);
    EXPECT_EQ(d.root->PageView()->PageNumber(), 1);
}

TEST(FrameTree, ALayoutSavedAndBuiltAgainGivesTheSameTree)
{
    SplitRoot d;
    drag(d.root->TopBar(), true, 80);
    drag(d.root->Children()[1]->LeftBar(), false, 120);
    ASSERT_EQ(d.root->Children()[1]->Children().size(), 2u);
    const FrameNode saved = d.root->SaveToNode(2);
    const std::vector<std::uint8_t> bytes = WriteFrameLayoutStream(saved);
    const FrameNode read = ReadFrameLayoutStream(bytes);

    SplitRoot other;
    other.root->LoadFromNode(read);
    const std::vector<std::uint8_t> again = WriteFrameLayoutStream(other.root->SaveToNode(2));
    ASSERT_EQ(again.size(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(again[i], bytes[i]) << "record " << (i - 8) / 58 << " offset " << (i - 8) % 58;
    ASSERT_EQ(other.root->Children().size(), 2u);
    EXPECT_EQ(other.root->Children()[1]->Children().size(), 2u);
    EXPECT_EQ(other.root->Children()[0]->height(), d.root->Children()[0]->height());
}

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
    ASSERT_EQ(d.boxes->texts().size(), 2u);
    EXPECT_EQ(d.boxes->texts()[0], "E' necessario cancellare prima le cornici figlie!");
    EXPECT_EQ(d.boxes->texts()[1], "Impossibile cancellare, modificare prima le altre cornici sulla pagina.");
}

} // namespace

namespace {

TEST(FrameLayouts, LeavingTheLayoutKeepsItInThePagesFrameMapUntilItHasNoSplits)
{
    SplitRoot d;
    d.set.SetSaveOnExit(true);
    drag(d.root->TopBar(), true, 80);
    d.set.SetMainPageNumber(2);
    const TXBKoggetto* page = d.doc.GetObject(testoHtml, 1);
    const TXBKoggetto* map = d.set.PageFrameMap(page);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Record().FrameLayout().ReaderParam(), 58);
    const std::vector<std::uint8_t> records = map->ReadMainContent();
    ASSERT_EQ(records.size(), 3 * kFrameRecordSize);
    const FrameNode layout = ReadFrameLayoutRecords(records, 58);
    ASSERT_EQ(layout.children.size(), 2u);
    EXPECT_EQ(layout.children[0].record.Pixels(), 80);
    EXPECT_EQ(layout.children[1].record.PageNumber(), 1);

    // Back on the page the layout is built again with its pages.
    d.set.SetMainPageNumber(1);
    TXBKFrame* root = d.set.RootFrame();
    ASSERT_EQ(root->Children().size(), 2u);
    ASSERT_NE(root->Children()[1]->PageView(), nullptr);
    EXPECT_EQ(root->Children()[1]->PageView()->PageNumber(), 1);
    EXPECT_EQ(d.set.PageViews().size(), 2u);

    // Without its splits the map goes.
    root->DeleteChild(root->Children()[0]);
    pump();
    ASSERT_FALSE(root->HasChildren());
    d.set.SetMainPageNumber(2);
    EXPECT_EQ(d.set.PageFrameMap(page), nullptr);
    EXPECT_TRUE(map->IsFree());
}

TEST(FrameLayouts, ShowNestedOffShowsOneFrame)
{
    SplitRoot d;
    d.set.SetSaveOnExit(true);
    drag(d.root->TopBar(), true, 80);
    d.set.SetMainPageNumber(2);
    d.set.SetShowNested(false);
    d.set.SetMainPageNumber(1);
    EXPECT_FALSE(d.set.RootFrame()->HasChildren());
}

TEST(FrameLayouts, StreamsKeepTheLayoutAndRefuseBadOnes)
{
    SplitRoot d;
    EXPECT_TRUE(d.set.SaveFramesToStream(0).empty());
    drag(d.root->TopBar(), true, 80);
    const std::vector<std::uint8_t> stream = d.set.SaveFramesToStream(0);
    ASSERT_EQ(stream.size(), 8 + 3 * kFrameRecordSize);

    SplitRoot other;
    std::vector<std::uint8_t> bad = stream;
    bad[0] = 0x35;
    other.set.LoadFramesFromStream(bad, 0);
    ASSERT_EQ(other.boxes->texts().size(), 1u);
    EXPECT_EQ(other.boxes->texts()[0], "Formato file errato!");
    EXPECT_EQ(other.set.RootFrame(), other.root);
    other.set.LoadFramesFromStream(stream, 1);
    TXBKFrame* root = other.set.RootFrame();
    ASSERT_EQ(root->Children().size(), 2u);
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
