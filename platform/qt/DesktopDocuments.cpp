#include "platform/qt/DesktopDocuments.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

#include <array>
#include <string_view>

namespace kq {

namespace {

// The document kinds the opener shows, each a type or, ending in '/' or
// '.', a family of types.
constexpr std::array<std::string_view, 16> kDocumentTypes = {
    "text/plain",
    "text/html",
    "text/csv",
    "text/markdown",
    "application/xhtml+xml",
    "application/pdf",
    "application/rtf",
    "application/msword",
    "application/vnd.ms-excel",
    "application/vnd.ms-powerpoint",
    "application/vnd.oasis.opendocument.",
    "application/vnd.openxmlformats-officedocument.",
    "image/",
    "audio/",
    "video/",
    "application/ogg",
};

bool documentType(const QMimeType& type)
{
    if (!type.isValid())
        return false;
    const QString name = type.name();
    for (const std::string_view kind : kDocumentTypes) {
        const QLatin1String text(kind.data(), qsizetype(kind.size()));
        const bool family = kind.back() == '/' || kind.back() == '.';
        if (family ? name.startsWith(text) : name == text)
            return true;
    }
    return false;
}

// What a content alone may say it is, whatever its name: a program, a
// script or a desktop entry is refused under any name.
bool runnableContent(const QMimeType& type)
{
    QStringList names = type.allAncestors();
    names.prepend(type.name());
    for (const QString& name : names)
        if ((name.endsWith(QLatin1String("script")) && !name.endsWith(QLatin1String("postscript")))
            || name.contains(QLatin1String("executable")) || name == QLatin1String("application/x-desktop")
            || name == QLatin1String("application/x-sharedlib"))
            return true;
    return false;
}

// Letters and digits only: '?', '|', separators and the like belong to the
// link's own syntax, and no document kind needs them.
bool plainExtension(const QString& extension)
{
    if (extension.isEmpty())
        return false;
    for (const QChar c : extension)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

} // namespace

bool DesktopOpensAsDocument(const QString& fileName, const QByteArray& content)
{
    const QFileInfo info(fileName);
    if (!plainExtension(info.suffix()))
        return false;
    const QMimeDatabase types;
    return documentType(types.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension))
           && documentType(types.mimeTypeForFileNameAndData(fileName, content))
           && !runnableContent(types.mimeTypeForData(content));
}

} // namespace kq
