#include "model/XBKdocumentFile.h"

#include "model/Errors.h"
#include "platform/CopyRead.h"

#include <algorithm>
#include <chrono>

#include <sys/stat.h>

namespace kq {

FileChangedError::FileChangedError(const std::string& fileName)
    : ContentReadError(fileName),
      m_message("Il file " + fileName
                + " \xC3\xA8 stato modificato da un altro programma dopo l'apertura: il documento non "
                  "\xC3\xA8 stato salvato.")
{
}

XBKdocumentFile::XBKdocumentFile(const std::filesystem::path& fileName) : m_file(fileName)
{
    struct stat st {};
    if (::fstat(m_file.fd(), &st) == 0) {
        m_modified = {st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        m_changed = {st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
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
    const std::lock_guard lock(m_check);
    if (m_fingerprintTaken || m_pending.valid() || !earlier.FingerprintKnown())
        return;
    if (earlier.m_file.identity() != m_file.identity() || earlier.m_file.size() != m_file.size()
        || earlier.m_modified != m_modified)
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

bool XBKdocumentFile::sameAsOpened() const
{
    struct stat st {};
    return ::fstat(m_file.fd(), &st) == 0 && std::uint64_t(st.st_size) == m_file.size()
           && FileTime{st.st_mtim.tv_sec, st.st_mtim.tv_nsec} == m_modified
           && FileTime{st.st_ctim.tv_sec, st.st_ctim.tv_nsec} == m_changed;
}

std::optional<FileFingerprint> XBKdocumentFile::takeFingerprint(const std::atomic<bool>* stop) const
{
    // Taken after a change, it would vouch for the other program's bytes.
    std::optional<FileFingerprint> taken = FingerprintOf(m_file, stop);
    if (taken && !sameAsOpened())
        taken.reset();
    return taken;
}

void XBKdocumentFile::StartFingerprint() const
{
    const std::lock_guard lock(m_check);
    if (m_fingerprintTaken || m_pending.valid())
        return;
    m_pending = std::async(std::launch::async, [this] { return takeFingerprint(&m_stop); });
}

const FileFingerprint* XBKdocumentFile::fingerprint() const
{
    const std::lock_guard lock(m_check);
    if (!m_fingerprintTaken) {
        m_fingerprint = m_pending.valid() ? m_pending.get() : takeFingerprint(nullptr);
        m_fingerprintTaken = true;
    }
    return m_fingerprint ? &*m_fingerprint : nullptr;
}

const FileFingerprint* XBKdocumentFile::fingerprintIfTaken() const
{
    const std::lock_guard lock(m_check);
    if (!m_fingerprintTaken && m_pending.valid()
        && m_pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        m_fingerprint = m_pending.get();
        m_fingerprintTaken = true;
    }
    return m_fingerprintTaken && m_fingerprint ? &*m_fingerprint : nullptr;
}

void XBKdocumentFile::readCheckedBlock(std::uint64_t block, std::vector<std::uint8_t>& bytes,
                                       const FileFingerprint* known, bool forCopy) const
{
    constexpr std::uint64_t B = FileFingerprint::kBlock;
    const std::uint64_t start = block * B;
    bytes.resize(std::size_t(std::min(B, m_file.size() - start)));
    if (!(forCopy ? readForCopy(m_file, start, bytes) : m_file.readAt(start, bytes)))
        throw ContentReadError(FileName());
    const BlockDigest digest = DigestOf(bytes);
    if (known && known->size == m_file.size() && block < known->blocks.size()) {
        if (digest != known->blocks[std::size_t(block)])
            throw FileChangedError(FileName());
        return;
    }
    const std::lock_guard lock(m_check);
    if (const auto found = m_vouched.find(block); found != m_vouched.end()) {
        if (found->second != digest)
            throw FileChangedError(FileName());
        return;
    }
    // Asked after the read: a write before it has moved the change time.
    if (!sameAsOpened())
        throw FileChangedError(FileName());
    m_vouched.emplace(block, digest);
}

void XBKdocumentFile::Read(std::uint64_t position, std::span<std::uint8_t> out) const
{
    if (!m_checkReads) {
        if (!m_file.readAt(position, out))
            throw ContentReadError(FileName());
        return;
    }
    if (position > m_file.size() || out.size() > m_file.size() - position)
        throw ContentReadError(FileName());
    constexpr std::uint64_t B = FileFingerprint::kBlock;
    const std::lock_guard lock(m_check);
    const FileFingerprint* known = fingerprintIfTaken();
    for (std::uint64_t at = position, end = position + out.size(); at < end;) {
        const std::uint64_t block = at / B;
        if (m_lastBlock != block) {
            m_lastBlock = UINT64_MAX;
            readCheckedBlock(block, m_lastBytes, known, false);
            m_lastBlock = block;
        }
        const std::uint64_t upTo = std::min(end, (block + 1) * B);
        std::copy_n(m_lastBytes.begin() + std::ptrdiff_t(at - block * B), std::size_t(upTo - at),
                    out.begin() + std::ptrdiff_t(at - position));
        at = upTo;
    }
}

std::string XBKdocumentFile::FileName() const { return m_file.path().string(); }

bool XBKdocumentFile::Unchanged() const
{
    struct stat st {};
    if (::fstat(m_file.fd(), &st) != 0 || std::uint64_t(st.st_size) != m_file.size()
        || FileTime{st.st_mtim.tv_sec, st.st_mtim.tv_nsec} != m_modified)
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
    if (known && known->size != m_file.size())
        throw FileChangedError(FileName());
    if (position > m_file.size() || size > m_file.size() - position)
        throw ContentReadError(FileName());
    constexpr std::uint64_t B = FileFingerprint::kBlock;
    const std::uint64_t end = position + size;
    for (std::uint64_t at = position; at < end;) {
        const std::uint64_t block = at / B;
        if (cache.block != block) {
            cache.block = UINT64_MAX;
            readCheckedBlock(block, cache.bytes, known, true);
            cache.block = block;
        }
        const std::uint64_t upTo = std::min(end, (block + 1) * B);
        sink(std::span<const std::uint8_t>(cache.bytes).subspan(std::size_t(at - block * B), std::size_t(upTo - at)));
        at = upTo;
    }
}

} // namespace kq
