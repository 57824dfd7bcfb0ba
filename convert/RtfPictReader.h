#pragma once
// Pictures of RTF \pict groups: the group's words and data, and the form a
// picture object keeps of them. Pure functions of their input; sizes are
// checked against the platform's picture limits before anything is made.

#include "convert/RtfPicture.h"
#include "convert/RtfScanner.h"
#include "platform/Picture.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace kq {

enum class RtfBlip { Unknown, Png, Jpeg, Dib, Metafile, Emf };

struct RtfPictData {
    RtfBlip blip = RtfBlip::Unknown;
    std::int32_t picw = 0;
    std::int32_t pich = 0;
    std::int32_t goalWidth = 0;
    std::int32_t goalHeight = 0;
    std::int32_t scaleX = 100;  // \picscalex, percent of the goal size
    std::int32_t scaleY = 100;
    bool picbmp = false;  // \picbmp without parameter: convert to a bitmap
    Bytes data;
};

// Reads a \pict group from after its word (nested groups skipped, hex or
// \bin data); the position ends on the group's closing brace.
RtfPictData ReadPictData(RtfStream& s);
// Appends pairs of hex digits (first the high half), skipping line breaks
// and blanks between them, up to the first other byte or the end.
void HexToStream(RtfStream& s, Bytes& out);

// The 22-byte placeable header of a metafile of that pixel size (sides
// clamped to 16 bits), with its checksum.
Bytes PlaceableHeader(int width, int height);
// XOR of the header's first ten 16-bit words.
std::uint16_t PlaceableChecksum(std::span<const std::uint8_t> header);
// The DIB a metafile holds when its drawing is one StretchDIB or
// DIBStretchBlt record; nothing otherwise.
std::optional<Bytes> SingleMetafileDib(std::span<const std::uint8_t> metafile);
// A packed DIB (header, colours, bits) as a bitmap file.
Bytes DibToBitmapFile(std::span<const std::uint8_t> dib);

// What the picture object keeps.
struct RtfStoredPicture {
    Bytes bytes;
    std::string fileName;  // "p.gif", "p.jpg", "p.wmf", "p.emf"
    bool isGif = false;
    int width = 0;        // the picture's own pixel size
    int height = 0;
    int shownWidth = 0;   // the size it is shown at
    int shownHeight = 0;
};

using PngDecoder = std::function<RgbaImage(std::span<const std::uint8_t>)>;

// The stored form of a picture; nothing when it cannot be decoded or its
// size is out of bounds. Bitmaps (PNG, DIB) become GIF, else JPEG; so do
// metafiles when converting, drawn at their own pixel size (without a
// drawer, a metafile's single DIB is taken, or the metafile is kept).
std::optional<RtfStoredPicture> StoredRtfPicture(const RtfPictData& pict, bool convert, const PngDecoder& decodePng,
                                                 const MetafileDrawer& drawMetafile = {});

} // namespace kq
