/*
 * Range-checked reads of document contents: a range running past the end throws ContentReadError
 * with the file's name instead of returning fewer bytes.
 */
#include "model/ContentReader.h"

#include <algorithm>

namespace kq {

ContentReadError::ContentReadError(const std::string& fileName)
    : std::runtime_error("Errore nell'apertura file: " + fileName), m_fileName(fileName)
{
}

void MemoryContentReader::Read(std::uint64_t position, std::span<std::uint8_t> out) const
{
    // Subtracting from the size cannot wrap, as adding position and length could: with 10 bytes
    // and position 8, a 3-byte request exceeds the remaining 2 and throws.
    if (position > m_bytes.size() || out.size() > m_bytes.size() - position)
        throw ContentReadError(m_fileName);
    std::copy_n(m_bytes.begin() + std::ptrdiff_t(position), out.size(), out.begin());
}

std::vector<std::uint8_t> ReadBlob(const ContentReader& file, ContentBlob blob)
{
    const std::uint64_t fileSize = file.Size();
    if (blob.position < 0 || blob.size < 0 || std::uint64_t(blob.position) > fileSize
        || std::uint64_t(blob.size) > fileSize - std::uint64_t(blob.position))
        throw ContentReadError(file.FileName());
    std::vector<std::uint8_t> bytes(std::size_t(blob.size));
    file.Read(std::uint64_t(blob.position), bytes);
    return bytes;
}

} // namespace kq
