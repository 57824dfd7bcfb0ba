#include "platform/qt/FileKindNames.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace kq {

QString OwnFileKind(const QString& suffix)
{
    // The system knows nothing of these and would call them unknown.
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("xbk"))
        return QStringLiteral("Ebook");
    if (lower == QLatin1String("frm"))
        return QStringLiteral("File cornici");
    return {};
}

QString FileKindName(const QFileInfo& file, const QMimeDatabase& mime)
{
    if (!file.isDir())
        if (QString own = OwnFileKind(file.suffix()); !own.isEmpty())
            return own;
    return mime.mimeTypeForFile(file, QMimeDatabase::MatchExtension).comment();
}

} // namespace kq
