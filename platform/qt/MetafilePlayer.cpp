#include "platform/qt/MetafilePlayer.h"

#include "platform/Picture.h"

#include <QPainter>

namespace kq {

bool DrawMetafile(QPainter& painter, const QRectF& target, std::span<const std::uint8_t> bytes)
{
    const PictureFormat format = detectPictureFormat(bytes);
    if (format != PictureFormat::Metafile && format != PictureFormat::EnhancedMetafile)
        return false;
    if (!target.isValid() || target.isEmpty() || !painter.isActive())
        return false;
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
