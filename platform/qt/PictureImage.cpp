/*
 * Turns a picture into an image or draws it on a painter: metafiles are played from their encoded
 * bytes, other pictures go through a copy of their first frame.
 */
#include "platform/qt/PictureImage.h"

#include "platform/qt/MetafilePlayer.h"

#include <QPainter>

namespace kq {

QImage FrameImage(const Picture& picture)
{
    if (picture.frames().empty() || picture.frames().front().image.empty())
        return {};
    const RgbaImage& image = picture.frames().front().image;
    // 0xAARRGGBB, not premultiplied: the layout of Format_ARGB32.
    const QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                      qsizetype(image.width) * 4, QImage::Format_ARGB32);
    // The view only borrows the picture's pixels; the deep copy lets the image outlive the
    // picture.
    return view.copy();
}

QImage PictureImage(const Picture& picture, QSize size)
{
    if (!picture.isMetafile())
        return FrameImage(picture);
    // Only metafiles heed the size; a still picture has already returned at its own.
    if (size.isEmpty())
        size = QSize(picture.width(), picture.height());
    return MetafileImage(picture.encoded(), size);
}

void DrawPicture(QPainter& painter, const QRectF& target, const Picture& picture)
{
    if (picture.isMetafile()) {
        DrawMetafile(painter, target, picture.encoded());
        return;
    }
    const QImage image = FrameImage(picture);
    if (!image.isNull())
        painter.drawImage(target, image);
}

} // namespace kq
