/*
 * Draws a paragraph ruler and lets the user drag its four markers: first line indent, left margin,
 * a box that moves both together, and right margin. The margins and indent are kept as floats in
 * the current unit, while the markers hold whole-pixel positions inside the ruler window. Setters
 * run from value to marker, and a drag runs the other way: the mouse moves a marker, moved()
 * derives the values from it, and the release emits the signal for the marker that was dragged.
 * During a drag the old marker positions stay visible as shadows, a hint shows the figures and a
 * dotted line is drawn over a target widget that a signal handler supplies. The ruler and a plain
 * panel share a tiled background painter that caches a recoloured copy of its image, so a change
 * of colour or image must drop that copy before repainting.
 */
#include "components/qt/TOzRuler.h"

#include "model/uConvert.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace kq {

namespace {

constexpr int kMarkerHeight = 8;
constexpr int kHintMaxWidth = 100;
constexpr int kHintGap = 10;
// paintScale() spaces its ticks by this figure while the markers are placed through ConvertUnit,
// so both must assume the same pixels per inch for a marker to line up with the scale.
constexpr int kScreenPpi = 96;

QColor btnFace() { return QApplication::palette().color(QPalette::Button); }
QColor btnShadow() { return QApplication::palette().color(QPalette::Dark); }
QColor btnHighlight() { return QApplication::palette().color(QPalette::Light); }

// The dotted line a marker drag draws over its target, on a transparent
// overlay so the target's own painting stays as it is.
class GuideLine : public QWidget {
public:
    explicit GuideLine(QWidget* target) : QWidget(target)
    {
        setObjectName(QStringLiteral("RulerGuideLine"));
        // The overlay covers the whole target, so without this it would swallow the target's mouse
        // input.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // The size is taken once, which is enough because a new overlay is created for each drag.
        setGeometry(target->rect());
        raise();
        // A child widget added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        show();
    }
    void SetX(int x)
    {
        m_x = x;
        update();
    }
    int X() const { return m_x; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A negative x means there is no line to draw: either none has been set yet, or the marker
        // lies left of the target.
        if (m_x < 0)
            return;
        QPainter p(this);
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        p.drawLine(m_x, 0, m_x, height());
    }

private:
    int m_x = -1;
};

} // namespace

// --- hint window

TOzHintWindow::TOzHintWindow(QWidget* parent) : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("RulerHint"));
    setAutoFillBackground(true);
    setPalette(QToolTip::palette());
    setMargin(2);
}

void TOzHintWindow::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's right and bottom, so the
    // rectangle is shrunk to keep those edges inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- background

void TiledBackground::Paint(QWidget& control, QPainter& painter, const QRect& clip, const QColor& color)
{
    // Without a usable image the clip is filled with the plain colour; this also keeps a zero tile
    // size out of the divisions below.
    if (background.isNull() || background.width() == 0 || background.height() == 0) {
        painter.fillRect(clip, color);
        return;
    }
    const QPixmap* tile = &background;
    if (transparent) {
        // The copy is built once and has the given colour baked into it. A later call with another
        // colour still gets the old copy until Forget() is called.
        if (m_transparentCopy.isNull()) {
            QImage image = background.toImage().convertToFormat(QImage::Format_ARGB32);
            // The bottom left pixel defines the transparent colour, and every pixel equal to it,
            // alpha included, is replaced by the opaque background colour.
            const QRgb key = image.pixel(0, image.height() - 1);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) == key)
                        image.setPixel(x, y, color.rgb());
            m_transparentCopy = QPixmap::fromImage(image);
        }
        tile = &m_transparentCopy;
    }
    // Tiles are aligned to the parent's origin instead of the control's, so the pattern runs on
    // unbroken between neighbouring controls. With trick set, the origin moves one level further
    // up.
    int left = control.x(), top = control.y();
    if (trick && control.parentWidget()) {
        left += control.parentWidget()->x();
        top += control.parentWidget()->y();
    }
    const int w = tile->width(), h = tile->height();
    // Starts at the last tile boundary at or before the clip, then shifts back by the control's
    // own offset. With a tile 16 wide, a clip starting at 40 and a control at x 20 this gives 16 *
    // 2 - 4 = 28, which is 48 in the parent and so a multiple of 16.
    const int x0 = w * (clip.left() / w) - (left % w);
    const int y0 = h * (clip.top() / h) - (top % h);
    for (int y = y0; y <= clip.bottom(); y += h)
        for (int x = x0; x <= clip.right(); x += w)
            painter.drawPixmap(x, y, *tile);
}

