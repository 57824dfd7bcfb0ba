#include "components/uAImage.h"

#include "platform/FileBytes.h"
#include "platform/GifCodec.h"

namespace kq {

std::atomic<bool> GifConversionBusy{false};

namespace {

struct BusyFlag {
    BusyFlag() { GifConversionBusy = true; }
    ~BusyFlag() { GifConversionBusy = false; }
};

bool reload(Picture& gif, const std::filesystem::path& fileName)
{
    Picture loaded = Picture::decode(readFileBytes(fileName));
    if (loaded.empty())
        return false;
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

} // namespace kq
