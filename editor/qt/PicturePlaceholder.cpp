/*
 * Picks the label for a picture shown as a box and draws it centred there, with the pixel size
 * beneath, leaving the painter's state as it was.
 */
#include "editor/qt/PicturePlaceholder.h"

#include "model/TXBKoggetto.h"
#include "model/XBKpicture.h"
#include "platform/Cp1252.h"

#include <QPainter>

namespace kq {

std::string PlaceholderName(const TXBKoggetto* pictureObject)
{
    if (!pictureObject)
        return {};
    std::string name(FilePartOf(pictureObject->GetFileName()));
    return name.empty() ? pictureObject->GetName() : name;
}

void PaintPicturePlaceholder(QPainter& painter, const QRect& target, const std::string& name,
                             const TXBKpicture& picture)
{
    const QString size = QStringLiteral("%1 x %2").arg(picture.Width()).arg(picture.Height());
    painter.save();
    painter.fillRect(target, QColor(224, 224, 224));
    painter.setPen(QColor(96, 96, 96));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen makes drawRect cover one pixel more than the given width and height, so the
    // frame is drawn in to stay on the target.
    painter.drawRect(target.adjusted(0, 0, -1, -1));
    painter.drawText(target.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromStdString(cp1252ToUtf8(name)) + QLatin1Char('\n') + size);
    painter.restore();
}

} // namespace kq
