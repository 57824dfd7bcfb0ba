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
