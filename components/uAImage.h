#pragma once
// GIF transparency switching for picture files, and the flag that tells the
// picture views a file is being rewritten.

#include "platform/Picture.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

namespace kq {

// Set while SetGifTransparent rewrites a picture file; picture views paint
// nothing meanwhile.
extern std::atomic<bool> GifConversionBusy;

// Sets or clears transparency in every frame of the GIF picture: a frame
// without a graphic control extension gets one only when transparency is
// wanted; switching on takes the colour index of the frame's bottom-left pixel
// (frames one pixel high keep their index). The GIF is then written over the
// file (through a temporary file, so a failed write leaves the file as it was)
// and the picture is reloaded from it.
// Returns true when the file was written and reloaded. On false the picture is
// reloaded from the file when that still decodes, else left as it was, so it
// always matches what the file holds; a file or picture that fails throws
// nothing. A picture that is not a GIF is left alone (false).
bool SetGifTransparent(Picture& gif, const std::filesystem::path& fileName, bool transparent);

// The colour reduction tried first when a picture becomes a GIF.
using GifReduction = std::function<GifImage(const RgbaImage&)>;

// Writes the first frame of source as a GIF (the optimised reduction, else
// the web palette; transparent: frame 1's transparent index is the
// bottom-left pixel's) or as a JPEG of the given quality (1 to 100) to
// fileName, and returns the picture read back from the written file.
// Throws PictureError when the source is empty, the web palette fails or the
// file does not read back; FileError when the file cannot be written.
Picture SaveAsGifOrJpeg(const Picture& source, bool asGif, int quality, const std::filesystem::path& fileName,
                        bool transparent, const GifReduction& optimised = nullptr);

} // namespace kq
