/*
 * Turns GIF bytes into indexed frames and back through giflib, lays such frames onto a full
 * canvas, and reduces true-colour pictures to at most 256 colours. Decoding keeps indices,
 * palettes, positions and disposal as data; composeGif is the step that applies them and yields
 * whole pictures. For writing, gifWebPalette or gifFromRgba builds a one-frame GifImage that
 * encodeGif can take, as it can a decoded one. giflib reaches memory through callbacks and a
 * pointer in UserData, so the memory must outlive the giflib handle. Errors reported by giflib are
 * turned into PictureError, and the handles close themselves when one is thrown.
 */
#include "platform/GifCodec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace kq {

namespace {

// A damaged file should not make us read thousands of descriptors.
constexpr int kMaxGifFrames = 4096;

// Cursor over the caller's bytes, which are not copied. pos never passes bytes.size(), so the
// subtraction in readFromMemory cannot wrap.
struct MemoryInput {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

// At the end of the data this returns fewer bytes than asked, finally 0, which giflib treats as a
// read error. That is how a truncated file is noticed.
int readFromMemory(GifFileType* gif, GifByteType* out, int len)
{
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    if (len <= 0)
        return 0;
    std::size_t n = std::min<std::size_t>(std::size_t(len), in->bytes.size() - in->pos);
    std::memcpy(out, in->bytes.data() + in->pos, n);
    in->pos += n;
    return int(n);
}

// Appends to the Bytes object of encodeGif. Returning len tells giflib that the whole block was
// written.
int writeToMemory(GifFileType* gif, const GifByteType* data, int len)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    if (len > 0)
        out->insert(out->end(), data, data + len);
    return len;
}

// A deleter cannot report anything, so the error pointer is null. encodeGif closes its handle by
// hand on success to see the result.
struct DecoderCloser {
    void operator()(GifFileType* g) const { DGifCloseFile(g, nullptr); }
};
struct EncoderCloser {
    void operator()(GifFileType* g) const { EGifCloseFile(g, nullptr); }
};
struct MapFree {
    void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};

[[noreturn]] void failGif(const char* what)
{
    throw PictureError(std::string("Immagine GIF non valida: ") + what);
}

// An absent table gives an empty vector, and the decoder later relies on that to tell frames with
// a local palette from those without.
std::vector<std::uint32_t> paletteFrom(const ColorMapObject* map)
{
    std::vector<std::uint32_t> out;
    if (!map || !map->Colors || map->ColorCount <= 0)
        return out;
    int count = std::min(map->ColorCount, 256);
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        out.push_back(rgba(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    return out;
}

// The caller must have checked that the sub-block holds at least 4 bytes. A packed byte of 9 gives
// disposal 2 and transparent set; delay bytes 44 and 1 give 44 + 256 = 300 hundredths of a second.
// Disposal values 4 to 7 become Unspecified.
GifControl controlFrom(const GifByteType* block)
{
    // block[0] is the sub-block length (4), then packed, delay (2), index.
    GifControl c;
    std::uint8_t packed = block[1];
    int disposal = (packed >> 2) & 7;
    c.disposal = disposal <= 3 ? GifDisposal(disposal) : GifDisposal::Unspecified;
    c.userInput = (packed & 2) != 0;
    c.transparent = (packed & 1) != 0;
    c.delay = std::uint16_t(block[2] | block[3] << 8);
    c.transparentIndex = block[4];
    return c;
}

} // namespace

// Steps of 1 leave sampling off, so rows are decoded straight into the frame.
GifImage decodeGif(std::span<const std::uint8_t> bytes) { return decodeGifSampled(bytes, 1, 1); }

namespace {

// Where the kept rows (columns) of a frame come from: every step-th line of
// the screen that falls inside the frame, at least its first one.
struct SampledSpan {
    int first = 0;   // in the sampled screen
    std::vector<int> source;   // frame lines, ascending
};

SampledSpan sampleSpan(int start, int length, int step)
{
    SampledSpan span;
    span.first = (start + step - 1) / step;
    const int end = (start + length + step - 1) / step;
    for (int i = span.first; i < end; ++i)
        span.source.push_back(i * step - start);
    if (span.source.empty()) {
        span.first = start / step;
        span.source.push_back(0);
    }
    return span;
}

} // namespace

GifImage decodeGifSampled(std::span<const std::uint8_t> bytes, int stepX, int stepY)
{
    // Steps below 1 count as 1; sampleSpan divides by them.
    stepX = std::max(stepX, 1);
    stepY = std::max(stepY, 1);
    const bool sampled = stepX > 1 || stepY > 1;
    MemoryInput input{bytes};
    int error = 0;
    // input is declared before file and so is destroyed after it, as the handle points to it until
    // closed.
    std::unique_ptr<GifFileType, DecoderCloser> file(DGifOpen(&input, readFromMemory, &error));
    if (!file)
        failGif("intestazione");
    GifFileType* g = file.get();

    GifImage out;
    out.width = g->SWidth;
    out.height = g->SHeight;
    // A side of 0 is let through here, because it is filled in from the frames' extent after the
    // loop.
    if (out.width < 0 || out.height < 0 || out.width > kMaxPictureSide || out.height > kMaxPictureSide)
        failGif("dimensioni");
    out.palette = paletteFrom(g->SColorMap);
    out.backgroundIndex = std::uint8_t(g->SBackGroundColor);

    // A graphic control block describes the image that follows it, so it waits here until that
    // frame is stored and is then cleared.
    std::optional<GifControl> pending;
    std::size_t totalPixels = 0;
    int fullRight = 0;
    int fullBottom = 0;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        // Only a cut between records is forgiven. One inside a frame's pixel data makes readRow
        // throw, even when earlier frames were whole.
        if (DGifGetRecordType(g, &type) == GIF_ERROR) {
            // A file cut right before its trailer still holds whole frames.
            if (!out.frames.empty())
                break;
            failGif("record");
        }
        if (type == TERMINATE_RECORD_TYPE)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(g, &code, &block) == GIF_ERROR)
                failGif("estensione");
            bool first = true;
            bool netscape = false;
            // An extension is a chain of sub-blocks, each with its length in block[0]; giflib sets
            // block to null at the end of the chain. Lengths are tested before the bytes behind
            // them are used.
            while (block) {
                if (code == GRAPHICS_EXT_FUNC_CODE && first && block[0] >= 4 && !pending)
                    pending = controlFrom(block);
                if (code == APPLICATION_EXT_FUNC_CODE) {
                    // The loop count takes two sub-blocks: the first must be the 11-character
                    // identifier, a later one holds the id 1 and the count, low byte first. Bytes
                    // 5 and 0 give 5.
                    if (first)
                        netscape = block[0] == 11 && std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0;
                    else if (netscape && block[0] >= 3 && block[1] == 1)
                        out.loopCount = block[2] | block[3] << 8;
                }
                first = false;
                if (DGifGetExtensionNext(g, &block) == GIF_ERROR)
                    failGif("estensione");
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            failGif("record sconosciuto");
        if (int(out.frames.size()) >= kMaxGifFrames)
            failGif("troppi fotogrammi");
        if (DGifGetImageDesc(g) == GIF_ERROR)
            failGif("descrittore");
        const GifImageDesc& d = g->Image;
        if (d.Width <= 0 || d.Height <= 0)
            failGif("fotogramma vuoto");
        checkPictureSize(d.Width, d.Height);
        std::size_t pixels = std::size_t(d.Width) * std::size_t(d.Height);
        // Comparing with what is left of the budget avoids a sum that might overflow; totalPixels
        // never exceeds the limit. The full frame size is counted, even when sampling keeps less
        // of it.
        if (pixels > kMaxAnimationPixels - totalPixels)
            failGif("troppo grande");
        totalPixels += pixels;

        // The extent is gathered in unsampled coordinates, for files whose screen size is 0.
        fullRight = std::max(fullRight, d.Left + d.Width);
        fullBottom = std::max(fullBottom, d.Top + d.Height);
        GifFrame frame;
        frame.palette = paletteFrom(d.ColorMap);
        // Sampled, only the kept rows and columns are held: a row is read
        // into a line of its own and its kept pixels copied out.
        const SampledSpan columns = sampleSpan(d.Left, d.Width, stepX);
        const SampledSpan rows = sampleSpan(d.Top, d.Height, stepY);
        // When sampling, position and size are in sampled screen units, the same units out.width
        // and out.height are brought to after the loop.
        frame.left = sampled ? columns.first : d.Left;
        frame.top = sampled ? rows.first : d.Top;
        frame.width = sampled ? int(columns.source.size()) : d.Width;
        frame.height = sampled ? int(rows.source.size()) : d.Height;
        frame.indices.resize(std::size_t(frame.width) * std::size_t(frame.height));
        // Holds one full-width row when sampling; stays empty otherwise, since readRow then does
        // not use it.
        std::vector<GifByteType> line(sampled ? std::size_t(d.Width) : 0);
        auto readRow = [&](int row) {
            if (!sampled) {
                if (DGifGetLine(g, frame.indices.data() + std::size_t(row) * std::size_t(d.Width), d.Width) == GIF_ERROR)
                    failGif("dati");
                return;
            }
            // Rows that are not kept are decoded too, because the compressed data can only be read
            // in sequence.
            if (DGifGetLine(g, line.data(), d.Width) == GIF_ERROR)
                failGif("dati");
            // rows.source is ascending without repeats, so the range holds one entry or none. Its
            // position in the vector is the output row.
            const auto kept = std::equal_range(rows.source.begin(), rows.source.end(), row);
            for (auto at = kept.first; at != kept.second; ++at) {
                std::uint8_t* out = frame.indices.data() + std::size_t(at - rows.source.begin()) * std::size_t(frame.width);
                for (std::size_t x = 0; x < columns.source.size(); ++x)
                    out[x] = line[std::size_t(columns.source[x])];
            }
        };
        // Interlaced rows are stored in four passes. For a height of 10 they come as 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9; readRow puts each at its real place.
        if (d.Interlace) {
            static constexpr int start[] = {0, 4, 2, 1};
            static constexpr int step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int row = start[pass]; row < d.Height; row += step[pass])
                    readRow(row);
        } else {
            for (int row = 0; row < d.Height; ++row)
                readRow(row);
        }
        // Copied before the reset, so that a following frame without a control block of its own
        // does not inherit this one.
        frame.control = pending;
        pending.reset();
        out.frames.push_back(std::move(frame));
    }
    if (out.frames.empty())
        failGif("nessun fotogramma");
    // With either side at 0, both grow to cover the frames, up to kMaxPictureSide; a side that was
    // set can only get larger.
    if (out.width == 0 || out.height == 0) {
        // Some writers leave the screen size at 0: take the frames' extent.
        out.width = std::max(out.width, std::min(kMaxPictureSide, fullRight));
        out.height = std::max(out.height, std::min(kMaxPictureSide, fullBottom));
    }
    // The screen is what every frame is drawn on: it must fit the pixel budget.
    checkPictureSize(out.width, out.height);
    // Done after the size check, which is meant for the full screen. Rounding up matches
    // sampleSpan: a width of 10 with step 4 gives 3, for columns 0, 4 and 8.
    if (sampled) {
        out.width = (out.width + stepX - 1) / stepX;
        out.height = (out.height + stepY - 1) / stepY;
    }
    if (out.palette.empty()) {
        // The greys are needed as soon as one frame has no palette of its own, since that frame
        // falls back on the global one.
        bool allLocal = std::all_of(out.frames.begin(), out.frames.end(),
                                    [](const GifFrame& f) { return !f.palette.empty(); });
        if (!allLocal) {
            // No colour table at all: greys, so the picture still shows something.
            for (int i = 0; i < 256; ++i)
                out.palette.push_back(rgba(i, i, i));
        }
    }
    return out;
}

