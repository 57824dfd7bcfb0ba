// PNG pictures of RTF files, decoded with Qt's image reader.
#include "convert/qt/RtfPngDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace kq {

RgbaImage DecodeRtfPng(std::span<const std::uint8_t> bytes)
{
    try {
        // The array only points at the caller's bytes without copying them, so they must stay
        // valid until the reader is done.
        QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        // Asks for the size from the file's header, so the limits are checked before memory for
        // the pixels is needed. A size beyond them throws PictureError, caught below.
        const QSize size = reader.size();
        if (!size.isValid())
            return {};
        checkPictureSize(size.width(), size.height());
        QImage image = reader.read();
        if (image.isNull() || image.size() != size)
            return {};
        // Gives one 0xAARRGGBB word per pixel, which the row copy below relies on.
        image = image.convertToFormat(QImage::Format_ARGB32);
        RgbaImage out(image.width(), image.height());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            std::copy(line, line + image.width(), out.pixels.begin() + std::ptrdiff_t(y) * image.width());
        }
        return out;
    } catch (const PictureError&) {
        return {};
    }
}

} // namespace kq
