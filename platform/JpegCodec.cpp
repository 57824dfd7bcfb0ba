/*
 * Converts between JPEG bytes and RgbaImage through libjpeg, whose errors come back as longjmp and
 * leave here as PictureError. Decoding runs in two phases so that the caller can check the size
 * and allocate the samples between them, outside the reach of a jump. Encoding packs the pixels to
 * RGB and collects the output in a vector through a custom destination. The functions that call
 * setjmp hold no objects with destructors; the public functions own the buffers.
 */
#include "platform/JpegCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

namespace kq {

namespace {

// libjpeg's own error handler ends the process; ours jumps back instead. Only
// plain C data lives between setjmp and longjmp, so nothing is skipped that
// needs destroying.
struct ErrorManager {
    // Has to stay the first member: libjpeg only knows this part, and the handlers cast its
    // address back to ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    // Set by emitMessage while decoding goes on, and read by decodePixels at the end.
    bool truncated;
};

// libjpeg requires that this handler does not return. It lands in the latest setjmp, whose
// function must still be running.
void errorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void emitMessage(j_common_ptr cinfo, int level)
{
    // A file that ends early decodes as grey; we count it as damaged.
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // Warnings arrive with level -1 and trace messages with 0 or more. Other warnings are ignored,
    // so slightly damaged data still gives a picture.
    if (level < 0 && err->pub.msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
}

// The default handler would print to stderr.
void silentOutput(j_common_ptr) {}

void installErrors(ErrorManager& err)
{
    // Fills in every handler with its default, so the replacements have to follow it.
    jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = silentOutput;
    err.truncated = false;
}

struct DecodeJob {
    // Read in place by libjpeg, so the bytes must outlive the decompression.
    const unsigned char* data;
    unsigned long size;
    // 1, 2, 4 or 8: libjpeg decodes straight to that fraction of the size.
    int reduce = 1;
    // Filled in steps by the caller between the two phases.
    int fullWidth = 0;
    int fullHeight = 0;
    // Size after the reduction, rounded up by libjpeg: 1001 columns at reduce 2 become 501.
    int width = 0;
    int height = 0;
    unsigned char* rows = nullptr;   // width * height * 3 bytes, allocated by the caller
};

// Phase 1 reads the header, phase 2 the pixels; both return false on any error.
bool decodeHeader(jpeg_decompress_struct& cinfo, ErrorManager& err, DecodeJob& job)
{
    // Each phase sets its own jump target, because jumping into a function that has already
    // returned is undefined.
    if (setjmp(err.jump))
        return false;
    jpeg_mem_src(&cinfo, job.data, job.size);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    cinfo.out_color_space = JCS_RGB;   // also converts greyscale and CMYK-less YCbCr
    // libjpeg turns YCCK into CMYK but neither of them into RGB, so decodeJpegReduced does the
    // last conversion.
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        cinfo.out_color_space = JCS_CMYK;
    job.fullWidth = int(cinfo.image_width);
    job.fullHeight = int(cinfo.image_height);
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(job.reduce);
    // Gives the output size before decompression starts, which is what the caller allocates from.
    jpeg_calc_output_dimensions(&cinfo);
    job.width = int(cinfo.output_width);
    job.height = int(cinfo.output_height);
    return true;
}

bool decodePixels(jpeg_decompress_struct& cinfo, ErrorManager& err, DecodeJob& job)
{
    if (setjmp(err.jump))
        return false;
    jpeg_start_decompress(&cinfo);
    // The row buffer was sized from the header phase; any other size here would write outside it.
    if (int(cinfo.output_width) != job.width || int(cinfo.output_height) != job.height)
        return false;
    int components = cinfo.output_components;
    if (components != 3 && components != 4)
        return false;
    const std::size_t stride = std::size_t(job.width) * std::size_t(components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = job.rows + std::size_t(cinfo.output_scanline) * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // Reads on to the end marker, so a file that lacks only this marker also sets truncated.
    jpeg_finish_decompress(&cinfo);
    return !err.truncated;
}

struct EncodeJob {
    const unsigned char* rgb;
    int width;
    int height;
    int quality;
};

// Compressed data goes into a vector through a fixed buffer; a failed append
// is reported the way libjpeg reports its own errors.
struct VectorDestination {
    // First member for the same reason as in ErrorManager: the callbacks cast cinfo->dest back.
    jpeg_destination_mgr pub;
    Bytes* out;
    ErrorManager* err;
    JOCTET buffer[65536];
};

// Turns an exception into a result, because it must not travel through libjpeg's C frames. The
// callers jump only after the try block has been left.
bool append(Bytes& out, const JOCTET* data, std::size_t n) noexcept
{
    try {
        out.insert(out.end(), data, data + n);
        return true;
    } catch (...) {
        return false;
    }
}

void initDestination(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = sizeof d->buffer;
}

boolean emptyDestination(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
    // libjpeg expects the whole buffer to be written here, whatever free_in_buffer says.
    if (!append(*d->out, d->buffer, sizeof d->buffer))
        std::longjmp(d->err->jump, 1);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = sizeof d->buffer;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
    // Writes only the used part of the last buffer: with 60000 of 65536 bytes free, 5536 are
    // appended.
    if (!append(*d->out, d->buffer, sizeof d->buffer - d->pub.free_in_buffer))
        std::longjmp(d->err->jump, 1);
}

bool encode(jpeg_compress_struct& cinfo, ErrorManager& err, EncodeJob& job)
{
    if (setjmp(err.jump))
        return false;
    cinfo.image_width = JDIMENSION(job.width);
    cinfo.image_height = JDIMENSION(job.height);
    cinfo.input_components = 3;
    // jpeg_set_defaults derives its settings from the input colour space, so this comes first; the
    // quality follows because the defaults would overwrite it.
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantization values to 255, as baseline JPEG requires.
    jpeg_set_quality(&cinfo, job.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = std::size_t(job.width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(job.rgb) + std::size_t(cinfo.next_scanline) * stride;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

RgbaImage decodeJpeg(std::span<const std::uint8_t> bytes) { return decodeJpegReduced(bytes, 1); }

RgbaImage decodeJpegReduced(std::span<const std::uint8_t> bytes, int reduce)
{
    if (bytes.size() < 4 || bytes.size() > 0x7FFFFFFF)
        throw PictureError("Immagine JPEG non valida");
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    installErrors(err);
    cinfo.err = &err.pub;
    jpeg_create_decompress(&cinfo);
    // Releases the decompressor on each way out, including the throws below.
    struct Destroy {
        jpeg_decompress_struct* c;
        ~Destroy() { jpeg_destroy_decompress(c); }
    } destroy{&cinfo};

    DecodeJob job{bytes.data(), static_cast<unsigned long>(bytes.size())};
    // Rounds down to a factor offered here: 7 gives 4, 3 gives 2, and 0 or less gives 1.
    job.reduce = reduce >= 8 ? 8 : reduce >= 4 ? 4 : reduce >= 2 ? 2 : 1;
    if (!decodeHeader(cinfo, err, job))
        throw PictureError("Immagine JPEG non valida");
    // The full size is checked too, so a picture is refused alike at any reduction.
    checkPictureSize(job.fullWidth, job.fullHeight);
    checkPictureSize(job.width, job.height);
    // CMYK takes four samples per pixel, and the buffer has to match the stride decodePixels uses.
    const int components = cinfo.out_color_space == JCS_CMYK ? 4 : 3;
    std::vector<unsigned char> samples(std::size_t(job.width) * std::size_t(job.height) * std::size_t(components));
    job.rows = samples.data();
    if (!decodePixels(cinfo, err, job))
        throw PictureError("Immagine JPEG non valida");

    RgbaImage image(job.width, job.height);
    const bool inverted = cinfo.saw_Adobe_marker;   // Adobe writes CMYK inverted
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const unsigned char* s = samples.data() + i * std::size_t(components);
        if (components == 3) {
            image.pixels[i] = rgba(s[0], s[1], s[2]);
        } else {
            int c = s[0], m = s[1], y = s[2], k = s[3];
            // After this step 255 means no ink in both cases. Plain CMYK 0, 255, 255, 0 becomes
            // 255, 0, 0, 255, and the products below give pure red.
            if (!inverted) {
                c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k;
            }
            image.pixels[i] = rgba(c * k / 255, m * k / 255, y * k / 255);
        }
    }
    return image;
}

Bytes encodeJpeg(const RgbaImage& image, int quality)
{
    if (image.empty())
        throw PictureError("Immagine vuota");
    checkPictureSize(image.width, image.height);
    std::vector<unsigned char> rgb(image.pixels.size() * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        rgb[i * 3] = static_cast<unsigned char>(redOf(image.pixels[i]));
        rgb[i * 3 + 1] = static_cast<unsigned char>(greenOf(image.pixels[i]));
        rgb[i * 3 + 2] = static_cast<unsigned char>(blueOf(image.pixels[i]));
    }
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    installErrors(err);
    cinfo.err = &err.pub;
    jpeg_create_compress(&cinfo);
    Bytes out;
    // On the heap because the structure carries its 64 KB buffer.
    auto dest = std::make_unique<VectorDestination>();
    dest->pub.init_destination = initDestination;
    dest->pub.empty_output_buffer = emptyDestination;
    dest->pub.term_destination = termDestination;
    dest->out = &out;
    dest->err = &err;
    cinfo.dest = &dest->pub;
    EncodeJob job{rgb.data(), image.width, image.height, std::clamp(quality, 1, 100)};
    bool ok = encode(cinfo, err, job);
    // Runs before the throw below, since no guard object frees the compressor here.
    jpeg_destroy_compress(&cinfo);
    if (!ok || out.empty())
        throw PictureError("Errore nella scrittura dell'immagine JPEG");
    return out;
}

} // namespace kq
