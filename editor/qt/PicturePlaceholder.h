#pragma once
// A picture left undecoded (past its document's memory budget) shows, on
// screen and on paper alike, as a grey box at its place and size with its
// stored name and its size in pixels.

#include <QRect>

#include <string>

class QPainter;

namespace kq {

class TXBKoggetto;
class TXBKpicture;

// The stored file name (without its folder) of the picture object, its
// name when it has none.
std::string PlaceholderName(const TXBKoggetto* pictureObject);

void PaintPicturePlaceholder(QPainter& painter, const QRect& target, const std::string& name,
                             const TXBKpicture& picture);

} // namespace kq
