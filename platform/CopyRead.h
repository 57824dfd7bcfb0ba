#pragma once
// Reading the bytes a save copies from another file: the faults a test
// forces on SafeFileWriter's copies (SafeFileFaults::failRead) apply here too.

#include "platform/ReadOnlyFile.h"

#include <cstdint>
#include <span>

namespace kq {

// Exactly out.size() bytes at offset; false on a short read, an error or a
// forced fault.
bool readForCopy(const ReadOnlyFile& source, std::uint64_t offset, std::span<std::uint8_t> out);

} // namespace kq
