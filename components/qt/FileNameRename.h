#pragma once
// Naming entries inside a folder: renaming a file or folder, never over
// another entry, and making a new folder under a free name.

#include <QString>

namespace kq {

// Refuses "", ".", ".." and names with "/"; fails, changing nothing, when the
// new name is taken. On success `to` holds the new path.
bool RenameWithinFolder(const QString& from, const QString& newName, QString& to);

// Makes the folder name in parent (which ends in "/"), or "name (1)",
// "name (2)"... where taken. The new folder's path ending in "/"; empty when
// it could not be made.
QString MakeNewFolder(const QString& parent, const QString& name);

} // namespace kq
