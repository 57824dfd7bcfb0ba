#pragma once
// What the file list view shows for one folder entry or mounted drive, and
// the texts, filters and orders it is built with. No widget here.

#include <QDateTime>
#include <QIcon>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace kq {

struct FileListEntry {
    QString caption;
    QString kind; // "dir", "file" or "drive"
    QString path; // folders and drives end in "/"
    QString typeName;
    QString sizeText;     // folder list: size; drive list: total size
    QString modifiedText; // folder list: modified; drive list: free size
    std::int64_t size = 0;
    QDateTime modified;
    std::int64_t freeBytes = -1;
    QIcon icon;
};

// One mounted file system as the drive list shows it.
struct MountEntry {
    QString root; // ends in "/"
    QString name;
    QString typeName;
    std::int64_t total = -1;
    std::int64_t free = -1;
    bool removable = false; // read only when the user asks (tree, combo)
    bool network = false;
};
using MountSource = std::function<std::vector<MountEntry>()>;

// The mounted file systems, "/" first.
std::vector<MountEntry> SystemMounts();
// The type name the drive list gives a mount.
QString MountTypeName(const QString& fileSystemType, const QString& root, bool network);

// Patterns split at ";", the text after the last ";" dropped; a mask with no
// ";" is one pattern.
QStringList SplitMask(const QString& mask);
// Whether a file name matches one of the patterns, regardless of case;
// "*.*" matches every name.
bool MaskMatches(const QStringList& patterns, const QString& name);

// The same patterns compiled once, for testing every file of a folder.
class FileMask {
public:
    FileMask() = default;
    explicit FileMask(const QStringList& patterns);
    bool Matches(const QString& name) const;
    // Patterns compiled by every mask so far: a listing compiles its mask once.
    static long CompiledPatterns();

private:
    bool m_all = false;
    std::vector<QRegularExpression> m_expressions;
};

QString FileSizeText(std::int64_t bytes);
QString DriveSizeText(std::int64_t bytes);
QString ModifiedText(const QDateTime& modified);
// The same for many entries, the locale's formats read once.
class ModifiedTexts {
public:
    ModifiedTexts();
    QString operator()(const QDateTime& modified) const;

private:
    QLocale m_locale;
    QString m_timeFormat;
};

// Order of two entries by sort code 0 to 4: folders before drives before
// files, then name, size, type, newest first, free space. True when a goes first.
bool FileListLess(const FileListEntry& a, const FileListEntry& b, int code);
// The entries in that order (stable), each name lowered once.
void SortFileList(std::vector<FileListEntry>& entries, int code);

// The sort code a column click or a sort type gives in a folder or the drive list.
int SortCodeForColumn(int column, bool driveList);

} // namespace kq
