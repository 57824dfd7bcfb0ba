#pragma once
// A tab strip that wraps into as many rows as its tabs need, so each tab
// reads whole at any width one tab fits: no arrows, no caption cut short.
// The tabs are QTabBar's own (texts, pictures, shown or hidden, enabled,
// the current one, keys); only where they stand differs, so callers ask
// shownTabRect and shownTabAt, not tabRect and tabAt.

#include <QTabBar>

#include <vector>

namespace kq {

class WrappingTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit WrappingTabBar(QWidget* parent = nullptr);

    // Where a shown tab stands in the strip; empty for a hidden one.
    QRect shownTabRect(int index) const;
    // The shown tab under a point of the strip, -1 for none.
    int shownTabAt(const QPoint& at) const;
    // The width the shown tabs take side by side, in one row.
    int oneRowWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabLayoutChange() override;

private:
    struct Rows {
        std::vector<QRect> rects; // by tab; empty when hidden
        std::vector<int> row;     // by tab; -1 when hidden
        int count = 0;
        int height = 0;
    };
    Rows layoutAt(int width) const;
    // The width the strip is given: its tab widget's.
    int room() const;
    void setHovered(int index);

    int m_hovered = -1;
};

} // namespace kq