// --- panel

TOzPanel::TOzPanel(QWidget* parent) : QWidget(parent), m_color(btnFace())
{
    resize(100, 40);
}

void TOzPanel::SetColor(const QColor& color)
{
    m_color = color;
    m_background.Forget();
    update();
}

void TOzPanel::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    m_background.Paint(*this, p, e->rect(), m_color);
}

// The tile pattern depends on the panel's position in its parent, so a move changes what has to be
// painted even though the size stays the same.
void TOzPanel::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (parentWidget())
        update();
}

// --- ruler

TOzRuler::TOzRuler(QWidget* parent)
    : QWidget(parent), m_windowColor(QApplication::palette().color(QPalette::Base)), m_color(btnFace())
{
    resize(200, 20);
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPointSize(6);
    setFont(small);
    m_markers[FirstLine].kind = 0;
    m_markers[Left].kind = 1;
    m_markers[Box].kind = 2;
    m_markers[Right].kind = 1;
    for (int i = 0; i < 4; ++i) {
        RulerMarker& m = m_markers[std::size_t(i)];
        // The three left-hand markers may pass their lower limit and the right one its upper
        // limit; paintMarker() fills a marker black while it is out of range.
        m.allowBelow = i != Right;
        m.allowAbove = i == Right;
        m.SetMaximum(m_windowSize);
    }
    m_markers[Right].SetPosition(m_windowSize - 2);
    for (int i = 0; i < 3; ++i)
        m_markers[std::size_t(i)].SetPosition(0);
    // Needs the height set by the resize above, since three of the four tops are measured from the
    // bottom edge.
    placeVertically();
    m_hint = new TOzHintWindow(this);
    m_hint->hide();
    setText();
    setMouseTracking(false);
}

// The guide line is a child of the target, not of the ruler, so Qt's parent cleanup would not
// remove it along with the ruler.
TOzRuler::~TOzRuler() { delete m_guide.data(); }

// Rounds to a whole pixel, so a value read back from a marker through units() can differ slightly
// from the one that was set.
int TOzRuler::pixels(float value) const
{
    return int(std::lround(ConvertUnit(m_unit, UnitPixel, value)));
}

float TOzRuler::units(int px) const { return ConvertUnit(UnitPixel, m_unit, float(px)); }

QString TOzRuler::FormatValue(float value)
{
    // Fixed with precision 4: beyond four integer digits it turns scientific.
    if (std::fabs(value) >= 10000.0f)
        return QString::number(double(value), 'E', 3);
    // Rounds to a whole number, so 2.54 is shown as "3"; from 10000 on the branch above gives, for
    // example, "1.200E+04" for 12000.
    return QString::number(double(value), 'f', 0);
}

// The first line marker hangs from the top and the others are measured from the bottom. With
// height 20 and m_mark2Size 4 the tops are 1 for the first line, 5 for left and right, and 12 for
// the box, whose top row coincides with the base row of the left marker.
void TOzRuler::placeVertically()
{
    const int h = height();
    m_markers[FirstLine].top = m_mark2Size - 3;
    m_markers[Left].top = h - m_mark2Size - 11;
    m_markers[Box].top = h - m_mark2Size - 4;
    m_markers[Right].top = h - m_mark2Size - 11;
}

void TOzRuler::setText()
{
    m_text = m_indentText + QStringLiteral("  [") + m_leftText + QLatin1Char(':') + m_rightText + QLatin1Char(']');
}

// The text is rebuilt even while the hint is hidden, but the window is only resized and moved when
// visible. The hint must therefore be shown before this call for it to take effect.
void TOzRuler::refreshHint()
{
    setText();
    if (!m_hint->isVisible())
        return;
    m_hint->setText(m_text);
    m_hint->adjustSize();
    if (m_hint->width() > kHintMaxWidth + 10)
        m_hint->resize(kHintMaxWidth + 10, m_hint->height());
    const QPoint at = mapToGlobal(QPoint(m_windowStart, height() + kHintGap));
    m_hint->move(at);
}

void TOzRuler::SetIndent(float value)
{
    m_indent = value;
    // The indent is relative to the left margin, so the marker stands at their sum; a negative
    // indent puts it left of the margin marker.
    m_markers[FirstLine].SetPosition(pixels(m_margLeft + value));
    m_indentText = FormatValue(value);
    refreshHint();
    update();
}

