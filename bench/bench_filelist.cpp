// Loading a folder of 10,000 files into the file list view sorted by type,
// beside QDir::entryInfoList with the same filters and sort (goal: within 3x).
#include "bench/BenchApplication.h"
#include "components/qt/TOzFileListView.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

const QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        const char* ext[] = {".txt", ".xbk", ".gif", ".jpg", ".htm"};
        for (int i = 0; i < 10000; ++i)
            std::ofstream((dir.path() + QStringLiteral("/f%1%2").arg(i).arg(QString::fromLatin1(ext[i % 5]))).toStdString())
                << i;
        made = true;
    }
    return dir;
}

void BM_FileListView(benchmark::State& state)
{
    kq::bench::ensureApplication();
    const QString path = Folder().path();
    for (auto _ : state) {
        kq::TOzFileListView list;
        list.SetDirectory(path);
        benchmark::DoNotOptimize(list.Entries().size());
    }
}
BENCHMARK(BM_FileListView)->Unit(benchmark::kMillisecond);

void BM_EntryInfoList(benchmark::State& state)
{
    const QString path = Folder().path();
    for (auto _ : state) {
        QDir dir(path);
        dir.setNameFilters({QStringLiteral("*")});
        const QFileInfoList list
            = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Type | QDir::IgnoreCase);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_EntryInfoList)->Unit(benchmark::kMillisecond);

} // namespace
