#pragma once
// A file's content as a list of SHA-256 digests of its blocks, so that a
// save can check any span it copies from the file by the blocks around it,
// hashing the bytes it copies as it copies them, and a file just written
// gets its list from the bytes that went into it.

#include "platform/ReadOnlyFile.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <optional>
#include <span>
#include <vector>

namespace kq {

using BlockDigest = std::array<std::uint8_t, 32>;

struct FileFingerprint {
    static constexpr std::uint64_t kBlock = 64 * 1024;
    std::uint64_t size = 0;
    std::vector<BlockDigest> blocks;
    bool operator==(const FileFingerprint&) const = default;
};

BlockDigest DigestOf(std::span<const std::uint8_t> bytes);

// The fingerprint of the file as it is now; nothing when it cannot be read
// or stop was set on the way.
std::optional<FileFingerprint> FingerprintOf(const ReadOnlyFile& file, const std::atomic<bool>* stop = nullptr);

// Gathers the fingerprint of bytes written one after another. The blocks
// are hashed on other threads while the writing goes on.
class FingerprintBuilder {
public:
    FingerprintBuilder() = default;
    ~FingerprintBuilder();
    FingerprintBuilder(const FingerprintBuilder&) = delete;
    FingerprintBuilder& operator=(const FingerprintBuilder&) = delete;

    void add(std::span<const std::uint8_t> bytes);
    FileFingerprint finish();

private:
    // Blocks handed to one thread at a time, and how many may be under way.
    static constexpr std::size_t kBatchBlocks = 16;
    static constexpr std::size_t kBatchesUnderWay = 4;
    void launch();
    void collectOldest();

    FileFingerprint m_result;
    std::vector<std::uint8_t> m_pending;
    std::deque<std::future<std::vector<BlockDigest>>> m_underWay;
};

} // namespace kq
