#pragma once
// The drawing state a metafile's records act on (pens, brushes, fonts,
// colours, modes, the mapping of its coordinates and the clipping) and the
// drawing operations both metafile players share, carried out on a
// QPainter. Coordinates are the metafile's logical ones; the canvas maps
// them onto the target rectangle.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace kq {

// A colour as metafiles store it: 0x00BBGGRR.
QColor MetaColour(std::uint32_t colorRef);

struct MetaPen {
    std::uint32_t style = 0;   // PS_* style, end cap and join bits
    double width = 0;          // logical units; 0: one device pixel
    QColor colour = Qt::black;
};

struct MetaBrush {
    std::uint32_t style = 0;   // BS_SOLID, BS_NULL, BS_HATCHED, pattern
    QColor colour = Qt::white;
    std::uint32_t hatch = 0;
    QImage pattern;
};

struct MetaFont {
    QString face;
    double height = 0;         // logical; below 0 the em height, above the cell height
    double width = 0;
    double escapement = 0;     // tenths of a degree
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// Something a metafile's object table holds; the monostate stands for
// palettes and regions, which take a place but draw nothing.
using MetaObject = std::variant<std::monostate, MetaPen, MetaBrush, MetaFont>;

// The stock object of an index with its top bit set; nothing when unknown.
std::optional<MetaObject> StockObject(std::uint32_t index);

enum class MetaKind { Windows, Enhanced };

struct MetaState {
    MetaPen pen;
    MetaBrush brush;
    MetaFont font;
    QColor textColour = Qt::black;
    QColor backColour = Qt::white;
    bool opaqueBack = true;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    std::uint32_t textAlign = 0;
    std::uint32_t stretchMode = 1;
    std::uint32_t rop2 = 13;
    bool clockwise = false;
    int mapMode = 1;
    QPointF windowOrg;
    QSizeF windowExt {1, 1};
    bool windowExtSet = false;
    QPointF viewportOrg;
    QSizeF viewportExt {1, 1};
    QTransform world;
    std::optional<QRegion> clip;   // target pixels; none: the whole target
    QPointF current;
};

class MetafileCanvas {
public:
    // `frame`: for a Windows metafile, its placeable bounding box in logical
    // units (may be empty); for an enhanced metafile, its frame in the
    // reference device's pixels.
    MetafileCanvas(QPainter& painter, const QRectF& target, MetaKind kind, const QRectF& frame,
                   double devicePixelsPerMm);

    MetaState& state() { return m_state; }
    void changedMapping() { m_dirty = true; }
    void select(const MetaObject& object);
    void saveState();
    // A negative level counts back from the last save; a positive one is absolute.
    void restoreState(int level);

    // Drawing, or adding to the open path.
    void moveTo(QPointF p);
    void lineTo(QPointF p);
    void polyline(std::span<const QPointF> points, bool fromCurrent);
    void polyBezier(std::span<const QPointF> points, bool fromCurrent);
    void polygon(const std::vector<std::vector<QPointF>>& polygons);
    void polyPolyline(const std::vector<std::vector<QPointF>>& lines);
    void rectangle(const QRectF& r);
    void roundRect(const QRectF& r, QSizeF corner);
    void ellipse(const QRectF& r);
    enum class ArcKind { Arc, ArcTo, Pie, Chord };
    void arc(const QRectF& r, QPointF start, QPointF end, ArcKind kind);
    void angleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees);
    void setPixel(QPointF p, const QColor& colour);
    // Text with optional advances (logical units, one per character).
    void text(QPointF at, const QString& text, std::span<const double> advances, std::uint32_t options,
              const std::optional<QRectF>& rect);
    // A bitmap (DIB info and rows) over a logical rectangle; `source` in the
    // bitmap's top-down pixels; an empty info fills with the brush instead.
    void bitmap(const QRectF& dest, std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                QRectF source, std::uint32_t rop, bool alpha = false);
    void patternFill(const QRectF& dest, std::uint32_t rop);
    // Rectangles of the reference device, filled with a brush.
    void fillRects(const std::vector<QRect>& deviceRects, const MetaBrush& brush);

    // Paths.
    void beginPath();
    void endPath() { m_pathOpen = false; }
    void abortPath();
    void closeFigure();
    void fillPath(bool fill, bool stroke);
    void clipPath(int mode);

    // Clipping.
    void intersectClip(const QRectF& logical);
    void excludeClip(const QRectF& logical);
    void offsetClip(QPointF logical);
    // Rectangles in the reference device's pixels; mode RGN_AND..RGN_COPY.
    void selectClipRects(const std::vector<QRect>& deviceRects, int mode);
    void resetClip();

private:
    QTransform pageTransform() const;
    const QTransform& full();
    void applyTransform();
    void applyClip();
    QRegion clipOrTarget() const;
    void combineClip(const QRegion& region, int mode);
    QPen pen();
    QBrush brush(const MetaBrush& b) const;
    // Sets transform, pen, brush and background; false when nothing is to be drawn.
    bool prepare(bool fill);
    void paintPath(QPainterPath path, bool fill);
    double deviceScale();

    QPainter& m_painter;
    QRectF m_target;
    QRegion m_targetRegion;
    MetaKind m_kind;
    QRectF m_frame;
    QTransform m_base;   // enhanced: reference device to target
    double m_pixelsPerMm;
    MetaState m_state;
    std::vector<MetaState> m_saved;
    QTransform m_caller;   // the painter's own transform when playing started
    QTransform m_full;
    bool m_dirty = true;
    bool m_applied = false;
    bool m_pathOpen = false;
    QPainterPath m_path;
};

} // namespace kq
