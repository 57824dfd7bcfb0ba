/*
 * Reads an opened document file while checking that its bytes are still those seen at the opening.
 * Size, times and a fingerprint of block digests are the evidence: the fingerprint is taken on
 * another thread or on first need, and blocks it lacks are vouched for as they are read. Read
 * serves requests through one cached block, while CopyChecked streams runs of blocks and checks
 * them on other threads, so its caller must end with CopyCache::Finish. One recursive mutex guards
 * the shared fingerprint and block state.
 */
#include "model/XBKdocumentFile.h"

#include "model/Errors.h"
#include "platform/CopyRead.h"

#include <algorithm>
#include <chrono>

#include <sys/stat.h>

namespace kq {

std::string FileChangedText(const std::string& fileName, std::string_view consequence)
{
    return "Il file " + fileName + " \xC3\xA8 stato modificato da un altro programma dopo l'apertura: "
           + std::string(consequence);
}

std::string LostContentsText(const std::string& fileName, const std::string& target,
                             const std::vector<std::string>& names)
{
    constexpr std::size_t kNamed = 20;
    std::string list;
    // With 23 names, the loop lists 20 and the text ends in "e altri 3".
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i)
        list += (i ? ", " : "") + names[i];
    if (names.size() > kNamed)
        list += " e altri " + std::to_string(names.size() - kNamed);
    return FileChangedText(fileName, "questi contenuti non si leggono pi\xC3\xB9 com'erano e in " + target
                                         + " sono stati salvati vuoti: " + list + ".");
}

FileChangedError::FileChangedError(const std::string& fileName)
    : ContentReadError(fileName), m_message(FileChangedText(fileName, "il documento non \xC3\xA8 stato salvato."))
{
}