void TOzRuler::SetMargLeft(float value)
{
    m_margLeft = value;
    m_markers[Box].SetPosition(pixels(value));
    m_markers[Left].SetPosition(pixels(value));
    m_leftText = FormatValue(value);
    // The first line marker depends on the left margin and has to be placed again. This call also
    // refreshes the hint and repaints.
    SetIndent(m_indent);
}

void TOzRuler::SetMargRight(float value)
{
    m_margRight = value;
    // The right margin is measured from the window's right edge: with a window of 200 and a margin
    // of 20 pixels the marker stands at 180.
    m_markers[Right].SetPosition(m_windowSize - pixels(value));
    m_rightText = FormatValue(value);
    refreshHint();
    update();
}

void TOzRuler::SetWindowStartOfs(int value)
{
    if (value == m_windowStart)
        return;
    m_windowStart = value;
    for (auto* set : {&m_markers, &m_shadows})
        for (RulerMarker& m : *set)
            m.SetOrigin(value);
    SetIndent(m_indent);
    SetMargLeft(m_margLeft);
    SetMargRight(m_margRight);
    update();
}

void TOzRuler::SetWindowSize(int value)
{
    if (value == m_windowSize || value < 0)
        return;
    m_windowSize = value;
    // Order matters here: the right marker needs its new limit before it is placed, and its
    // resulting position then becomes the upper limit of the other three, which are placed last.
    m_markers[Right].SetMaximum(value);
    SetMargRight(m_margRight);
    for (Marker m : {FirstLine, Left, Box})
        m_markers[m].SetMaximum(m_markers[Right].Position());
    SetMargLeft(m_margLeft);
    update();
}

void TOzRuler::SetUnitOfMeasure(TUnitOfMeasure value)
{
    if (value == m_unit)
        return;
    // The stored values are converted while m_unit still names the old unit. Once it changes, the
    // setters below place the markers from the converted values.
    m_indent = ConvertUnit(m_unit, value, m_indent);
    m_margLeft = ConvertUnit(m_unit, value, m_margLeft);
    m_margRight = ConvertUnit(m_unit, value, m_margRight);
    m_unit = value;
    // Overwrites whatever SetDivisions() set before, so a custom division count has to be set
    // after the unit.
    m_divisions = (value == umInches || value == umPoints || value == umPica) ? 12 : 10;
    SetMargLeft(m_margLeft);
    SetMargRight(m_margRight);
    update();
}

void TOzRuler::SetShowControls(bool value)
{
    if (value == m_showControls)
        return;
    m_showControls = value;
    update();
}

void TOzRuler::SetMark2Size(int value)
{
    m_mark2Size = value;
    placeVertically();
    update();
}

// Generates setters for properties that only painting reads: an unchanged value returns at once, a
// new one is stored and repainted. Markers and limits are not touched.
#define KQ_REPAINTING_SETTER(Name, member, Type) \
    void TOzRuler::Set##Name(Type value)         \
    {                                            \
        if (member == value)                     \
            return;                              \
        member = value;                          \
        update();                                \
    }
KQ_REPAINTING_SETTER(Divisions, m_divisions, int)
KQ_REPAINTING_SETTER(MarkSize, m_markSize, int)
KQ_REPAINTING_SETTER(MarkKind, m_markKind, TMarkKind)
KQ_REPAINTING_SETTER(WindowColor, m_windowColor, const QColor&)
KQ_REPAINTING_SETTER(WindowTransparent, m_windowTransparent, bool)
KQ_REPAINTING_SETTER(Bevel, m_bevel, TPanelBevel)
#undef KQ_REPAINTING_SETTER

void TOzRuler::SetColor(const QColor& value)
{
    m_color = value;
    m_background.Forget();
    update();
}

void TOzRuler::SetRulerKind(TRulerKind value)
{
    if (value == m_kind)
        return;
    m_kind = value;
    // Turning the ruler swaps its sides, so 200 by 20 becomes 20 by 200.
    resize(height(), width());
    update();
}

// To be called after the background image or its transparency has changed, since the cached copy
// still shows the old image.
void TOzRuler::BackgroundChanged()
{
    m_background.Forget();
    update();
}

void TOzRuler::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) {
        m_background.Forget();
        update();
    }
}

// --- painting

