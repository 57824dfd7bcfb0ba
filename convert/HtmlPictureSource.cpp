/*
 * Turns picture data into imported pictures, starting either from a base64 data address or from
 * bytes already at hand. DecodeDataUriPicture yields the bytes with a file extension, and
 * ImportPictureBytes uses such an extension to choose the converter. Both answer bad input with an
 * empty result, so a caller has no exception from damaged data to handle.
 */
#include "convert/HtmlPictureSource.h"

#include "platform/CaseFold.h"

#include <array>

namespace kq {

namespace {

// Takes both the standard and the URL alphabet, so '+' and '-' are both 62. Other characters give
// -1.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+' || c == '-')
        return 62;
    if (c == '/' || c == '_')
        return 63;
    return -1;
}

// Blanks are skipped, the first '=' ends the data, and another foreign character refuses it all.
std::optional<Bytes> decodeBase64(std::string_view text)
{
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        if ((unsigned char)c <= ' ')
            continue;
        const int v = base64Value(c);
        if (v < 0)
            return std::nullopt;
        bits = bits << 6 | std::uint32_t(v);
        // Four characters make 24 bits, or three bytes: "TWFu" becomes 77, 97, 110.
        if (++count == 4) {
            out.push_back(std::uint8_t(bits >> 16));
            out.push_back(std::uint8_t(bits >> 8));
            out.push_back(std::uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    // A single leftover character has 6 bits, too few for a byte. Two have 12, of which the low 4
    // are dropped: "TQ" gives 1232 >> 4 = 77.
    if (count == 1)
        return std::nullopt;
    if (count == 2) {
        out.push_back(std::uint8_t(bits >> 4));
    } else if (count == 3) {
        out.push_back(std::uint8_t(bits >> 10));
        out.push_back(std::uint8_t(bits >> 2));
    }
    return out;
}

} // namespace

std::optional<DataUriPicture> DecodeDataUriPicture(std::string_view address)
{
    while (!address.empty() && (unsigned char)address.front() <= ' ')
        address.remove_prefix(1);
    if (address.size() < 5 || !equalsNoCase1252(address.substr(0, 5), "data:"))
        return std::nullopt;
    const std::size_t comma = address.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::string header = toLower1252(address.substr(5, comma - 5));
    if (!header.ends_with(";base64"))
        return std::nullopt;
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kTypes {{
        {"image/png", ".png"}, {"image/gif", ".gif"}, {"image/jpeg", ".jpg"}, {"image/jpg", ".jpg"},
        {"image/bmp", ".bmp"},
    }};
    // Parameters after the type are ignored: "image/png;name=x;base64" still counts as
    // "image/png".
    const std::string_view type = std::string_view(header).substr(0, header.find(';'));
    for (const auto& [mime, extension] : kTypes) {
        if (type != mime)
            continue;
        // Decoded from the address and not from the lower-case header, since case matters in
        // base64.
        auto bytes = decodeBase64(address.substr(comma + 1));
        if (!bytes || bytes->empty())
            return std::nullopt;
        return DataUriPicture {std::move(*bytes), std::string(extension)};
    }
    return std::nullopt;
}

// PNG goes through the decoder passed in, and without one there is no picture; other extensions go
// to convertPictureForImport.
std::optional<ImportedPicture> ImportPictureBytes(std::span<const std::uint8_t> bytes, std::string_view extension,
                                                  const HtmlPngDecoder& decodePng)
{
    try {
        if (extension != ".png")
            return convertPictureForImport(bytes, extension);
        if (!decodePng)
            return std::nullopt;
        const RgbaImage image = decodePng(bytes);
        if (image.empty())
            return std::nullopt;
        // The size is checked before the conversion, and an exception from either ends in the
        // handler below.
        checkPictureSize(image.width, image.height);
        return convertBitmapForImport(image);
    } catch (const std::exception&) {
        // Damaged data or a size out of bounds: no picture.
        return std::nullopt;
    }
}

} // namespace kq
