#pragma once
// A book whose cover shows pictures side by side, each a GIF of one colour
// stored under its own name: a book of large pictures, made small, for a
// document whose picture budget is small too.

#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "platform/FileBytes.h"
#include "platform/GifCodec.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"
#include "tests/views/ViewsTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kq::test {

struct BookPicture {
    std::string name;  // the stored file name, without ".gif"
    std::uint32_t colour;
    int frames = 1;    // more: an animation, each frame the same
};

// What a square GIF of that side takes once decoded (frame and indices).
inline std::size_t DecodedGifBytes(int side) { return std::size_t(side) * std::size_t(side) * 5; }

// A GIF of one colour, made from its indexed form (no frame of pixels).
inline Bytes OneColourGif(int width, int height, std::uint32_t colour, int frames = 1)
{
    GifImage gif;
    gif.width = width;
    gif.height = height;
    gif.palette = {colour, colour};
    if (frames > 1)
        gif.loopCount = 0;
    for (int i = 0; i < frames; ++i) {
        GifFrame frame;
        frame.width = width;
        frame.height = height;
        frame.indices.assign(std::size_t(width) * std::size_t(height), 0);
        if (frames > 1)
            frame.control = GifControl {GifDisposal::Keep, false, false, 0, 10};
        gif.frames.push_back(std::move(frame));
    }
    return encodeGif(gif);
}

// True when saved; the pictures' files (width x height, square when no
// height is given) are made beside the book, each shown at its size or at
// shownWidth x shownHeight when given.
inline bool SavePictureBook(const std::filesystem::path& file, const std::vector<BookPicture>& pictures, int side,
                            int height = 0, int shownWidth = 0, int shownHeight = 0)
{
    const int width = side;
    if (height <= 0)
        height = side;
    if (shownWidth <= 0 || shownHeight <= 0) {
        shownWidth = width;
        shownHeight = height;
    }
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::make_shared<MessageBoxRecorder>();
    TXBKset doc(services);
    doc.New();
    std::string markup = "<Z S0 >";
    for (const BookPicture& p : pictures) {
        const std::filesystem::path gif = file.parent_path() / (p.name + ".gif");
        writeFileAtomically(gif, OneColourGif(width, height, p.colour, p.frames));
        TXBKoggetto* picture = doc.NewImageFromFile(gif.string(), false, width, height).Register();
        TXBKoggetto* placed = addObject(doc, immagineNew, 1);
        const auto fields = placed->Record().PlacedPicture();
        fields.SetPicture(picture->Index());
        fields.SetWidth(std::int16_t(std::min(shownWidth, 0x7FFF)));
        fields.SetHeight(std::int16_t(std::min(shownHeight, 0x7FFF)));
        fields.SetNaturalWidth(std::int16_t(std::min(width, 0x7FFF)));
        fields.SetNaturalHeight(std::int16_t(std::min(height, 0x7FFF)));
        markup += refTag(placed->GetRef()) + " ";
    }
    TXBKtesto* cover = views::addPage(doc, markup);
    doc.Header().setI32(XBKheader::CoverPageAt, cover->Index());
    return doc.SaveToFile(file);
}

} // namespace kq::test
