#pragma once
// Starts a program as our child in a session of its own, so it outlives
// whoever started it; the caller waits for it by its process id.

#include <string>
#include <sys/types.h>
#include <vector>

namespace kq {

// argv[0] is the program (a path, or a name looked up in PATH); folder empty:
// the current one. The process id, or -1 when nothing was started.
pid_t SpawnProgram(const std::vector<std::string>& argv, const std::string& folder);

} // namespace kq
