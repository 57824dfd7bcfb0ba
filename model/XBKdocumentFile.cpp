#include "model/XBKdocumentFile.h"

#include "model/Errors.h"
#include "platform/CopyRead.h"

#include <algorithm>

#include <sys/stat.h>

namespace kq {

FileChangedError::FileChangedError(const std::string& fileName)
    : std::runtime_error("Il file " + fileName
                         + " \xC3\xA8 stato modificato da un altro programma dopo l'apertura: il documento non "
                           "\xC3\xA8 stato salvato.")
{
}

XBKdocumentFile::XBKdocumentFile(const std::filesystem::path& fileName) : m_file(fileName)
{
    struct stat st {};
    if (::fstat(m_file.fd(), &st) == 0) {
        m_modifiedSeconds = st.st_mtim.tv_sec;
        m_modifiedNanoseconds = st.st_mtim.tv_nsec;
    }
}

XBKdocumentFile::XBKdocumentFile(const std::filesystem::path& fileName, const FileFingerprint& known,
                                 FileIdentity written)
    : XBKdocumentFile(fileName)
{
    if (known.size == m_file.size() && written == m_file.identity()) {
        m_fingerprint = known;
        m_fingerprintTaken = true;
    }
}

void XBKdocumentFile::AdoptFingerprint(const XBKdocumentFile& earlier)
{
    if (m_fingerprintTaken || m_pending.valid() || !earlier.FingerprintKnown())
        return;
    if (earlier.m_file.identity() != m_file.identity() || earlier.m_file.size() != m_file.size()
        || earlier.m_modifiedSeconds != m_modifiedSeconds || earlier.m_modifiedNanoseconds != m_modifiedNanoseconds)
        return;
    m_fingerprint = earlier.m_fingerprint;
    m_fingerprintTaken = true;
}

XBKdocumentFile::~XBKdocumentFile()
{
    m_stop = true;
    if (m_pending.valid())
        m_pending.wait();
}

void XBKdocumentFile::StartFingerprint() const
{
    if (m_fingerprintTaken || m_pending.valid())
        return;
    m_pending = std::async(std::launch::async, [this] { return FingerprintOf(m_file, &m_stop); });
}

const FileFingerprint* XBKdocumentFile::fingerprint() const
{
    if (!m_fingerprintTaken) {
        m_fingerprint = m_pending.valid() ? m_pending.get() : FingerprintOf(m_file);
        m_fingerprintTaken = true;
    }
    return m_fingerprint ? &*m_fingerprint : nullptr;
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

void XBKdocumentFile::CopyChecked(std::uint64_t position, std::uint64_t size, CopyCache& cache,
                                  const std::function<void(std::span<const std::uint8_t>)>& sink) const
{
    // Size and time can be put back by whoever rewrote the bytes: the
    // bytes themselves are compared.
    const FileFingerprint* known = fingerprint();
    if (!known || known->size != m_file.size())
        throw FileChangedError(FileName());
    if (position > m_file.size() || size > m_file.size() - position)
        throw ContentReadError(FileName());
    constexpr std::uint64_t B = FileFingerprint::kBlock;
    const std::uint64_t end = position + size;
    for (std::uint64_t at = position; at < end;) {
        const std::uint64_t block = at / B;
        if (cache.block != block) {
            const std::uint64_t start = block * B;
            cache.block = UINT64_MAX;
            cache.bytes.resize(std::size_t(std::min(B, m_file.size() - start)));
            if (!readForCopy(m_file, start, cache.bytes))
                throw ContentReadError(FileName());
            if (block >= known->blocks.size() || DigestOf(cache.bytes) != known->blocks[std::size_t(block)])
                throw FileChangedError(FileName());
            cache.block = block;
        }
        const std::uint64_t upTo = std::min(end, (block + 1) * B);
        sink(std::span<const std::uint8_t>(cache.bytes).subspan(std::size_t(at - block * B), std::size_t(upTo - at)));
        at = upTo;
    }
}

} // namespace kq
