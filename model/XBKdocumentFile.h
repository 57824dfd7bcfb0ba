#pragma once
// The document file a loaded document keeps open: its contents of packed
// files and pictures are read from it on demand, and a save streams them
// from it into the new file.

#include "model/ContentReader.h"
#include "platform/ReadOnlyFile.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kq {

class XBKdocumentFile final : public ContentReader {
public:
    // Raises FileError when the file cannot be opened.
    explicit XBKdocumentFile(const std::filesystem::path& fileName);
    std::uint64_t Size() const override { return m_file.size(); }
    void Read(std::uint64_t position, std::span<std::uint8_t> out) const override;
    std::string FileName() const override;
    const ReadOnlyFile& File() const { return m_file; }
    // Whether the name still names the file opened, with the size, the
    // modification time and the content it had then: another program may
    // have truncated or overwritten it (in place, keeping its size and time),
    // and its contents would no longer be the document's.
    bool Unchanged() const;

private:
    // A digest of the whole file as it is now; empty when it cannot be read.
    std::string digest() const;

    ReadOnlyFile m_file;
    std::string m_digest;
    std::int64_t m_modifiedSeconds = 0;
    std::int64_t m_modifiedNanoseconds = 0;
};

} // namespace kq
