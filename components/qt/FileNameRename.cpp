/*
 * Renames an entry inside its own folder and makes new folders, leaving the choice of a free name
 * to the second function and refusing a taken one in the first.
 */
#include "components/qt/FileNameRename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace kq {

bool RenameWithinFolder(const QString& from, const QString& newName, QString& to)
{
    if (newName.isEmpty() || newName == QLatin1String(".") || newName == QLatin1String("..") || newName.contains('/'))
        return false;
    // The path must come without a closing slash: for "/a/b/" path() gives "/a/b" itself, not the
    // folder holding it.
    const QFileInfo source(from);
    to = source.path() + '/' + newName;
    if (to == from)
        return true;
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    // Plain rename would replace a file of that name.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Other errors, such as EEXIST for a taken name, are final; these two may just mean that the
    // flag is not supported.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the no-replace flag: link-free check, small race left.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return false;
    return std::rename(a.constData(), b.constData()) == 0;
}

QString MakeNewFolder(const QString& parent, const QString& name)
{
    QString candidate = parent + name;
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = parent + name + QStringLiteral(" (") + QString::number(n) + ')';
    // mkpath also makes missing parent folders.
    if (!QDir().mkpath(candidate))
        return {};
    return candidate + '/';
}

} // namespace kq
