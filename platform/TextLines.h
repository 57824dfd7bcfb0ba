#pragma once
// Text split into lines the way the class library's string lists read it:
// CR LF, a lone CR or a lone LF ends a line (LF CR is two breaks), a final
// break adds no empty line, and a NUL ends the text.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

std::vector<std::string> SplitTextLines(std::string_view text,
                                        size_t maxLines = std::numeric_limits<size_t>::max());

} // namespace kq