namespace {

// GIF tables have a power of two entries, so 5 colours make a table of 8 whose last three are
// black, and a single colour makes one of 2. An empty palette gives null, meaning that no table is
// written.
std::unique_ptr<ColorMapObject, MapFree> makeMap(const std::vector<std::uint32_t>& palette)
{
    if (palette.empty())
        return nullptr;
    if (palette.size() > 256)
        throw PictureError("Immagine GIF: più di 256 colori");
    int size = 2;
    while (size < int(palette.size()))
        size *= 2;
    std::vector<GifColorType> colors(std::size_t(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i)
        colors[i] = GifColorType{GifByteType(redOf(palette[i])), GifByteType(greenOf(palette[i])),
                                 GifByteType(blueOf(palette[i]))};
    std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(size, colors.data()));
    if (!map)
        throw PictureError("Memoria insufficiente");
    return map;
}

// Turns giflib's error code into an exception, so that encodeGif can write its records one after
// another without checks in between.
void put(int result)
{
    if (result == GIF_ERROR)
        throw PictureError("Errore nella scrittura dell'immagine GIF");
}

} // namespace

// Records must go out in the order of the format: screen and global table, loop extension, then
// for each frame its control block, descriptor and rows.
Bytes encodeGif(const GifImage& gif)
{
    if (gif.frames.empty())
        throw PictureError("Immagine GIF senza fotogrammi");
    checkPictureSize(gif.width, gif.height);
    Bytes out;
    int error = 0;
    // out is declared first because, if something throws below, the deleter closes the encoder
    // while its callback may still append to out.
    std::unique_ptr<GifFileType, EncoderCloser> file(EGifOpen(&out, writeToMemory, &error));
    if (!file)
        throw PictureError("Errore nella scrittura dell'immagine GIF");
    GifFileType* g = file.get();
    // Asks for the 89a version, which the loop and control extensions belong to.
    EGifSetGifVersion(g, true);

    auto global = makeMap(gif.palette);
    put(EGifPutScreenDesc(g, gif.width, gif.height, 8, gif.backgroundIndex, global.get()));
    // A negative count writes no loop extension at all. A count of 300 is stored as bytes 44 and
    // 1; bits above the lowest 16 are dropped.
    if (gif.loopCount >= 0) {
        GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        GifByteType loop[] = {1, GifByteType(gif.loopCount & 255), GifByteType(gif.loopCount >> 8 & 255)};
        put(EGifPutExtensionLeader(g, APPLICATION_EXT_FUNC_CODE));
        put(EGifPutExtensionBlock(g, sizeof app, app));
        put(EGifPutExtensionBlock(g, sizeof loop, loop));
        put(EGifPutExtensionTrailer(g));
    }
    for (const GifFrame& f : gif.frames) {
        // The index count must match the size exactly, because the row loop reads f.index(x, y)
        // for each position.
        if (f.width <= 0 || f.height <= 0 || f.indices.size() != std::size_t(f.width) * std::size_t(f.height))
            throw PictureError("Immagine GIF: fotogramma non valido");
        if (f.palette.empty() && gif.palette.empty())
            throw PictureError("Immagine GIF senza colori");
        if (f.control) {
            const GifControl& c = *f.control;
            // The reverse of controlFrom: disposal 2 with transparency gives a packed byte of 2 *
            // 4 + 1 = 9, and a delay of 300 gives bytes 44 and 1.
            GifByteType block[4] = {
                GifByteType(int(c.disposal) << 2 | (c.userInput ? 2 : 0) | (c.transparent ? 1 : 0)),
                GifByteType(c.delay & 255), GifByteType(c.delay >> 8), c.transparentIndex};
            put(EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, sizeof block, block));
        }
        auto local = makeMap(f.palette);
        put(EGifPutImageDesc(g, f.left, f.top, f.width, f.height, false, local.get()));
        std::vector<GifPixelType> row(std::size_t(f.width));
        // Finds the index width that fits the padded table of makeMap. Five colours need 3 bits,
        // so indices 0 to 7 are kept, 5 to 7 pointing at the black padding, and 8 or more become
        // 0.
        int colours = int((f.palette.empty() ? gif.palette : f.palette).size());
        int bits = 1;
        while ((1 << bits) < colours)
            ++bits;
        for (int y = 0; y < f.height; ++y) {
            // giflib refuses indices beyond the table; a damaged index becomes 0.
            for (int x = 0; x < f.width; ++x) {
                std::uint8_t v = f.index(x, y);
                row[std::size_t(x)] = v < (1 << bits) ? v : 0;
            }
            put(EGifPutLine(g, row.data(), f.width));
        }
    }
    // Closing writes the trailer and frees the encoder.
    int closeError = 0;
    // release gives up ownership first, so the deleter does not close the handle a second time.
    // The result matters because the last bytes are written here.
    if (EGifCloseFile(file.release(), &closeError) == GIF_ERROR)
        throw PictureError("Errore nella scrittura dell'immagine GIF");
    return out;
}

