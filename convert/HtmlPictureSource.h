#pragma once
// Pictures an HTML page names that the document's picture files do not
// cover: PNG files, and pictures written into the page as "data:" URIs.
// Pure functions of their input; the caller makes the picture object.

#include "model/PictureImport.h"
#include "platform/Picture.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kq {

using HtmlPngDecoder = std::function<RgbaImage(std::span<const std::uint8_t>)>;

// The bytes and the file extension (".png", ".gif"...) of a base64 "data:"
// URI of an image type; nothing for any other address or broken data.
struct DataUriPicture {
    Bytes bytes;
    std::string extension;
};
std::optional<DataUriPicture> DecodeDataUriPicture(std::string_view address);

// The stored form of a picture's bytes of that extension: PNG through the
// decoder to a bitmap, stored as the RTF reader stores one; the document's
// own formats as the picture files are. Nothing when it does not decode.
std::optional<ImportedPicture> ImportPictureBytes(std::span<const std::uint8_t> bytes, std::string_view extension,
                                                  const HtmlPngDecoder& decodePng);

} // namespace kq
