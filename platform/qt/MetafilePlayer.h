#pragma once
// Windows metafiles (with or without their 22-byte placeable header) and
// enhanced metafiles, played onto a QPainter stretched over a rectangle.
// Every size, count and offset in a record is checked against the record
// and the file; a damaged record is skipped and a damaged record chain ends
// the drawing, never the program.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <span>

class QPainter;

namespace kq {

class MetafileCanvas;

// False, drawing nothing, when the bytes are not a metafile or the target is
// empty. On an image or a screen, a drawing whose records would touch too
// many pixels at the target's size is drawn smaller and stretched over it.
bool DrawMetafile(QPainter& painter, const QRectF& target, std::span<const std::uint8_t> bytes);

// The factor (at most 1) by which a drawing of the metafile over a device
// area of that size is made smaller to bound its work.
double MetafileDrawScale(std::span<const std::uint8_t> bytes, QSizeF deviceSize);

// The metafile drawn over an image of that size, on the given background
// (transparent by default).
QImage MetafileImage(std::span<const std::uint8_t> bytes, QSize size, QColor background = Qt::transparent);

// The two players, on a canvas made for their kind.
void PlayWindowsMetafile(QPainter& painter, const QRectF& target, std::span<const std::uint8_t> bytes);
void PlayEnhancedMetafile(QPainter& painter, const QRectF& target, std::span<const std::uint8_t> bytes);

} // namespace kq
