// The paragraph ruler: markers placed from the values, the drag with its
// resistance and events, the hint text and the painted scale.
#include "components/qt/TOzRuler.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;

namespace {

// Each test gets a fresh ruler 600 pixels wide whose window runs from x = 50 to x = 500. Marker
// positions count from the window start, while drawn places and mouse points count from the
// ruler's own left edge.
struct Ruler : ::testing::Test {
    Ruler()
    {
        ruler.resize(600, 20);
        ruler.SetMarkSize(2);
        ruler.SetWindowStartOfs(50);
        ruler.SetWindowSize(450);
    }
    const RulerMarker& marker(TOzRuler::Marker m) { return ruler.MarkerAt(m); }
    // Markers are drawn 5 pixels left of the point they mark, so adding 5 aims at that point:
    // position 0 is drawn at 45 and gives x = 50. The marker is read afresh, so a call after a
    // move gives another point.
    QPoint centre(TOzRuler::Marker m) { return {marker(m).DrawnAt() + 5, marker(m).top + 3}; }
    void move(int x, int y) { QTest::mouseMove(&ruler, QPoint(x, y)); }
    TOzRuler ruler;
};

TEST_F(Ruler, ValuesPlaceTheMarkers)
{
    ruler.SetMargLeft(10);
    // 10 mm at 96 pixels an inch is 37.8, rounded to 38. The drawn place adds the window start and
    // takes off 5: 50 + 38 - 5 = 83.
    EXPECT_EQ(marker(TOzRuler::Left).Position(), 38);
    EXPECT_EQ(marker(TOzRuler::Box).Position(), 38);
    EXPECT_EQ(marker(TOzRuler::Left).DrawnAt(), 83);
    ruler.SetIndent(5);
    // The indent counts from the left margin: 10 + 5 mm is 56.7 pixels, rounded to 57.
    EXPECT_EQ(marker(TOzRuler::FirstLine).Position(), 57);
    ruler.SetMargRight(0);
    EXPECT_EQ(marker(TOzRuler::Right).Position(), 450);
    // A negative size is ignored, so the size and the right marker both stay at 450.
    ruler.SetWindowSize(-5);
    EXPECT_EQ(ruler.WindowSize(), 450);
    EXPECT_EQ(marker(TOzRuler::Right).Position(), 450);
}

TEST_F(Ruler, UnitChangeConvertsAndSetsDivisions)
{
    ruler.SetMargLeft(25.4f);
    ruler.SetIndent(12.7f);
    ruler.SetUnitOfMeasure(umInches);
    EXPECT_NEAR(ruler.MargLeft(), 1.0f, 1e-4);
    EXPECT_NEAR(ruler.Indent(), 0.5f, 1e-4);
    EXPECT_EQ(ruler.Divisions(), 12);
    EXPECT_EQ(marker(TOzRuler::Left).Position(), 96);
}

TEST_F(Ruler, HintTextRunsTheRoundedValuesTogether)
{
    ruler.SetIndent(5);
    ruler.SetMargLeft(12.4f);
    ruler.SetMargRight(0);
    EXPECT_EQ(ruler.Text(), QStringLiteral("5  [12:0]"));
}

TEST_F(Ruler, FirstLineSticksAtTheStartForEightMovesThenLeaves)
{
    ruler.SetMargLeft(0);
    ruler.SetIndent(0);
    QSignalSpy start(&ruler, &TOzRuler::OnMoveStart);
    QSignalSpy after(&ruler, &TOzRuler::OnIndentChangedAfterMove);
    QTest::mousePress(&ruler, Qt::LeftButton, {}, centre(TOzRuler::FirstLine));
    EXPECT_EQ(start.count(), 1);
    EXPECT_TRUE(ruler.ShadowsShown());
    for (int i = 0; i < 8; ++i) {
        // Alternating between 30 and 29 makes each of the eight moves really change the mouse's
        // place.
        move(30 - (i % 2), 3);
        EXPECT_EQ(marker(TOzRuler::FirstLine).Position(), 0) << i;
        EXPECT_FALSE(marker(TOzRuler::FirstLine).OutOfRange());
    }
    move(30, 3);
    EXPECT_TRUE(marker(TOzRuler::FirstLine).OutOfRange());
    // The press was at x = 50 and the mouse is now at 30, hence -20. Out of range the marker is
    // not drawn at 50 - 20 - 5 = 25 but at 43, just short of the 45 it has at the start.
    EXPECT_EQ(marker(TOzRuler::FirstLine).Position(), -20);
    EXPECT_EQ(marker(TOzRuler::FirstLine).DrawnAt(), 43);
    EXPECT_LT(ruler.Indent(), -5.0f);
    // A still mouse keeps the marker where it is.
    move(30, 3);
    EXPECT_EQ(marker(TOzRuler::FirstLine).Position(), -20);
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, QPoint(30, 3));
    EXPECT_EQ(after.count(), 1);
    EXPECT_FALSE(ruler.ShadowsShown());
}

