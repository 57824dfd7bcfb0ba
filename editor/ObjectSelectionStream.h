#pragma once
// The selection stream of one inline object, as the insert commands put it
// at the caret.

#include <cstdint>
#include <vector>

namespace kq {

class TXBKoggetto;

// The stream of one inline object (an anchor, any object with a view) as
// embedded object 1 in one paragraph; a table comes with its cells, all
// empty. Throws ContentReadError when its content cannot be read.
std::vector<std::uint8_t> ObjectSelectionStream(TXBKoggetto& object);

} // namespace kq
