#pragma once
// The pointer set the options choose ("Cursors" "0" to "3"), loaded into
// the program's cursor table: pointing hands, edit hand, text cursor, grab
// and fist. The pictures are drawn here, named as the sets name them.

#include <array>
#include <string>
#include <string_view>

namespace kq {

class ScreenCursors;

struct CursorSetNames {
    std::array<std::string, 4> numbered; // numbers 2, 4, 5 and 8
    std::string text;                 // loaded into 9; empty: the I-beam (-4)
};

// The names of a stored "Cursors" value; anything but "1" to "3" is the plain set.
CursorSetNames CursorSetOf(std::string_view stored);
// Reads "Cursors" and loads its set into the table.
void LoadCursorSet(ScreenCursors& cursors);

} // namespace kq
