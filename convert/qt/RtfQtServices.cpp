/*
 * Supplies the RTF converter with functions built on Qt, so that the converter itself can work
 * through plain function slots. Pictures pass between the two sides as RgbaImage, whose pixels are
 * 32-bit words laid out like Qt's ARGB32. The functions share no state, and each reports failure
 * by an empty result.
 */
#include "convert/qt/RtfQtServices.h"

#include "convert/qt/RtfPngDecoder.h"

#include "platform/Cp1252.h"
#include "platform/Picture.h"
#include "platform/qt/MetafilePlayer.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QString>

#include <algorithm>

namespace kq {

namespace {

constexpr std::uint8_t kModernFixed = 0x30;
constexpr std::uint8_t kUnknownVariable = 0x01;

std::optional<std::vector<std::uint8_t>> encodePng(const RgbaImage& image)
{
    // The view below reads width times height pixels straight from the vector, so a pixel count
    // that does not match must stop here.
    if (image.empty() || image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
        return std::nullopt;
    // 0xAARRGGBB words are Qt's ARGB32 layout.
    const QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                      image.width * 4, QImage::Format_ARGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!view.save(&buffer, "PNG"))
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The name comes in Windows-1252 and is looked up without regard to case. A font that is not
// installed gives no value, so the caller can tell it from a variable-pitch one.
std::optional<std::uint8_t> pitchAndFamily(std::string_view name)
{
    const QString family = QString::fromStdString(cp1252ToUtf8(name));
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return std::nullopt;
    return QFontDatabase::isFixedPitch(family) ? kModernFixed : kUnknownVariable;
}

RgbaImage drawMetafile(std::span<const std::uint8_t> bytes, int width, int height)
{
    // A drawing too costly at this size is made at a smaller one, not stretched back.
    const double scale = MetafileDrawScale(bytes, QSizeF(width, height));
    // Scaling down may round a side to 0; at 100 x 1 and a scale of 0.5 the height would be
    // int(0.5) = 0, hence the minimum of 1.
    const QSize size(std::max(1, int(width * scale)), std::max(1, int(height * scale)));
    const QImage image = MetafileImage(bytes, size, Qt::white).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    RgbaImage out(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::copy(line, line + image.width(), out.pixels.begin() + std::ptrdiff_t(y) * image.width());
    }
    return out;
}

} // namespace

// The values fill the fields of RtfServices by position, so their order must follow the struct.
RtfServices QtRtfServices() { return RtfServices {encodePng, pitchAndFamily, DecodeRtfPng, drawMetafile}; }

} // namespace kq
