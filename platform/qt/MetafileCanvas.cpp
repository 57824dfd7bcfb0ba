/*
 * Carries out metafile drawing on a QPainter, keeping the metafile's own state of pen, brush,
 * font, mapping and clip. Logical points go through a cached transform into the caller's
 * coordinates, and the caller's own transform is applied last; clip regions are kept in the
 * caller's coordinates. Shapes pass through prepare(), which loads the state into the painter,
 * unless a path is open, in which case they are collected until it is filled, stroked, made the
 * clip or dropped. Code that sets the painter's transform directly must clear m_applied, or the
 * next shape is drawn with the wrong one.
 */
#include "platform/qt/MetafileCanvas.h"

#include "platform/qt/MetafileDib.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kq {

namespace {

// Bounds the memory a file can take by saving states without end; further saves are not recorded.
constexpr std::size_t kMaxSavedStates = 1024;
constexpr int kMaxFontPixels = 4096;
// Taken when the font height is zero or does not come out finite.
constexpr double kDefaultFontPixels = 12;

// Raster operations of bitmaps and pattern fills.
constexpr std::uint32_t kCanvasSrcCopy = 0x00CC0020;
// This and the next two combine the source with what is already painted, which needs a paint
// engine with raster operations.
constexpr std::uint32_t kSrcAnd = 0x008800C6;
constexpr std::uint32_t kSrcPaint = 0x00EE0086;
constexpr std::uint32_t kSrcInvert = 0x00660046;
constexpr std::uint32_t kNotSrcCopy = 0x00330008;
// From here on the operations use no source bitmap, so bitmap() passes them on to patternFill().
constexpr std::uint32_t kPatCopy = 0x00F00021;
constexpr std::uint32_t kPatInvert = 0x005A0049;
constexpr std::uint32_t kDstInvert = 0x00550009;
constexpr std::uint32_t kBlackness = 0x00000042;
constexpr std::uint32_t kWhiteness = 0x00FF0062;

// A bit of the text alignment: text starts at the current position and moves it on.
constexpr std::uint32_t kUpdateCp = 1;
// This and the next are bits of the options given to text(): paint the rectangle, and clip to it.
constexpr std::uint32_t kOpaqueRect = 2;
constexpr std::uint32_t kClippedRect = 4;
// The drawing mode that leaves the target untouched; prepare() and text() then draw nothing.
constexpr std::uint32_t kNopRop2 = 11;
// The one stretch mode for which bitmaps are scaled smoothly.
constexpr std::uint32_t kHalftone = 4;

// The angle in degrees at which Qt's arcs pass the ray from the centre through p: zero at the
// right, growing counterclockwise. Dividing by the radii turns the ellipse into a circle, and y is
// negated because it grows downwards. In a box of 200 by 100 at the origin, the point (100, 0)
// gives 90.
double angleOn(const QRectF& r, QPointF p)
{
    const QPointF c = r.center();
    const double rx = r.width() / 2;
    const double ry = r.height() / 2;
    // A flat box has no angles, and dividing by its radius would fail.
    if (rx == 0 || ry == 0)
        return 0;
    return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / std::numbers::pi;
}

// Device coordinates far outside any target are brought in before they
// become integers.
constexpr double kFarAway = 1e7;

// The part of a polygon inside a rectangle, one side at a time
// (Sutherland-Hodgman): what lies inside keeps its fill for either rule.
QPolygonF clippedTo(const QPolygonF& polygon, const QRectF& box)
{
    QPolygonF out = polygon;
    // Each side cuts what the previous one left, so after four rounds the result lies within all
    // of them.
    for (int side = 0; side < 4 && !out.isEmpty(); ++side) {
        const auto inside = [&](QPointF p) {
            switch (side) {
            case 0: return p.x() >= box.left();
            case 1: return p.x() <= box.right();
            case 2: return p.y() >= box.top();
            default: return p.y() <= box.bottom();
            }
        };
        // Called only when one point is inside and the other outside, so they differ along the
        // tested axis and the division is sound. From x -10 to x 30 with the edge at 0, t is 10 /
        // 40 = 0.25.
        const auto cross = [&](QPointF a, QPointF b) {
            const bool vertical = side < 2;
            const double edge = side == 0 ? box.left() : side == 1 ? box.right() : side == 2 ? box.top() : box.bottom();
            const double t = vertical ? (edge - a.x()) / (b.x() - a.x()) : (edge - a.y()) / (b.y() - a.y());
            return vertical ? QPointF(edge, a.y() + t * (b.y() - a.y())) : QPointF(a.x() + t * (b.x() - a.x()), edge);
        };
        const QPolygonF in = std::move(out);
        out = QPolygonF();
        for (qsizetype i = 0; i < in.size(); ++i) {
            // The predecessor wraps round, so the first round takes the closing edge from the last
            // point to the first.
            const QPointF a = in[(i + in.size() - 1) % in.size()];
            const QPointF b = in[i];
            // Entering adds the crossing and then the point, staying inside adds the point,
            // leaving adds the crossing alone, and staying outside adds nothing.
            if (inside(b)) {
                if (!inside(a))
                    out << cross(a, b);
                out << b;
            } else if (inside(a)) {
                out << cross(a, b);
            }
        }
    }
    return out;
}

// The device region of a polygon as far as it can matter: within bound (the
// target and a margin). A rotated rectangle far larger than the target
// would otherwise be a band of millions of scan lines.
QRegion regionOf(QPolygonF polygon, const QRect& bound, Qt::FillRule rule = Qt::OddEvenFill)
{
    // NaN would fail every comparison in the clipping and cannot be turned into an integer, so
    // such a corner goes to the origin.
    for (QPointF& p : polygon) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            p = QPointF(0, 0);
    }
    // Clipped before the corners are brought in, so that the part that
    // counts keeps its shape.
    polygon = clippedTo(polygon, QRectF(bound.adjusted(-2, -2, 2, 2)));
    for (QPointF& p : polygon) {
        p.setX(std::clamp(p.x(), -kFarAway, kFarAway));
        p.setY(std::clamp(p.y(), -kFarAway, kFarAway));
    }
    return QRegion(polygon.toPolygon(), rule);
}

} // namespace