void TOzRuler::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    m_background.Paint(*this, p, e->rect(), m_color);
    p.setFont(font());
    if (!m_showControls)
        return;
    paintScale(p);
    if (m_shadowsShown)
        for (const RulerMarker& m : m_shadows)
            paintMarker(p, m);
    for (const RulerMarker& m : m_markers)
        paintMarker(p, m);
}

void TOzRuler::paintScale(QPainter& p)
{
    // Keeps the divisors and modulo operands below from being zero.
    if (m_divisions < 2)
        m_divisions = 2;
    // Ticks at multiples of half are drawn black and slightly longer: every 5th of 10 or every 6th
    // of 12. Below 10 divisions half equals the full count, so only major ticks stand out.
    const int half = m_divisions < 10 ? m_divisions : m_divisions / 2;
    const int ppi = kScreenPpi;
    // d is the pixel distance between ticks and q the amount one major interval counts for.
    // Centimetres with 10 divisions give 96 / 25.4, about 3.78 pixels, while inches with 12 give
    // 8. Except for the two metric units the division is an integer one, so 5 divisions of an inch
    // step by 19 pixels, and more than 96 give 0.
    double d = 0;
    int q = 1;
    switch (m_unit) {
    case umCentimetres: d = ppi / (2.54 * m_divisions); q = 1; break;
    case umMillimeters: d = ppi / (2.54 * m_divisions); q = 10; break;
    case umInches: d = ppi / m_divisions; q = 1; break;
    case umPoints: d = ppi / m_divisions; q = 72; break;
    case umPica: d = ppi / m_divisions; q = 12; break;
    case umPixel: d = 100 / m_divisions; q = 100; break;
    }
    // A step below one pixel's worth of integer division would never move on.
    if (d <= 0)
        return;
    const QFontMetrics metrics(font());
    const int fontHeight = metrics.height();
    const int h = height(), w = width();
    const int end = m_windowStart + m_windowSize;
    if (m_kind == TRulerKind::rbHorizontal) {
        const int textTop = m_markKind == TMarkKind::posA ? m_markSize : h - fontHeight - m_markSize - 2;
        if (!m_windowTransparent)
            p.fillRect(QRect(QPoint(m_windowStart, m_markSize), QPoint(end - 1, h - m_markSize - 1)), m_windowColor);
        int i = 0;
        for (double x = m_windowStart; x < end - 1; x += d, ++i) {
            const bool major = i % m_divisions == 0;
            p.setPen((major || i % half == 0) ? QColor(Qt::black) : btnShadow());
            // The window's own edge gets no tick or label; the loop header still advances x and i.
            if (i == 0)
                continue;
            const int px = int(std::lround(x));
            if (m_markKind == TMarkKind::posA)
                p.drawLine(px, h - m_markSize - 2, px, major ? m_markSize : (i % half == 0 ? h / 2 - 2 : h / 2));
            else
                p.drawLine(px, m_markSize + 1, px,
                           major ? h - m_markSize - 1 : (i % half == 0 ? h / 2 + 2 : h / 2));
            // A label is drawn only if another full major interval fits after it, which keeps text
            // clear of the right edge. In inches with 12 divisions and a window of 200, the tick
            // at i 12 is labelled "1" because 24 * 8 = 192 is less than 200, while i 24 would need
            // 288.
            if (major && m_windowSize > (i + m_divisions) * d)
                p.drawText(px + 2, textTop + metrics.ascent(), QString::number(i * q / m_divisions));
        }
        if (m_bevel != TPanelBevel::bvNone) {
            // A lowered bevel is dark on the left and top and light on the right and bottom; any
            // other bevel kind swaps the two.
            const bool lowered = m_bevel == TPanelBevel::bvLowered;
            const int top = m_markSize, bottom = h - m_markSize - 1;
            p.setPen(lowered ? btnShadow() : btnHighlight());
            p.drawLine(m_windowStart, bottom, m_windowStart, top);
            p.drawLine(m_windowStart, top, end - 1, top);
            p.setPen(lowered ? btnHighlight() : btnShadow());
            p.drawLine(end - 1, top, end - 1, bottom);
            p.drawLine(end - 1, bottom, m_windowStart, bottom);
        }
        return;
    }
    const QRect window(QPoint(m_markSize, m_windowStart), QPoint(w - m_markSize - 1, end - 1));
    p.fillRect(window, m_windowColor);
    int i = 0;
    for (double y = m_windowStart; y < end; y += d, ++i) {
        const bool major = i % m_divisions == 0;
        p.setPen((major || i % half == 0) ? QColor(Qt::black) : QColor(Qt::lightGray));
        if (i == 0)
            continue;
        const int py = int(std::lround(y));
        if (m_markKind == TMarkKind::posA)
            p.drawLine(w - m_markSize - 2, py, major ? m_markSize : (i % half == 0 ? w / 2 - 2 : w / 2), py);
        else
            p.drawLine(m_markSize + 1, py, major ? w - m_markSize - 1 : (i % half == 0 ? w / 2 + 2 : w / 2), py);
        if (major) {
            const QString label = QString::number(i * q / m_divisions);
            // Centres the label across the ruler, with the bottom of its text line resting on the
            // tick.
            p.drawText((w - metrics.horizontalAdvance(label)) / 2, py - fontHeight + metrics.ascent(), label);
        }
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(window.adjusted(0, 0, -1, -1));
}

void TOzRuler::paintMarker(QPainter& p, const RulerMarker& m)
{
    p.save();
    p.translate(m.DrawnAt(), m.top);
    const QColor outline = m.shadow ? btnShadow() : QColor(Qt::black);
    // A marker beyond its limits is filled black to show that its real position is not where it is
    // drawn. Shadows keep the plain face colour.
    const QColor fill = (!m.shadow && m.OutOfRange()) ? QColor(Qt::black) : btnFace();
    p.setPen(outline);
    p.setBrush(fill);
    switch (m.kind) {
    case 0: p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(10, 0), QPoint(10, 2), QPoint(5, 7), QPoint(0, 2)})); break;
    case 1: p.drawPolygon(QPolygon({QPoint(0, 7), QPoint(10, 7), QPoint(10, 5), QPoint(5, 0), QPoint(0, 5)})); break;
    default: p.drawRect(0, 0, 10, 5); break;
    }
    if (!m.shadow) {
        // Joins the points into an open line in one colour; the calls below use it to give each
        // shape a light and a dark inner edge.
        auto line = [&p](const QColor& c, std::initializer_list<QPoint> pts) {
            p.setPen(c);
            const QPoint* prev = nullptr;
            for (const QPoint& pt : pts) {
                if (prev)
                    p.drawLine(*prev, pt);
                prev = &pt;
            }
        };
        switch (m.kind) {
        case 0:
            line(btnHighlight(), {{9, 1}, {1, 1}, {1, 2}, {5, 6}});
            line(btnShadow(), {{9, 1}, {9, 2}, {5, 6}});
            break;
        case 1:
            line(btnHighlight(), {{1, 6}, {1, 5}, {5, 1}});
            line(btnShadow(), {{2, 6}, {9, 6}, {9, 5}, {5, 1}});
            break;
        default:
            line(btnHighlight(), {{9, 1}, {1, 1}, {1, 4}});
            line(btnShadow(), {{9, 2}, {9, 4}, {1, 4}});
            break;
        }
    }
    p.restore();
}

