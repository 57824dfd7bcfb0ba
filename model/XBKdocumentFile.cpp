#include "model/XBKdocumentFile.h"

namespace kq {

XBKdocumentFile::XBKdocumentFile(const std::filesystem::path& fileName) : m_file(fileName) {}

void XBKdocumentFile::Read(std::uint64_t position, std::span<std::uint8_t> out) const
{
    if (!m_file.readAt(position, out))
        throw ContentReadError(FileName());
}

std::string XBKdocumentFile::FileName() const { return m_file.path().string(); }

} // namespace kq
