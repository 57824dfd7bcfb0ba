#pragma once
// Reference placeholders: short objects that stand in page text for a value
// filled in later (a picture, a page, a size, a file, parameters). As plain
// text they are written as codes, which a paste in a code editor turns back
// into placeholders.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kq {

class TXBKoggetto;

// Short-object states of the placeholders.
enum PlaceholderState : std::uint8_t {
    kRefPicture = 21,
    kRefPageOrLink = 22,
    kRefPageText = 23,
    kRefMainObject = 24,
    kRefSizeX = 25,
    kRefSizeY = 26,
    kRefParameters = 27,
    kRefFile = 28,
};

bool IsPlaceholderState(std::uint8_t state);

// The text code of a placeholder object: "!RefL:" + 8 lower-case hex digits
// of its value, "!ReCP:" + its content text + "!" for parameters; empty for
// any other object.
std::string PlaceholderCode(const TXBKoggetto& object);

// A code found in text: its state, value (0 for parameters), the parameter
// text and how many characters it takes.
struct PlaceholderCodeMatch {
    std::uint8_t state = 0;
    std::int32_t value = 0;
    std::string parameters;
    std::size_t length = 0;
};

// The code starting with the "!" at pos, or nothing: a value code needs its
// 8 hexadecimal digits; parameters run to the next "!" or the end.
std::optional<PlaceholderCodeMatch> MatchPlaceholderCode(std::string_view text, std::size_t pos);

} // namespace kq
