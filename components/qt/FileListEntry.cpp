/*
 * Supplies the data behind a file list: mounted volumes, name masks, display texts and sort order.
 * A mask text goes through SplitMask into a FileMask, which compiles its patterns once and then
 * tests names against them. Sorting works out one key per entry, orders indices by those keys and
 * only then moves the entries. The state shared between calls is an atomic count of compiled
 * patterns.
 */
#include "components/qt/FileListEntry.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>
#include <atomic>

namespace kq {

// The first matching test wins, so their order matters: an nfs mount under /media/ is a network
// drive and an iso9660 disc there a CD-Rom, while ext4 in the same place is named by its path.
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
    // Whole names are compared, so variants such as nfs4 and fuse.sshfs need entries of their own.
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
        // The slash must be there before the prefix tests below, and "/" itself must not get a
        // second one.
        if (!m.root.endsWith('/'))
            m.root += '/';
        const QString fs = QString::fromUtf8(info.fileSystemType());
        m.network = IsNetworkFs(fs);
        m.removable = m.root.startsWith(QLatin1String("/media/")) || m.root.startsWith(QLatin1String("/run/media/"));
        m.name = m.root == QLatin1String("/") ? QStringLiteral("/") : info.displayName();
        m.typeName = MountTypeName(fs, m.root, m.network);
        // A volume that is not ready keeps -1 for both sizes, which DriveSizeText turns into an
        // empty text.
        if (info.isReady()) {
            m.total = info.bytesTotal();
            m.free = info.bytesAvailable();
        }
        mounts.push_back(m);
    }
    // Only "/" is moved to the front; stability leaves the others in the order the system gave.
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
    // The ";" ends a pattern: "*.txt;*.doc;" splits into three parts, and dropping the empty last
    // one leaves two. A lone ";" leaves no pattern.
    parts.removeLast();
    parts.removeAll(QString());
    return parts;
}

namespace {
std::atomic<long> g_compiledPatterns{0};
} // namespace

FileMask::FileMask(const QStringList& patterns)
{
    for (const QString& p : patterns) {
        // Taken apart from the expressions because "*.*" as a wildcard would demand a dot and miss
        // names like "Makefile". Patterns compiled before it are no longer needed.
        if (p == QLatin1String("*.*") || p == QLatin1String("*")) {
            m_all = true;
            m_expressions.clear();
            return;
        }
        QRegularExpression re(QRegularExpression::wildcardToRegularExpression(
                                  p, QRegularExpression::UnanchoredWildcardConversion),
                              QRegularExpression::CaseInsensitiveOption);
        re.optimize();
        g_compiledPatterns.fetch_add(1, std::memory_order_relaxed);
        m_expressions.push_back(std::move(re));
    }
}

bool FileMask::Matches(const QString& name) const
{
    if (m_all)
        return true;
    for (const QRegularExpression& re : m_expressions) {
        const QRegularExpressionMatch m = re.match(name);
        // The expressions are not anchored, so the hit must cover the whole name: "*.txt" finds 5
        // of the 9 characters of "a.txt.bak", which is no match.
        if (m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == name.size())
            return true;
    }
    return false;
}

long FileMask::CompiledPatterns() { return g_compiledPatterns.load(std::memory_order_relaxed); }

bool MaskMatches(const QStringList& patterns, const QString& name) { return FileMask(patterns).Matches(name); }

QString FileSizeText(std::int64_t bytes)
{
    // Lifts 1 to 1023 bytes to 1 KB, so only an empty file shows 0 KB. Above that, KB are cut
    // down: 1536 bytes give 1 KB.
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

ModifiedTexts::ModifiedTexts() : m_timeFormat(m_locale.timeFormat(QLocale::ShortFormat))
{
    // Strips the seconds with the separator before them: "HH:mm:ss" becomes "HH:mm". The
    // initialiser reads m_locale, which must therefore stay declared before m_timeFormat.
    m_timeFormat.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
}

QString ModifiedTexts::operator()(const QDateTime& modified) const
{
    if (!modified.isValid())
        return {};
    const QDateTime local = modified.toLocalTime();
    return m_locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral("  ")
           + local.time().toString(m_timeFormat);
}

QString ModifiedText(const QDateTime& modified)
{
    return ModifiedTexts()(modified);
}

static QString Extension(const QString& lowerName)
{
    const qsizetype dot = lowerName.lastIndexOf('.');
    // The dot stays in the result: "a.tar.gz" gives ".gz". A name without a dot gives an empty
    // text, which sorts first.
    return dot < 0 ? QString() : lowerName.mid(dot);
}

namespace {

// What the orders compare of an entry, worked out once per sort.
struct SortKey {
    QString lowerName;
    QString extension;
};

SortKey KeyOf(const FileListEntry& e, int code)
{
    SortKey key;
    // Codes 1, 3 and 4 compare sizes or dates held in the entry, so their keys stay empty.
    if (code == 0 || code == 2)
        key.lowerName = e.caption.toLower();
    if (code == 2)
        key.extension = Extension(key.lowerName);
    return key;
}

bool KeyLess(const FileListEntry& a, const SortKey& ka, const FileListEntry& b, const SortKey& kb, int code)
{
    // The grouping rests on the alphabetical order of the kind texts: "dir", "drive", "file".
    // Changing one of these words can change the order of the list.
    if (a.kind != b.kind)
        return a.kind < b.kind;
    switch (code) {
    case 1:
        return a.size < b.size;
    case 2:
        if (ka.extension != kb.extension)
            return ka.extension < kb.extension;
        return ka.lowerName < kb.lowerName;
    case 3:
        return a.modified > b.modified;
    case 4:
        return a.freeBytes < b.freeBytes;
    default:
        return ka.lowerName < kb.lowerName;
    }
}

} // namespace

bool FileListLess(const FileListEntry& a, const FileListEntry& b, int code)
{
    return KeyLess(a, KeyOf(a, code), b, KeyOf(b, code), code);
}

void SortFileList(std::vector<FileListEntry>& entries, int code)
{
    std::vector<SortKey> keys;
    keys.reserve(entries.size());
    for (const FileListEntry& e : entries)
        keys.push_back(KeyOf(e, code));
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Afterwards order[i] holds the old index of the entry that belongs at i. Entries must not
    // move until this is done, since the keys are matched to them by index.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return KeyLess(entries[a], keys[a], entries[b], keys[b], code);
    });
    // The order applied in place, cycle by cycle: no second list of entries.
    std::vector<bool> placed(order.size());
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        // Holding the first entry frees its place, and each place is then filled from the one
        // order names. With order 2, 0, 1 the old entry 2 goes to 0, entry 1 to 2, and the held
        // entry 0 to 1, closing the cycle.
        FileListEntry held = std::move(entries[start]);
        std::size_t at = start;
        while (order[at] != start) {
            entries[at] = std::move(entries[order[at]]);
            placed[at] = true;
            at = order[at];
        }
        entries[at] = std::move(held);
        placed[at] = true;
    }
}

int SortCodeForColumn(int column, bool driveList)
{
    // The fourth column shows the modified time in a folder but free space in the drive list,
    // hence two codes. Negative columns fall back to 0, the name order.
    if (column >= 3)
        return driveList ? 4 : 3;
    return std::max(column, 0);
}

} // namespace kq
