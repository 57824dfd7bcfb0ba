// A 1600 x 1200 bitmap converted as the image chooser's disk tab does: to a
// GIF (optimised palette) and to a JPEG of quality 25. Goal: under 200 ms each.
#include "components/uAImage.h"
#include "platform/BmpCodec.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace kq;

const Picture& photo()
{
    static const Picture picture = [] {
        RgbaImage image(1600, 1200);
        for (int y = 0; y < 1200; ++y)
            for (int x = 0; x < 1600; ++x)
                image.pixel(x, y) = rgba(x * 255 / 1600, y * 255 / 1200, (x ^ y) & 255);
        return Picture::decode(encodeBmp(image));
    }();
    return picture;
}

void convert(benchmark::State& state, bool gif)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path()
        / ("kq_bench_gifjpeg_" + std::to_string(::getpid()) + (gif ? ".gif" : ".jpg"));
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveAsGifOrJpeg(photo(), gif, 25, file, false));
    std::filesystem::remove(file);
}

void BM_BitmapToGif(benchmark::State& state) { convert(state, true); }
void BM_BitmapToJpeg25(benchmark::State& state) { convert(state, false); }

} // namespace

BENCHMARK(BM_BitmapToGif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapToJpeg25)->Unit(benchmark::kMillisecond);
