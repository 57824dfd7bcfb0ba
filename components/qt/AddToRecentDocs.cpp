/*
 * Adds a document to the desktop's shared recently-used.xbel list. AddToRecentDocs takes a lock,
 * reads the list, has MergeRecentEntry build the new text and replaces the file only when that
 * succeeded. MergeRecentEntry works on bytes alone: it checks the old list, copies it token by
 * token without the entry's own bookmark, writes that bookmark anew at the end of the root and
 * parses the result once more. Its nullopt means the list could not be merged, and the file then
 * stays as it was.
 */
#include "components/qt/AddToRecentDocs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

namespace kq {

namespace {

const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

struct AppRecord {
    QString name, exec, modified;
    int count = 0;
};

QString Stamp(const QDateTime& when)
{
    return when.toUTC().toString(Qt::ISODateWithMs);
}

// Reads what our own document's bookmark already held: when it was added
// and which programs opened it.
void ReadOwnBookmark(QXmlStreamReader& in, QString& added, std::vector<AppRecord>& apps)
{
    // The attributes belong to the current token, so they are read before readNext moves on. depth
    // starts at 1 for the bookmark's own start tag, and in a well-formed list the loop ends after
    // consuming its end tag, which the caller therefore does not see.
    added = in.attributes().value(QStringLiteral("added")).toString();
    int depth = 1;
    while (depth > 0 && !in.atEnd()) {
        const auto token = in.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (in.name() == QLatin1String("application") && in.namespaceUri() == kBookmarkNs) {
                const QXmlStreamAttributes a = in.attributes();
                AppRecord r{a.value(QStringLiteral("name")).toString(), a.value(QStringLiteral("exec")).toString(),
                            a.value(QStringLiteral("modified")).toString(),
                            a.value(QStringLiteral("count")).toInt()};
                if (!r.name.isEmpty())
                    apps.push_back(r);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
}

void WriteBookmark(QXmlStreamWriter& out, const RecentDocEntry& e, const QString& added, std::vector<AppRecord> apps)
{
    const QString now = Stamp(e.when);
    bool found = false;
    for (AppRecord& r : apps) {
        if (r.name == e.appName) {
            r.exec = e.appExec;
            r.modified = now;
            // A count of 4 becomes 5; a negative one is raised to 0 first and becomes 1. toInt has
            // already turned an unreadable count into 0.
            r.count = std::max(r.count, 0) + 1;
            found = true;
        }
    }
    if (!found)
        apps.push_back({e.appName, e.appExec, now, 1});
    out.writeStartElement(QStringLiteral("bookmark"));
    out.writeAttribute(QStringLiteral("href"), e.uri);
    out.writeAttribute(QStringLiteral("added"), added.isEmpty() ? now : added);
    out.writeAttribute(QStringLiteral("modified"), now);
    out.writeAttribute(QStringLiteral("visited"), now);
    out.writeStartElement(QStringLiteral("info"));
    out.writeStartElement(QStringLiteral("metadata"));
    out.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    out.writeEmptyElement(kMimeNs, QStringLiteral("mime-type"));
    // The writer keeps an empty element's tag open until something else is written, so this
    // attribute lands on mime-type.
    out.writeAttribute(QStringLiteral("type"), e.mimeType);
    out.writeStartElement(kBookmarkNs, QStringLiteral("applications"));
    for (const AppRecord& r : apps) {
        out.writeEmptyElement(kBookmarkNs, QStringLiteral("application"));
        out.writeAttribute(QStringLiteral("name"), r.name);
        out.writeAttribute(QStringLiteral("exec"), r.exec);
        out.writeAttribute(QStringLiteral("modified"), r.modified);
        out.writeAttribute(QStringLiteral("count"), QString::number(r.count));
    }
    out.writeEndElement(); // applications
    out.writeEndElement(); // metadata
    out.writeEndElement(); // info
    out.writeEndElement(); // bookmark
}

// Our prefixes on the copied root, where it lacks their namespaces and the
// prefix is free; else the writer names them where they are used.
void declareMissing(QXmlStreamWriter& out, const QXmlStreamNamespaceDeclarations& declared)
{
    for (const auto& [uri, prefix] : {std::pair{kBookmarkNs, QStringLiteral("bookmark")},
                                      std::pair{kMimeNs, QStringLiteral("mime")}}) {
        bool uriDeclared = false;
        bool prefixTaken = false;
        for (const QXmlStreamNamespaceDeclaration& d : declared) {
            // A list that binds the namespace under its own prefix needs no second declaration,
            // and one that uses "mime" for something else must not have it bound twice.
            uriDeclared = uriDeclared || d.namespaceUri() == uri;
            prefixTaken = prefixTaken || d.prefix() == prefix;
        }
        if (!uriDeclared && !prefixTaken)
            out.writeNamespace(uri, prefix);
    }
}

} // namespace

std::optional<QByteArray> MergeRecentEntry(const QByteArray& list, const RecentDocEntry& entry)
{
    QByteArray result;
    QXmlStreamWriter out(&result);
    out.setAutoFormatting(true);
    out.writeStartDocument();
    QString added;
    std::vector<AppRecord> apps;
    // An absent or blank file is not an error: it gives a fresh list holding this one bookmark.
    if (list.trimmed().isEmpty()) {
        out.writeStartElement(QStringLiteral("xbel"));
        out.writeNamespace(kBookmarkNs, QStringLiteral("bookmark"));
        out.writeNamespace(kMimeNs, QStringLiteral("mime"));
        out.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        WriteBookmark(out, entry, added, apps);
        out.writeEndElement();
        out.writeEndDocument();
        return result;
    }
    // First pass: the list must parse whole before anything is rewritten.
    QXmlStreamReader check(list);
    bool rootSeen = false;
    while (!check.atEnd()) {
        const auto token = check.readNext();
        // Entities of a document type would not survive the rewrite.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return std::nullopt;
        if (token == QXmlStreamReader::StartElement && !rootSeen) {
            if (check.name() != QLatin1String("xbel"))
                return std::nullopt;
            rootSeen = true;
        }
    }
    // A cut-off file sets the reader's error too, so a half-written list is refused, not rewritten
    // shorter.
    if (check.hasError() || !rootSeen)
        return std::nullopt;

    QXmlStreamReader in(list);
    int depth = 0;
    while (!in.atEnd()) {
        const auto token = in.readNext();
        if (token == QXmlStreamReader::StartDocument || token == QXmlStreamReader::EndDocument)
            continue;
        if (token == QXmlStreamReader::StartElement) {
            if (in.name() == QLatin1String("bookmark")
                && in.attributes().value(QStringLiteral("href")) == entry.uri) {
                // The continue skips ++depth, since the matching end tag is consumed inside.
                // Several bookmarks with this href merge into one: their program records add up
                // and the last one's added time is used.
                ReadOwnBookmark(in, added, apps);
                continue;
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            // depth falls to 0 only at the root's end tag, so the bookmark goes in just before
            // that tag is copied, as the last child of xbel.
            if (--depth == 0)
                WriteBookmark(out, entry, added, apps);
        } else if (token == QXmlStreamReader::Characters && in.isWhitespace()) {
            continue; // the writer indents on its own
        }
        out.writeCurrentToken(in);
        // The copied root keeps its own declarations; a second one of a
        // prefix would not be XML.
        if (token == QXmlStreamReader::StartElement && depth == 1)
            declareMissing(out, in.namespaceDeclarations());
    }
    out.writeEndDocument();
    // The writer does not escape every copied part (namespace names): never
    // replace a list with one that would not read back.
    QXmlStreamReader again(result);
    while (!again.atEnd())
        again.readNext();
    if (again.hasError())
        return std::nullopt;
    return result;
}

bool AddToRecentDocs(const QString& path)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString listPath = folder + QStringLiteral("/recently-used.xbel");
    QLockFile lock(listPath + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    // The lock is held from before the read until the function returns, so two processes using it
    // cannot overwrite each other's entry. Waiting is limited to 2 seconds, and a lock older than
    // 10 seconds counts as left behind.
    if (!lock.tryLock(2000))
        return false;
    QByteArray existing;
    QFile file(listPath);
    if (file.exists()) {
        // An existing list that cannot be opened ends the call; going on with empty bytes would
        // replace it with a list of one entry.
        if (!file.open(QIODevice::ReadOnly))
            return false;
        existing = file.readAll();
        file.close();
    }
    RecentDocEntry entry;
    // Made absolute and fully encoded because the href is compared as plain text: the same path
    // must yield the same string on a later call.
    entry.uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    entry.mimeType = QStringLiteral("application/x-xbk");
    entry.appName = QCoreApplication::applicationName();
    entry.appExec = QLatin1Char('\'') + QCoreApplication::applicationFilePath() + QStringLiteral(" %u'");
    entry.when = QDateTime::currentDateTimeUtc();
    const std::optional<QByteArray> merged = MergeRecentEntry(existing, entry);
    if (!merged)
        return false;
    QSaveFile out(listPath);
    // QSaveFile writes to a temporary file and replaces the list on commit, so returning early
    // here leaves the old one in place.
    if (!out.open(QIODevice::WriteOnly) || out.write(*merged) != merged->size())
        return false;
    return out.commit();
}

} // namespace kq