// --- dragging

int TOzRuler::markerAt(const QPoint& at) const
{
    if (!m_showControls)
        return -1;
    // Searches in reverse paint order, so where markers overlap the one drawn on top is picked.
    for (int i = 3; i >= 0; --i) {
        const RulerMarker& m = m_markers[std::size_t(i)];
        // Matches the rows the shapes cover: 0 to 5 for the box and 0 to 7 for the pointed
        // markers.
        const int height = m.kind == 2 ? 6 : kMarkerHeight;
        if (QRect(m.DrawnAt(), m.top, RulerMarker::kWidth, height).contains(at))
            return i;
    }
    return -1;
}

void TOzRuler::mousePressEvent(QMouseEvent* e)
{
    const int which = e->button() == Qt::LeftButton ? markerAt(e->position().toPoint()) : -1;
    if (which < 0)
        return;
    QWidget* target = nullptr;
    // A handler supplies the widget to draw the guide line over; if none does, the target stays
    // null and the drag goes on without a line.
    emit OnGetTarget(&target);
    m_target = target;
    m_hint->show();
    refreshHint();
    emit OnMoveStart();
    // Copied before the first move, so the shadows mark where the drag began.
    m_shadows = m_markers;
    for (RulerMarker& s : m_shadows)
        s.shadow = true;
    m_shadowsShown = true;
    m_dragging = which;
    m_dragOffset = e->position().toPoint().x() - m_markers[std::size_t(which)].DrawnAt();
    update();
}

