#pragma once
// The icon of a file extension as the desktop shows it. Each extension asked
// for gets a number, kept for the whole run, that stands for its icon in the
// list views; the number 0 is the plain file icon.

#include <QIcon>

#include <string_view>

namespace kq {

// extension with its dot (".txt"), or a file name whose extension is taken
// from its last dot ("readme.TXT"; none when there is no dot). Extensions
// compare without regard to case. An empty argument answers 0.
// User-interface thread only.
int GetExtIconIndex(std::string_view extensionOrFileName);

// The icon a number stands for; a null icon for a number never given out.
QIcon ExtIconByIndex(int index);

} // namespace kq
