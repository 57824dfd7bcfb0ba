/*
 * Works out the printed size of pictures and draws them onto a sheet through a QPainter. A
 * picture's natural and shown sizes become a pair of percentages, the pair becomes a size within
 * the printable area, and DrawScaled paints the bitmap into it. Pictures with transparency are
 * first flattened in the work image that the PrintContext lends out. That image is shared, so a
 * flattened result has to be drawn before the next call asks for it again.
 */
#include "printing/PrintPictures.h"

#include "platform/Picture.h"
#include "platform/qt/PictureImage.h"
#include "printing/PrintContext.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kq {

namespace {

// Above this a tile is not prepared at its printed size.
constexpr std::int64_t kMaxTexturePixels = std::int64_t(1) << 22;

// In C++ the remainder takes the sign of the dividend, so a negative one is lifted by one step:
// -30 with step 100 gives 70. The step must be above zero.
int Mod(int value, int step)
{
    const int r = value % step;
    return r < 0 ? r + step : r;
}

// Composes the picture on white in the job's work image.
const QImage& OnWhite(PrintContext& context, const QImage& picture)
{
    QImage& work = context.WorkBitmap(picture.size());
    QPainter p(&work);
    p.drawImage(0, 0, picture);
    return work;
}

void DrawScaled(PrintContext& context, QPainter& painter, QPoint at, const QImage& bitmap,
                PictureScalePair scale)
{
    const QSize size = PrintedBitmapSize(context, bitmap.size(), scale);
    if (size.isEmpty())
        return;
    painter.drawImage(QRect(at, size), bitmap);
}

} // namespace

std::optional<PictureScalePair> PlacedPictureScale(QSize natural, QSize shown, std::int32_t horzPictureScale,
                                                   std::int32_t vertPictureScale)
{
    if (natural.width() <= 0 || natural.height() <= 0)
        return std::nullopt;
    // A picture 200 wide shown at 100 with a picture scale of 600 gives 100 * 600 / 200 = 300 per
    // cent.
    return PictureScalePair{shown.width() * horzPictureScale / natural.width(),
                            shown.height() * vertPictureScale / natural.height()};
}

QSize PrintedBitmapSize(const PrintContext& context, QSize bitmap, PictureScalePair scale)
{
    if (bitmap.isEmpty())
        return {};
    double w = std::int64_t(bitmap.width()) * scale.x / 100;
    double h = std::int64_t(bitmap.height()) * scale.y / 100;
    const double maxW = context.PrintableWidth();
    const double maxH = context.PrintableHeight();
    if (w > maxW) {
        h = std::round(h * maxW / w);
        w = maxW;
    }
    // Tested on the height left by the width step: with a printable area of 600 by 400, a size of
    // 800 by 600 first becomes 600 by 450, then 533 by 400.
    if (h > maxH) {
        w = std::round(w * maxH / h);
        h = maxH;
    }
    return QSize(int(w), int(h));
}

void PrintBitmapScaled(PrintContext& context, QPainter& painter, QPoint at, const QImage& bitmap,
                       PictureScalePair scale)
{
    DrawScaled(context, painter, at, bitmap, scale);
}

void PrintBitmapTransparent(PrintContext& context, QPainter& painter, QPoint at, const QImage& bitmap,
                            PictureScalePair scale, QRgb transparent)
{
    // The work image is not cleared here: pixels that match the key are skipped below and keep
    // what WorkBitmap supplied, so it has to arrive white and with 32-bit pixels.
    QImage& work = context.WorkBitmap(bitmap.size());
    const QImage source = bitmap.convertToFormat(QImage::Format_RGB32);
    // Format_RGB32 pixels carry 0xFF in the top byte, so the key gets it too; otherwise a colour
    // given with alpha 0 would match no pixel.
    const QRgb key = transparent | 0xFF000000u;
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            if (in[x] != key)
                out[x] = in[x];
    }
    DrawScaled(context, painter, at, work, scale);
}

void PrintGraphicOnWhite(PrintContext& context, QPainter& painter, QPoint at, const QImage& graphic,
                         PictureScalePair scale)
{
    if (graphic.isNull())
        return;
    DrawScaled(context, painter, at, OnWhite(context, graphic), scale);
}

void PrintGraphic(PrintContext& context, QPainter& painter, QPoint at, const QImage& graphic,
                  PictureScalePair scale)
{
    DrawScaled(context, painter, at, graphic, scale);
}

QSize TileSize(QSize screenSize, std::int32_t horzPictureScale, std::int32_t vertPictureScale)
{
    return QSize(std::max(1, horzPictureScale * screenSize.width() / 100),
                 std::max(1, vertPictureScale * screenSize.height() / 100));
}

void PrintTiles(PrintContext& context, QPainter& painter, const QRect& area, const QImage& picture,
                QSize tileSize, QPoint phase)
{
    if (area.isEmpty() || picture.isNull() || tileSize.isEmpty())
        return;
    const QImage& onWhite = picture.hasAlphaChannel() ? OnWhite(context, picture) : picture;
    const int tw = tileSize.width();
    const int th = tileSize.height();
    // A phase of 10 with tiles 100 wide starts the grid at -10.
    const QPoint origin(-Mod(phase.x(), tw), -Mod(phase.y(), th)); // a corner of the grid
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    if (std::int64_t(tw) * th <= kMaxTexturePixels) {
        // One tile at its printed size repeated by a texture fill: as exact
        // as drawing tile after tile, and quick however small the tiles are.
        const QImage tile = onWhite.size() == tileSize
                                ? onWhite.copy()
                                : onWhite.scaled(tileSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        painter.setBrushOrigin(origin);
        painter.fillRect(area, QBrush(tile));
    } else {
        // Tiles too big to prepare whole are few: each is drawn scaled.
        const int left = area.left() - Mod(area.left() - origin.x(), tw);
        // Both starts step back to the grid line at or before the area: with origin -10, tiles of
        // 100 and an area starting at 250, Mod(260, 100) is 60 and drawing starts at 190.
        const int top = area.top() - Mod(area.top() - origin.y(), th);
        for (int y = top; y <= area.bottom(); y += th)
            for (int x = left; x <= area.right(); x += tw)
                painter.drawImage(QRect(x, y, tw, th), onWhite);
    }
    painter.restore();
}

QImage ToQImage(const RgbaImage& image)
{
    if (image.empty())
        return {};
    // 0xAARRGGBB, not premultiplied: the layout of Format_ARGB32.
    const QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                      qsizetype(image.width) * 4, QImage::Format_ARGB32);
    // The view merely borrows the pixels of the RgbaImage; the copy lets the result outlive it.
    return view.copy();
}


QImage PrintImageOf(const Picture& picture)
{
    return PictureImage(picture);
}

} // namespace kq
