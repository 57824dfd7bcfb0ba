// What a box paints, grabbed offscreen and read at probe pixels: list
// numbers, the selection band, spelling marks, header hatching, tiled and
// fixed backgrounds, transparency, cell frames and the re-measuring of
// drifting runs.
#include "editor/Markup.h"
#include "editor/qt/QtTextMeasurer.h"
#include "editor/qt/TXBKbox.h"
#include "model/MessageBoxRecorder.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/XBKpicture.h"
#include "platform/BmpCodec.h"
#include "tests/editor_qt/BoxPageStandIn.h"

#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

using namespace kq;
using kq::testing::BoxPageStandIn;
using kq::testing::FrameSetRecorder;

namespace {

// The tests tell by exact colour which part of the painting a pixel came from, so these must stay
// different from one another. kGrey is what they expect of an empty box background.
const QColor kHighlight(0, 0, 200);
const QColor kLight(0, 255, 0);
const QColor kDark(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kGrey(0xC0, 0xC0, 0xC0);

// A switch for the cell frames, on at first, so that one test can grab the same cell with and
// without them.
struct FrameSetWithBoundaries : FrameSetRecorder {
    bool ShowBoundaries() const override { return showBoundaries; }
    bool showBoundaries = true;
};

// Puts the box into an inner widget that can be resized and moved against the page, as scrolling
// does. FrameSet returns frames here, so what the box reports is found there and not in the
// inherited frameSet.
class PageWithContent : public BoxPageStandIn {
public:
    PageWithContent(int w, int h) : BoxPageStandIn(w, h), content(new QWidget(this)) {}
    QWidget* View() const override { return content; }
    FrameSetEvents* FrameSet() const override { return const_cast<FrameSetWithBoundaries*>(&frames); }
    QWidget* content;
    FrameSetWithBoundaries frames;
};

void usePalette(QWidget& w)
{
    QPalette pal = w.palette();
    pal.setColor(QPalette::Highlight, kHighlight);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Light, kLight);
    pal.setColor(QPalette::Dark, kDark);
    w.setPalette(pal);
}

// The box keeps to services that are handed over by address. Members are destroyed in reverse
// order, so screen, styles and messages would go before page and its children; deleting the box in
// the destructor body ends it while they all still exist.
struct PaintedPage {
    explicit PaintedPage(int w = 400, int h = 300) : page(w, h)
    {
        page.content->resize(w, h);
        box = new TXBKbox(page.content);
        box->SetPage(&page);
        box->SetTextServices({&screen, &styles, &messages});
        usePalette(*box);
    }
    // The box goes before the page it reports to.
    ~PaintedPage() { delete box; }
    // A copy would delete the same box twice, and that box would still report to the first page.
    PaintedPage(const PaintedPage&) = delete;
    PaintedPage& operator=(const PaintedPage&) = delete;
    // Reads the markup with the box as host of the new paragraphs, hands them over and then gives
    // the box the size of the page's client area. The tests read tops, bottoms and lines right
    // after this call, so the layout has to be complete when it returns.
    void show(const std::string& markup)
    {
        Paragraphs ps;
        MarkupStream stream(markup);
        ReadParagraphBlock(*box, ps, stream, true);
        box->SetParagraphs(std::move(ps));
        box->SetBounds(0, 0, page.client.width(), page.client.height());
    }
    TXBKparag& paragraph(size_t i) { return *box->ParagraphList()[i]; }
    // Only paragraph and character are given; ResolvePosition works out the line, the coordinates
    // and the line height that the probes use.
    TXBKPos at(std::int32_t paragraph, std::int32_t character) const
    {
        TXBKPos p;
        p.paragraph = paragraph;
        p.character = character;
        return box->ResolvePosition(p);
    }
    // RGB32 has no transparency, so the pixels compare equal to the opaque colours above.
    QImage grab() { return box->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    PageWithContent page;
    TXBKbox* box = nullptr;
    QtTextMeasurer screen;
    StyleValuesCatalog styles;
    MessageBoxRecorder messages;
};

// The area is cut to the image first, so callers may pass rectangles that run past its edge; one
// wholly outside counts 0. The match is exact, which leaves out antialiased pixels of a mixed
// colour.
int countColour(const QImage& image, const QRect& area, const QColor& colour)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// The size is taken from the clipped area, otherwise pixels beyond the image would count as
// painted.
int countNonBackground(const QImage& image, const QRect& area)
{
    const QRect r = area.intersected(image.rect());
    return r.width() * r.height() - countColour(image, r, kGrey);
}

// A 2x2 checker of two colours as the picture of a placed-picture object.
struct Checker {
    // The picture is set by file name, so the pixels have to go through a real file. It lies in
    // dir, which is declared before object and therefore outlives it.
    Checker()
    {
        RgbaImage image(2, 2);
        image.pixel(0, 0) = image.pixel(1, 1) = rgba(200, 0, 0);
        image.pixel(1, 0) = image.pixel(0, 1) = rgba(0, 0, 200);
        const std::string path = dir.filePath("checker.bmp").toStdString();
        const Bytes bytes = encodeBmp(image);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before its path is passed on.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        auto picture = std::make_shared<TXBKpicture>();
        picture->SetImageNameL(path);
        (void)object.SetType(immagineNew);
        object.SetOwnPicture(picture);
    }
    // The tile is 2 pixels wide and high, so in a tiling that starts at the origin the parity of x
    // + y alone gives the colour: (3, 4) adds up to 7, which is odd, and is blue.
    static QColor at(int x, int y) { return (x + y) % 2 == 0 ? QColor(200, 0, 0) : QColor(0, 0, 200); }

