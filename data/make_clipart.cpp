// Draws the few clip-art GIFs that ship in the "Clipart" folder.
//
//   make_clipart <folder>

#include "platform/FileBytes.h"
#include "platform/GifCodec.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace kq;

// A picture drawn pixel by pixel over a white background that a GIF marks
// transparent (the bottom-left pixel is background in every one).
void draw(const std::filesystem::path& file, int size, const std::function<std::uint32_t(int, int)>& pixel)
{
    RgbaImage image(size, size, rgba(255, 255, 255));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.pixel(x, y) = pixel(x, y);
    GifImage gif = gifFromRgba(image);
    GifFrame& frame = gif.frames.front();
    // The transparent colour is the palette index found at the bottom-left pixel, so a new drawing
    // must leave that corner white or its own colour there becomes the transparent one.
    frame.control = GifControl{GifDisposal::Unspecified, false, true, frame.index(0, size - 1), 0};
    writeFileAtomically(file, encodeGif(gif));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: make_clipart <cartella>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        std::filesystem::create_directories(folder);
        const std::uint32_t white = rgba(255, 255, 255);
        draw(folder / "sole.gif", 48, [&](int x, int y) {
            // 23.5 is the middle of pixels 0 to 47, so the disc is symmetrical. Between radius 12
            // and 22, two diagonals in every six are painted as rays.
            const double d = std::hypot(x - 23.5, y - 23.5);
            return d < 12 ? rgba(255, 200, 0) : (d < 22 && (x + y) % 6 < 2) ? rgba(255, 140, 0) : white;
        });
        draw(folder / "freccia.gif", 32, [&](int x, int y) {
            const bool shaft = y >= 13 && y <= 18 && x >= 4 && x < 20;
            // The head narrows by one row on each side per column: at x = 20 it covers rows 8 to
            // 23, at x = 27 only rows 15 and 16.
            const bool head = x >= 20 && x <= 28 && std::abs(y - 15.5) <= 28 - x;
            return shaft || head ? rgba(0, 90, 200) : white;
        });
        draw(folder / "casa.gif", 40, [&](int x, int y) {
            // The roof widens downwards from columns 19 and 20 at y = 4 to columns 6 to 33 at y =
            // 17, two past the wall on each side.
            const bool roof = y >= 4 && y < 18 && std::abs(x - 19.5) <= y - 3;
            const bool wall = y >= 18 && y < 36 && x >= 8 && x < 32;
            const bool door = y >= 26 && y < 36 && x >= 17 && x < 23;
            // The door lies inside the wall, so it has to be tested first.
            return door ? rgba(120, 70, 20) : wall ? rgba(230, 210, 160) : roof ? rgba(180, 30, 30) : white;
        });
        draw(folder / "stella.gif", 32, [&](int x, int y) {
            const double a = std::atan2(y - 15.5, x - 15.5), d = std::hypot(x - 15.5, y - 15.5);
            // The squared cosine repeats every 72 degrees, which gives five tips of radius 14 with
            // notches of radius 7 between them.
            const double r = 7 + 7 * std::pow(std::cos(2.5 * a), 2);
            return d < r ? rgba(250, 210, 30) : white;
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
