/*
 * Rewrites a picture as a GIF or JPEG file and reads it back, so that the caller ends up with what
 * the file decodes to. SetGifTransparent edits the frames of a GIF already loaded and answers
 * false when encoding or writing fails, while SaveAsGifOrJpeg builds a file from the first frame
 * and lets such errors through.
 */
#include "components/uAImage.h"

#include "platform/FileBytes.h"
#include "platform/GifCodec.h"
#include "platform/JpegCodec.h"

#include <algorithm>

namespace kq {

std::atomic<bool> GifConversionBusy{false};

namespace {

// Clears the flag in its destructor, so an early return or an exception cannot leave it set.
struct BusyFlag {
    BusyFlag() { GifConversionBusy = true; }
    ~BusyFlag() { GifConversionBusy = false; }
};

bool reload(Picture& gif, const std::filesystem::path& fileName)
{
    Picture loaded = Picture::decode(readFileBytes(fileName));
    if (loaded.empty())
        return false;
    // Replaced only after a good decode; a file that decodes to nothing leaves the caller's
    // picture as it was.
    gif = std::move(loaded);
    return true;
}

} // namespace

bool SetGifTransparent(Picture& gif, const std::filesystem::path& fileName, bool transparent)
{
    if (!gif.isGif())
        return false;
    BusyFlag busy;
    try {
        GifImage image = *gif.gif();
        for (GifFrame& frame : image.frames) {
            if (!frame.control && !transparent)
                continue;
            GifControl& control = frame.control ? *frame.control : frame.control.emplace();
            control.transparent = transparent;
            if (transparent && frame.height > 1)
                control.transparentIndex = frame.index(0, frame.height - 1);
        }
        Bytes bytes = encodeGif(image);
        writeFileAtomically(fileName, bytes);
        if (reload(gif, fileName))
            return true;
    } catch (const PictureError&) {
    } catch (const FileError&) {
    }
    // The picture shows again what the file holds now.
    try {
        reload(gif, fileName);
    } catch (const FileError&) {
    }
    return false;
}

Picture SaveAsGifOrJpeg(const Picture& graphic, bool asGif, int quality, const std::filesystem::path& fileName,
                        bool transparent, const GifReduction& optimised)
{
    if (graphic.frames().empty() || graphic.frames().front().image.empty())
        throw PictureError("Immagine vuota");
    const RgbaImage& bitmap = graphic.frames().front().image;
    Bytes bytes;
    if (asGif) {
        GifImage gif;
        try {
            gif = optimised ? optimised(bitmap) : gifFromRgba(bitmap);
        } catch (const PictureError&) {
            // Only a PictureError leads to the web palette; an exception of another type goes on
            // to the caller.
            gif = gifWebPalette(bitmap);
        }
        if (transparent) {
            // Needs at least one frame from the reduction. In a frame 10 pixels high the index is
            // taken from row 9.
            GifFrame& first = gif.frames.front();
            GifControl& control = first.control ? *first.control : first.control.emplace();
            control.transparent = true;
            control.transparentIndex = first.index(0, first.height - 1);
        }
        bytes = encodeGif(gif);
    } else {
        // A quality of 0 becomes 1 and 250 becomes 100.
        bytes = encodeJpeg(bitmap, std::clamp(quality, 1, 100));
    }
    writeFileAtomically(fileName, bytes);
    Picture written = Picture::decode(readFileBytes(fileName));
    if (written.empty())
        throw PictureError("Immagine non leggibile: " + fileName.string());
    return written;
}

} // namespace kq