    QTemporaryDir dir;
    TXBKoggetto object;
};

// Lets a box act as a table cell without a real table. Size reports are dropped, as the tests set
// the cell's geometry themselves.
struct CellTableStandIn : CellTable {
    void CellWidthChanged(TXBKbox&) override {}
    void CellHeightChanged(TXBKbox&) override {}
};

// With 40 as the margin and -30 as the indent the label starts at 40 - 30 = 10, which is where the
// test's probe area begins.
constexpr char kNumbered[] = "<Z S0 N6 I-30 l40 >";

TEST(BoxPaint, ConsecutiveNumberedParagraphsCountFromOne)
{
    PaintedPage t;
    const std::string plain = "<Z S0 l40 >";
    t.show(std::string(kNumbered) + "uno" + kNumbered + "due" + kNumbered + "tre" + plain + "testo" + kNumbered +
           "uno" + kNumbered + "due");
    const QImage image = t.grab();
    // -1 stands for the plain paragraph, whose probe area must stay background. It also breaks the
    // list, so the next number is 1 again.
    const std::int32_t expected[] = {1, 2, 3, -1, 1, 2};
    for (size_t i = 0; i < 6; ++i) {
        const TXBKparag& p = t.paragraph(i);
        const QRect label(10, p.top, 30, p.bottom - p.top);
        if (expected[i] < 0) {
            EXPECT_EQ(countNonBackground(image, label), 0) << i;
            continue;
        }
        EXPECT_EQ(t.box->ListNumberOf(std::int32_t(i)), expected[i]) << i;
        EXPECT_GT(countNonBackground(image, label), 0) << i;
    }

    // A paint that starts below the first run counts from that run's start.
    for (auto& p : t.box->ParagraphList())
        p->listNumber = 0;
    QImage part(400, 300, QImage::Format_RGB32);
    QPainter painter(&part);
    // Only a strip at the top of paragraph 5 is painted. To arrive at 2 the paint has to look back
    // to paragraph 4, where the run starts. Paragraph 2 belongs to the earlier run and keeps the 0
    // set above, so the count doesn't go back to the top of the text.
    t.box->PaintRect(painter, QRect(0, t.paragraph(5).top, 400, 10));
    EXPECT_EQ(t.box->ListNumberOf(5), 2);
    EXPECT_EQ(t.box->ListNumberOf(2), 0);
}

// Tries the columns from the left and gives the first with ink in these rows, or -1 if there is
// none. A missing bullet thus fails the lower bound in the test below.
int leftmostInk(const QImage& image, const QRect& rows)
{
    for (int x = 0; x < image.width(); ++x)
        if (countNonBackground(image, QRect(x, rows.top(), 1, rows.height())) > 0)
            return x;
    return -1;
}

TEST(BoxPaint, BulletsSitByTheirIndent)
{
    struct Case {
        int indent, x;
    };
    // The margin is 40 in each case. An indent of -15 puts the bullet at 40 - 15 = 25, one of 5
    // puts it at 30, still left of the margin, and one of 12 at the margin itself.
    for (const Case c : {Case {5, 30}, Case {12, 40}, Case {-15, 25}}) {
        SCOPED_TRACE(c.indent);
        PaintedPage t;
        t.show("<Z S0 N10 I" + std::to_string(c.indent) + " l40 >punto");
        const TXBKparag& p = t.paragraph(0);
        const int ink = leftmostInk(t.grab(), QRect(0, p.top, 400, p.bottom - p.top));
        EXPECT_GE(ink, c.x);
        // A glyph's ink may begin a little to the right of the place it is drawn at, hence the 3
        // pixels.
        EXPECT_LE(ink, c.x + 3);
        EXPECT_LT(ink, p.lines[0].xStart);
    }
}

TEST(BoxPaint, LinksTakeTheLinkColour)
{
    PaintedPage t;
    t.show("<Z S0 s20 C00C000 Y1 >testo <$00000005>collegamento<%> fine");
    const QImage image = t.grab();
    // Counts pixels whose green exceeds both red and blue by more than 60. This takes in the
    // softer edge pixels of green letters, while grey, with its three equal parts, never counts.
    const auto green = [&](const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.green() > c.red() + 60 && c.green() > c.blue() + 60;
            }
        return n;
    };
    // Positions count the text without its tags: "testo " has 6 characters and "collegamento" 12,
    // so the link runs from 6 up to 18.
    const TXBKPos a = t.at(0, 6), b = t.at(0, 18);
    EXPECT_GT(green(QRect(a.x, a.y, b.x - a.x, a.lineHeight)), 20);
    EXPECT_EQ(green(QRect(0, 0, a.x, 300)), 0);
    // A run drawn at once may end up to the drift tolerance from its records.
    EXPECT_EQ(green(QRect(b.x + 5, 0, 400 - b.x, 300)), 0);
}

// A box lower down in its window: the painter arrives moved, and the lines
// under and through the text must not move twice.
TEST(BoxPaint, UnderlinesAndStrikeOutsStayWithTheirText)
{
    constexpr int kBoxTop = 60;
    PaintedPage t;
    t.show("<Z S0 s20 y4 >sottolineato<Z S0 s20 y8 >barrato");
    t.box->move(0, kBoxTop);
    // The grab is of the content widget, because a grab of the box alone would start at the box's
    // own corner and an offset applied twice would not show.
    const QImage image = t.page.content->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TXBKparag& first = t.paragraph(0);
    const TXBKparag& second = t.paragraph(1);
    // Rows where a line crosses the whole run, not only a glyph's stem.
    const auto fullRows = [&](int x0, int x1, int y0, int y1) {
        int rows = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, image.height()); ++y)
            rows += countNonBackground(image, QRect(x0, y, x1 - x0, 1)) == x1 - x0;
        return rows;
    };
    // The words have 12 and 7 characters. Two pixels are cut off at each end so that the soft ends
    // of a line don't spoil a row that is otherwise full.
    const int start1 = t.at(0, 0).x + 2, end1 = t.at(0, 12).x - 2;
    const int start2 = t.at(1, 0).x + 2, end2 = t.at(1, 7).x - 2;
    EXPECT_GT(fullRows(start1, end1, kBoxTop + first.top, kBoxTop + first.bottom + 1), 0) << "the underline";
    EXPECT_GT(fullRows(start2, end2, kBoxTop + second.top, kBoxTop + second.bottom + 1), 0) << "the strike-out";
    // A strike-out moved twice would lie 60 rows too low, in the area counted here.
    EXPECT_EQ(fullRows(start2, end2, kBoxTop + second.bottom + 1, image.height()), 0) << "nothing below the text";
}

