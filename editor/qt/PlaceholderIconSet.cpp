/*
 * Reads GIF icons by name from the compiled-in resources and keeps the first frame of each. Icon()
 * finds the name in kPlaceholderIcons, and the index found there also selects the once_flag and
 * the image slot. LoadGifResource() throws when an icon cannot be read; Icon() stores that as a
 * null image and answers nullptr.
 */
#include "editor/qt/PlaceholderIconSet.h"

#include "platform/Picture.h"

#include <QFile>

#include <string>

// The generated resource lives in this static library: it is pulled in here.
static void initPlaceholderResources()
{
    // The macro declares an external function, so it has to stand outside namespace kq or the link
    // fails.
    Q_INIT_RESOURCE(placeholder_icons);
}

namespace kq {

QImage LoadGifResource(std::string_view name)
{
    initPlaceholderResources();
    QFile file(QStringLiteral(":/placeholder/%1.gif").arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
    if (!file.open(QIODevice::ReadOnly))
        throw MissingIconError("Icona mancante: " + std::string(name));
    const QByteArray bytes = file.readAll();
    const Picture picture = Picture::decode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size())));
    if (!picture.isGif() || picture.frames().empty())
        throw MissingIconError("Icona non leggibile: " + std::string(name));
    const RgbaImage& rgba = picture.frames().front().image;
    // The QImage only wraps the pixels of the local picture; copy() gives the result its own
    // before they are freed.
    return QImage(reinterpret_cast<const uchar*>(rgba.pixels.data()), rgba.width, rgba.height,
                  qsizetype(rgba.width) * 4, QImage::Format_ARGB32)
        .copy();
}

const QImage* PlaceholderIconSet::Icon(std::string_view name) const
{
    for (std::size_t i = 0; i < kPlaceholderIcons.size(); ++i)
        if (kPlaceholderIcons[i].name == name) {
            // Views of one set may draw on printing threads too.
            std::call_once(m_decoded[i], [this, i] {
                // An exception leaving call_once would keep the flag unset, and the failed load
                // would be repeated at the next call.
                try {
                    m_icons[i] = LoadGifResource(kPlaceholderIcons[i].name);
                } catch (const MissingIconError&) {
                    m_icons[i] = QImage(); // drawn without its icon
                }
            });
            return m_icons[i].isNull() ? nullptr : &m_icons[i];
        }
    return nullptr;
}

} // namespace kq
