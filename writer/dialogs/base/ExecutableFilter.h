#pragma once
// Programs here carry no extension: a file filter entry with this pattern
// ("description|<eseguibili>|...") shows the files the user may run.

namespace kq {

inline constexpr const char* kExecutablePattern = "<eseguibili>";

} // namespace kq