XBKdocumentFile::XBKdocumentFile(const std::filesystem::path& fileName) : m_file(fileName)
{
    struct stat st {};
    // fstat asks about the open descriptor, so the times belong to the file opened even if the
    // name now leads elsewhere.
    if (::fstat(m_file.fd(), &st) == 0) {
        m_modified = {st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        m_changed = {st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
    }
}

XBKdocumentFile::XBKdocumentFile(const std::filesystem::path& fileName, const FileFingerprint& known,
                                 FileIdentity written)
    : XBKdocumentFile(fileName)
{
    // The delegated constructor has opened the file by now. One whose size or identity differs
    // gets no fingerprint here; it is taken from the file's own bytes when needed.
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
    // The change time is not compared, so a rename that moved only that time does not cost a new
    // hash.
    if (earlier.m_file.identity() != m_file.identity() || earlier.m_file.size() != m_file.size()
        || earlier.m_modified != m_modified)
        return;
    m_fingerprint = earlier.m_fingerprint;
    m_fingerprintTaken = true;
}

XBKdocumentFile::~XBKdocumentFile()
{
    // Set before the wait to tell the hashing to stop; the wait itself is needed because the task
    // uses this object's members.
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
    // The task does not lock m_check, so fingerprint() can wait for it while holding that lock.
    m_pending = std::async(std::launch::async, [this] { return takeFingerprint(&m_stop); });
}

const FileFingerprint* XBKdocumentFile::fingerprint() const
{
    const std::lock_guard lock(m_check);
    if (!m_fingerprintTaken) {
        // An empty result is kept as well: a fingerprint that could not be taken is not tried
        // again, and callers get nullptr from then on.
        m_fingerprint = m_pending.valid() ? m_pending.get() : takeFingerprint(nullptr);
        m_fingerprintTaken = true;
    }
    return m_fingerprint ? &*m_fingerprint : nullptr;
}

const FileFingerprint* XBKdocumentFile::fingerprintIfTaken() const
{
    const std::lock_guard lock(m_check);
    // A wait of zero seconds only polls; get() is called once the result is ready, so it cannot
    // block on the hashing.
    if (!m_fingerprintTaken && m_pending.valid()
        && m_pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        m_fingerprint = m_pending.get();
        m_fingerprintTaken = true;
    }
    return m_fingerprintTaken && m_fingerprint ? &*m_fingerprint : nullptr;
}

void XBKdocumentFile::readBlocks(std::uint64_t first, std::uint64_t count, std::vector<std::uint8_t>& bytes,
                                 bool forCopy) const
{
    constexpr std::uint64_t B = FileFingerprint::kBlock;
    const std::uint64_t start = first * B;
    // The run is cut at the end of the file: in a file of 2.5 blocks, 16 blocks asked from block 2
    // give half a block. The start must lie inside the file, or the subtraction would wrap.
    bytes.resize(std::size_t(std::min(count * B, m_file.size() - start)));
    if (!(forCopy ? readForCopy(m_file, start, bytes) : m_file.readAt(start, bytes))) {
        // Cut short since the opening: another program's doing, not a fault
        // of the disk.
        struct stat st {};
        if (::fstat(m_file.fd(), &st) == 0 && std::uint64_t(st.st_size) < m_file.size())
            throw FileChangedError(FileName());
        throw ContentReadError(FileName());
    }
}

void XBKdocumentFile::checkBlocks(std::uint64_t first, std::span<const std::uint8_t> bytes,
                                  const FileFingerprint* known) const
{
    constexpr std::size_t B = std::size_t(FileFingerprint::kBlock);
    for (std::size_t at = 0; at < bytes.size(); at += B) {
        const std::uint64_t block = first + at / B;
        const BlockDigest digest = DigestOf(bytes.subspan(at, std::min(B, bytes.size() - at)));
        if (known && known->size == m_file.size() && block < known->blocks.size()) {
            if (digest != known->blocks[std::size_t(block)])
                throw FileChangedError(FileName());
            continue;
        }
        const std::lock_guard lock(m_check);
        if (const auto found = m_vouched.find(block); found != m_vouched.end()) {
            if (found->second != digest)
                throw FileChangedError(FileName());
            continue;
        }
        // Asked after the read: a write before it has moved the change time.
        if (!sameAsOpened())
            throw FileChangedError(FileName());
        // Later reads of this block that have no fingerprint to go by must give this same digest.
        m_vouched.emplace(block, digest);
    }
}

void XBKdocumentFile::Read(std::uint64_t position, std::span<std::uint8_t> out) const
{
    if (!m_checkReads) {
        if (!m_file.readAt(position, out))
            throw ContentReadError(FileName());
        return;
    }
    // Written as a subtraction because position + out.size() could overflow; the first test keeps
    // the subtraction from wrapping.
    if (position > m_file.size() || out.size() > m_file.size() - position)
        throw ContentReadError(FileName());
    constexpr std::uint64_t B = FileFingerprint::kBlock;
    // fingerprintIfTaken and checkBlocks lock m_check again, so the mutex has to be recursive.
    const std::lock_guard lock(m_check);
    const FileFingerprint* known = fingerprintIfTaken();
    for (std::uint64_t at = position, end = position + out.size(); at < end;) {
        const std::uint64_t block = at / B;
        if (m_lastBlock != block) {
            // Forgotten before the buffer is overwritten: if the read or the check throws, the
            // next read must not take these bytes for a checked block.
            m_lastBlock = UINT64_MAX;
            readBlocks(block, 1, m_lastBytes, false);
            checkBlocks(block, m_lastBytes, known);
            m_lastBlock = block;
        }
        // A request for B bytes at 2B + 10 takes B - 10 bytes from block 2, then 10 from the start
        // of block 3.
        const std::uint64_t upTo = std::min(end, (block + 1) * B);
        std::copy_n(m_lastBytes.begin() + std::ptrdiff_t(at - block * B), std::size_t(upTo - at),
                    out.begin() + std::ptrdiff_t(at - position));
        at = upTo;
    }
}

std::string XBKdocumentFile::FileName() const { return m_file.path().string(); }

bool XBKdocumentFile::Unchanged() const
{
    FileIdentity named;
    if (fileIdentity(m_file.path(), named) && named == m_file.identity() && sameAsOpened())
        return true;
    // A new time (touch) or the same bytes written again, in place or as a
    // copy renamed over it (sync and backup tools), change nothing: what
    // the name holds now is compared with what it held at the opening.
    const FileFingerprint* known = fingerprint();
    ReadOnlyFile now;
    if (!known || !now.open(m_file.path()) || now.size() != known->size)
        return false;
    const std::optional<FileFingerprint> theirs = FingerprintOf(now);
    return theirs && *theirs == *known;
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
    // Read in runs of blocks: a run reaches a little past a short content,
    // as the next one mostly lies right after it.
    constexpr std::uint64_t kLeastRun = 16;
    constexpr std::uint64_t kMostRun = 64;
    const std::uint64_t end = position + size;
    for (std::uint64_t at = position; at < end;) {
        const std::uint64_t block = at / B;
        // Rounded up, so that a short last block counts as held.
        const std::uint64_t held = cache.bytes ? (cache.bytes->size() + B - 1) / B : 0;
        if (!cache.bytes || block < cache.first || block >= cache.first + held) {
            cache.bytes.reset();
            const CopyCache::Buffer run = cache.spareBuffer();
            // The end is exclusive, hence end - 1: from block 5 to an end inside block 7, 3 blocks
            // are needed and the run is raised to 16; with 200 needed, this run stops at 64.
            const std::uint64_t needed = (end - 1) / B - block + 1;
            readBlocks(block, std::clamp(needed, kLeastRun, kMostRun), *run, true);
            // The temporary file is thrown away when a check fails: the
            // bytes need not wait for theirs before they go.
            if (cache.checks.size() >= CopyCache::kChecksUnderWay)
                cache.collectOldest();
            const std::span<const std::uint8_t> bytes(*run);
            // The check keeps its own share of the buffer, so the span stays valid after the cache
            // moves to another run. The task also uses this object and its fingerprint, which must
            // outlive it.
            cache.checks.push_back(
                {run, std::async(std::launch::async, [this, block, bytes, known] { checkBlocks(block, bytes, known); })});
            cache.first = block;
            cache.bytes = run;
        }
        const std::uint64_t runStart = cache.first * B;
        const std::uint64_t upTo = std::min(end, runStart + cache.bytes->size());
        sink(std::span<const std::uint8_t>(*cache.bytes).subspan(std::size_t(at - runStart), std::size_t(upTo - at)));
        at = upTo;
    }
}

bool XBKdocumentFile::ReadsAsOpened(std::uint64_t position, std::uint64_t size) const
{
    try {
        CopyCache cache;
        // FileChangedError derives from ContentReadError, so changed bytes also answer false.
        // Finish must run inside the try, as failed checks are thrown there too.
        CopyChecked(position, size, cache, [](std::span<const std::uint8_t>) {});
        cache.Finish();
        return true;
    } catch (const ContentReadError&) {
        return false;
    }
}

void XBKdocumentFile::CopyCache::collectOldest()
{
    Check oldest = std::move(checks.front());
    checks.pop_front();
    // Spare only once its check has ended, so the next read cannot race it.
    spare.push_back(std::move(oldest.bytes));
    // get() waits for the check and throws again here what it threw on its own thread.
    oldest.done.get();
}

XBKdocumentFile::CopyCache::Buffer XBKdocumentFile::CopyCache::spareBuffer()
{
    // Reused rather than made anew: a fresh buffer of a few megabytes costs
    // more to map and clear than its bytes cost to read.
    if (spare.empty())
        return std::make_shared<std::vector<std::uint8_t>>();
    Buffer buffer = std::move(spare.back());
    spare.pop_back();
    return buffer;
}

void XBKdocumentFile::CopyCache::Finish()
{
    // A failed check leaves the loop by its exception; those still queued are waited for when the
    // cache is destroyed.
    while (!checks.empty())
        collectOldest();
}

} // namespace kq
