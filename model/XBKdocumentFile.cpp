#include "model/XBKdocumentFile.h"

#include <sys/stat.h>

namespace kq {

XBKdocumentFile::XBKdocumentFile(const std::filesystem::path& fileName) : m_file(fileName)
{
    struct stat st {};
    if (::fstat(m_file.fd(), &st) == 0) {
        m_modifiedSeconds = st.st_mtim.tv_sec;
        m_modifiedNanoseconds = st.st_mtim.tv_nsec;
    }
}

void XBKdocumentFile::Read(std::uint64_t position, std::span<std::uint8_t> out) const
{
    if (!m_file.readAt(position, out))
        throw ContentReadError(FileName());
}

std::string XBKdocumentFile::FileName() const { return m_file.path().string(); }

bool XBKdocumentFile::Unchanged() const
{
    struct stat st {};
    if (::fstat(m_file.fd(), &st) != 0 || std::uint64_t(st.st_size) != m_file.size()
        || st.st_mtim.tv_sec != m_modifiedSeconds || st.st_mtim.tv_nsec != m_modifiedNanoseconds)
        return false;
    FileIdentity named;
    return fileIdentity(m_file.path(), named) && named == m_file.identity();
}

} // namespace kq
