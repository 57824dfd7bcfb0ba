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
        for (std::size_t at = 0; at < n; at += std::size_t(FileFingerprint::kBlock))
            result.blocks.push_back(
                DigestOf(piece.subspan(at, std::min<std::size_t>(std::size_t(FileFingerprint::kBlock), n - at))));
        done += n;
    }
    return result;
}

void FingerprintBuilder::add(std::span<const std::uint8_t> bytes)
{
    constexpr auto block = std::size_t(FileFingerprint::kBlock);
    m_result.size += bytes.size();
    if (!m_pending.empty()) {
        const std::size_t take = std::min(block - m_pending.size(), bytes.size());
        m_pending.insert(m_pending.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(take));
        bytes = bytes.subspan(take);
        if (m_pending.size() < block)
            return;
        m_result.blocks.push_back(DigestOf(m_pending));
        m_pending.clear();
    }
    while (bytes.size() >= block) {
        m_result.blocks.push_back(DigestOf(bytes.first(block)));
        bytes = bytes.subspan(block);
    }
    m_pending.assign(bytes.begin(), bytes.end());
}

FileFingerprint FingerprintBuilder::finish()
{
    if (!m_pending.empty())
        m_result.blocks.push_back(DigestOf(m_pending));
    m_pending.clear();
    return std::move(m_result);
}

} // namespace kq