// Gives the first row with ink between x0 and x1, the latter excluded, or -1 if there is none.
int topmostInk(const QImage& image, int x0, int x1)
{
    for (int y = 0; y < image.height(); ++y)
        if (countNonBackground(image, QRect(x0, y, x1 - x0, 1)) > 0)
            return y;
    return -1;
}

TEST(BoxPaint, SuperscriptsAreRaisedAndSubscriptsLowered)
{
    PaintedPage t;
    t.show("<Z S0 s20 >xx<Y p2 >xx<Y p1 >xx");
    const QImage image = t.grab();
    // Inside each pair, clear of its neighbours' antialiased edges.
    const int normal = topmostInk(image, t.at(0, 0).x + 3, t.at(0, 2).x - 3);
    const int raised = topmostInk(image, t.at(0, 2).x + 3, t.at(0, 4).x - 3);
    const int lowered = topmostInk(image, t.at(0, 4).x + 3, t.at(0, 6).x - 3);
    // Rows count downwards, so raised text begins at a smaller row than normal text and lowered
    // text at a larger one. The 5 pixels keep a mere rounding difference from passing.
    EXPECT_LT(raised, normal - 5);
    EXPECT_GT(lowered, normal + 5);
}

TEST(BoxPaint, TheSelectedBandHasTheHighlightColour)
{
    PaintedPage t;
    t.show("<Z S0 >mezzo del cammin");
    const TXBKPos a = t.at(0, 2), b = t.at(0, 9);
    t.box->SetSelectionRange(a, b);
    const QImage image = t.grab();
    const QRect band(a.x, a.y, b.x - a.x, a.lineHeight);
    // The white letters cover part of the band, so more than half of it is asked for and not all.
    EXPECT_GT(countColour(image, band, kHighlight), band.width() * band.height() / 2);
    EXPECT_EQ(countColour(image, QRect(0, 0, a.x, 300), kHighlight), 0);
    EXPECT_EQ(countColour(image, QRect(b.x, 0, 400, 300), kHighlight), 0);

    // Hidden, the band is gone.
    t.box->HideSelection();
    EXPECT_EQ(countColour(t.grab(), band, kHighlight), 0);
}

