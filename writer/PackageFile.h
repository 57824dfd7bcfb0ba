#pragma once
// The self-installing package file: the stub, the package length (unsigned
// 64-bit little-endian, the whole file's size), then the zip archive.

#include <filesystem>

namespace kq::writer {

inline constexpr const char* kStubProgram = "tandrel";
inline constexpr const char* kReaderProgram = "velmar";
inline constexpr const char* kPackageExtension = ".run";

// Writes the package whole or not at all (an older one stays until then),
// executable. Throws FileError.
void WritePackageFile(const std::filesystem::path& package, const std::filesystem::path& stub,
                      const std::filesystem::path& archive);

} // namespace kq::writer
