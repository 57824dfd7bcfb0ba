// Loading a folder of 10,000 files into the file list view sorted by type,
// beside QDir::entryInfoList with the same filters and sort (goal: within 3x).
#include "bench/BenchApplication.h"
#include "bench/BesidePeer.h"
#include "components/qt/TOzFileListView.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

// Times listing one shared folder through the list view and through QDir. Folder() writes the
// files on its first call and returns the same directory afterwards; the benchmark calls it before
// the timed part, so creating them is not measured. Each side leaves its entry count in a local
// that becomes a counter.
const QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        const char* ext[] = {".txt", ".xbk", ".gif", ".jpg", ".htm"};
        // i % 5 picks the extension, so each type gets 2,000 files: f0.txt, f1.xbk, and f5.txt
        // starts the round again.
        for (int i = 0; i < 10000; ++i)
            std::ofstream((dir.path() + QStringLiteral("/f%1%2").arg(i).arg(QString::fromLatin1(ext[i % 5]))).toStdString())
                << i;
        made = true;
    }
    return dir;
}

void BM_FileListBesideEntryInfoList(benchmark::State& state)
{
    kq::bench::ensureApplication();
    const QString path = Folder().path();
    std::size_t listed = 0;
    qsizetype peerListed = 0;
    kq::bench::RunBesidePeer(
        state,
        [&] {
            kq::TOzFileListView list;
            list.SetDirectory(path);
            listed = list.Entries().size();
        },
        [&] {
            QDir dir(path);
            dir.setNameFilters({QStringLiteral("*")});
            peerListed = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                                           QDir::DirsFirst | QDir::Type | QDir::IgnoreCase)
                             .size();
        });
    // From the last run of each side; differing values mean the two did not list the same entries.
    state.counters["listed"] = double(listed);
    state.counters["peer_listed"] = double(peerListed);
}
BENCHMARK(BM_FileListBesideEntryInfoList)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
