// Draws the placeholder icons as 18x18 GIF files and the resource list that
// puts them into the editor: make_placeholder_icons <output folder>.

#include "editor/PlaceholderIcons.h"
#include "platform/GifCodec.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A 3x5 font, one row a byte of three bits (bit 2 the left column).
std::array<std::uint8_t, 5> glyph(char c)
{
    switch (c) {
    case 'A': return {2, 5, 7, 5, 5};
    case 'B': return {6, 5, 6, 5, 6};
    case 'C': return {3, 4, 4, 4, 3};
    case 'D': return {6, 5, 5, 5, 6};
    case 'E': return {7, 4, 6, 4, 7};
    case 'F': return {7, 4, 6, 4, 4};
    case 'G': return {3, 4, 5, 5, 3};
    case 'H': return {5, 5, 7, 5, 5};
    case 'I': return {7, 2, 2, 2, 7};
    case 'J': return {1, 1, 1, 5, 2};
    case 'L': return {4, 4, 4, 4, 7};
    case 'M': return {5, 7, 7, 5, 5};
    case 'N': return {6, 5, 5, 5, 5};
    case 'O': return {2, 5, 5, 5, 2};
    case 'P': return {6, 5, 6, 4, 4};
    case 'Q': return {2, 5, 5, 6, 3};
    case 'R': return {6, 5, 6, 5, 5};
    case 'S': return {3, 4, 2, 1, 6};
    case 'T': return {7, 2, 2, 2, 2};
    case 'U': return {5, 5, 5, 5, 7};
    case 'X': return {5, 5, 2, 5, 5};
    case 'Y': return {5, 5, 2, 2, 2};
    case '>': return {4, 6, 7, 6, 4};
    // A character without a case here comes back blank. draw still advances past it, so the label
    // shows a gap as wide as a letter.
    default: return {0, 0, 0, 0, 0};
    }
}

// Paints the background and a one-pixel frame, then stamps the label's glyphs left to right in the
// same ink. Nothing clips the glyphs: at side 18 a label of four characters is 15 pixels wide and
// is the longest that stays inside the frame.
kq::RgbaImage draw(const kq::PlaceholderIconStyle& style)
{
    constexpr int side = kq::kPlaceholderIconSide;
    const std::uint32_t ink = kq::rgba(int(style.colour >> 16) & 255, int(style.colour >> 8) & 255,
                                       int(style.colour) & 255);
    kq::RgbaImage image(side, side, kq::rgba(255, 255, 224));
    for (int i = 0; i < side; ++i) {
        image.pixel(i, 0) = image.pixel(i, side - 1) = ink;
        image.pixel(0, i) = image.pixel(side - 1, i) = ink;
    }
    const int count = int(style.label.size());
    // A single character is drawn at double size, since it has the whole icon to itself.
    const int scale = count == 1 ? 2 : 1;
    const int advance = 4 * scale;
    // The blank column after the last letter is left out of the width, so the label is truly
    // centred. With side 18, one letter gives scale 2, width 6, x 6 and y 4; two letters give
    // scale 1, width 7, x 5 and y 6.
    int x = (side - (count * advance - scale)) / 2;
    const int y = (side - 5 * scale) / 2;
    for (char c : style.label) {
        const auto rows = glyph(c);
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 3; ++col)
                if (rows[std::size_t(r)] & (4 >> col))
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx)
                            image.pixel(x + col * scale + sx, y + r * scale + sy) = ink;
        x += advance;
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: make_placeholder_icons <cartella>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::ofstream qrc(folder + "/placeholder_icons.qrc");
    qrc << "<RCC>\n  <qresource prefix=\"/placeholder\">\n";
    // The list is written along with the icons. A failure stops the run with exit code 1, keeps
    // the icons already written and leaves the list without its closing tags.
    try {
        for (const auto& style : kq::kPlaceholderIcons) {
            const kq::Bytes gif = kq::encodeGif(kq::gifFromRgba(draw(style)));
            const std::string name = std::string(style.name) + ".gif";
            std::ofstream out(folder + "/" + name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(gif.data()), std::streamsize(gif.size()));
            // This also catches a folder that does not exist, because opening the file there has
            // already put the stream in a failed state.
            if (!out)
                throw kq::PictureError("scrittura non riuscita: " + name);
            qrc << "    <file>" << name << "</file>\n";
        }
    } catch (const kq::PictureError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    qrc << "  </qresource>\n</RCC>\n";
    return qrc ? 0 : 1;
}