// Plays the animation on one canvas that starts with all pixels 0. Each result is the canvas after
// its frame is drawn and before that frame's disposal, which only affects the frames that follow.
std::vector<PictureFrame> composeGif(const GifImage& gif)
{
    std::vector<PictureFrame> frames;
    if (gif.width <= 0 || gif.height <= 0)
        return frames;
    const std::size_t frameBytes = std::size_t(gif.width) * std::size_t(gif.height) * sizeof(std::uint32_t);
    // Dividing the limit by frameBytes checks the total without a product that could overflow.
    // frameBytes is not 0, as both sides are positive here.
    if (frameBytes > kMaxDecodedPictureBytes || gif.frames.size() > kMaxDecodedPictureBytes / frameBytes)
        throw PictureError("Immagine troppo grande o senza dimensioni");
    frames.reserve(gif.frames.size());
    RgbaImage canvas(gif.width, gif.height, 0);
    for (std::size_t n = 0; n < gif.frames.size(); ++n) {
        const GifFrame& f = gif.frames[n];
        const auto& palette = gif.paletteOf(f);
        GifDisposal disposal = f.control ? f.control->disposal : GifDisposal::Unspecified;
        // Clips the frame to the canvas. For a frame at left 120 on a canvas 100 wide, x1 would be
        // 100; raising it to x0 makes the rectangle empty instead of negative, which the size
        // computed for before depends on.
        int x0 = std::max(0, f.left), y0 = std::max(0, f.top);
        int x1 = std::min(canvas.width, f.left + f.width), y1 = std::min(canvas.height, f.top + f.height);
        x1 = std::max(x0, x1);
        y1 = std::max(y0, y1);
        // Only the frame's own rectangle is restored afterwards: keep just that.
        std::vector<std::uint32_t> before;
        if (disposal == GifDisposal::Previous) {
            before.reserve(std::size_t(x1 - x0) * std::size_t(y1 - y0));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    before.push_back(canvas.pixel(x, y));
        }
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                std::uint8_t i = f.index(x - f.left, y - f.top);
                // A transparent index leaves what earlier frames drew. An index beyond the palette
                // is drawn as black.
                if (f.control && f.control->transparent && i == f.control->transparentIndex)
                    continue;
                canvas.pixel(x, y) = i < palette.size() ? palette[i] : rgba(0, 0, 0);
            }
        }
        // GIF delays are hundredths of a second; times 10 gives milliseconds, so 7 becomes 70.
        const int delay = f.control ? f.control->delay * 10 : 0;
        // The last frame takes the canvas itself.
        if (n + 1 == gif.frames.size()) {
            frames.push_back(PictureFrame{std::move(canvas), delay});
            break;
        }
        frames.push_back(PictureFrame{canvas, delay});
        // Background disposal clears the frame's rectangle to 0 and does not use the file's
        // backgroundIndex.
        if (disposal == GifDisposal::Background) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    canvas.pixel(x, y) = 0;
        } else if (disposal == GifDisposal::Previous) {
            // Walks the rectangle in the same row order in which before was filled, so a single
            // counter is enough.
            std::size_t i = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    canvas.pixel(x, y) = before[i++];
        }
    }
    return frames;
}

