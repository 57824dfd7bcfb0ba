// Metafiles whose every record fills the whole picture: the player at a
// large size, and RTF files of such a metafile imported with pictures
// converted. Each record may touch every pixel, so the work must be bounded
// by the pixels all records touch: any 1 MB input within 2 s and 200 MB.
#include "bench/BenchApplication.h"
#include "bench/ProcessMemory.h"
#include "convert/RtfPicture.h"
#include "convert/TXBKtortf.h"
#include "convert/qt/RtfQtServices.h"
#include "model/MessageBoxRecorder.h"
#include "platform/qt/MetafilePlayer.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/MetafileFixtures.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

using namespace kq;
using namespace kq::test;

MetaBytes wholePictureRectangles(int records)
{
    WmfWriter w;
    w.window(0, 0, 1000, 1000);
    w.brush(0, colorRef(0, 160, 0)).select(0);
    for (int i = 0; i < records; ++i)
        w.rectangle(0, 0, 1000, 1000);
    return w.bytes();
}

// The player alone: records, side of the square target.
void BM_WholePictureRecordsPlayed(benchmark::State& state)
{
    bench::ensureApplication();
    const MetaBytes bytes = wholePictureRectangles(int(state.range(0)));
    const int side = int(state.range(1));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    bench::resetPeak();
    const long before = bench::memoryKb("VmHWM:");
    for (auto _ : state) {
        // The target is the caller's: its fill is not the player's time.
        state.PauseTiming();
        image.fill(Qt::white);
        state.ResumeTiming();
        QPainter p(&image);
        DrawMetafile(p, QRectF(0, 0, side, side), bytes);
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["scale"] = MetafileDrawScale(bytes, QSizeF(side, side));
    state.counters["peakMB_over_target"] = double(bench::memoryKb("VmHWM:") - before) / 1024;
}
BENCHMARK(BM_WholePictureRecordsPlayed)
    ->Args({4000, 3784})
    ->Args({18725, 8192})
    ->Args({74000, 4096})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// An RTF file of one such metafile, drawn at 8192 x 8192 asked: the bytes
// allow a bitmap of 256 pixels a byte.
void BM_WholePictureRtfImport(benchmark::State& state)
{
    bench::ensureApplication();
    QTemporaryDir dir;
    const MetaBytes bytes = wholePictureRectangles(int(state.range(0)));
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\pict\\wmetafile8\\picbmp\\picw122880\\pich122880 "
                            + RtfHexLines(bytes) + "}}";
    const std::string file = dir.path().toStdString() + "/rect.rtf";
    std::ofstream(file, std::ios::binary) << rtf;
    bench::resetPeak();
    const long before = bench::memoryKb("VmRSS:");
    for (auto _ : state) {
        NewDocument doc;
        MessageBoxRecorder boxes;
        TXBKtortf converter(boxes);
        converter.services = QtRtfServices();
        converter.ConvertPicturesToGif = true;
        converter.SetLinkedXBKset(&doc.set);
        converter.ImportFiles({file}, true);
        benchmark::DoNotOptimize(doc.set.ObjectCount(immagine));
    }
    state.counters["rtfKB"] = double(rtf.size()) / 1024;
    state.counters["peakMB"] = double(bench::memoryKb("VmHWM:") - before) / 1024;
}
BENCHMARK(BM_WholePictureRtfImport)->Arg(4000)->Arg(18725)->Arg(37400)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
