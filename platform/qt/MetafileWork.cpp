/*
 * Adds up the pixels a metafile would touch by playing it on a paint device that draws nothing.
 * MeasureMetafile sets a painter on that device and runs the player for the format; QPainter
 * passes state changes and drawing calls to the engine, which maps each shape with the transform,
 * pen and brush last received and adds to one sum for fills and one for strokes. Scale then turns
 * the two sums into a shrink factor.
 */
#include "platform/qt/MetafileWork.h"

#include "platform/Picture.h"
#include "platform/qt/MetafilePlayer.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

#include <algorithm>
#include <cmath>

namespace kq {

namespace {

// A paint engine that draws nothing and adds up the device pixels each
// call would touch: the bounding box of what is filled, the length times
// the width of what is stroked, both inside the device.
class CountingEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating them, so shapes arrive in logical
    // coordinates and are mapped here.
    explicit CountingEngine(QSizeF size) : QPaintEngine(QPaintEngine::AllFeatures), m_device(QPointF(0, 0), size) {}

    MetafileWork work;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        // Only the parts flagged as changed are taken over; the rest keep their last value.
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
    }

    void drawPath(const QPainterPath& path) override { shape(path.boundingRect(), path.length()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (count <= 0)
            return;
        QRectF box(points[0], QSizeF(0, 0));
        double length = 0;
        for (int i = 1; i < count; ++i) {
            box |= QRectF(points[i], QSizeF(0, 0));
            length += QLineF(points[i - 1], points[i]).length();
        }
        // A polyline is open and only stroked; the other modes have an inside and a closing edge
        // from the last point to the first.
        if (mode == PolylineMode)
            stroke(box, length);
        else
            shape(box, length + QLineF(points[count - 1], points[0]).length());
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(rects[i], 2 * (std::abs(rects[i].width()) + std::abs(rects[i].height())));
    }
    void drawEllipse(const QRectF& r) override
    {
        // Pi times the mean of the two diameters: exact for a circle (10 by 10 gives 31.4), close
        // enough for other ellipses.
        shape(r, M_PI * (std::abs(r.width()) + std::abs(r.height())) / 2);
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            stroke(QRectF(lines[i].p1(), lines[i].p2()).normalized(), lines[i].length());
    }
    // A point counts as one pixel, whatever the pen's width.
    void drawPoints(const QPointF*, int count) override { add(work.stroked, count); }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { fill(r); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { fill(r); }
    void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override { fill(r); }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // The text position lies on the baseline, so the box starts one ascent above it.
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // Glyphs are drawn one by one: each costs its box.
        add(work.stroked, inside(m_transform.mapRect(box)));
    }

private:
    // Coordinates that are no numbers draw nothing.
    static void add(double& sum, double pixels)
    {
        if (std::isfinite(pixels) && pixels > 0)
            sum += pixels;
    }
    // The area of a device box inside the device.
    double inside(const QRectF& device) const
    {
        const QRectF r = device.normalized() & m_device;
        const double area = r.width() * r.height();
        return r.isValid() && std::isfinite(area) ? area : 0;
    }
    void fill(const QRectF& logical) { add(work.area, inside(m_transform.mapRect(logical.normalized()))); }
    void stroke(const QRectF& logicalBox, double logicalLength)
    {
        if (m_pen.style() == Qt::NoPen)
            return;
        // The mean scale of the transform: 4 across and 1 down gives 2.
        const double scale = std::sqrt(std::abs(m_transform.determinant()));
        // A cosmetic pen's width is already in device pixels. Even a pen of width 0 draws a line
        // one pixel wide.
        const double width =
            std::max(1.0, m_pen.isCosmetic() ? m_pen.widthF() : m_pen.widthF() * scale);
        // Without the margin a horizontal or vertical line would have a box of no area and count
        // nothing.
        const QRectF device = m_transform.mapRect(logicalBox.normalized()).adjusted(-width, -width, width, width);
        const double along = logicalLength * scale * width;
        const double box = inside(device);
        add(work.stroked, std::isfinite(along) ? std::min(along, box) : box);
    }
    void shape(const QRectF& box, double outline)
    {
        if (m_brush.style() != Qt::NoBrush)
            fill(box);
        stroke(box, outline);
    }

    QRectF m_device;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
};

class CountingDevice : public QPaintDevice {
public:
    explicit CountingDevice(QSizeF size) : m_size(size), m_engine(size) {}
    ~CountingDevice() override = default;

    QPaintEngine* paintEngine() const override { return &m_engine; }
    const MetafileWork& work() const { return m_engine.work; }

protected:
    // Metrics are whole numbers, so side() rounds up and clamps before converting. At 96 dpi, 960
    // pixels report 254 mm.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return side(m_size.width());
        case PdmHeight: return side(m_size.height());
        case PdmWidthMM: return std::max(1, int(side(m_size.width()) * 25.4 / 96));
        case PdmHeightMM: return std::max(1, int(side(m_size.height()) * 25.4 / 96));
        case PdmNumColors: return 0;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    static int side(double length) { return int(std::clamp(std::ceil(length), 1.0, double(1 << 30))); }

    QSizeF m_size;
    // Mutable because paintEngine() is const yet must hand out an engine the painter can change.
    mutable CountingEngine m_engine;
};

} // namespace

// With area 300, stroked 100 and budget 200 the root is (-100 + 500) / 600 = 2/3: fills then take
// 133.3 and strokes 66.7, together 200. Without fills the equation is linear and the division by
// area must be avoided.
double MetafileWork::Scale(double budget) const
{
    if (area + stroked <= budget)
        return 1;
    if (area <= 0)
        return budget / stroked;
    // s * s * area + s * stroked = budget.
    return (-stroked + std::sqrt(stroked * stroked + 4 * area * budget)) / (2 * area);
}

MetafileWork MeasureMetafile(std::span<const std::uint8_t> bytes, QSizeF deviceSize)
{
    // No work measured gives a scale of 1; bytes of another format end the same way, as neither
    // player runs.
    if (deviceSize.isEmpty())
        return {};
    CountingDevice device(deviceSize);
    QPainter painter(&device);
    const PictureFormat format = detectPictureFormat(bytes);
    try {
        if (format == PictureFormat::EnhancedMetafile)
            PlayEnhancedMetafile(painter, QRectF(QPointF(0, 0), deviceSize), bytes);
        else if (format == PictureFormat::Metafile)
            PlayWindowsMetafile(painter, QRectF(QPointF(0, 0), deviceSize), bytes);
    } catch (const std::exception&) {
        // Counted as far as it got: the drawing stops there too.
    }
    painter.end();
    return device.work();
}

} // namespace kq
