#pragma once
// A frame's inner panel: child frames, splitters and the page view lie on it
// inside its margin. Without a margin it paints nothing of its own.

#include <QFrame>

#include <functional>

namespace kq {

class TNoBgPaintPanel : public QFrame {
    Q_OBJECT
public:
    explicit TNoBgPaintPanel(QWidget* parent = nullptr);

    // Transparent exactly when the margin is 0.
    void SetMargin(int value);
    int Margin() const { return m_margin; }
    void SetTransparent(bool value);
    bool Transparent() const { return m_transparent; }
    void SetColor(const QColor& colour);
    void SetCaption(const QString& caption);
    const QString& Caption() const { return m_caption; }
    // The panel less the margin on every side; children lie inside it.
    QRect ClientRect() const;

signals:
    void OnMyClick();
    void OnPaint();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    int m_margin = 0;
    bool m_transparent = true;
    QColor m_colour;
    QString m_caption;
};

} // namespace kq
