/*
 * Joins stub, length field and archive in a temporary file, which commit then puts in the
 * package's place.
 */
#include "writer/PackageFile.h"

#include "platform/ReadOnlyFile.h"
#include "platform/SafeFileWriter.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace kq::writer {

void WritePackageFile(const std::filesystem::path& package, const std::filesystem::path& stub,
                      const std::filesystem::path& archive)
{
    const ReadOnlyFile stubFile(stub);
    const ReadOnlyFile zipFile(archive);
    SafeFileWriter out(package);
    out.copyFrom(stubFile, 0, stubFile.size());
    // Counts the 8-byte field too: a 1000-byte stub and a 500-byte archive give 1508, stored as E4
    // 05 and six zero bytes.
    const std::uint64_t length = stubFile.size() + 8 + zipFile.size();
    std::array<std::uint8_t, 8> field{};
    for (int i = 0; i < 8; ++i)
        field[std::size_t(i)] = std::uint8_t(length >> (8 * i));
    out.write(field);
    out.copyFrom(zipFile, 0, zipFile.size());
    // Done before commit, so the package is already executable when it appears under its name.
    if (::chmod(out.tempPath().c_str(), 0755) != 0)
        throw FileError("chmod", package, errno);
    out.commit();
}

} // namespace kq::writer
