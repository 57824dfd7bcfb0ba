#pragma once
// GIF reading and writing on giflib, with the graphic control extension of
// every frame kept editable.

#include "platform/Picture.h"

namespace kq {

// The indexed form of a GIF file; throws PictureError on damaged or oversized data.
GifImage decodeGif(std::span<const std::uint8_t> bytes);
// The same keeping only every stepX-th column and stepY-th row of the
// screen: a picture far larger than it is shown never takes its full size.
// The file is checked as for a full decode.
GifImage decodeGifSampled(std::span<const std::uint8_t> bytes, int stepX, int stepY);

// A GIF89a file of the image; throws PictureError when the image cannot be written
// (a frame without colours, indices outside its size).
Bytes encodeGif(const GifImage& gif);

// The frames as they appear on screen, each drawn over what the earlier frames
// left according to their disposal; transparent pixels have alpha 0. Throws
// PictureError when they would take more than kMaxDecodedPictureBytes (a
// tiny file can claim a huge screen and many frames).
std::vector<PictureFrame> composeGif(const GifImage& gif);

// A one-frame GIF of the image with at most 256 colours: the image's own colours
// when it has that few, else a median-cut palette. Alpha is ignored.
GifImage gifFromRgba(const RgbaImage& image);

// A one-frame GIF of the image on the 216-colour web palette (6 x 6 x 6 cube).
GifImage gifWebPalette(const RgbaImage& image);

} // namespace kq
