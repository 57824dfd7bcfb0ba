#include "reader/ReaderIcon.h"

#include "platform/SafeFileWriter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace kq::reader {

QImage ReaderIconImage()
{
    constexpr double s = kReaderIconSide;
    QImage image(kReaderIconSide, kReaderIconSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x5F, 0x8B));
    p.drawRoundedRect(QRectF(2, 2, s - 4, s - 4), 10, 10);

    // Two pages bending from the spine.
    const double top = s * 0.25;
    const double bottom = s * 0.78;
    const double spine = s / 2;
    for (const int side : {-1, 1}) {
        const double outer = spine + side * s * 0.36;
        QPainterPath page;
        page.moveTo(spine, top + 4);
        page.quadTo(spine + side * s * 0.18, top - 4, outer, top);
        page.lineTo(outer, bottom - 6);
        page.quadTo(spine + side * s * 0.18, bottom - 10, spine, bottom);
        page.closeSubpath();
        p.setBrush(QColor(0xFA, 0xF7, 0xEE));
        p.drawPath(page);
        // Lines of text.
        p.setPen(QPen(QColor(0x8A, 0x9B, 0xA8), 2, Qt::SolidLine, Qt::RoundCap));
        for (int line = 0; line < 4; ++line) {
            const double y = top + 8 + line * 7;
            p.drawLine(QPointF(spine + side * 6, y + 2), QPointF(outer - side * 5, y));
        }
        p.setPen(Qt::NoPen);
    }
    p.setPen(QPen(QColor(0x12, 0x3B, 0x57), 2));
    p.drawLine(QPointF(spine, top + 4), QPointF(spine, bottom));
    return image;
}

bool WriteReaderIcon(const std::filesystem::path& file)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!ReaderIconImage().save(&buffer, "PNG"))
        return false;
    try {
        SafeFileWriter out(file);
        out.write(std::string_view(png.constData(), std::size_t(png.size())));
        out.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace kq::reader
