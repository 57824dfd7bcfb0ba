/*
 * Merges document entries into an XBEL list of recent files and checks what comes out, first on
 * byte arrays with MergeRecentEntry, then on a real file through AddToRecentDocs. Entry builds the
 * input and Bookmarks parses the result back into a map, so the checks compare content and not
 * layout. The file test points XDG_DATA_HOME at a temporary folder before it asks for the list's
 * path, which keeps the user's own list out of it.
 */
#include "components/qt/AddToRecentDocs.h"

#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace kq {
namespace {

// The file, type and time are fixed and only the program differs, so entries for two programs must
// meet in one bookmark.
RecentDocEntry Entry(const QString& app)
{
    return {"file:///home/u/esempio.xbk", "application/x-xbk", app, "'/usr/bin/" + app + " %u'",
            QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC)};
}

// href -> application names of each bookmark.
std::map<QString, QStringList> Bookmarks(const QByteArray& xml)
{
    std::map<QString, QStringList> out;
    QXmlStreamReader in(xml);
    QString href;
    while (!in.atEnd()) {
        if (in.readNext() != QXmlStreamReader::StartElement)
            continue;
        // name() gives the local name without its prefix, so "application" below matches
        // bookmark:application but not the enclosing bookmark:applications.
        if (in.name() == QLatin1String("bookmark")) {
            href = in.attributes().value("href").toString();
            // Indexing creates the key, so a bookmark without programs or type is still counted in
            // the map's size.
            out[href];
        } else if (in.name() == QLatin1String("application")) {
            // Programs and types are nested in their bookmark, so the href read last is the one
            // they belong to.
            out[href] << in.attributes().value("name").toString();
        } else if (in.name() == QLatin1String("mime-type")) {
            out[href] << "type=" + in.attributes().value("type").toString();
        }
    }
    // atEnd() is also true after a parse error, so the loop alone would pass off a truncated
    // document as a short one.
    EXPECT_FALSE(in.hasError()) << in.errorString().toStdString();
    return out;
}

TEST(RecentDocs, OneEntryNamesEveryProgramAndKeepsOthers)
{
    // This list already declares both prefixes on its root, whereas the bare one below declares
    // neither, so the merge must add declarations only where they are lacking.
    const QByteArray others = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/u/foto.png" added="2025-01-01T00:00:00Z" modified="2025-01-01T00:00:00Z" visited="2025-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="image/png"/>
      <bookmark:applications><bookmark:application name="gimp" exec="&apos;gimp %u&apos;" modified="2025-01-01T00:00:00Z" count="2"/></bookmark:applications>
    </metadata></info>
  </bookmark>
</xbel>
)";
    const QByteArray bare = "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"/>\n";
    for (const QByteArray& start : {QByteArray(), others, bare}) {
        auto once = MergeRecentEntry(start, Entry("quorin"));
        ASSERT_TRUE(once);
        auto twice = MergeRecentEntry(*once, Entry("velmar"));
        ASSERT_TRUE(twice);
        // Merging quorin again must raise its count from 1 to 2 and keep its place before velmar,
        // not append a third program.
        auto again = MergeRecentEntry(*twice, Entry("quorin"));
        ASSERT_TRUE(again);
        auto marks = Bookmarks(*again);
        EXPECT_EQ(marks["file:///home/u/esempio.xbk"], (QStringList{"type=application/x-xbk", "quorin", "velmar"}));
        EXPECT_EQ(marks.size(), start == others ? 2u : 1u);
        // A prefix declared twice on one element is not XML, though Qt reads it.
        EXPECT_EQ(again->count("xmlns:bookmark="), 1) << again->toStdString();
        EXPECT_EQ(again->count("xmlns:mime="), 1) << again->toStdString();
        if (start == others) {
            EXPECT_EQ(marks["file:///home/u/foto.png"], (QStringList{"type=image/png", "gimp"}));
        }
        EXPECT_TRUE(again->contains("count=\"2\""));
    }
}

TEST(RecentDocs, DamagedListIsLeftAlone)
{
    // The three inputs fail differently: XML cut off before its end, well-formed XML with another
    // root, and bytes that are no XML.
    for (const QByteArray& bad : {QByteArray("<xbel><bookmark href='x'>"), QByteArray("<html/>"), QByteArray("\x01garbage")})
        EXPECT_FALSE(MergeRecentEntry(bad, Entry("quorin"))) << bad.toStdString();

    test::TempFolder data;
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path().string()));
    const QString list = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/recently-used.xbel";
    {
        // The inner scope closes the file, which flushes the damaged text to disk before
        // AddToRecentDocs reads it.
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<xbel><unclosed>");
    }
    EXPECT_FALSE(AddToRecentDocs("/home/u/esempio.xbk"));
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "<xbel><unclosed>");
    f.close();
    // With the damaged list gone, the same call must succeed by creating a new file.
    QFile::remove(list);
    EXPECT_TRUE(AddToRecentDocs("/home/u/esempio.xbk"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto marks = Bookmarks(f.readAll());
    EXPECT_EQ(marks.count("file:///home/u/esempio.xbk"), 1u);
    EXPECT_TRUE(kq::test::RequirePrograms({"xmllint"}));
    // xmllint gives a second opinion on well-formedness: with --noout it prints no document, and
    // exit code 0 means it parsed.
    EXPECT_EQ(QProcess::execute("xmllint", {"--noout", list}), 0);
    qputenv("XDG_DATA_HOME", previous);
}

} // namespace
} // namespace kq
