#pragma once
// Random input reaches the dialogs' own file browsers, which rename files,
// make folders and write exports wherever they are pointed. The run's
// process may therefore write, remove and rename only inside its own folder
// (and /dev), start no program but the sanitizer's symbolizer, and open no
// network connection: Linux's Landlock, which needs no privileges.

#include <filesystem>
#include <string>

namespace kq::test {

// False with the reason when the system has no Landlock; nothing is
// confined then. Affects the calling thread and the threads it starts
// later, so call it before any other thread exists.
bool ConfineToFolder(const std::filesystem::path& folder, std::string& reason);

} // namespace kq::test