namespace {

struct Quantized {
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> indices;
};

// Colours are counted in bins of 5 bits a channel: few enough to cut and map
// quickly, fine enough that a bin never spans a visible step.
constexpr int kBinBits = 5;
constexpr std::size_t kBins = std::size_t(1) << (3 * kBinBits);

// Packs the top 5 bits of red, green and blue, in that order; alpha is ignored. Red 200, green 100
// and blue 50 become 25, 12 and 6, giving bin 25 * 1024 + 12 * 32 + 6 = 25990.
inline std::uint16_t binOf(std::uint32_t p)
{
    constexpr int drop = 8 - kBinBits;
    return std::uint16_t((redOf(p) >> drop) << (2 * kBinBits) | (greenOf(p) >> drop) << kBinBits | blueOf(p) >> drop);
}

// Takes one channel back out, axis 0 being red and 2 blue. For bin 25990 and axis 1 the shift by 5
// gives 812, whose low 5 bits are 12.
inline int binChannel(std::uint16_t bin, int axis)
{
    return bin >> (kBinBits * (2 - axis)) & ((1 << kBinBits) - 1);
}

// The pixel count and channel sums of one bin.
struct Bin {
    std::uint32_t count = 0;
    // Sums of the full 8-bit values, so that means are finer than the bins. They are 64 bits wide
    // because 255 times a large count exceeds 32 bits.
    std::uint64_t sum[3] = {0, 0, 0};
};

// Median cut over the picture's colour histogram: the box of bins with the
// widest channel range is split at its pixel-weighted median until there are
// maxColours boxes; each box gives the mean colour of its pixels, and each
// bin takes the palette colour nearest to its own mean.
Quantized medianCut(const RgbaImage& image, std::size_t maxColours)
{
    std::vector<Bin> bins(kBins);
    for (std::uint32_t p : image.pixels) {
        Bin& bin = bins[binOf(p)];
        ++bin.count;
        bin.sum[0] += std::uint32_t(redOf(p));
        bin.sum[1] += std::uint32_t(greenOf(p));
        bin.sum[2] += std::uint32_t(blueOf(p));
    }
    // Only occupied bins are listed, so each box covers at least one pixel and the divisions for
    // the means below have a count above 0.
    std::vector<std::uint16_t> entries;
    for (std::size_t b = 0; b < kBins; ++b)
        if (bins[b].count)
            entries.push_back(std::uint16_t(b));

    // A box is the range [begin, end) of entries. The boxes split that array between them without
    // gaps or overlap, so sorting one leaves the others untouched.
    struct Box {
        std::size_t begin, end;
        int extent = 0;
        int axis = 0;
    };
    auto measure = [&](Box& box) {
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (std::size_t i = box.begin; i < box.end; ++i)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], binChannel(entries[i], a));
                hi[a] = std::max(hi[a], binChannel(entries[i], a));
            }
        // Starting at -1 lets a box whose channels do not vary get extent 0 and a valid axis.
        box.extent = -1;
        for (int a = 0; a < 3; ++a)
            if (hi[a] - lo[a] > box.extent) {
                box.extent = hi[a] - lo[a];
                box.axis = a;
            }
    };
    std::vector<Box> boxes {{0, entries.size()}};
    measure(boxes[0]);
    while (boxes.size() < maxColours) {
        // Boxes of a single bin rate -1, so one of them is picked only when nothing can be split
        // any more, and the loop then ends.
        auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            return (a.end - a.begin > 1 ? a.extent : -1) < (b.end - b.begin > 1 ? b.extent : -1);
        });
        if (widest->end - widest->begin < 2)
            break;
        const Box box = *widest;
        std::sort(entries.begin() + std::ptrdiff_t(box.begin), entries.begin() + std::ptrdiff_t(box.end),
                  [&](std::uint16_t a, std::uint16_t b) { return binChannel(a, box.axis) < binChannel(b, box.axis); });
        std::uint64_t total = 0, half = 0;
        for (std::size_t i = box.begin; i < box.end; ++i)
            total += bins[entries[i]].count;
        std::size_t split = box.begin + 1;
        // Stops one entry before the end so that both halves keep at least one bin. For counts 1,
        // 1, 6, 2 the running sum reaches 8 of 10 at the third bin, so three go low and one goes
        // high.
        for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
            half += bins[entries[i]].count;
            split = i + 1;
            if (half * 2 >= total)
                break;
        }
        Box low {box.begin, split}, high {split, box.end};
        measure(low);
        measure(high);
        *widest = low;
        // push_back may move the array and invalidate widest, so the low half is stored through it
        // beforehand.
        boxes.push_back(high);
    }

    Quantized q;
    std::vector<int> paletteChannels;
    for (const Box& box : boxes) {
        std::uint64_t sum[3] = {0, 0, 0}, count = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            const Bin& bin = bins[entries[i]];
            for (int a = 0; a < 3; ++a)
                sum[a] += bin.sum[a];
            count += bin.count;
        }
        int mean[3];
        for (int a = 0; a < 3; ++a) {
            // Adding half the count rounds to nearest: a sum of 7 over 2 pixels gives (7 + 1) / 2
            // = 4.
            mean[a] = int((sum[a] + count / 2) / count);
            paletteChannels.push_back(mean[a]);
        }
        q.palette.push_back(rgba(mean[0], mean[1], mean[2]));
    }

    // Each bin's palette index, by the nearest colour to the bin's mean.
    std::vector<std::uint8_t> indexOfBin(kBins, 0);
    const std::size_t colours = q.palette.size();
    for (std::uint16_t b : entries) {
        const Bin& bin = bins[b];
        int mean[3];
        for (int a = 0; a < 3; ++a)
            mean[a] = int((bin.sum[a] + bin.count / 2) / bin.count);
        int best = std::numeric_limits<int>::max();
        std::size_t chosen = 0;
        // All palette colours are tried, as the nearest may belong to another box than the bin's
        // own. A distance of 0 ends the search early.
        for (std::size_t c = 0; c < colours && best > 0; ++c) {
            const int* p = &paletteChannels[3 * c];
            const int d0 = p[0] - mean[0], d1 = p[1] - mean[1], d2 = p[2] - mean[2];
            const int d = d0 * d0 + d1 * d1 + d2 * d2;
            if (d < best) {
                best = d;
                chosen = c;
            }
        }
        // Fits in a byte as long as maxColours is at most 256, which is what gifFromRgba passes.
        indexOfBin[b] = std::uint8_t(chosen);
    }
    q.indices.resize(image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        q.indices[i] = indexOfBin[binOf(image.pixels[i])];
    return q;
}

} // namespace

