#include "components/qt/FileListEntry.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>

namespace kq {

QString MountTypeName(const QString& fileSystemType, const QString& root, bool network)
{
    const QString fs = fileSystemType.toLower();
    if (network)
        return QStringLiteral("Drive di rete");
    if (fs == QLatin1String("iso9660") || fs == QLatin1String("udf"))
        return QStringLiteral("CD-Rom");
    if (fs == QLatin1String("tmpfs") || fs == QLatin1String("ramfs"))
        return QStringLiteral("RAM-Disk");
    if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")))
        return QStringLiteral("Floppy Disk");
    if (!fs.isEmpty())
        return QStringLiteral("Drive locale");
    return QStringLiteral("Sconosciuto");
}

static bool IsNetworkFs(const QString& fs)
{
    static const QStringList kinds = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "9p",
                                      "afs", "ncpfs", "davfs", "fuse.davfs2"};
    return kinds.contains(fs.toLower());
}

std::vector<MountEntry> SystemMounts()
{
    std::vector<MountEntry> mounts;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        if (!info.isValid())
            continue;
        MountEntry m;
        m.root = info.rootPath();
        if (!m.root.endsWith('/'))
            m.root += '/';
        const QString fs = QString::fromUtf8(info.fileSystemType());
        m.network = IsNetworkFs(fs);
        m.removable = m.root.startsWith(QLatin1String("/media/")) || m.root.startsWith(QLatin1String("/run/media/"));
        m.name = m.root == QLatin1String("/") ? QStringLiteral("/") : info.displayName();
        m.typeName = MountTypeName(fs, m.root, m.network);
        if (info.isReady()) {
            m.total = info.bytesTotal();
            m.free = info.bytesAvailable();
        }
        mounts.push_back(m);
    }
    std::stable_sort(mounts.begin(), mounts.end(), [](const MountEntry& a, const MountEntry& b) {
        return (a.root == QLatin1String("/")) > (b.root == QLatin1String("/"));
    });
    return mounts;
}

QStringList SplitMask(const QString& mask)
{
    if (!mask.contains(';'))
        return mask.isEmpty() ? QStringList{} : QStringList{mask};
    QStringList parts = mask.split(';');
    parts.removeLast();
    parts.removeAll(QString());
    return parts;
}

bool MaskMatches(const QStringList& patterns, const QString& name)
{
    for (const QString& p : patterns) {
        if (p == QLatin1String("*.*") || p == QLatin1String("*"))
            return true;
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(
                                        p, QRegularExpression::UnanchoredWildcardConversion),
                                    QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = re.match(name);
        if (m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == name.size())
            return true;
    }
    return false;
}

QString FileSizeText(std::int64_t bytes)
{
    if (bytes > 0 && bytes < 1024)
        bytes = 1024;
    const std::int64_t kb = bytes / 1024;
    if (kb < 1024)
        return QString::number(kb) + QStringLiteral(" KB");
    if (kb < 1024 * 1024)
        return QString::number(double(bytes) / 1048576.0, 'g', 3) + QStringLiteral(" MB");
    return QString::number(double(bytes) / 1073741824.0, 'f', 2) + QStringLiteral(" GB");
}

QString DriveSizeText(std::int64_t bytes)
{
    if (bytes < 0)
        return {};
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" Byte(s)");
    if (bytes < 1048576)
        return QString::number(double(bytes) / 1024.0, 'g', 3) + QStringLiteral(" KByte");
    if (bytes < 1073741824)
        return QString::number(double(bytes) / 1048576.0, 'g', 3) + QStringLiteral(" MByte");
    return QString::number(double(bytes) / 1073741824.0, 'g', 3) + QStringLiteral(" GByte");
}

QString ModifiedText(const QDateTime& modified)
{
    if (!modified.isValid())
        return {};
    const QLocale locale;
    const QDateTime local = modified.toLocalTime();
    QString time = locale.timeFormat(QLocale::ShortFormat);
    time.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
    return locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral("  ") + local.time().toString(time);
}

static QString Extension(const QString& lowerName)
{
    const qsizetype dot = lowerName.lastIndexOf('.');
    return dot < 0 ? QString() : lowerName.mid(dot);
}

bool FileListLess(const FileListEntry& a, const FileListEntry& b, int code)
{
    if (a.kind != b.kind)
        return a.kind < b.kind;
    switch (code) {
    case 1:
        return a.size < b.size;
    case 2: {
        const QString la = a.caption.toLower(), lb = b.caption.toLower();
        const QString ea = Extension(la), eb = Extension(lb);
        if (ea != eb)
            return ea < eb;
        return la < lb;
    }
    case 3:
        return a.modified > b.modified;
    case 4:
        return a.freeBytes < b.freeBytes;
    default:
        return a.caption.toLower() < b.caption.toLower();
    }
}

int SortCodeForColumn(int column, bool driveList)
{
    if (column >= 3)
        return driveList ? 4 : 3;
    return std::max(column, 0);
}

} // namespace kq