// The mouse position less the grab offset is the marker's new left edge, and 5 more is its tip.
// Grabbed at x 52 while drawn at 48, the offset is 4; moving to 60 with origin 0 asks for position
// 60 + 5 - 4 = 61.
void TOzRuler::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragging < 0)
        return;
    RulerMarker& m = m_markers[std::size_t(m_dragging)];
    // From the mouse, not from where the marker is drawn: a marker drawn
    // beside its limit would otherwise run away from a still mouse.
    m.MoveTo(e->position().toPoint().x() - m.Origin() + 5 - m_dragOffset);
    drawGuideLine(true);
    moved(Marker(m_dragging));
    update();
}

void TOzRuler::moved(Marker which)
{
    RulerMarker& first = m_markers[FirstLine];
    RulerMarker& left = m_markers[Left];
    RulerMarker& box = m_markers[Box];
    RulerMarker& right = m_markers[Right];
    switch (which) {
    case FirstLine:
        // The right marker's lower limit is whichever of the left and first line markers stands
        // further right.
        right.SetMinimum(std::max(left.Position(), first.Position()));
        m_indent = units(first.Position() - left.Position());
        m_indentText = FormatValue(m_indent);
        break;
    case Left: {
        right.SetMinimum(std::max(left.Position(), first.Position()));
        box.SetPosition(left.Position());
        const float margin = units(box.Position());
        // The first line stays where it is, so the indent absorbs the change of margin. In pixels,
        // margin 10 and indent 20 put it at 30; dragging the margin to 15 makes the indent 15,
        // still 30.
        m_indent -= margin - m_margLeft;
        m_margLeft = margin;
        m_indentText = FormatValue(m_indent);
        m_leftText = FormatValue(m_margLeft);
        break;
    }
    case Box:
        right.SetMinimum(std::max(left.Position(), first.Position()));
        left.SetPosition(box.Position());
        m_margLeft = units(box.Position());
        m_leftText = FormatValue(m_margLeft);
        // Here the indent keeps its value and the first line marker moves along: margin 10 to 15
        // with indent 20 takes it from 30 to 35. m_margLeft must already hold the new margin.
        SetIndent(m_indent);
        break;
    case Right:
        left.SetMaximum(right.Position());
        first.SetMaximum(right.Position());
        m_margRight = units(m_windowSize - right.Position());
        m_rightText = FormatValue(m_margRight);
        break;
    }
    refreshHint();
}

void TOzRuler::mouseReleaseEvent(QMouseEvent*)
{
    if (m_dragging < 0)
        return;
    // Cleared before any signal goes out, so a mouse event arriving while a handler runs is not
    // taken for part of this drag.
    const int which = std::exchange(m_dragging, -1);
    m_shadowsShown = false;
    switch (which) {
    case FirstLine: emit OnIndentChangedAfterMove(); break;
    case Left: emit OnIAndLChangedAfterMove(); break;
    case Box: emit OnLeftChangedAfterMove(); break;
    default: emit OnRightChangedAfterMove(); break;
    }
    m_hint->hide();
    emit OnMoveStop();
    drawGuideLine(false);
    m_target = nullptr;
    update();
}

void TOzRuler::mouseDoubleClickEvent(QMouseEvent* e)
{
    const int which = markerAt(e->position().toPoint());
    if (which < 0)
        return;
    m_markers[std::size_t(which)].ToNearestLimit();
    update();
}

// Creates, moves or removes the dotted line. It relies on m_guide becoming null once its widget is
// deleted, as later calls test it to decide whether a new one is needed.
void TOzRuler::drawGuideLine(bool wanted)
{
    if (!m_target) {
        delete m_guide.data();
        return;
    }
    // On release m_dragging is already -1, so it is clamped to keep the index valid; the position
    // computed from it is then not used.
    const RulerMarker& m = m_markers[std::size_t(std::max(m_dragging, 0))];
    const int x = m_target->mapFromGlobal(mapToGlobal(QPoint(m.DrawnAt() + 4, 0))).x();
    if (!wanted) {
        delete m_guide.data();
        return;
    }
    // No overlay is created while the marker is left of the target. One that already exists still
    // receives the negative x and so paints nothing.
    if (x < 0 && !m_guide)
        return;
    if (!m_guide)
        m_guide = new GuideLine(m_target);
    static_cast<GuideLine*>(m_guide.data())->SetX(x);
}

} // namespace kq