TEST(BoxPaint, ASelectionOverTwoLinesHighlightsFromStartToEnd)
{
    PaintedPage t(200, 300);
    t.show("<Z S0 >uno due tre quattro cinque sei sette otto");
    ASSERT_GE(t.paragraph(0).lines.size(), 2u);
    const std::int32_t second = t.paragraph(0).lines[1].first;
    // The end is taken relative to where the second line begins, so the test holds wherever the
    // font in use breaks the text.
    const TXBKPos a = t.at(0, 2), b = t.at(0, second + 3);
    t.box->SetSelectionRange(a, b);
    const QImage image = t.grab();
    EXPECT_EQ(countColour(image, QRect(0, a.y, a.x, a.lineHeight), kHighlight), 0);
    EXPECT_GT(countColour(image, QRect(a.x, a.y, 20, a.lineHeight), kHighlight), 0);
    EXPECT_GT(countColour(image, QRect(0, b.y, b.x, b.lineHeight), kHighlight), 0);
    EXPECT_EQ(countColour(image, QRect(b.x + 1, b.y, 200, b.lineHeight), kHighlight), 0);
}

// Adds up the regions of all paint events until a test clears painted, and then paints as usual.
class RecordingBox : public TXBKbox {
public:
    using TXBKbox::TXBKbox;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        painted += e->region();
        TXBKbox::paintEvent(e);
    }
};

