/*
 * Carries objects, zones, pictures and text between the editor and the system clipboard. Each
 * ClipFormat maps to a MIME type that reading and writing share. Readers query the clipboard's
 * current data on each call, while a Writer gathers several formats in one QMimeData and hands
 * them over together in Commit.
 */
#include "editor/qt/TOzClipboard.h"

#include "platform/qt/PictureImage.h"

#include "platform/Cp1252.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kq {

std::string_view ClipFormatName(ClipFormat format)
{
    switch (format) {
    case ClipFormat::Objects:
        return "Quil30 objects";
    case ClipFormat::Picture:
        return "Quil30 picture";
    case ClipFormat::Zone:
        return "Quil30 zone";
    case ClipFormat::Rtf:
        return "Rich Text Format";
    case ClipFormat::Text:
        return "CF_TEXT";
    case ClipFormat::Bitmap:
        return "CF_BITMAP";
    case ClipFormat::Metafile:
        return "CF_METAFILEPICT";
    case ClipFormat::EnhancedMetafile:
        return "CF_ENHMETAFILE";
    }
    return {};
}

// Streams are stored and looked up under these names, so a changed name no longer matches data
// already copied by another running program.
QString ClipFormatMime(ClipFormat format)
{
    switch (format) {
    case ClipFormat::Objects:
        return QStringLiteral("application/x-quil30-objects");
    case ClipFormat::Picture:
        return QStringLiteral("application/x-quil30-picture");
    case ClipFormat::Zone:
        return QStringLiteral("application/x-quil30-zone");
    case ClipFormat::Rtf:
        return QStringLiteral("text/rtf");
    case ClipFormat::Text:
        return QStringLiteral("text/plain");
    case ClipFormat::Bitmap:
        return QStringLiteral("application/x-qt-image");
    case ClipFormat::Metafile:
        return QStringLiteral("image/x-wmf");
    case ClipFormat::EnhancedMetafile:
        return QStringLiteral("image/x-emf");
    }
    return {};
}

TOzClipboard::TOzClipboard(QClipboard* clipboard) : m_clipboard(clipboard) {}

bool TOzClipboard::HasFormat(ClipFormat format) const
{
    const QMimeData* data = m_clipboard ? m_clipboard->mimeData() : nullptr;
    if (!data)
        return false;
    // Text and images go through Qt's own tests, as other programs may offer them under further
    // MIME types; the rest must match by exact name.
    switch (format) {
    case ClipFormat::Text:
        return data->hasText();
    case ClipFormat::Bitmap:
        return data->hasImage();
    default:
        return data->hasFormat(ClipFormatMime(format));
    }
}

std::vector<std::uint8_t> TOzClipboard::GetStream(ClipFormat format) const
{
    const QMimeData* data = m_clipboard ? m_clipboard->mimeData() : nullptr;
    // A missing format and a present one without bytes both come back empty; HasFormat tells them
    // apart.
    if (!data || !data->hasFormat(ClipFormatMime(format)))
        return {};
    const QByteArray bytes = data->data(ClipFormatMime(format));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::string TOzClipboard::GetText() const
{
    const QMimeData* data = m_clipboard ? m_clipboard->mimeData() : nullptr;
    if (!data || !data->hasText())
        return {};
    return utf8ToCp1252(data->text().toStdString());
}

// Never returns an empty picture: no data, an unsupported format or a failed conversion ends in
// InvalidClipboardFormat.
Picture TOzClipboard::GetPictureAs(ClipFormat format) const
{
    const QMimeData* data = m_clipboard ? m_clipboard->mimeData() : nullptr;
    if (!data)
        throw InvalidClipboardFormat();
    Picture picture;
    switch (format) {
    case ClipFormat::Bitmap: {
        const QImage image = data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
        if (image.isNull())
            throw InvalidClipboardFormat();
        // The picture class reads bitmaps as BMP files.
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        // RGB32 has no alpha channel, so transparency is lost on this path.
        image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
        picture = Picture::decode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bmp.constData()),
                                                                std::size_t(bmp.size())));
        break;
    }
    case ClipFormat::Metafile:
    case ClipFormat::EnhancedMetafile: {
        const std::vector<std::uint8_t> bytes = GetStream(format);
        picture = Picture::decode(bytes);
        const PictureFormat wanted =
            format == ClipFormat::Metafile ? PictureFormat::Metafile : PictureFormat::EnhancedMetafile;
        // The decoded content decides, not the label it was offered under: an enhanced metafile
        // found under the plain metafile type is cleared and so rejected below.
        if (picture.format() != wanted)
            picture.clear();
        break;
    }
    // Formats that hold no picture leave it empty and reach the throw below.
    default:
        break;
    }
    if (picture.empty())
        throw InvalidClipboardFormat();
    return picture;
}

Picture TOzClipboard::GetPicture() const
{
    return GetPictureAs(ClipFormat::Bitmap);
}

// Nothing touches the clipboard until Commit; a writer destroyed before that discards what it
// gathered.
TOzClipboard::Writer::Writer(TOzClipboard& clipboard) : m_clipboard(clipboard), m_data(std::make_unique<QMimeData>()) {}

TOzClipboard::Writer::~Writer() = default;

void TOzClipboard::Writer::SetStream(ClipFormat format, const std::vector<std::uint8_t>& bytes)
{
    m_data->setData(ClipFormatMime(format),
                    QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

void TOzClipboard::Writer::SetText(std::string_view cp1252)
{
    m_data->setText(QString::fromStdString(cp1252ToUtf8(cp1252)));
}

void TOzClipboard::Writer::SetImage(const QImage& image)
{
    // A null image adds no format at all, so readers do not find an image that cannot be used.
    if (!image.isNull())
        m_data->setImageData(image);
}

void TOzClipboard::Writer::SetPicture(const Picture& picture)
{
    // Metafiles keep their encoded bytes and stay scalable; other pictures are put on the
    // clipboard as a drawn image.
    if (picture.isMetafile())
        SetStream(picture.format() == PictureFormat::Metafile ? ClipFormat::Metafile : ClipFormat::EnhancedMetafile,
                  picture.encoded());
    else
        SetImage(FrameImage(picture));
}

void TOzClipboard::Writer::Commit()
{
    if (m_clipboard.m_clipboard && m_data)
        m_clipboard.m_clipboard->setMimeData(m_data.release());
}

TOzClipboard& OzClipboard()
{
    // The system clipboard is one per program; so is its wrapper. It takes
    // the application's clipboard once there is one.
    static TOzClipboard clipboard(nullptr);
    // Tried again on each call until an application exists. The new wrapper is assigned into the
    // same static object, so references handed out earlier start working too.
    if (!clipboard.Available() && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        clipboard = TOzClipboard(QGuiApplication::clipboard());
    return clipboard;
}

} // namespace kq
