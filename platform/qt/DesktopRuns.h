#pragma once
// Whether the desktop's opener would run a file rather than show it: desktop
// entries, scripts and programs. A file a document names and fills must
// never be one of those.

#include <QByteArray>
#include <QString>

namespace kq {

// By the file's name and by what it would hold: true when either makes it a
// program, a script or a desktop entry, or the extension is one that some
// desktop runs.
bool DesktopWouldRun(const QString& fileName, const QByteArray& content);

} // namespace kq
