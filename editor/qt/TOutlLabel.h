#pragma once
// A label drawn with a halo: the text in the shadow colour at nine offsets,
// then once in the font colour on top.

#include <QColor>
#include <QLabel>

namespace kq {

class TOutlLabel : public QLabel {
    Q_OBJECT
public:
    explicit TOutlLabel(QWidget* parent = nullptr);

    QColor ColourShadow() const { return m_shadow; }
    void SetColourShadow(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_shadow = Qt::black;
};

} // namespace kq
