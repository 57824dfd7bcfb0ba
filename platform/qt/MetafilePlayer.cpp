#include "platform/qt/MetafilePlayer.h"

#include "platform/Picture.h"
#include "platform/qt/MetafileWork.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kq {

namespace {

// A drawing made smaller is drawn on an image of no more pixels than this,
// then stretched over the target.
constexpr double kMaxShrunkPixels = double(1 << 24);

void play(QPainter& painter, const QRectF& target, std::span<const std::uint8_t> bytes, PictureFormat format)
{
    painter.save();
    try {
        if (format == PictureFormat::EnhancedMetafile)
            PlayEnhancedMetafile(painter, target, bytes);
        else
            PlayWindowsMetafile(painter, target, bytes);
    } catch (const std::exception&) {
        // Out of memory half way: what was drawn stays.
    }
    painter.restore();
}

} // namespace

double MetafileDrawScale(std::span<const std::uint8_t> bytes, QSizeF deviceSize)
{
    const double pixels = deviceSize.width() * deviceSize.height();
    if (!(pixels > 0) || !std::isfinite(pixels))
        return 1;
    const double scale = MeasureMetafile(bytes, deviceSize).Scale();
    if (scale >= 1)
        return 1;
    return std::min(scale, std::sqrt(kMaxShrunkPixels / pixels));
}

bool DrawMetafile(QPainter& painter, const QRectF& target, std::span<const std::uint8_t> bytes)
{
    const PictureFormat format = detectPictureFormat(bytes);
    if (format != PictureFormat::Metafile && format != PictureFormat::EnhancedMetafile)
        return false;
    if (!target.isValid() || target.isEmpty() || !painter.isActive())
        return false;
    // Pixels cost work only where we make them: a printer or PDF file takes
    // the records as they are.
    const QPaintEngine* engine = painter.paintEngine();
    const bool pixels = engine && engine->type() == QPaintEngine::Raster;
    const QRectF device = painter.deviceTransform().mapRect(target);
    const double scale = pixels ? MetafileDrawScale(bytes, device.size()) : 1;
    if (scale >= 1) {
        play(painter, target, bytes, format);
        return true;
    }
    // Too much work at this size: drawn smaller, then stretched.
    const auto side = [scale](double length) { return int(std::clamp(length * scale, 1.0, double(kMaxPictureSide))); };
    const QSize smaller(side(device.width()), side(device.height()));
    QImage image(smaller, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return true;
    image.fill(Qt::transparent);
    {
        QPainter small(&image);
        play(small, QRectF(QPointF(0, 0), QSizeF(smaller)), bytes, format);
    }
    // Stretched without smoothing: a smooth stretch of a small image over
    // a large target costs more than the drawing it replaces.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image);
    painter.restore();
    return true;
}

QImage MetafileImage(std::span<const std::uint8_t> bytes, QSize size, QColor background)
{
    if (size.isEmpty() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(background);
    QPainter painter(&image);
    DrawMetafile(painter, QRectF(QPointF(0, 0), QSizeF(size)), bytes);
    painter.end();
    return image;
}

} // namespace kq