TEST(BoxPaint, ShowingASelectionRepaintsOnlyItsText)
{
    BoxPageStandIn page(400, 300);
    auto* box = new RecordingBox(&page);
    box->SetPage(&page);
    FixedWidthMeasurer canvas(10);
    box->SetTextServices({&canvas, nullptr, nullptr});
    Paragraphs ps;
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_unique<TXBKparag>(box);
        for (int w = 0; w < 12; ++w)
            p->text += "aaaa ";
        // Twelve times "aaaa " makes 60 characters, and one more record stands for the paragraph's
        // end. At 10 pixels each the text is 600 wide, so it needs more than one line in a box of
        // 400.
        p->records.assign(61, TXBKcharRecord {10, 25, 20, -1, -1, -1});
        p->AddLine();
        ps.push_back(std::move(p));
    }
    box->SetParagraphs(std::move(ps));
    box->SetBounds(0, 0, 400, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Lets the paints that come with showing the window go by, so that they aren't taken for those
    // of the selection.
    QTest::qWait(20);
    const auto at = [&](std::int32_t n, std::int32_t c) {
        TXBKPos p;
        p.paragraph = n;
        p.character = c;
        return box->ResolvePosition(p);
    };
    // Clears the record, runs the action and gives the bounding rectangle of what was painted.
    // Repaints arrive through the event loop, so it waits in steps of 5 ms, at most 100 of them;
    // without any paint the rectangle is empty.
    const auto paintedAfter = [&](auto action) {
        box->painted = QRegion();
        action();
        for (int i = 0; i < 100 && box->painted.isEmpty(); ++i)
            QTest::qWait(5);
        return box->painted.boundingRect();
    };
    const TXBKPos a = at(0, 2), b = at(0, 7);
    box->SetSelectionRange(a, b);
    // One pixel is allowed on either side of the text. A QRect made of two points includes both,
    // hence the - 1: a line of 25 rows from y ends at y + 24.
    EXPECT_EQ(paintedAfter([&] { box->ShowSelection(); }),
              QRect(QPoint(a.x - 1, a.y), QPoint(b.x + 1, a.y + a.lineHeight - 1)));

    // Over lines: from a to the end of its line down to b.
    const TXBKPos c = at(0, 45), d = at(1, 3);
    // A line of 400 pixels holds at most 40 characters, so character 45 has to be on the second.
    ASSERT_EQ(c.line, 1);
    box->SetSelectionRange(c, d);
    const QRect r = paintedAfter([&] { box->ShowSelection(); });
    EXPECT_EQ(r.top(), c.y);
    EXPECT_EQ(r.bottom(), d.y + d.lineHeight - 1);
    // On the last line the selection runs from the line's beginning, so the rectangle reaches the
    // left edge although c lies further right.
    EXPECT_LE(r.left(), 0);
}

TEST(BoxPaint, RedMarksLieUnderTheMarkedWordOnly)
{
    PaintedPage t;
    t.show("<Z S0 >erore buono");
    // The mask has one character for each character of the text: five marks for "erore" and six
    // blanks for the rest.
    t.paragraph(0).spellMask = "!!!!!      ";
    const QImage image = t.grab();
    const TXBKPos start = t.at(0, 0), end = t.at(0, 5);
    const int all = countColour(image, image.rect(), kRed);
    EXPECT_GT(all, 0);
    // The count over the whole image is compared with the count in the word's columns; if they are
    // equal, no red lies outside the word.
    EXPECT_EQ(countColour(image, QRect(start.x, 0, end.x - start.x, 300), kRed), all);
    const TXBKline& l = t.paragraph(0).lines[0];
    const int baseline = t.paragraph(0).top + t.paragraph(0).style.GetMarginTopPx() + l.top + l.maxAscent;
    // The marks take up only the two rows just below the baseline.
    EXPECT_EQ(countColour(image, QRect(0, baseline + 1, 400, 2), kRed), all);
}

