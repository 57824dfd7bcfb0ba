#pragma once
// Pictures on a QPainter: still pictures draw their first frame, metafiles
// are played at the size they are drawn.

#include "platform/Picture.h"

#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace kq {

// The first frame as an image with its alpha channel; null for metafiles
// and empty pictures.
QImage FrameImage(const Picture& picture);

// What the picture shows as an image: a still picture's first frame, a
// metafile drawn at `size` (its natural size when empty) on transparency.
QImage PictureImage(const Picture& picture, QSize size = {});

// The picture stretched over the rectangle.
void DrawPicture(QPainter& painter, const QRectF& target, const Picture& picture);

} // namespace kq
