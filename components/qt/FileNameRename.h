#pragma once
// Renaming a file or folder inside its own folder, never over another entry.

#include <QString>

namespace kq {

// Refuses "", ".", ".." and names with "/"; fails, changing nothing, when the
// new name is taken. On success `to` holds the new path.
bool RenameWithinFolder(const QString& from, const QString& newName, QString& to);

} // namespace kq
