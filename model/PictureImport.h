#pragma once
// What a picture file becomes when it enters a document: the bytes the
// picture object keeps, their kind, transparency and size. Bitmaps are stored
// as GIF (as JPEG when the GIF conversion fails); GIF, JPEG and the two
// metafile formats are stored as they are; anything else is refused.

#include "platform/Picture.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kq {

struct ImportedPicture {
    Bytes bytes;             // the picture object's content
    std::string extension;   // of the stored form: ".gif", ".jpg", or the file's own (lower case)
    bool isGif = false;      // state byte 0 rather than 1
    bool transparent = false;
    int width = 0;
    int height = 0;
};

// The lower-case extension of a file name, with its dot; "" when it has none.
std::string pictureExtension(std::string_view fileName);

// The stored form of a picture file's bytes given the file's extension; nothing
// when the extension is not a picture one or the bytes are not a picture of
// that kind (a damaged picture throws nothing).
std::optional<ImportedPicture> convertPictureForImport(std::span<const std::uint8_t> fileBytes,
                                                       std::string_view extension);

// A bitmap as a 256-colour GIF file.
Bytes bitmapToGif(const RgbaImage& bitmap);

// A bitmap's stored form: toGif's GIF, or a JPEG when toGif throws.
ImportedPicture convertBitmapForImport(const RgbaImage& bitmap,
                                       const std::function<Bytes(const RgbaImage&)>& toGif = bitmapToGif);

} // namespace kq
