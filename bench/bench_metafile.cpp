// Drawing a metafile of 500 records at 1000 x 800, beside drawing the same
// shapes with QPainter directly. The goal is within twice the direct cost.
#include "bench/BenchApplication.h"
#include "platform/qt/MetafilePlayer.h"
#include "tests/support/MetafileFixtures.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace kq;
using namespace kq::test;

// Builds metafiles in memory and times their playback into an image. The shapes of metafile() are
// repeated in direct() with the same positions, colours and pen, so the two timings differ only in
// how the drawing is reached; a change to one function must be made in the other too. A third
// benchmark plays a small picture with a huge rotated clip. Each iteration starts from a white
// image and a new painter.
constexpr int kWidth = 1000;
constexpr int kHeight = 800;
constexpr int kShapes = 125;   // four records each: select, then three shapes

QColor colourOf(int i) { return QColor((i * 53) & 255, (i * 97) & 255, (i * 31) & 255); }

// Logical units are a tenth of a target pixel.
MetaBytes metafile()
{
    WmfWriter w;
    w.window(0, 0, kWidth * 10, kHeight * 10);
    for (int i = 0; i < 8; ++i) {
        const QColor c = colourOf(i);
        w.brush(0, colorRef(c.red(), c.green(), c.blue()));
    }
    // The eight brushes take object slots 0 to 7, so the pen becomes object 8, the one selected
    // here; w.select(i % 8) below then changes brushes and leaves the pen in place.
    w.pen(0, 10, 0).select(8);
    for (int i = 0; i < kShapes; ++i) {
        // The remainder keeps each shape inside the window, as none reaches further than 1200
        // units from x or y. For i = 30, x is 11100 % 8800 = 2300 and y is 15900 % 6800 = 2300.
        const int x = (i * 370) % (kWidth * 10 - 1200);
        const int y = (i * 530) % (kHeight * 10 - 1200);
        w.select(i % 8);
        w.rectangle(x, y, x + 1000, y + 600);
        w.ellipse(x + 200, y + 300, x + 1200, y + 1100);
        w.polygon({{x, y + 1200}, {x + 600, y + 400}, {x + 1200, y + 1200}});
    }
    return w.bytes();
}

void direct(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setTransform(QTransform::fromScale(0.1, 0.1));
    QPen pen(Qt::black);
    // Ten logical units at a scale of 0.1 give a line one pixel wide.
    pen.setWidthF(10);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    for (int i = 0; i < kShapes; ++i) {
        const int x = (i * 370) % (kWidth * 10 - 1200);
        const int y = (i * 530) % (kHeight * 10 - 1200);
        p.setBrush(colourOf(i % 8));
        p.drawRect(QRectF(x, y, 1000, 600));
        // QRectF takes a width and height where the metafile's ellipse takes two corners: x + 200
        // to x + 1200 is 1000, y + 300 to y + 1100 is 800.
        p.drawEllipse(QRectF(x + 200, y + 300, 1000, 800));
        const QPointF triangle[] = {{double(x), y + 1200.0}, {x + 600.0, y + 400.0}, {x + 1200.0, y + 1200.0}};
        p.drawPolygon(triangle, 3, Qt::OddEvenFill);
    }
}

void BM_MetafilePlayed(benchmark::State& state)
{
    bench::ensureApplication();
    const MetaBytes bytes = metafile();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        DrawMetafile(p, QRectF(0, 0, kWidth, kHeight), bytes);
    }
    // Eight brushes, the pen and its selection, then 4 x 125 drawing records: 510.
    state.counters["records"] = double(8 + 2 + 4 * kShapes);
}
BENCHMARK(BM_MetafilePlayed)->Unit(benchmark::kMillisecond);

void BM_SameShapesDirect(benchmark::State& state)
{
    bench::ensureApplication();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        direct(p);
    }
}
BENCHMARK(BM_SameShapesDirect)->Unit(benchmark::kMillisecond);

// A clip rectangle millions of units long under a 45-degree world
// transform, then one fill: the clip must cost what the target holds.
void BM_RotatedClipBand(benchmark::State& state)
{
    bench::ensureApplication();
    EmfWriter e;
    e.brush(1, 0, colorRef(255, 0, 0)).select(1).select(0x80000008);
    e.worldTransform(0.7071f, 0.7071f, -0.7071f, 0.7071f, 100, 50);
    // The clip is set while the rotation holds, and the transform goes back to identity before the
    // fill. What shows is a diagonal band 10 units thick through (100, 50), the middle of the
    // target.
    e.record(30, EmfWriter::ints({-10000000, -5, 10000000, 5})).worldTransform(1, 0, 0, 1, 0, 0);
    e.rectangle(0, 0, 200, 100);
    const MetaBytes bytes = e.bytes(200, 100);
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        DrawMetafile(p, QRectF(0, 0, 200, 100), bytes);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_RotatedClipBand)->Unit(benchmark::kMillisecond);

} // namespace
