/*
 * Numbers file extensions by their position in a growing icon list. GetExtIconIndex cuts its
 * argument down to an extension, looks it up without regard to case and appends an icon when it is
 * new; ExtIconByIndex reads the same list. Both work on one shared cache that has no lock.
 */
#include "model/qt/uMsgDirIcons.h"

#include <QFileIconProvider>
#include <QHash>
#include <QList>
#include <QMimeDatabase>

namespace kq {

namespace {

// byExtension holds positions in icons, so icons may only be appended: removing or reordering them
// would change numbers already given out.
struct IconCache {
    QList<QIcon> icons;
    QHash<QString, int> byExtension;
};

IconCache& cache()
{
    // Built on first use, with the plain file icon in place before any extension can take position
    // 0.
    static IconCache c = [] {
        IconCache fresh;
        fresh.icons.append(QFileIconProvider().icon(QAbstractFileIconProvider::File));
        return fresh;
    }();
    return c;
}

// The icon by the extension's MIME type from the desktop's icon theme: no file
// needs to exist for the desktop to say which icon it shows for it.
QIcon iconForExtension(const QString& extension)
{
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + extension,
                                                           QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    if (icon.isNull())
        icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
    return icon;
}

} // namespace

int GetExtIconIndex(std::string_view extensionOrFileName)
{
    if (extensionOrFileName.empty())
        return 0;
    QString extension = QString::fromUtf8(extensionOrFileName.data(), qsizetype(extensionOrFileName.size()));
    if (!extension.startsWith(QLatin1Char('.'))) {
        const qsizetype slash = extension.lastIndexOf(QLatin1Char('/'));
        const qsizetype dot = extension.lastIndexOf(QLatin1Char('.'));
        // "a.d/readme" has its last dot before the slash and so has no extension; "a/b.TXT" gives
        // ".TXT".
        extension = dot > slash ? extension.mid(dot) : QString();
    }
    IconCache& c = cache();
    const QString key = extension.toCaseFolded();
    if (const auto it = c.byExtension.constFind(key); it != c.byExtension.constEnd())
        return it.value();
    // The size before appending is the new icon's position.
    const int index = int(c.icons.size());
    c.icons.append(iconForExtension(extension));
    c.byExtension.insert(key, index);
    return index;
}

QIcon ExtIconByIndex(int index)
{
    const IconCache& c = cache();
    return index >= 0 && index < c.icons.size() ? c.icons.at(index) : QIcon();
}

} // namespace kq
