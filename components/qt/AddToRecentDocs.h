#pragma once
// Opened documents in the desktop's recent files: the shared
// recently-used.xbel list of the XDG data folder.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace kq {

struct RecentDocEntry {
    QString uri;      // file:// address
    QString mimeType; // "application/x-xbk"
    QString appName;
    QString appExec;  // the command, "%u" standing for the document
    QDateTime when;
};

// The list with the entry added or refreshed, other entries kept; nothing
// when the list is not a bookmark list (it is then left alone). An empty
// list starts a new one.
std::optional<QByteArray> MergeRecentEntry(const QByteArray& list, const RecentDocEntry& entry);

// Adds a document for the running program, under a lock, by temporary file
// and rename; false when the list could not be read or written.
bool AddToRecentDocs(const QString& path);

} // namespace kq
