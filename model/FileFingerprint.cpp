/*
 * Hashes content in 64 KiB blocks, either from an open file or from bytes handed over one after
 * another. Both ways cut at the same offsets and go through DigestOf, so equal content gives equal
 * fingerprints. The builder fills a batch, launches it on another thread and collects digests
 * oldest first. Call finish last, as it moves the result out.
 */
#include "model/FileFingerprint.h"

#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>

namespace kq {

BlockDigest DigestOf(std::span<const std::uint8_t> bytes)
{
    BlockDigest out{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &length, EVP_sha256(), nullptr) != 1
        || length != out.size())
        throw std::runtime_error("SHA-256 non disponibile");
    return out;
}

std::optional<FileFingerprint> FingerprintOf(const ReadOnlyFile& file, const std::atomic<bool>* stop)
{
    FileFingerprint result;
    result.size = file.size();
    // Rounds up: 65536 bytes need one block, 65537 need two, and an empty file none.
    result.blocks.reserve(std::size_t((result.size + FileFingerprint::kBlock - 1) / FileFingerprint::kBlock));
    // Read in larger pieces than the blocks: fewer calls into the kernel.
    constexpr std::uint64_t kRead = 16 * FileFingerprint::kBlock;
    std::vector<std::uint8_t> chunk(std::size_t(std::min<std::uint64_t>(kRead, result.size)));
    for (std::uint64_t done = 0; done < result.size;) {
        if (stop && stop->load(std::memory_order_relaxed))
            return std::nullopt;
        const auto n = std::size_t(std::min<std::uint64_t>(kRead, result.size - done));
        const std::span<std::uint8_t> piece(chunk.data(), n);
        if (!file.readAt(done, piece))
            return std::nullopt;
        for (std::size_t at = 0; at < n; at += std::size_t(FileFingerprint::kBlock)) {
            // A document closed at once waits for one block, not a read's worth.
            if (stop && stop->load(std::memory_order_relaxed))
                return std::nullopt;
            result.blocks.push_back(
                DigestOf(piece.subspan(at, std::min<std::size_t>(std::size_t(FileFingerprint::kBlock), n - at))));
        }
        done += n;
    }
    return result;
}

FingerprintBuilder::~FingerprintBuilder()
{
    // The valid() test matters when a get() threw: its future stays at the front without a state,
    // and waiting on it would be undefined.
    for (auto& batch : m_underWay)
        if (batch.valid())
            batch.wait();
}

void FingerprintBuilder::launch()
{
    if (m_pending.empty())
        return;
    // Waiting for the oldest batch here bounds memory when bytes arrive faster than they are
    // hashed.
    if (m_underWay.size() >= kBatchesUnderWay)
        collectOldest();
    // The task owns its bytes by the move, so m_pending can be refilled while it runs.
    m_underWay.push_back(std::async(std::launch::async, [bytes = std::move(m_pending)] {
        std::vector<BlockDigest> digests;
        const std::span<const std::uint8_t> all(bytes);
        for (std::size_t at = 0; at < all.size(); at += std::size_t(FileFingerprint::kBlock))
            digests.push_back(
                DigestOf(all.subspan(at, std::min<std::size_t>(std::size_t(FileFingerprint::kBlock), all.size() - at))));
        return digests;
    }));
    m_pending = {};
}

void FingerprintBuilder::collectOldest()
{
    // Taking the front keeps the digests in file order whichever thread ends first; an exception
    // from the hashing comes out here.
    const std::vector<BlockDigest> digests = m_underWay.front().get();
    m_underWay.pop_front();
    m_result.blocks.insert(m_result.blocks.end(), digests.begin(), digests.end());
}

void FingerprintBuilder::add(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t batch = kBatchBlocks * std::size_t(FileFingerprint::kBlock);
    m_result.size += bytes.size();
    while (!bytes.empty()) {
        if (m_pending.empty())
            m_pending.reserve(batch);
        const std::size_t take = std::min(batch - m_pending.size(), bytes.size());
        m_pending.insert(m_pending.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(take));
        bytes = bytes.subspan(take);
        // A launched full batch holds 16 whole blocks, so only the last one, launched by finish,
        // can end in a short block.
        if (m_pending.size() == batch)
            launch();
    }
}

FileFingerprint FingerprintBuilder::finish()
{
    launch();
    while (!m_underWay.empty())
        collectOldest();
    return std::move(m_result);
}

} // namespace kq
