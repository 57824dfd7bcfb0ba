#pragma once
// Whole-file reads and safe whole-file writes.

#include "platform/ReadOnlyFile.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kq {

// FileError is the one of ReadOnlyFile.h: two classes of one name would be
// two definitions of the same class.

// The file's bytes; throws FileError when it is no regular file (a pipe, a
// device), cannot be read or exceeds maxSize.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path,
                                        std::uintmax_t maxSize = std::uintmax_t(1) << 31);

// The file's text, empty when it is missing or cannot be read: for small
// settings files whose absence means "nothing set".
std::string readTextOrEmpty(const std::filesystem::path& path);

// Writes to a temporary file beside the target, flushes it and renames it over
// the target, so a failure leaves the old file as it was. Throws FileError.
void writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

} // namespace kq