namespace {

// A GIF of the image's size with one frame of as many indices as pixels,
// its palette still empty.
GifImage sizedGif(const RgbaImage& image)
{
    // Empty pictures stop here; medianCut would otherwise divide by a pixel count of 0.
    if (image.empty())
        throw PictureError("Immagine vuota");
    checkPictureSize(image.width, image.height);
    GifImage gif;
    gif.width = image.width;
    gif.height = image.height;
    GifFrame frame;
    frame.width = image.width;
    frame.height = image.height;
    frame.indices.resize(image.pixels.size());
    gif.frames.push_back(std::move(frame));
    return gif;
}

} // namespace

// Uses a fixed cube of 6 levels a channel, 216 colours, without looking at which colours the
// picture has. Red must vary slowest and blue fastest, because the index formula below counts on
// that order. Alpha is dropped.
GifImage gifWebPalette(const RgbaImage& image)
{
    GifImage gif = sizedGif(image);
    GifFrame& frame = gif.frames.front();
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                gif.palette.push_back(rgba(r * 51, g * 51, b * 51));
    // Rounds to the nearest multiple of 51: 100 gives 125 / 51 = 2, which stands for 102. Red 200,
    // green 100 and blue 50 give levels 4, 2 and 1, so index 4 * 36 + 2 * 6 + 1 = 157.
    const auto level = [](int v) { return (v + 25) / 51; };
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = image.pixels[i];
        frame.indices[i] = std::uint8_t(level(redOf(p)) * 36 + level(greenOf(p)) * 6 + level(blueOf(p)));
    }
    return gif;
}

