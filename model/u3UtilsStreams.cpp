/*
 * Extracts text from streams and byte strings, and turns markup characters into entities and back.
 * One private unescape does the decoding for the plain and the bracket-substituting variant, and
 * the stream overloads run the string versions on a copy of the content, then put the result back
 * through replaceStream. The stream readers start from position 0 whatever was read before, so the
 * caller's read position is lost.
 */
#include "model/u3UtilsStreams.h"

#include "model/HtmlEntities.h"
#include "platform/CaseFold.h"

#include <iterator>

namespace kq {

namespace {

constexpr size_t kTextAfterHeaderMax = 400;

// Makes a single pass and does not look at its own output again: "&amp;lt;" becomes "&lt;", not
// "<". This is what lets it reverse StreamHtmlEscape.
std::string unescape(std::string_view text, bool safe)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        // Only the full spellings take the fast path: a single letter would
        // also swallow "&agrave;", "&aacute;" or "&laquo;".
        const std::string_view rest = text.substr(i);
        char c;
        if (rest.size() >= 5 && equalsNoCase1252(rest.substr(0, 5), "&amp;")) {
            c = '&';
            i += 5;
        } else if (rest.size() >= 4 && equalsNoCase1252(rest.substr(0, 4), "&lt;")) {
            c = '<';
            i += 4;
        } else if (rest.size() >= 4 && equalsNoCase1252(rest.substr(0, 4), "&gt;")) {
            c = '>';
            i += 4;
        } else {
            // DecodeEntity has to move i past what it consumed; nothing else advances the loop on
            // this branch.
            c = DecodeEntity(text, i);
        }
        // Applies to decoded characters only: "a&lt;b" becomes "a[b", while a bare "<" was already
        // copied unchanged above.
        if (safe) {
            switch (c) {
            case '&': c = '+'; break;
            case '<': c = '['; break;
            case '>': c = ']'; break;
            default: break;
            }
        }
        out += c;
    }
    return out;
}

void replaceStream(std::stringstream& stream, std::string content)
{
    stream.str(std::move(content));
    // Flags are cleared before the seeks, because a stream in a failed state ignores them.
    stream.clear();
    stream.seekg(0);
    stream.seekp(0);
}

} // namespace

std::string StreamToString(std::istream& in)
{
    // An earlier read to the end may have left error flags that would make the seek fail.
    in.clear();
    in.seekg(0);
    if (!in)
        return {};
    std::string out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.clear(); // leave the stream usable at its end
    return out;
}

std::string StreamTextAfterHeader(std::istream& in)
{
    in.clear();
    in.seekg(0);
    if (!in)
        return {};
    char header[4];
    std::string out;
    if (!in.read(header, 4)) {
        in.clear();
        return out;
    }
    std::uint32_t n = 0;
    // Goes from the last byte down, as the lowest byte comes first: 02 01 00 00 gives 0x102, which
    // is 258.
    for (int i = 3; i >= 0; --i)
        n = (n << 8) | static_cast<unsigned char>(header[i]);
    const auto skip = std::int32_t(n);
    // ignore does not fail when the stream ends early, so the count of skipped bytes is what
    // reveals a short stream.
    if (skip >= 0 && in.ignore(skip) && in.gcount() == skip) {
        out.resize(kTextAfterHeaderMax);
        in.read(out.data(), std::streamsize(out.size()));
        // Cuts the buffer back to the bytes that were really read; fewer than 400 is normal.
        out.resize(size_t(in.gcount()));
    }
    in.clear();
    return out;
}

std::string StreamTextAfterHeader(std::string_view bytes)
{
    if (bytes.size() < 4)
        return {};
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
        n = (n << 8) | static_cast<unsigned char>(bytes[size_t(i)]);
    const auto skip = std::int32_t(n);
    // The size is at least 4 here, so the subtraction cannot wrap. With 10 bytes a skip of up to 6
    // is accepted, and 6 itself gives an empty text.
    if (skip < 0 || size_t(skip) > bytes.size() - 4)
        return {};
    return std::string(bytes.substr(4 + size_t(skip), kTextAfterHeaderMax));
}

std::string StreamUnescapedText(std::string_view bytes)
{
    return unescape(bytes, false);
}

std::string DecodeEntitiesSafe(std::string_view text)
{
    return unescape(text, true);
}

void StreamHtmlUnescape(std::string& content)
{
    content = StreamUnescapedText(content);
}

void StreamHtmlUnescape(std::stringstream& stream)
{
    replaceStream(stream, StreamUnescapedText(stream.str()));
}

void StreamHtmlEscape(std::string& content)
{
    std::string out;
    out.reserve(content.size());
    // Builds a separate string, so the "&" of an entity just written is not escaped again.
    for (char c : content) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
    content = std::move(out);
}

void StreamHtmlEscape(std::stringstream& stream)
{
    std::string content = stream.str();
    StreamHtmlEscape(content);
    replaceStream(stream, std::move(content));
}

} // namespace kq
