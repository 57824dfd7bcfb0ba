// The recent-documents list merger on arbitrary bytes: it either refuses the
// list or returns one that parses and holds our entry exactly once.
#include "components/qt/AddToRecentDocs.h"

#include <QXmlStreamReader>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const kq::RecentDocEntry entry{"file:///x/esempio.xbk", "application/x-xbk", "quorin", "'quorin %u'",
                                   QDateTime::fromSecsSinceEpoch(0, Qt::UTC)};
    const auto merged = kq::MergeRecentEntry(input, entry);
    if (!merged)
        return 0;
    QXmlStreamReader in(*merged);
    int ours = 0;
    while (!in.atEnd())
        if (in.readNext() == QXmlStreamReader::StartElement && in.name() == QLatin1String("bookmark")
            && in.attributes().value(QLatin1String("href")) == entry.uri)
            ++ours;
    if (in.hasError() || ours != 1) {
        std::fprintf(stderr, "merged list broken: %s, %d entries\n", qPrintable(in.errorString()), ours);
        std::abort();
    }
    return 0;
}
