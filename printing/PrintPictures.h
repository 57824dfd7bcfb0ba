#pragma once
// Putting pictures on a sheet. Transparency is composed on white in an image
// first and the result drawn scaled: printers and PDF know no raster
// operations. Pictures never leave the printable area: one too wide or too
// tall shrinks to fit, keeping its proportions.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <cstdint>
#include <optional>

class QPainter;

namespace kq {

class Picture;
class PrintContext;
struct RgbaImage;

// Printed size of one picture pixel, per cent of a printer pixel, across and down.
struct PictureScalePair {
    std::int32_t x = 100;
    std::int32_t y = 100;
};

// The scale of a picture of natural size `natural` shown at `shown` screen
// pixels: shown / natural of the picture scales; none for an empty natural size.
std::optional<PictureScalePair> PlacedPictureScale(QSize natural, QSize shown, std::int32_t horzPictureScale,
                                                   std::int32_t vertPictureScale);

// The printed size of a bitmap at a scale, reduced to the printable width and
// height of the job in the same proportion when it would exceed them.
QSize PrintedBitmapSize(const PrintContext& context, QSize bitmap, PictureScalePair scale);

// The bitmap drawn at (x, y) of the sheet at its printed size.
void PrintBitmapScaled(PrintContext& context, QPainter& painter, QPoint at, const QImage& bitmap,
                       PictureScalePair scale);
// As PrintBitmapScaled, the pixels of colour `transparent` printing white.
void PrintBitmapTransparent(PrintContext& context, QPainter& painter, QPoint at, const QImage& bitmap,
                            PictureScalePair scale, QRgb transparent);
// A picture with an alpha channel composed on white, then printed scaled.
void PrintGraphicOnWhite(PrintContext& context, QPainter& painter, QPoint at, const QImage& graphic,
                         PictureScalePair scale);
// An opaque picture (JPEG) printed scaled as it is.
void PrintGraphic(PrintContext& context, QPainter& painter, QPoint at, const QImage& graphic,
                  PictureScalePair scale);

// The printed size of a background tile of `screenSize` screen pixels; never
// below one printer pixel, so tiling always advances.
QSize TileSize(QSize screenSize, std::int32_t horzPictureScale, std::int32_t vertPictureScale);

// Covers `area` (sheet pixels) with the picture composed on white, tile after
// tile of `tileSize`, the grid on multiples of the tile size moved back by
// `phase` (a table cell's place in its table, so tiles run on across cells).
// Nothing is drawn outside `area`.
void PrintTiles(PrintContext& context, QPainter& painter, const QRect& area, const QImage& picture,
                QSize tileSize, QPoint phase = {});

// A decoded picture frame as an image with its alpha channel.
QImage ToQImage(const RgbaImage& image);
// What a picture prints as an image: its first frame (a GIF's transparent
// pixels with alpha 0), or a metafile drawn at its natural size.
QImage PrintImageOf(const Picture& picture);

} // namespace kq
