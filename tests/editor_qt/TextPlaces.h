// Short forms the editor tests write text and places with.
#pragma once

#include "editor/TXBKPos.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kq::testing {

// The place before `character` in `paragraph`.
inline TXBKPos at(std::int32_t paragraph, std::int32_t character)
{
    TXBKPos pos;
    pos.paragraph = paragraph;
    pos.character = character;
    return pos;
}

// One paragraph of the first style holding `text`, as markup.
inline std::string P(std::string_view text)
{
    return "<Z S0 >" + std::string(text);
}

} // namespace kq::testing