TEST_F(Ruler, RightMarkerStopsAtTheFurtherOfFirstLineAndLeft)
{
    // The left marker lands at 76 and the first line, at 30 mm, near 113, so the first line is the
    // limit that counts.
    ruler.SetMargLeft(20);
    ruler.SetIndent(10);
    ruler.SetMargRight(0);
    // The first line marker moved drags the right marker's minimum with it.
    QTest::mousePress(&ruler, Qt::LeftButton, {}, centre(TOzRuler::FirstLine));
    move(centre(TOzRuler::FirstLine).x() + 1, 3);
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, QPoint(centre(TOzRuler::FirstLine).x(), 3));
    const int firstLine = marker(TOzRuler::FirstLine).Position();
    QSignalSpy after(&ruler, &TOzRuler::OnRightChangedAfterMove);
    const QPoint right = centre(TOzRuler::Right);
    QTest::mousePress(&ruler, Qt::LeftButton, {}, QPoint(right.x(), right.y()));
    move(10, right.y());
    EXPECT_EQ(marker(TOzRuler::Right).Position(), firstLine);
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, QPoint(10, right.y()));
    EXPECT_EQ(after.count(), 1);
}

TEST_F(Ruler, PaintsTicksAndLabelsOnlyWithControls)
{
    ruler.resize(600, 20);
    // A centimetre is 37.8 pixels, so the first tick falls at 50 + 37.8, seen at 88, and the tenth
    // at 428.
    QImage shot = ruler.grab().toImage();
    // Full-height black ticks every centimetre from the window start.
    for (int x : {88, 126, 163, 428, 466})
        EXPECT_EQ(shot.pixelColor(x, 10), QColor(Qt::black)) << x;
    ruler.SetShowControls(false);
    shot = ruler.grab().toImage();
    const QColor background = shot.pixelColor(1, 1);
    for (int x = 0; x < shot.width(); ++x)
        ASSERT_EQ(shot.pixelColor(x, 10), background) << x;
}

TEST_F(Ruler, AScaleStepBelowOnePixelPaintsNoTicks)
{
    struct Case {
        TUnitOfMeasure unit;
        int divisions;
    };
    // 200 divisions of a 96 pixel inch would leave only 0.48 pixels to a step.
    for (const Case c : {Case{umInches, 200}, Case{umPixel, 101}}) {
        ruler.SetUnitOfMeasure(c.unit);
        ruler.SetDivisions(c.divisions);
        const QImage shot = ruler.grab().toImage();
        const QColor window = shot.pixelColor(300, 10);
        for (int x = 60; x < 490; ++x)
            ASSERT_EQ(shot.pixelColor(x, 10), window) << c.divisions << " at " << x;
    }
}

TEST(RulerMarkerModel, ChangingTheMinimumPutsANormalMarkerOnIt)
{
    RulerMarker m;
    m.SetMaximum(100);
    m.SetPosition(10);
    // The position of 10 is now below the new minimum, so the marker is carried up to 30.
    m.SetMinimum(30);
    EXPECT_EQ(m.Position(), 30);
    // With allowBelow set the same kind of position is kept and only flagged, until ToNearestLimit
    // brings it back to 30.
    m.allowBelow = true;
    m.SetPosition(5);
    EXPECT_TRUE(m.OutOfRange());
    m.ToNearestLimit();
    EXPECT_FALSE(m.OutOfRange());
    EXPECT_EQ(m.Position(), 30);
}

} // namespace
