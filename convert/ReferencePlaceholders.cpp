/*
 * Translates placeholder objects to text codes and finds such codes again in text. Both directions
 * share one table of prefixes and states, so a code written here can be matched again by its
 * prefix. Picture, page, size and file codes carry a fixed-width number, while parameters carry
 * free text up to a closing exclamation mark.
 */
#include "convert/ReferencePlaceholders.h"

#include "model/ObjectRecord.h"
#include "model/PageMarkup.h"
#include "model/TXBKoggetto.h"
#include "model/u3UtilsNumbers.h"

#include <array>

namespace kq {

namespace {

struct Code {
    std::string_view text;
    std::uint8_t state;
};

// The codes a paste recognises, in the order they are tried.
constexpr std::array<Code, 8> kCodes = {{
    {"RefI:", kRefPicture},
    {"RefL:", kRefPageOrLink},
    {"RefP:", kRefPageText},
    {"RefF:", kRefMainObject},
    {"RefX:", kRefSizeX},
    {"RefY:", kRefSizeY},
    {"ReCF:", kRefFile},
    {"ReCP:", kRefParameters},
}};

constexpr std::size_t kHexDigits = 8;

bool isPlaceholderHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// An unlisted state gives an empty view, which PlaceholderCode rules out by testing the state
// first.
std::string_view codeOf(std::uint8_t state)
{
    for (const Code& code : kCodes)
        if (code.state == state)
            return code.text;
    return {};
}

} // namespace

bool IsPlaceholderState(std::uint8_t state) { return state >= kRefPicture && state <= kRefFile; }

std::string PlaceholderCode(const TXBKoggetto& object)
{
    if (object.Kind() != shortObj || !IsPlaceholderState(object.State()))
        return {};
    std::string code(1, '!');
    code += codeOf(object.State());
    if (object.State() == kRefParameters) {
        std::string text;
        try {
            const std::vector<std::uint8_t> bytes = object.ReadMainContent();
            text = std::string(MarkupUpToNul(AsText(bytes)));
        } catch (const std::exception&) {
            // A content that cannot be read gives empty parameters.
        }
        return code + text + "!";
    }
    // A value of -1 goes through the unsigned cast and becomes ffffffff, so negative values keep
    // all eight digits.
    return code + IntToHexLower(std::uint32_t(object.Record().ShortObject().Value()), int(kHexDigits));
}

std::optional<PlaceholderCodeMatch> MatchPlaceholderCode(std::string_view text, std::size_t pos)
{
    if (pos >= text.size() || text[pos] != '!')
        return std::nullopt;
    const std::string_view rest = text.substr(pos + 1);
    for (const Code& code : kCodes) {
        if (rest.substr(0, code.text.size()) != code.text)
            continue;
        PlaceholderCodeMatch match;
        match.state = code.state;
        // For !RefX:0000000a at pos 0 the prefix has 5 characters, so start is 6 and the whole
        // code takes 14.
        const std::size_t start = pos + 1 + code.text.size();
        if (code.state == kRefParameters) {
            const std::size_t bang = text.find('!', start);
            const std::size_t end = bang == std::string_view::npos ? text.size() : bang;
            match.parameters = std::string(text.substr(start, end - start));
            // The closing mark counts towards the length only when it exists.
            match.length = (bang == std::string_view::npos ? end : end + 1) - pos;
            return match;
        }
        // The subtraction cannot wrap, because the matched prefix puts start at or before the end.
        if (text.size() - start < kHexDigits)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < kHexDigits; ++i) {
            const char c = text[start + i];
            if (!isPlaceholderHex(c))
                return std::nullopt;
            // Setting bit 0x20 folds A-F onto a-f; digits do not reach that branch.
            value = value * 16 + std::uint32_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        match.value = std::int32_t(value);
        match.length = 1 + code.text.size() + kHexDigits;
        return match;
    }
    return std::nullopt;
}

} // namespace kq
