/*
 * Painting goes to a device whose engine accepts the drawing calls and drops shapes and images,
 * appending only text items to a list. DrawnText builds such a device at the widget's size,
 * renders into it and returns a copy of the list, in drawing order. The device reports 96 dpi and
 * a pixel ratio of 1, so places come out in plain widget pixels.
 */
#pragma once
// The words a widget paints, read from its drawing as the screen gets it:
// the widget renders onto a device that keeps every text item with the place
// it was drawn at, instead of pixels.

#include <QPaintDevice>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QTextItem>
#include <QWidget>

#include <vector>

namespace kq::test {

struct DrawnWord {
    QString text;
    QPointF at; // the text's base line start, in the widget
};

class TextKeepingDevice final : public QPaintDevice {
public:
    explicit TextKeepingDevice(QSize size) : m_size(size) {}
    ~TextKeepingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<DrawnWord>& words() const { return m_engine.words; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // 25.4 mm per inch over 96 dots per inch, kept in integers: 960 pixels give 254 mm. It
        // must agree with the dpi below.
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    struct Engine final : QPaintEngine {
        // Claiming every feature keeps QPainter from emulating missing ones, which could turn text
        // into paths that drawPath drops.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        // The list is not cleared here, so words of several painters opened during one render add
        // up.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawEllipse(const QRect&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPoints(const QPoint*, int) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            // p is still untransformed: under a translation by (10, 5), text at (2, 12) is kept at
            // (12, 17).
            words.push_back({item.text(), painter()->transform().map(p)});
        }
        Type type() const override { return QPaintEngine::User; }
        std::vector<DrawnWord> words;
    };
    QSize m_size;
    // Mutable because the const paintEngine() must hand out an engine that can be changed.
    mutable Engine m_engine;
};

// What the widget itself paints, its child widgets left out.
inline std::vector<DrawnWord> DrawnText(QWidget& widget)
{
    TextKeepingDevice device(widget.size());
    // Leaving DrawChildren out of the flags is what skips the children; a child's text needs a
    // call on that child.
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return device.words();
}

} // namespace kq::test
