#pragma once
// The kind a file list names beside a file: the programs' own files by
// their own names, every other file by the MIME database's comment.

#include <QString>

class QFileInfo;
class QMimeDatabase;

namespace kq {

// The programs' own name for a file extension (without the dot, any case),
// empty for a file that is not theirs.
QString OwnFileKind(const QString& suffix);

QString FileKindName(const QFileInfo& file, const QMimeDatabase& mime);

} // namespace kq
