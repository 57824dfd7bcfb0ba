#pragma once
// Where objects read contents that stay in the open document file. The
// native file provides the real one; tests and in-memory documents use
// MemoryContentReader.

#include "model/Errors.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kq {

class ContentReader {
public:
    virtual ~ContentReader() = default;
    // Total size of the file in bytes.
    virtual std::uint64_t Size() const = 0;
    // Fills out with the bytes at position; throws ContentReadError when the
    // file cannot deliver all of them.
    virtual void Read(std::uint64_t position, std::span<std::uint8_t> out) const = 0;
    // The file's name as the user knows it, for messages.
    virtual std::string FileName() const = 0;
};

class MemoryContentReader : public ContentReader {
public:
    MemoryContentReader(std::vector<std::uint8_t> bytes, std::string fileName = {})
        : m_bytes(std::move(bytes)), m_fileName(std::move(fileName)) {}
    std::uint64_t Size() const override { return m_bytes.size(); }
    void Read(std::uint64_t position, std::span<std::uint8_t> out) const override;
    std::string FileName() const override { return m_fileName; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::string m_fileName;
};

// A content held in memory; never changed in place, so it can be shared.
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// Absolute position and size of a content in the document file.
struct ContentBlob {
    std::int64_t position = 0;
    std::int64_t size = 0;
    bool operator==(const ContentBlob&) const = default;
};

// Reads a blob after checking it lies inside the file; nothing is allocated
// for a blob that does not.
std::vector<std::uint8_t> ReadBlob(const ContentReader& file, ContentBlob blob);

} // namespace kq
