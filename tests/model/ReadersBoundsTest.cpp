// Every reader of markup buffers runs over many short, damaged inputs held in
// buffers of exactly their size, so that a sanitizer build sees any read
// past the end.
#include "model/HtmlEntities.h"
#include "model/u3UtilsColors.h"
#include "model/u3UtilsNumbers.h"
#include "model/u3UtilsStreams.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace kq {
namespace {

// The fixed seed yields the same inputs on each run, so a failing round can be repeated. Most
// results are ignored: reaching the end without a bad read is the test.
TEST(ReadersBounds, ShortDamagedInputsStayInside)
{
    // The explicit length of 30 keeps the final null byte in the alphabet. The repeated '&' and
    // ';' make entity-like inputs more frequent.
    static constexpr std::string_view alphabet("&&&#;;$0129aAfFgGlLmpqtu<>- \xE9\0", 30);
    std::mt19937 rng(1234);
    for (int round = 0; round < 20000; ++round) {
        const size_t len = rng() % 12;
        auto bytes = std::make_unique<char[]>(len);
        for (size_t i = 0; i < len; ++i)
            bytes[i] = alphabet[rng() % alphabet.size()];
        const std::string_view buf(bytes.get(), len);
        // The start may equal the length, so the readers are also called with nothing left to
        // read.
        const size_t start = len ? rng() % (len + 1) : 0;

        for (size_t pos = start; pos < len;) {
            const size_t before = pos;
            if (buf[pos] == '&') {
                DecodeEntity(buf, pos);
                // Even a malformed entity has to move the position on, or this loop would not end.
                ASSERT_GT(pos, before);
            } else {
                ++pos;
            }
            ASSERT_LE(pos, len);
        }
        DecodeEntities(buf);
        StreamUnescapedText(buf);
        DecodeEntitiesSafe(buf);
        StreamTextAfterHeader(buf);
        HtmlColorToColor(buf);
        HexRGBToColor(buf);
        NotHexDigits(buf);

        size_t pos = start;
        // The position is checked just when the reader reports success.
        if (HexToInt8(buf, pos)) {
            ASSERT_LE(pos, len);
        }
        pos = start;
        ParseObjectRef(buf, pos);
        for (int n = 0; n < 6; ++n) {
            pos = start;
            if (PParseIntN(buf, pos, n)) {
                ASSERT_LE(pos, len);
            }
        }
        const size_t n = rng() % 16;
        const size_t found = PScanChar(buf, start, '>');
        ASSERT_TRUE(found == std::string_view::npos || buf[found] == '>');
        PScanCharN(buf, start, ';', n);
        PFindStrN(buf, start, "-->", n);
        PFindStrN(buf, start, "&amp;", n);
        PCompareN(buf.substr(start), "&amp;x", n);

        std::string text(buf);
        // The reference overwrites characters in place, so the size must hold even when too little
        // room is left after the start.
        WriteObjectRefHex(text, start, 0xFF, 7);
        ASSERT_EQ(text.size(), len);
    }
}

} // namespace
} // namespace kq
