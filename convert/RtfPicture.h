#pragma once
// Pictures as RTF picture groups: JPEG with its stored bytes, GIF and
// bitmaps as PNG, Windows metafiles without their placeable header and
// enhanced metafiles as they are. Reading the metafile headers is a pure
// function of the bytes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kq {

class Picture;
struct RgbaImage;

using PngEncoder = std::function<std::optional<std::vector<std::uint8_t>>(const RgbaImage&)>;
// A metafile drawn on white at a width and height in pixels (smaller when
// its records would be too much work at that size); empty when it cannot
// be drawn. The player needs a toolkit, so the core is handed one.
using MetafileDrawer = std::function<RgbaImage(std::span<const std::uint8_t>, int, int)>;

struct RtfPictureData {
    std::string blip;                 // "\jpegblip", "\pngblip", "\wmetafile8", "\emfblip"
    std::int32_t width = 0;           // \picw: pixels, HIMETRIC for metafiles
    std::int32_t height = 0;          // \pich
    std::vector<std::uint8_t> bytes;  // written exactly
};

// The picture's data for RTF; nullopt for an empty picture, or a GIF or
// bitmap without an encoder (or one that fails).
std::optional<RtfPictureData> RtfPictureOf(const Picture& picture, const PngEncoder& encodePng);

// A Windows metafile without its 22-byte placeable header, and its size in
// HIMETRIC from that header (pixels at 96 per inch when it has none).
RtfPictureData RtfWindowsMetafile(std::span<const std::uint8_t> bytes, int pixelWidth, int pixelHeight);
// An enhanced metafile and its frame (HIMETRIC) from its header.
RtfPictureData RtfEnhancedMetafile(std::span<const std::uint8_t> bytes, int pixelWidth, int pixelHeight);

// The metafile drawn over white at its natural size, saved as a bitmap file
// under `path` with the extension ".bmp" (WinHelp pictures). False when it
// cannot be drawn; throws FileError when the file cannot be written.
bool SaveMetafileAsBitmap(const Picture& picture, std::filesystem::path path, const MetafileDrawer& draw);

// The bytes as lower-case hex in lines of 64 digits, CR LF between lines.
std::string RtfHexLines(std::span<const std::uint8_t> bytes);

// "{\pict" + blip + sizes + goal sizes (twips), CR LF, the bytes as lower-case
// hex in lines of 64 digits, "}".
std::string RtfPictureGroup(const RtfPictureData& data, std::int32_t goalWidth, std::int32_t goalHeight);

} // namespace kq
