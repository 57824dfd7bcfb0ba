/*
 * Turns the bytes of a picture file into the form a document stores. convertPictureForImport takes
 * the expected format from the extension, and the bytes must then prove to be of that format.
 * Bitmaps go on to convertBitmapForImport, which encodes them anew, while the other accepted
 * formats keep their bytes unchanged. A PictureError or RecordRangeError on the way ends as an
 * empty result, so callers test the optional instead of catching these two.
 */
#include "model/PictureImport.h"

#include "platform/BmpCodec.h"
#include "platform/GifCodec.h"
#include "platform/JpegCodec.h"
#include "platform/RecordView.h"

#include <algorithm>

namespace kq {

namespace {

// Quality of the JPEG a bitmap becomes when it cannot be a GIF.
constexpr int kBitmapJpegQuality = 90;

} // namespace

std::string pictureExtension(std::string_view fileName)
{
    // The dot is sought only behind the last separator of either kind: "dir.x/pic" has no
    // extension, rather than ".x/pic".
    std::size_t slash = fileName.find_last_of("/\\");
    std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    std::size_t dot = base.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string ext(base.substr(dot));
    // Folds A to Z only, so the result does not depend on the locale and other bytes pass
    // unchanged.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return ext;
}

Bytes bitmapToGif(const RgbaImage& bitmap)
{
    return encodeGif(gifFromRgba(bitmap));
}

ImportedPicture convertBitmapForImport(const RgbaImage& bitmap, const std::function<Bytes(const RgbaImage&)>& toGif)
{
    ImportedPicture out;
    out.width = bitmap.width;
    out.height = bitmap.height;
    // When toGif throws, none of the three fields has been set yet, so the handler fills them all.
    // A PictureError from encodeJpeg itself leaves this function.
    try {
        out.bytes = toGif(bitmap);
        out.extension = ".gif";
        out.isGif = true;
    } catch (const PictureError&) {
        out.bytes = encodeJpeg(bitmap, kBitmapJpegQuality);
        out.extension = ".jpg";
        out.isGif = false;
    }
    return out;
}

std::optional<ImportedPicture> convertPictureForImport(std::span<const std::uint8_t> fileBytes,
                                                       std::string_view extension)
{
    try {
        std::string ext = pictureExtension(extension);
        // The extension may come without its dot: "BMP" yields "" at first, then ".BMP" yields
        // ".bmp".
        if (ext.empty())
            ext = pictureExtension("." + std::string(extension));
        if (ext == ".bmp") {
            if (detectPictureFormat(fileBytes) != PictureFormat::Bitmap)
                return std::nullopt;
            return convertBitmapForImport(decodeBmp(fileBytes));
        }
        PictureFormat wanted = ext == ".gif"                     ? PictureFormat::Gif
                               : ext == ".jpg" || ext == ".jpeg" ? PictureFormat::Jpeg
                               : ext == ".wmf"                   ? PictureFormat::Metafile
                               : ext == ".emf"                   ? PictureFormat::EnhancedMetafile
                                                                 : PictureFormat::None;
        if (wanted == PictureFormat::None)
            return std::nullopt;
        // The decoded picture only supplies format, transparency and size; what gets stored is the
        // file's own bytes.
        Picture picture = Picture::decode(fileBytes);
        if (picture.format() != wanted)
            return std::nullopt;
        ImportedPicture out;
        out.bytes.assign(fileBytes.begin(), fileBytes.end());
        out.extension = ext;
        out.isGif = picture.isGif();
        out.transparent = picture.gifTransparent();
        out.width = picture.width();
        out.height = picture.height();
        return out;
    } catch (const PictureError&) {
        return std::nullopt;
    } catch (const RecordRangeError&) {
        // A file too short for the fields its header promises.
        return std::nullopt;
    }
}

} // namespace kq
