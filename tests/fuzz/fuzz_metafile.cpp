// Fuzz target of the metafile player: any bytes draw something, part of
// something or nothing, at any size, and never read outside their records.
#include "platform/Picture.h"
#include "platform/qt/MetafilePlayer.h"
#include "tests/support/MetafileFixtures.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <vector>

namespace {

// Only the first call builds the application; later calls find the existing instance and do
// nothing, so every input can call this cheaply.
void ensureApplication()
{
    // Text needs a GUI application; it lives until the process ends.
    static int argc = 1;
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static and the name is a writable array.
    static char name[] = "fuzz_metafile";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        // The platform plugin is chosen in the constructor, so the variable must be set before it.
        // A platform named by the caller is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ensureApplication();
    const std::span<const std::uint8_t> bytes(data, size);
    const kq::Picture picture = kq::Picture::decode(bytes);
    if (picture.isMetafile() && (picture.width() < 0 || picture.height() < 0))
        std::abort();
    const QImage small = kq::MetafileImage(bytes, QSize(48, 32));
    // Only bytes decoded as a metafile owe an image of exactly the size asked for; for others the
    // result is left unchecked.
    if (picture.isMetafile() && small.size() != QSize(48, 32))
        std::abort();
    kq::MetafileImage(bytes, QSize(160, 90), Qt::white);
    // The work of a large drawing, measured without drawing: a factor that
    // shrinks it, the same every time.
    const double scale = kq::MetafileDrawScale(bytes, QSizeF(4096, 4096));
    // Written as a negated range so that NaN, which fails both comparisons, aborts too.
    if (!(scale > 0 && scale <= 1) || scale != kq::MetafileDrawScale(bytes, QSizeF(4096, 4096)))
        std::abort();
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzSeeds()
{
    using namespace kq::test;
    std::vector<std::vector<std::uint8_t>> seeds;
    const std::uint32_t red = colorRef(255, 0, 0);
    {
        WmfWriter w;
        w.window(0, 0, 2000, 1000).brush(0, red).select(0).pen(1, 20, 0).select(1).rectangle(100, 100, 1900, 900);
        // A WMF object takes the lowest free slot. Removing 0 lets the new brush land there, while
        // the pen keeps 1 and the font below gets 2.
        w.ellipse(0, 0, 1000, 1000).polygon({{0, 0}, {500, 900}, {1000, 0}}).remove(0).brush(2, 0xFF00, 3).select(0);
        w.polyline({{0, 0}, {2000, 1000}, {0, 1000}}).record(0x0817, {0, 0, 1000, 2000, 1000, 2000, 0, 0});
        w.record(0x061C, {100, 100, 900, 900, 100, 100}).record(0x001E, {}).record(0x0416, {500, 500, 0, 0});
        w.font(-200, "Arial", 700).select(2).record(0x012E, {24}).textOut(100, 500, "Prova").record(0x0127, {-1});
        // The same records go out twice, with bounds equal to the window and without any.
        seeds.push_back(w.bytes(0, 0, 2000, 1000, 1440));
        seeds.push_back(w.bytes());
    }
    {
        const std::vector<std::uint32_t> pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
        WmfWriter w;
        w.window(0, 0, 100, 100).stretchDib(0, 0, 100, 100, 2, 2, Dib24(2, 2, pixels));
        seeds.push_back(w.bytes(0, 0, 100, 100, 96));
    }
    {
        EmfWriter e;
        // Unlike in WMF, each EMF object is created under an explicit index, which select then
        // names.
        e.brush(1, 0, red).select(1).pen(2, 0, 3, 0xFF).select(2).rectangle(10, 10, 190, 90);
        // Half-scaled sine and cosine terms turn the axes: corner (80, 40) lands at x = 40 - 20 +
        // 100 = 120, y = 40 + 20 = 60.
        e.worldTransform(0.5f, 0.5f, -0.5f, 0.5f, 100, 0).ellipse(0, 0, 80, 40);
        e.polygon16({{0, 0}, {50, 90}, {100, 0}});
        e.record(59, {}).record(27, EmfWriter::ints({10, 10})).record(54, EmfWriter::ints({150, 80}));
        e.record(61, {}).record(60, {}).record(63, EmfWriter::ints({0, 0, 0, 0}));
        e.stretchDib(20, 20, 40, 30, 1, 1, Dib24(1, 1, {0x00FF00}));
        seeds.push_back(e.bytes(200, 100));
    }
    {
        // Records that each fill the whole picture.
        WmfWriter w;
        w.window(0, 0, 100, 100).brush(0, red).select(0);
        for (int i = 0; i < 200; ++i)
            w.rectangle(0, 0, 100, 100);
        seeds.push_back(w.bytes());
    }
    {
        // A clip rectangle millions of units long under a rotation.
        EmfWriter e;
        e.brush(1, 0, red).select(1).worldTransform(0.7071f, 0.7071f, -0.7071f, 0.7071f, 100, 50);
        e.record(30, EmfWriter::ints({-10000000, -5, 10000000, 5})).record(29, EmfWriter::ints({-9000000, -1, 9000000, 1}));
        // Back to the identity, so the rectangle spans the whole 200 x 100 picture and the clips
        // set under the rotation decide what shows.
        e.worldTransform(1, 0, 0, 1, 0, 0).rectangle(0, 0, 200, 100);
        seeds.push_back(e.bytes(200, 100));
    }
    return seeds;
}
