#pragma once
// Starting programs without a shell: as our child in a session of its own,
// so it outlives whoever started it (the caller waits for it by its process
// id), or run to its end.

#include <string>
#include <sys/types.h>
#include <vector>

namespace kq {

// argv[0] is the program (a path, or a name looked up in PATH); folder empty:
// the current one. The process id, or -1 when nothing was started.
pid_t SpawnProgram(const std::vector<std::string>& argv, const std::string& folder);

// Runs the program in our session with its output discarded and waits for
// it; false when it could not run or failed.
bool RunProgramToEnd(const std::vector<std::string>& argv);

} // namespace kq