// Numbers the colours in order of first appearance and falls back on medianCut when there are more
// than 256. Alpha is masked off, so pixels that differ only in alpha share an entry.
GifImage gifFromRgba(const RgbaImage& image)
{
    GifImage gif = sizedGif(image);
    GifFrame& frame = gif.frames.front();

    // Few colours: keep them exactly.
    std::map<std::uint32_t, std::uint8_t> exact;
    bool fits = true;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        std::uint32_t c = image.pixels[i] & 0xFFFFFF;
        // Runs of one colour skip the look-up.
        if (i > 0 && c == (image.pixels[i - 1] & 0xFFFFFF)) {
            frame.indices[i] = frame.indices[i - 1];
            continue;
        }
        auto it = exact.find(c);
        if (it == exact.end()) {
            // Reached at the 257th distinct colour; 256 still fit, with indices 0 to 255.
            if (exact.size() == 256) {
                fits = false;
                break;
            }
            // The map and the palette grow together, so the map's size before the insertion is the
            // new colour's palette position.
            it = exact.emplace(c, std::uint8_t(exact.size())).first;
            gif.palette.push_back(c | 0xFF000000u);
        }
        frame.indices[i] = it->second;
    }
    if (!fits) {
        // Replaces both the palette and the indices, since the exact pass stopped partway and left
        // them incomplete.
        Quantized q = medianCut(image, 256);
        gif.palette = std::move(q.palette);
        frame.indices = std::move(q.indices);
    }
    return gif;
}

} // namespace kq