// Red is in the lowest byte, and the top byte is ignored: 0x00336699 is red 0x99, green 0x66, blue
// 0x33.
QColor MetaColour(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
}

// Works with or without the high bit that marks stock indices. An unknown number gives no object,
// while 15 gives an empty one that select() passes over.
std::optional<MetaObject> StockObject(std::uint32_t index)
{
    switch (index & 0x7FFFFFFF) {
    case 0: return MetaBrush {0, Qt::white, 0, {}};
    case 1: return MetaBrush {0, QColor(0xC0, 0xC0, 0xC0), 0, {}};
    case 2: return MetaBrush {0, QColor(0x80, 0x80, 0x80), 0, {}};
    case 3: return MetaBrush {0, QColor(0x40, 0x40, 0x40), 0, {}};
    case 4: return MetaBrush {0, Qt::black, 0, {}};
    // Brush style 1 paints nothing, as pen style 5 does below; both switch off part of a shape.
    case 5: return MetaBrush {1, Qt::white, 0, {}};
    case 6: return MetaPen {0, 0, Qt::white};
    case 7: return MetaPen {0, 0, Qt::black};
    case 8: return MetaPen {5, 0, Qt::black};
    // The stock fonts are not told apart: each is the default font.
    case 10: case 11: case 12: case 13: case 14: case 16: case 17: return MetaFont {};
    case 18: return MetaBrush {0, Qt::white, 0, {}};
    case 19: return MetaPen {0, 0, Qt::black};
    // Built in place: moving an empty variant in makes GCC warn of the other kinds' unset fields.
    case 15: return std::optional<MetaObject>(std::in_place);
    default: return std::nullopt;
    }
}