TEST(BoxPaint, AnEditablePagesHeaderShowsBothHatchColours)
{
    PaintedPage t;
    t.show("<Z S0 >testata<Z S0 >corpo");
    t.paragraph(0).kind = 1;
    t.box->HeaderCount = 1;
    const QImage image = t.grab();
    const TXBKparag& head = t.paragraph(0);
    // The probe begins at x 200, well to the right of the short words, so it sees the background
    // and not the letters.
    const QRect header(200, head.top, 190, head.bottom - head.top);
    EXPECT_GT(countColour(image, header, kLight), 0);
    EXPECT_GT(countColour(image, header, kDark), 0);
    const TXBKparag& body = t.paragraph(1);
    const QRect bodyRows(200, body.top + 3, 190, body.bottom - body.top - 3);
    EXPECT_EQ(countColour(image, bodyRows, kLight) + countColour(image, bodyRows, kDark), 0);

    // Read-only: no hatching.
    t.box->SetReadOnly(true);
    const QImage plain = t.grab();
    EXPECT_EQ(countColour(plain, header, kLight) + countColour(plain, header, kDark), 0);
}

TEST(BoxPaint, AnInactiveEditableBoxIsHatched)
{
    PaintedPage t(100, 100);
    t.box->setGeometry(0, 0, 100, 100);
    t.box->SetInactive(true);
    QImage image = t.grab();
    EXPECT_GT(countColour(image, image.rect(), kLight), 0);
    EXPECT_GT(countColour(image, image.rect(), kDark), 0);
    t.box->SetReadOnly(true);
    image = t.grab();
    // Read-only, the same inactive box is bare background: all 10000 pixels are grey.
    EXPECT_EQ(countColour(image, image.rect(), kGrey), 100 * 100);
}

TEST(BoxPaint, CheckerTilesRunOnAcrossACellBorder)
{
    Checker checker;
    PaintedPage t(100, 100);
    t.box->setGeometry(0, 0, 100, 100);
    t.box->SetBackPicture(&checker.object);
    CellTableStandIn table;
    auto* cell = new TXBKbox(t.box);
    cell->SetOwnerTable(&table);
    cell->SetBackPicture(&checker.object);
    cell->setGeometry(11, 20, 30, 30); // odd offset: its own grid would be out of step
    t.page.frames.showBoundaries = false; // the cell's frame would cover its edge
    const QImage image = t.grab();
    // The probe crosses from the box into the cell at x 11. A tiling begun at the cell's corner
    // would swap the colours there: (11, 23) adds up to 34 and is red, but counted from the corner
    // it is (0, 3) and would be blue.
    for (int y = 23; y < 49; ++y)
        for (int x = 2; x < 39; ++x)
            ASSERT_EQ(image.pixelColor(x, y), Checker::at(x, y)) << x << "," << y;
}

TEST(BoxPaint, AFixedBackgroundStaysStillWhileTheTextScrolls)
{
    for (bool fixed : {true, false}) {
        SCOPED_TRACE(fixed);
        Checker checker;
        PaintedPage t(200, 100);
        t.page.content->resize(200, 400);
        t.box->setGeometry(0, 0, 200, 400);
        t.box->SetBackPicture(&checker.object);
        t.box->SetFixedBackground(fixed);
        const QColor before = t.page.grab().toImage().pixelColor(50, 50);
        // The step is odd so that a scrolling checker changes colour at the probe: row 50 of the
        // page then shows row 57 of the box, and 50 + 57 is odd where 50 + 50 was even. An even
        // step would make both cases look alike. The stored position and the widget's place must
        // change together.
        t.page.vertPos = 7;
        t.page.content->move(0, -7);
        const QColor after = t.page.grab().toImage().pixelColor(50, 50);
        EXPECT_EQ(before == after, fixed);
    }
}

TEST(BoxPaint, ATransparentBoxWithoutPictureShowsItsParent)
{
    QWidget parent;
    parent.resize(100, 100);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(0, 160, 0));
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    auto* box = new TXBKbox(&parent);
    box->setGeometry(10, 10, 50, 50);
    // The point (30, 30) lies inside the box, which covers 10 to 59 both ways, so it shows the
    // parent only if the box leaves it unpainted.
    EXPECT_EQ(parent.grab().toImage().pixelColor(30, 30), kGrey);
    box->SetTransparent(true);
    EXPECT_FALSE(box->IsOpaque());
    EXPECT_EQ(parent.grab().toImage().pixelColor(30, 30), QColor(0, 160, 0));
}

