#pragma once
// Pictures as the programs keep them: the file's own bytes, the format they
// are in, and the decoded frames (32-bit pixels) ready to draw. GIF pictures
// also keep their indexed form, so transparency can be edited and the file
// written again without losing colours. Decoding never throws and never
// trusts the input: a file that cannot be decoded gives an empty picture.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kq {

using Bytes = std::vector<std::uint8_t>;

// Raised by the decoders and encoders; decodePicture turns it into an empty picture.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sizes taken from files are checked against these before anything is allocated.
constexpr int kMaxPictureSide = 16384;
constexpr std::size_t kMaxPicturePixels = std::size_t(64) << 20;      // one frame
constexpr std::size_t kMaxAnimationPixels = std::size_t(256) << 20;   // all frames of one picture
// What the drawable frames of one picture may take once decoded.
constexpr std::size_t kMaxDecodedPictureBytes = std::size_t(256) << 20;

// Throws PictureError when a width and height read from a file are not drawable.
void checkPictureSize(long long width, long long height);

enum class PictureFormat { None, Gif, Jpeg, Bitmap, Metafile, EnhancedMetafile };

// Format from the leading bytes, None when none is recognised.
PictureFormat detectPictureFormat(std::span<const std::uint8_t> bytes);

// The size a picture's header gives, and what its first frame takes once
// decoded (a GIF's indexed form too), read without decoding; zeros when the
// header gives none (metafiles take no frames).
struct PictureExtent {
    int width = 0;
    int height = 0;
    std::size_t decodedBytes = 0;
};
PictureExtent peekPictureExtent(std::span<const std::uint8_t> bytes);

// Of a picture far larger than it is shown at width x height, every step-th
// row and column is kept; 1 when it is not that large (or nothing is shown).
int shownSampleStep(int full, int shown);
// What a picture of that extent takes decoded to be shown at width x height.
PictureExtent shownPictureExtent(const PictureExtent& full, int width, int height);

// Pixels are 0xAARRGGBB (not premultiplied), rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h, std::uint32_t fill = 0);
    bool empty() const { return width <= 0 || height <= 0; }
    std::uint32_t pixel(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    std::uint32_t& pixel(int x, int y) { return pixels[std::size_t(y) * width + x]; }
};

inline constexpr std::uint32_t rgba(int r, int g, int b, int a = 255)
{
    return std::uint32_t(a & 255) << 24 | std::uint32_t(r & 255) << 16 | std::uint32_t(g & 255) << 8 | std::uint32_t(b & 255);
}
inline constexpr int redOf(std::uint32_t p) { return int(p >> 16 & 255); }
inline constexpr int greenOf(std::uint32_t p) { return int(p >> 8 & 255); }
inline constexpr int blueOf(std::uint32_t p) { return int(p & 255); }
inline constexpr int alphaOf(std::uint32_t p) { return int(p >> 24); }

// --- GIF in its indexed form ---------------------------------------------

enum class GifDisposal : std::uint8_t { Unspecified = 0, Keep = 1, Background = 2, Previous = 3 };

// The graphic control extension of one frame.
struct GifControl {
    GifDisposal disposal = GifDisposal::Unspecified;
    bool userInput = false;
    bool transparent = false;
    std::uint8_t transparentIndex = 0;
    std::uint16_t delay = 0;   // hundredths of a second
};

struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette;   // local colour table; empty: the global one
    std::vector<std::uint8_t> indices;    // width * height, rows top to bottom
    std::optional<GifControl> control;    // the frame's first graphic control extension

    std::uint8_t index(int x, int y) const { return indices[std::size_t(y) * width + x]; }
};

struct GifImage {
    int width = 0;                         // logical screen
    int height = 0;
    std::vector<std::uint32_t> palette;    // global colour table
    std::uint8_t backgroundIndex = 0;
    int loopCount = -1;                    // from the NETSCAPE2.0 extension; -1 none
    std::vector<GifFrame> frames;

    const std::vector<std::uint32_t>& paletteOf(const GifFrame& f) const
    {
        return f.palette.empty() ? palette : f.palette;
    }
};

// --- the picture ----------------------------------------------------------

struct PictureFrame {
    RgbaImage image;
    int delayMs = 0;
};

class Picture {
public:
    Picture() = default;

    // The picture held by these bytes; an empty picture when they do not decode.
    static Picture decode(std::span<const std::uint8_t> bytes) noexcept;
    // The same decoded no larger than needed to be shown at width x height:
    // of a picture far larger, only every step-th row and column is ever
    // held. The file's bytes are kept whole.
    static Picture decodeShown(std::span<const std::uint8_t> bytes, int width, int height) noexcept;
    // Built from a GIF's indexed form (the encoded bytes are made from it).
    static Picture fromGif(GifImage gif);

    bool empty() const { return m_format == PictureFormat::None; }
    PictureFormat format() const { return m_format; }
    bool isGif() const { return m_format == PictureFormat::Gif; }
    // Bytes the drawable frames take.
    std::size_t decodedBytes() const;
    bool isMetafile() const
    {
        return m_format == PictureFormat::Metafile || m_format == PictureFormat::EnhancedMetafile;
    }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The file's bytes as stored.
    const Bytes& encoded() const { return m_encoded; }
    // Drawable frames; one for still pictures, none for metafiles (drawn empty for now).
    const std::vector<PictureFrame>& frames() const { return m_frames; }
    // The indexed form of a GIF picture, nothing for other formats.
    const GifImage* gif() const { return m_gif ? &*m_gif : nullptr; }

    // True when a GIF's first frame is transparent (false for every other format).
    bool gifTransparent() const;

    void clear() { *this = Picture(); }

private:
    static Picture withGif(GifImage gif);   // frames and indexed form, no bytes

    PictureFormat m_format = PictureFormat::None;
    int m_width = 0;
    int m_height = 0;
    Bytes m_encoded;
    std::vector<PictureFrame> m_frames;
    std::optional<GifImage> m_gif;
};

} // namespace kq
