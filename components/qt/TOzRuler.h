#pragma once
// The paragraph ruler: a scale inside a "window" the application lines up
// with the edited text box, and four markers (first line, left margin with
// the first line, left margin alone, right margin) dragged to change the
// values, with their shadows, a hint below and a dotted guide line over a
// target. Also the panel with the same tiled background.

#include "components/RulerMarker.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>

namespace kq {

enum TUnitOfMeasure : std::uint8_t { umCentimetres, umMillimeters, umInches, umPoints, umPica, umPixel };
enum class TRulerKind : std::uint8_t { rbHorizontal, rbVertical };
enum class TMarkKind : std::uint8_t { posA, posB };
enum class TPanelBevel : std::uint8_t { bvNone, bvLowered, bvRaised };

// The hint of a drag: a frameless window with a one-pixel black frame.
class TOzHintWindow : public QLabel {
    Q_OBJECT
public:
    explicit TOzHintWindow(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A control's background: Color, or the bitmap tiled as if it lay under the
// parent (BackgroundTrick), its bottom-left colour made Color when transparent.
class TiledBackground {
public:
    QPixmap background;
    bool transparent = false;
    bool trick = true;
    void Paint(QWidget& control, QPainter& painter, const QRect& clip, const QColor& color);
    void Forget() { m_transparentCopy = QPixmap(); }

private:
    QPixmap m_transparentCopy;
};

class TOzPanel : public QWidget {
    Q_OBJECT
public:
    explicit TOzPanel(QWidget* parent = nullptr);
    TiledBackground& Background() { return m_background; }
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    TiledBackground m_background;
    QColor m_color;
};

class TOzRuler : public QWidget {
    Q_OBJECT
public:
    enum Marker { FirstLine = 0, Left = 1, Box = 2, Right = 3 };

    explicit TOzRuler(QWidget* parent = nullptr);
    ~TOzRuler() override;

    int Divisions() const { return m_divisions; }
    void SetDivisions(int value);
    int MarkSize() const { return m_markSize; }
    void SetMarkSize(int value);
    int Mark2Size() const { return m_mark2Size; }
    void SetMark2Size(int value);
    TMarkKind MarkKind() const { return m_markKind; }
    void SetMarkKind(TMarkKind value);
    TRulerKind RulerKind() const { return m_kind; }
    void SetRulerKind(TRulerKind value);
    TiledBackground& Background() { return m_background; }
    void BackgroundChanged();
    bool ShowControls() const { return m_showControls; }
    void SetShowControls(bool value);
    int WindowStartOfs() const { return m_windowStart; }
    void SetWindowStartOfs(int value);
    int WindowSize() const { return m_windowSize; }
    void SetWindowSize(int value);
    QColor WindowColor() const { return m_windowColor; }
    void SetWindowColor(const QColor& value);
    bool WindowTransparent() const { return m_windowTransparent; }
    void SetWindowTransparent(bool value);
    TPanelBevel Bevel() const { return m_bevel; }
    void SetBevel(TPanelBevel value);
    TUnitOfMeasure UnitOfMeasure() const { return m_unit; }
    void SetUnitOfMeasure(TUnitOfMeasure value);
    float Indent() const { return m_indent; }
    void SetIndent(float value);
    float MargLeft() const { return m_margLeft; }
    void SetMargLeft(float value);
    float MargRight() const { return m_margRight; }
    void SetMargRight(float value);
    QColor Color() const { return m_color; }
    void SetColor(const QColor& value);

    const RulerMarker& MarkerAt(Marker which) const { return m_markers[which]; }
    const RulerMarker& ShadowAt(Marker which) const { return m_shadows[which]; }
    bool ShadowsShown() const { return m_shadowsShown; }
    // The hint text: indent, "  [", left, ":", right, "]".
    const QString& Text() const { return m_text; }
    TOzHintWindow* HintWindow() const { return m_hint; }
    // The number as the hint shows it: fixed, whole units.
    static QString FormatValue(float value);

signals:
    void OnIndentChangedAfterMove();
    void OnLeftChangedAfterMove();
    void OnIAndLChangedAfterMove();
    void OnRightChangedAfterMove();
    // Asked at the start of each drag; the widget set gets the guide line.
    void OnGetTarget(QWidget** target);
    void OnMoveStart();
    void OnMoveStop();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    int pixels(float value) const;
    float units(int pixels) const;
    void placeVertically();
    void setText();
    void refreshHint();
    void moved(Marker which);
    void paintScale(QPainter& painter);
    void paintMarker(QPainter& painter, const RulerMarker& marker);
    int markerAt(const QPoint& at) const;
    void drawGuideLine(bool wanted);

    int m_divisions = 10;
    int m_markSize = 3;
    int m_mark2Size = 3;
    TMarkKind m_markKind = TMarkKind::posA;
    TRulerKind m_kind = TRulerKind::rbHorizontal;
    TiledBackground m_background;
    bool m_showControls = true;
    int m_windowStart = 0;
    int m_windowSize = 200;
    QColor m_windowColor;
    bool m_windowTransparent = false;
    TPanelBevel m_bevel = TPanelBevel::bvLowered;
    TUnitOfMeasure m_unit = umMillimeters;
    float m_indent = 0;
    float m_margLeft = 0;
    float m_margRight = 0;
    QColor m_color;
    std::array<RulerMarker, 4> m_markers;
    std::array<RulerMarker, 4> m_shadows;
    bool m_shadowsShown = false;
    QString m_indentText = QStringLiteral("0"), m_leftText = QStringLiteral("0"), m_rightText = QStringLiteral("0");
    QString m_text;
    TOzHintWindow* m_hint = nullptr;
    // The drag.
    int m_dragging = -1;
    int m_dragOffset = 0;
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_guide;
};

} // namespace kq