TEST(BoxPaint, CellFramesFollowShowBoundaries)
{
    PaintedPage t(100, 100);
    t.box->setGeometry(0, 0, 100, 100);
    CellTableStandIn table;
    auto* cell = new TXBKbox(t.box);
    cell->SetOwnerTable(&table);
    usePalette(*cell);
    cell->setGeometry(10, 10, 30, 30);
    cell->BorderWidth = 1;
    QImage image = cell->grab().toImage();
    // The frame is dark at the left and top and light at the right and bottom; 29 is the last row
    // and column of a cell 30 pixels wide and high.
    EXPECT_EQ(image.pixelColor(0, 10), kDark);
    EXPECT_EQ(image.pixelColor(10, 0), kDark);
    EXPECT_EQ(image.pixelColor(29, 10), kLight);
    EXPECT_EQ(image.pixelColor(10, 29), kLight);

    // Without a border a dotted line runs along the edge.
    cell->BorderWidth = 0;
    image = cell->grab().toImage();
    // The dots leave gaps, so only some of the 30 pixels in the top row have to be black.
    EXPECT_GT(countColour(image, QRect(0, 0, 30, 1), Qt::black), 5);

    t.page.frames.showBoundaries = false;
    for (int border : {0, 1}) {
        cell->BorderWidth = border;
        image = cell->grab().toImage();
        EXPECT_EQ(countColour(image, image.rect(), kGrey), 30 * 30) << border;
    }
}

// Ten characters stored 10 pixels wide but one, measured now at 10 each.
struct DriftCase {
    std::int32_t narrow;
    bool corrected;
};

TEST(BoxPaint, ARunDriftingMoreThanFourPixelsIsMeasuredAgain)
{
    // By its records the run is 90 + narrow wide, and measured now it is 100. With 7 and 14 the
    // difference is 3 and 4, and the records stay; with 5 and 15 it is 5, and they are replaced.
    // The limit holds in both directions.
    for (const DriftCase c : {DriftCase {7, false}, DriftCase {5, true}, DriftCase {14, false}, DriftCase {15, true}}) {
        SCOPED_TRACE(c.narrow);
        BoxPageStandIn page(400, 300);
        auto* box = new TXBKbox(&page);
        box->SetPage(&page);
        FixedWidthMeasurer canvas(10);
        box->SetTextServices({&canvas, nullptr, nullptr});
        Paragraphs ps;
        auto p = std::make_unique<TXBKparag>(box);
        p->text = "aaaaaaaaaa";
        p->records.assign(11, TXBKcharRecord {10, 25, 20, -1, -1, -1});
        // The eleventh record is the paragraph's end and has no width, so only the ten letters
        // count.
        p->records.back().width = 0;
        p->records[4].width = c.narrow;
        p->AddLine();
        ps.push_back(std::move(p));
        box->SetParagraphs(std::move(ps));
        box->SetBounds(0, 0, 400, 300);
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter painter(&image);
        box->PaintRect(painter, image.rect());
        const auto& records = box->ParagraphList()[0]->records;
        // Painting itself writes the newly measured widths back into the records.
        EXPECT_EQ(records[4].width, c.corrected ? 10 : c.narrow);
        for (size_t i : {0u, 9u})
            EXPECT_EQ(records[i].width, 10);
    }
}

TEST(BoxPaint, NothingIsPaintedWhileTheBoxIsLocked)
{
    PaintedPage t(100, 100);
    t.box->setGeometry(0, 0, 100, 100);
    QImage image(100, 100, QImage::Format_RGB32);
    // White differs from the box's grey background, so even a paint without text would show at the
    // probe.
    image.fill(Qt::white);
    {
        // The inner scope finishes the painter before the image is read, and releases the lock.
        HostUpdateLock lock(*t.box);
        QPainter painter(&image);
        t.box->PaintRect(painter, image.rect());
    }
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
}

} // namespace
