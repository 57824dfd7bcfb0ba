#include "model/XBKdocumentFile.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace kq {

XBKdocumentFile::XBKdocumentFile(const std::filesystem::path& fileName) : m_file(fileName)
{
    struct stat st {};
    if (::fstat(m_file.fd(), &st) == 0) {
        m_modifiedSeconds = st.st_mtim.tv_sec;
        m_modifiedNanoseconds = st.st_mtim.tv_nsec;
    }
    m_digest = digest();
}

std::string XBKdocumentFile::digest() const
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    std::vector<std::uint8_t> chunk(1 << 20);
    const std::uint64_t size = m_file.size();
    for (std::uint64_t done = 0; done < size;) {
        const auto n = std::size_t(std::min<std::uint64_t>(chunk.size(), size - done));
        if (!m_file.readAt(done, std::span(chunk.data(), n))
            || EVP_DigestUpdate(context.get(), chunk.data(), n) != 1)
            return {};
        done += n;
    }
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), out, &length) != 1)
        return {};
    return std::string(reinterpret_cast<const char*>(out), length);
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
    if (!fileIdentity(m_file.path(), named) || named != m_file.identity())
        return false;
    // Size and time can be put back by whoever rewrote the bytes.
    return !m_digest.empty() && digest() == m_digest;
}

} // namespace kq