// Takes over the painter's transform and clip as they stand now; later changes by the caller are
// not noticed.
MetafileCanvas::MetafileCanvas(QPainter& painter, const QRectF& target, MetaKind kind, const QRectF& frame,
                               double devicePixelsPerMm)
    : m_painter(painter), m_target(target), m_kind(kind), m_frame(frame), m_pixelsPerMm(devicePixelsPerMm)
{
    m_caller = painter.transform();
    // Rounded outwards, so that partly covered pixels at the rim belong to the target. A clip the
    // caller has set narrows it further.
    m_targetRegion = QRegion(target.toAlignedRect());
    if (painter.hasClipping())
        m_targetRegion &= painter.clipRegion();
    if (kind == MetaKind::Enhanced && frame.width() != 0 && frame.height() != 0) {
        const double sx = target.width() / frame.width();
        const double sy = target.height() / frame.height();
        // Maps the frame onto the target. A frame at x 100, 400 wide, on a target at x 10, 200
        // wide, gives the scale 0.5 and the offset 10 - 50 = -40, so 100 lands on 10 and 500 on
        // 210.
        m_base = QTransform(sx, 0, 0, sy, target.x() - frame.x() * sx, target.y() - frame.y() * sy);
    } else if (kind == MetaKind::Enhanced) {
        m_base = QTransform::fromTranslate(target.x(), target.y());
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    applyClip();
}

// Builds the way from logical coordinates to the caller's. For the Windows kind the window is
// stretched straight onto the target, and map mode, viewport and world matrix play no part.
QTransform MetafileCanvas::pageTransform() const
{
    const MetaState& s = m_state;
    if (m_kind == MetaKind::Windows) {
        QRectF frame = m_frame;
        // The window replaces the given frame only once an extent has been set and neither side is
        // zero; an origin alone changes nothing.
        if (s.windowExtSet && s.windowExt.width() != 0 && s.windowExt.height() != 0)
            frame = QRectF(s.windowOrg, s.windowExt);
        if (frame.width() == 0 || frame.height() == 0)
            return QTransform::fromTranslate(m_target.x(), m_target.y());
        const double sx = m_target.width() / frame.width();
        const double sy = m_target.height() / frame.height();
        return QTransform(sx, 0, 0, sy, m_target.x() - frame.x() * sx, m_target.y() - frame.y() * sy);
    }
    double sx = 1;
    double sy = 1;
    const double mm = m_pixelsPerMm;
    // Modes 2 to 6 have fixed units: 0.1 mm, 0.01 mm, 0.01 inch, 0.001 inch and 1/1440 inch. Their
    // y grows upwards, hence the negative scale. At 4 pixels per mm, 100 units in mode 2 are 40
    // pixels.
    switch (s.mapMode) {
    case 2: sx = mm * 0.1; sy = -sx; break;
    case 3: sx = mm * 0.01; sy = -sx; break;
    case 4: sx = mm * 0.254; sy = -sx; break;
    case 5: sx = mm * 0.0254; sy = -sx; break;
    case 6: sx = mm * 25.4 / 1440; sy = -sx; break;
    case 7:
    case 8:
        // Modes 7 and 8 take the scale from the two extents; a zero window extent leaves it at 1.
        if (s.windowExt.width() != 0 && s.windowExt.height() != 0) {
            sx = s.viewportExt.width() / s.windowExt.width();
            sy = s.viewportExt.height() / s.windowExt.height();
        }
        // Mode 7 keeps both axes to one scale, the smaller, with each axis keeping its direction:
        // 2 and -3 become 2 and -2.
        if (s.mapMode == 7) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    default: break;
    }
    // The offset puts the window's origin on the viewport's origin.
    const QTransform page(sx, 0, 0, sy, s.viewportOrg.x() - s.windowOrg.x() * sx,
                          s.viewportOrg.y() - s.windowOrg.y() * sy);
    // Applied from left to right: world first, then page, then the frame's placing on the target.
    return s.world * page * m_base;
}

// Rebuilds the transform only after the mapping has changed, and notes that the painter does not
// have it yet.
const QTransform& MetafileCanvas::full()
{
    if (m_dirty) {
        m_full = pageTransform();
        m_dirty = false;
        m_applied = false;
    }
    return m_full;
}

void MetafileCanvas::applyTransform()
{
    const QTransform& t = full();
    if (!m_applied) {
        m_painter.setTransform(t * m_caller);
        m_applied = true;
    }
}

// The square root of the area scale, which is one figure for uneven axes: scales of 2 and 8 give
// 4. Pen widths are judged by it.
double MetafileCanvas::deviceScale()
{
    const QTransform& t = full();
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

// Without a clip of its own, the metafile may draw on the whole target.
QRegion MetafileCanvas::clipOrTarget() const { return m_state.clip ? *m_state.clip : m_targetRegion; }

// The region is in the caller's coordinates, so the caller's transform must be in place before it
// is set; the logical one is put back by the next applyTransform().
void MetafileCanvas::applyClip()
{
    m_painter.setTransform(m_caller);
    m_painter.setClipRegion(clipOrTarget());
    m_applied = false;
}

// Modes 1 to 4 intersect, unite, exclude the common part and subtract; other values replace the
// clip.
void MetafileCanvas::combineClip(const QRegion& region, int mode)
{
    const QRegion current = clipOrTarget();
    QRegion result;
    switch (mode) {
    case 1: result = current & region; break;
    case 2: result = current | region; break;
    case 3: result = current ^ region; break;
    case 4: result = current - region; break;
    default: result = region; break;
    }
    // Held to the target whatever the mode, so uniting or replacing cannot open up the area around
    // the picture.
    m_state.clip = result & m_targetRegion;
    applyClip();
}

// Stores a copy, so the caller's object may change or go away afterwards. An object of no known
// kind changes nothing.
void MetafileCanvas::select(const MetaObject& object)
{
    if (const auto* p = std::get_if<MetaPen>(&object))
        m_state.pen = *p;
    else if (const auto* b = std::get_if<MetaBrush>(&object))
        m_state.brush = *b;
    else if (const auto* f = std::get_if<MetaFont>(&object))
        m_state.font = *f;
}

void MetafileCanvas::saveState()
{
    if (m_saved.size() < kMaxSavedStates)
        m_saved.push_back(m_state);
}

// A negative level counts back from the newest save, a positive one from the oldest, which is 1.
// With three saved, -1 and 3 both give index 2. Zero and levels out of range are ignored.
void MetafileCanvas::restoreState(int level)
{
    const long long size = (long long)m_saved.size();
    const long long index = level < 0 ? size + level : (long long)level - 1;
    if (index < 0 || index >= size)
        return;
    m_state = m_saved[std::size_t(index)];
    // The restored state and those saved after it are dropped.
    m_saved.resize(std::size_t(index));
    // Mapping and clip came with the state, so the cached transform and the painter's clip are
    // both renewed. An open path is not part of the state and goes on.
    m_dirty = true;
    applyClip();
}

// The style packs three things: the line pattern in the low four bits, the cap in 0xF00 and the
// join in 0xF000. A zero cap or join is round.
QPen MetafileCanvas::pen()
{
    const MetaPen& p = m_state.pen;
    const std::uint32_t style = p.style & 0xF;
    if (style == 5)
        return QPen(Qt::NoPen);
    QPen pen(p.colour);
    const double scale = deviceScale();
    // A pen twice as wide as the target's longer side already covers it, so wider ones are cut
    // down to that.
    const double most = 2 * std::max(m_target.width(), m_target.height()) + 2;
    double width = p.width;
    // Qt draws a pen of width zero one pixel wide at any scale, so thin lines do not vanish in a
    // shrunken picture.
    if (width * scale < 1 || !std::isfinite(width))
        width = 0;   // a device pixel, as thin as lines get
    else if (width * scale > most)
        width = most / scale;
    pen.setWidthF(width);
    switch (style) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2:
    case 8: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    default: break;
    }
    switch (p.style & 0xF00) {
    case 0x100: pen.setCapStyle(Qt::SquareCap); break;
    case 0x200: pen.setCapStyle(Qt::FlatCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (p.style & 0xF000) {
    case 0x1000: pen.setJoinStyle(Qt::BevelJoin); break;
    case 0x2000: pen.setJoinStyle(Qt::MiterJoin); break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
    }
    return pen;
}

QBrush MetafileCanvas::brush(const MetaBrush& b) const
{
    switch (b.style) {
    case 1: return QBrush(Qt::NoBrush);
    case 2: {
        static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                     Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // A hatch number outside the table gives the plain colour.
        return QBrush(b.colour, b.hatch < 6 ? hatches[b.hatch] : Qt::SolidPattern);
    }
    case 3:
    case 5:
    case 6:
        // The pattern styles use the colour when no picture could be decoded.
        if (!b.pattern.isNull())
            return QBrush(b.pattern);
        return QBrush(b.colour);
    default: return QBrush(b.colour);
    }
}

// Loads transform, pen, brush and background into the painter. When it returns false the caller
// must not draw; fill false leaves the shape without a brush.
bool MetafileCanvas::prepare(bool fill)
{
    if (m_state.rop2 == kNopRop2)
        return false;
    applyTransform();
    m_painter.setPen(pen());
    m_painter.setBrush(fill ? brush(m_state.brush) : QBrush(Qt::NoBrush));
    // The background colour shows in the gaps of hatched brushes and dashed lines, and only in
    // opaque mode.
    m_painter.setBackgroundMode(m_state.opaqueBack ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter.setBackground(m_state.backColour);
    return true;
}

// An open path takes the shape in undrawn, and fill is then ignored: fillPath() decides later. The
// path is passed by value because its fill rule is set here.
void MetafileCanvas::paintPath(QPainterPath path, bool fill)
{
    if (m_pathOpen) {
        m_path.addPath(path);
        return;
    }
    if (!prepare(fill))
        return;
    path.setFillRule(m_state.fillRule);
    m_painter.drawPath(path);
}

void MetafileCanvas::moveTo(QPointF p)
{
    m_state.current = p;
    if (m_pathOpen)
        m_path.moveTo(p);
}

// Moves the current position even when nothing is drawn, so that the following lines start in the
// right place.
void MetafileCanvas::lineTo(QPointF p)
{
    if (m_pathOpen) {
        // A path with no point yet would start its line at the origin, so it is first moved to the
        // current position.
        if (m_path.elementCount() == 0)
            m_path.moveTo(m_state.current);
        m_path.lineTo(p);
    } else if (prepare(false)) {
        m_painter.drawLine(m_state.current, p);
    }
    m_state.current = p;
}

// Only the form that starts at the current position also moves it, to the last point; the other
// leaves it alone.
void MetafileCanvas::polyline(std::span<const QPointF> points, bool fromCurrent)
{
    if (points.empty())
        return;
    if (fromCurrent) {
        QPolygonF line;
        line.reserve(qsizetype(points.size() + 1));
        line << m_state.current;
        for (QPointF p : points)
            line << p;
        m_state.current = points.back();
        if (m_pathOpen) {
            if (m_path.elementCount() == 0)
                m_path.moveTo(line.front());
            // Starts at 1 because the first point is where the path already stands.
            for (qsizetype i = 1; i < line.size(); ++i)
                m_path.lineTo(line[i]);
        } else if (prepare(false)) {
            m_painter.drawPolyline(line);
        }
        return;
    }
    if (m_pathOpen) {
        m_path.moveTo(points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            m_path.lineTo(points[i]);
    } else if (points.size() >= 2 && prepare(false)) {
        // One point alone makes no line, so at least two are asked for.
        m_painter.drawPolyline(points.data(), int(points.size()));
    }
}

// Builds the curves in a path of their own, which is then either drawn or joined to the open one.
void MetafileCanvas::polyBezier(std::span<const QPointF> points, bool fromCurrent)
{
    QPainterPath path;
    std::size_t i = 0;
    if (fromCurrent) {
        path.moveTo(m_state.current);
    } else {
        if (points.empty())
            return;
        path.moveTo(points[0]);
        i = 1;
    }
    // Each curve takes three points, and an incomplete rest is left out: 8 points without the
    // current position are one start and two curves, and the last is unused.
    for (; i + 3 <= points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    if (fromCurrent)
        m_state.current = path.currentPosition();
    if (m_pathOpen) {
        // Connecting keeps the figure in one piece; addPath would begin a new one and change how
        // it closes and joins.
        if (fromCurrent && m_path.elementCount() > 0)
            m_path.connectPath(path);
        else
            m_path.addPath(path);
        return;
    }
    if (prepare(false))
        m_painter.drawPath(path);
}

// Several polygons go into one path and are filled together, so that the fill rule can make holes
// where they overlap; drawn singly they would cover each other.
void MetafileCanvas::polygon(const std::vector<std::vector<QPointF>>& polygons)
{
    if (polygons.size() == 1 && !m_pathOpen) {
        const auto& p = polygons.front();
        if (p.size() >= 2 && prepare(true))
            m_painter.drawPolygon(p.data(), int(p.size()), m_state.fillRule);
        return;
    }
    QPainterPath path;
    for (const auto& p : polygons) {
        if (p.empty())
            continue;
        path.moveTo(p.front());
        for (std::size_t i = 1; i < p.size(); ++i)
            path.lineTo(p[i]);
        path.closeSubpath();
    }
    paintPath(path, true);
}

void MetafileCanvas::polyPolyline(const std::vector<std::vector<QPointF>>& lines)
{
    for (const auto& l : lines)
        polyline(l, false);
}

// Here and in the other boxed shapes the corners may come in either order, so the box is
// normalized first.
void MetafileCanvas::rectangle(const QRectF& r)
{
    if (m_pathOpen) {
        m_path.addRect(r.normalized());
        return;
    }
    if (prepare(true))
        m_painter.drawRect(r.normalized());
}

void MetafileCanvas::roundRect(const QRectF& r, QSizeF corner)
{
    QPainterPath path;
    // The corner gives the full width and height of the rounding ellipse, while Qt wants its
    // radii.
    path.addRoundedRect(r.normalized(), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
    paintPath(path, true);
}

void MetafileCanvas::ellipse(const QRectF& r)
{
    if (m_pathOpen) {
        m_path.addEllipse(r.normalized());
        return;
    }
    if (prepare(true))
        m_painter.drawEllipse(r.normalized());
}

// start and end need not lie on the ellipse; only their directions from its centre count.
void MetafileCanvas::arc(const QRectF& box, QPointF start, QPointF end, ArcKind kind)
{
    const QRectF r = box.normalized();
    const double a0 = angleOn(r, start);
    const double a1 = angleOn(r, end);
    // Both angles lie within -180 and 180, so adding 720 keeps the value positive for fmod: from
    // 90 to -90 gives 540 and then 180.
    double sweep = std::fmod(a1 - a0 + 720, 360.0);
    // Equal directions mean the whole ellipse.
    if (sweep == 0)
        sweep = 360;
    // Positive sweeps run counterclockwise in Qt; taking off a full turn reaches the same end the
    // other way round, so 90 becomes -270.
    if (m_state.clockwise)
        sweep -= 360;
    QPainterPath path;
    switch (kind) {
    case ArcKind::Arc:
        path.arcMoveTo(r, a0);
        path.arcTo(r, a0, sweep);
        break;
    case ArcKind::ArcTo:
        // arcTo draws a line from here to the arc's start, which joins the arc to the current
        // position; this kind alone moves that position.
        path.moveTo(m_state.current);
        path.arcTo(r, a0, sweep);
        m_state.current = path.currentPosition();
        break;
    case ArcKind::Pie:
        path.moveTo(r.center());
        path.arcTo(r, a0, sweep);
        path.closeSubpath();
        break;
    case ArcKind::Chord:
        path.arcMoveTo(r, a0);
        path.arcTo(r, a0, sweep);
        path.closeSubpath();
        break;
    }
    // Only the closed kinds are filled.
    const bool closed = kind == ArcKind::Pie || kind == ArcKind::Chord;
    if (m_pathOpen && kind == ArcKind::ArcTo && m_path.elementCount() > 0) {
        m_path.connectPath(path);
        return;
    }
    paintPath(path, closed);
}

// Draws a line from the current position to the arc's start and then the arc, leaving the position
// at its end. Angles are in degrees, counterclockwise.
void MetafileCanvas::angleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees)
{
    if (!std::isfinite(radius) || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees))
        return;
    // Ten turns either way are plenty, and an endless sweep would make an endless path.
    sweepDegrees = std::clamp(sweepDegrees, -3600.0, 3600.0);
    const QRectF r(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    path.moveTo(m_state.current);
    path.arcTo(r, startDegrees, sweepDegrees);
    m_state.current = path.currentPosition();
    if (m_pathOpen) {
        if (m_path.elementCount() > 0)
            m_path.connectPath(path);
        else
            m_path.addPath(path);
        return;
    }
    if (prepare(false))
        m_painter.drawPath(path);
}

void MetafileCanvas::setPixel(QPointF p, const QColor& colour)
{
    // The point is mapped by hand and a unit square painted in the caller's coordinates, so the
    // dot keeps its size however the mapping scales.
    const QPointF at = full().map(p);
    m_painter.setTransform(m_caller);
    m_applied = false;
    m_painter.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1), colour);
}

// Places the text in the caller's coordinates with a font sized to match, instead of drawing
// through the logical transform, so a mapping with upward y does not turn the letters over. Text
// is not collected into a path: with one open, nothing is drawn.
void MetafileCanvas::text(QPointF at, const QString& text, std::span<const double> advances, std::uint32_t options,
                          const std::optional<QRectF>& rect)
{
    if (m_pathOpen || m_state.rop2 == kNopRop2)
        return;
    const QTransform& m = full();
    const bool updateCp = m_state.textAlign & kUpdateCp;
    const QPointF ref = updateCp ? m_state.current : at;
    const QPointF dev = m.map(ref);
    // The lengths of the mapped unit vectors, so the scales are right under rotation as well. sx
    // serves widths and advances, sy the font height.
    const double sx = std::hypot(m.m11(), m.m12());
    const double sy = std::hypot(m.m21(), m.m22());

    applyTransform();
    // Saved after applyTransform(), so that the early return below restores the very transform
    // m_applied stands for.
    m_painter.save();
    // Painted before the text is looked at: a record with empty text can serve just to fill its
    // rectangle.
    if (rect && (options & kOpaqueRect))
        m_painter.fillRect(rect->normalized(), m_state.backColour);
    if (rect && (options & kClippedRect)) {
        // Mapped as a polygon because a rotated rectangle is no longer upright.
        const QPolygonF box = m.map(QPolygonF(rect->normalized()));
        m_painter.setTransform(m_caller);
        m_painter.setClipRegion(regionOf(box, m_targetRegion.boundingRect()), Qt::IntersectClip);
    }
    if (text.isEmpty()) {
        m_painter.restore();
        return;
    }

    const MetaFont& mf = m_state.font;
    QFont font(mf.face.isEmpty() ? QStringLiteral("Arial") : mf.face);
    double pixels = mf.height == 0 ? kDefaultFontPixels : std::abs(mf.height) * sy;
    if (mf.height > 0) {
        // A cell height: the em is what remains without the internal leading.
        QFont probe = font;
        // Measured at 100 pixels, ascent and descent read as percent of the em: if they add up to
        // 115, a cell of 46 pixels needs an em of 46 * 100 / 115 = 40.
        probe.setPixelSize(100);
        const QFontMetricsF pm(probe);
        if (pm.ascent() + pm.descent() > 0)
            pixels = pixels * 100 / (pm.ascent() + pm.descent());
    }
    if (!std::isfinite(pixels))
        pixels = kDefaultFontPixels;
    font.setPixelSize(int(std::lround(std::clamp(pixels, 1.0, double(kMaxFontPixels)))));
    font.setWeight(QFont::Weight(std::clamp(mf.weight == 0 ? 400 : mf.weight, 100, 900)));
    font.setItalic(mf.italic);
    font.setUnderline(mf.underline);
    font.setStrikeOut(mf.strikeOut);
    if (mf.width > 0) {
        const double average = QFontMetricsF(font).averageCharWidth();
        // The wanted mean character width as a percentage of the font's own: width 6 at scale 2
        // against an average of 10 gives 120.
        const double stretch = average > 0 ? mf.width * sx / average * 100 : 0;
        if (std::isfinite(stretch) && stretch > 0)
            font.setStretch(int(std::lround(std::clamp(stretch, 1.0, 4000.0))));
    }
    const QFontMetricsF fm(font);
    // The advances are used only when there is exactly one for each UTF-16 unit of the text.
    const bool spaced = advances.size() == std::size_t(text.size());
    double width = 0;
    if (spaced)
        for (double a : advances)
            width += a * sx;
    else
        width = fm.horizontalAdvance(text);
    if (!std::isfinite(width))
        width = 0;
    double x = 0;
    // Horizontal alignment: 6 centres the text on the reference point, 2 ends it there, otherwise
    // it starts there.
    switch (m_state.textAlign & 6) {
    case 6: x = -width / 2; break;
    case 2: x = -width; break;
    default: break;
    }
    // Vertical alignment: by default the point is the top of the text, so the baseline lies one
    // ascent below it; 24 puts the baseline on the point and 8 the bottom edge.
    double baseline = fm.ascent();
    switch (m_state.textAlign & 24) {
    case 24: baseline = 0; break;
    case 8: baseline = -fm.descent(); break;
    default: break;
    }
    QTransform t;
    t.translate(dev.x(), dev.y());
    // The escapement is in tenths of a degree counterclockwise, while Qt turns clockwise with y
    // downwards: 900 becomes -90. Turning about the reference point keeps the alignment offsets
    // valid.
    if (mf.escapement != 0 && std::isfinite(mf.escapement))
        t.rotate(-mf.escapement / 10);
    m_painter.setTransform(t * m_caller);
    // Not needed when the opaque rectangle has already laid the background.
    if (m_state.opaqueBack && !(options & kOpaqueRect))
        m_painter.fillRect(QRectF(x, baseline - fm.ascent(), width, fm.ascent() + fm.descent()), m_state.backColour);
    m_painter.setFont(font);
    m_painter.setPen(m_state.textColour);
    if (spaced) {
        double offset = x;
        for (qsizetype i = 0; i < text.size(); ++i) {
            m_painter.drawText(QPointF(offset, baseline), QString(text[i]));
            offset += advances[std::size_t(i)] * sx;
        }
    } else {
        m_painter.drawText(QPointF(x, baseline), text);
    }
    m_painter.restore();
    // The transform was replaced after the save, so the next shape sets its own again.
    m_applied = false;
    if (updateCp && sx > 0)
        m_state.current = ref + QPointF(width / sx, 0);
}

// Draws the part of a bitmap given by source into dest, which is in logical coordinates.
// Operations that need no source, or a record without a bitmap header, become a fill.
void MetafileCanvas::bitmap(const QRectF& dest, std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                            QRectF source, std::uint32_t rop, bool alpha)
{
    if (rop == kPatCopy || rop == kBlackness || rop == kWhiteness || rop == kDstInvert || rop == kPatInvert
        || info.empty()) {
        patternFill(dest, rop);
        return;
    }
    const QSize size = DibSize(info);
    if (size.isEmpty() || dest.width() == 0 || dest.height() == 0)
        return;
    // An unusable source size stands for the whole bitmap.
    if (source.width() <= 0 || source.height() <= 0)
        source = QRectF(0, 0, size.width(), size.height());
    source = source.intersected(QRectF(0, 0, size.width(), size.height()));
    if (source.isEmpty())
        return;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    const bool rasterOps = m_painter.paintEngine() && m_painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    switch (rop) {
    case kSrcAnd:
        if (!rasterOps)
            return;   // a mask: without raster operations the picture itself stands alone
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    // Without raster operations this one and the next draw the bitmap plainly, which goes with
    // leaving out the mask above.
    case kSrcPaint:
        if (rasterOps)
            mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case kSrcInvert:
        if (rasterOps)
            mode = QPainter::RasterOp_SourceXorDestination;
        break;
    default: break;
    }

    const QTransform& m = full();
    const QRectF device = m.mapRect(dest);
    const QRectF visible = device.intersected(QRectF(clipOrTarget().boundingRect()));
    if (visible.isEmpty())
        return;
    // Only the part that shows is decoded, at no more pixels than it covers.
    double u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    // Fractions of dest that are visible. Under rotation or shear they cannot be told for each
    // axis alone, so the whole source is kept.
    if (m.m12() == 0 && m.m21() == 0) {
        const QPointF a = m.map(dest.topLeft());
        const QPointF b = m.map(dest.bottomRight());
        const auto span = [](double lo, double hi, double from, double to, double& f0, double& f1) {
            // Minimum and maximum cover mirrored bitmaps: for 50 to 100 visible, a destination
            // from 0 to 200 gives 0.25 to 0.5, and one from 200 to 0 gives 0.5 to 0.75.
            const double p = (lo - from) / (to - from);
            const double q = (hi - from) / (to - from);
            f0 = std::clamp(std::min(p, q), 0.0, 1.0);
            f1 = std::clamp(std::max(p, q), 0.0, 1.0);
        };
        span(visible.left(), visible.right(), a.x(), b.x(), u0, u1);
        span(visible.top(), visible.bottom(), a.y(), b.y(), v0, v1);
    }
    // Widened to whole source pixels: 25.25 to 50.5 becomes 25 to 51, so no pixel at the rim is
    // lost.
    const int sx0 = int(std::floor(source.x() + u0 * source.width()));
    const int sx1 = int(std::ceil(source.x() + u1 * source.width()));
    const int sy0 = int(std::floor(source.y() + v0 * source.height()));
    const int sy1 = int(std::ceil(source.y() + v1 * source.height()));
    if (sx1 <= sx0 || sy1 <= sy0)
        return;
    const QSize most(int(std::ceil(visible.width())) + 1, int(std::ceil(visible.height())) + 1);
    QImage image = DecodeDib(info, bits, QRect(sx0, sy0, sx1 - sx0, sy1 - sy0), most, alpha);
    if (image.isNull())
        return;
    if (rop == kNotSrcCopy)
        image.invertPixels();
    // Taken again from the whole pixels, since the widened part covers slightly more of dest than
    // the visible fractions; using those would shift the picture.
    const double f0 = (sx0 - source.x()) / source.width();
    const double f1 = (sx1 - source.x()) / source.width();
    const double g0 = (sy0 - source.y()) / source.height();
    const double g1 = (sy1 - source.y()) / source.height();
    // Maps the decoded image onto its part of dest. It divides by the image's own size because the
    // decoder may have returned fewer pixels than the part has.
    const QTransform place((f1 - f0) * dest.width() / image.width(), 0, 0, (g1 - g0) * dest.height() / image.height(),
                           dest.x() + f0 * dest.width(), dest.y() + g0 * dest.height());
    m_painter.save();
    m_painter.setTransform(place * m * m_caller);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, m_state.stretchMode == kHalftone);
    m_painter.setCompositionMode(mode);
    m_painter.drawImage(QPointF(0, 0), image);
    m_painter.restore();
    m_applied = false;
}

// Fills dest by an operation that uses no bitmap: the selected brush, black, white or an
// inversion. Other operations draw nothing.
void MetafileCanvas::patternFill(const QRectF& dest, std::uint32_t rop)
{
    if (dest.width() == 0 || dest.height() == 0)
        return;
    QBrush fill;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    const bool rasterOps = m_painter.paintEngine() && m_painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    switch (rop) {
    case kPatCopy: fill = brush(m_state.brush); break;
    case kBlackness: fill = QBrush(Qt::black); break;
    case kWhiteness: fill = QBrush(Qt::white); break;
    case kDstInvert:
        // An inversion depends on what is already painted, so without raster operations it is left
        // out rather than painted as a solid block.
        if (!rasterOps)
            return;
        fill = QBrush(Qt::white);
        mode = QPainter::RasterOp_NotDestination;
        break;
    case kPatInvert:
        if (!rasterOps)
            return;
        fill = brush(m_state.brush);
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    default: return;
    }
    if (fill.style() == Qt::NoBrush)
        return;
    applyTransform();
    m_painter.save();
    m_painter.setCompositionMode(mode);
    m_painter.setBackgroundMode(m_state.opaqueBack ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter.setBackground(m_state.backColour);
    m_painter.fillRect(dest.normalized(), fill);
    // The transform was applied before the save, so m_applied still holds after this.
    m_painter.restore();
}

// The rectangles are in the metafile's device coordinates, so neither the world matrix nor the
// page mapping applies, only the placing on the target.
void MetafileCanvas::fillRects(const std::vector<QRect>& deviceRects, const MetaBrush& b)
{
    const QBrush fill = brush(b);
    if (fill.style() == Qt::NoBrush)
        return;
    m_painter.setTransform(m_base * m_caller);
    m_applied = false;
    for (const QRect& r : deviceRects)
        m_painter.fillRect(r, fill);
}

// Drops whatever an unfinished path had collected.
void MetafileCanvas::beginPath()
{
    m_path = QPainterPath();
    m_pathOpen = true;
}

void MetafileCanvas::abortPath()
{
    m_path = QPainterPath();
    m_pathOpen = false;
}

void MetafileCanvas::closeFigure()
{
    if (m_pathOpen)
        m_path.closeSubpath();
}

// Ends the path whether or not anything is drawn.
void MetafileCanvas::fillPath(bool fill, bool stroke)
{
    m_pathOpen = false;
    QPainterPath path = std::move(m_path);
    // A moved-from path has no promised content, so it is emptied explicitly.
    m_path = QPainterPath();
    if (path.isEmpty() || !prepare(fill))
        return;
    // prepare() has set the pen, so it is taken away again after that call.
    if (!stroke)
        m_painter.setPen(Qt::NoPen);
    path.setFillRule(m_state.fillRule);
    m_painter.drawPath(path);
}

// Ends the path and combines its area with the clip. The path is mapped first, as clip regions are
// in the caller's coordinates.
void MetafileCanvas::clipPath(int mode)
{
    m_pathOpen = false;
    QPainterPath path = std::move(m_path);
    m_path = QPainterPath();
    const QPolygonF polygon = full().map(path).toFillPolygon();
    combineClip(regionOf(polygon, m_targetRegion.boundingRect(), m_state.fillRule), mode);
}

void MetafileCanvas::intersectClip(const QRectF& logical)
{
    combineClip(regionOf(full().map(QPolygonF(logical.normalized())), m_targetRegion.boundingRect()), 1);
}

// Subtracts the rectangle; with no clip set yet, it is taken out of the whole target.
void MetafileCanvas::excludeClip(const QRectF& logical)
{
    combineClip(regionOf(full().map(QPolygonF(logical.normalized())), m_targetRegion.boundingRect()), 4);
}

// With no clip set there is nothing to move.
void MetafileCanvas::offsetClip(QPointF logical)
{
    if (!m_state.clip)
        return;
    const QTransform& m = full();
    // Subtracting the mapped origin leaves scale and rotation but removes the translation, as an
    // offset needs.
    const QPointF d = m.map(logical) - m.map(QPointF(0, 0));
    // Larger shifts are ignored, which keeps the integer coordinates of the moved region from
    // overflowing.
    if (!std::isfinite(d.x()) || !std::isfinite(d.y()) || std::abs(d.x()) > 1e6 || std::abs(d.y()) > 1e6)
        return;
    m_state.clip = m_state.clip->translated(d.toPoint()) & m_targetRegion;
    applyClip();
}

void MetafileCanvas::selectClipRects(const std::vector<QRect>& deviceRects, int mode)
{
    // Only mode 5 takes an empty list as removing the clip; with mode 1 it leaves nothing visible.
    if (deviceRects.empty() && mode == 5) {
        resetClip();
        return;
    }
    QRegion region;
    for (const QRect& r : deviceRects)
        region |= regionOf(m_base.map(QPolygonF(QRectF(r))), m_targetRegion.boundingRect());
    combineClip(region, mode);
}

// Drawing stays confined to the target, which clipOrTarget() gives once the clip is gone.
void MetafileCanvas::resetClip()
{
    m_state.clip.reset();
    applyClip();
}

} // namespace kq
