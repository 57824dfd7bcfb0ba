#pragma once
// The document file a loaded document keeps open: its contents of packed
// files and pictures are read from it on demand, and a save streams them
// from it into the new file.

#include "model/ContentReader.h"
#include "model/FileFingerprint.h"
#include "platform/ReadOnlyFile.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kq {

// Bytes of the open document file are no longer those it held when it was
// opened: another program rewrote it. what() is the message for the user.
class FileChangedError : public std::runtime_error {
public:
    explicit FileChangedError(const std::string& fileName);
};

class XBKdocumentFile final : public ContentReader {
public:
    // Raises FileError when the file cannot be opened. known: the
    // fingerprint of the bytes just written to it, taken when the size and
    // the identity are those of the file opened.
    explicit XBKdocumentFile(const std::filesystem::path& fileName);
    XBKdocumentFile(const std::filesystem::path& fileName, const FileFingerprint& known, FileIdentity written);
    // Takes the fingerprint of an earlier opening of this very file, when it
    // is known and the file has kept its identity, size and time since:
    // a document read again after its save hashes nothing.
    void AdoptFingerprint(const XBKdocumentFile& earlier);
    ~XBKdocumentFile() override;
    std::uint64_t Size() const override { return m_file.size(); }
    void Read(std::uint64_t position, std::span<std::uint8_t> out) const override;
    std::string FileName() const override;
    const ReadOnlyFile& File() const { return m_file; }

    // Whether the name still names the file opened, with the size and the
    // modification time it had then. Its bytes are checked as a save
    // copies them (CopyChecked).
    bool Unchanged() const;

    // Starts taking the fingerprint on another thread (once): the content a
    // save copies is checked against it. A save that comes first waits.
    void StartFingerprint() const;
    // Whether it is taken (given by the save that wrote the file, or done).
    bool FingerprintKnown() const { return m_fingerprintTaken && m_fingerprint.has_value(); }
    // Waits for the fingerprint, taking it now when nobody started it.
    void AwaitFingerprint() const { (void)fingerprint(); }

    // The blocks a save read last, checked; kept so that contents lying
    // side by side are read and hashed once.
    struct CopyCache {
        std::uint64_t block = UINT64_MAX;
        std::vector<std::uint8_t> bytes;
    };
    // Hands the size bytes at position to sink, each block around them
    // checked against the fingerprint before any of its bytes go.
    // FileChangedError when another program changed them since the
    // opening; ContentReadError when they cannot be read.
    void CopyChecked(std::uint64_t position, std::uint64_t size, CopyCache& cache,
                     const std::function<void(std::span<const std::uint8_t>)>& sink) const;

private:
    const FileFingerprint* fingerprint() const;

    ReadOnlyFile m_file;
    std::int64_t m_modifiedSeconds = 0;
    std::int64_t m_modifiedNanoseconds = 0;
    // Taken off the main thread; read by the main thread only once ready.
    mutable std::future<std::optional<FileFingerprint>> m_pending;
    mutable std::optional<FileFingerprint> m_fingerprint;
    mutable bool m_fingerprintTaken = false;
    mutable std::atomic<bool> m_stop{false};
};

} // namespace kq
