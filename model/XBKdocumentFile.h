#pragma once
// The document file a loaded document keeps open: its contents of packed
// files and pictures are read from it on demand, and a save streams them
// from it into the new file.

#include "model/ContentReader.h"
#include "model/FileFingerprint.h"
#include "platform/ReadOnlyFile.h"

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kq {

// "Il file <fileName> è stato modificato da un altro programma dopo
// l'apertura: " followed by what became of the work (consequence).
std::string FileChangedText(const std::string& fileName, std::string_view consequence);
// The same, for a book saved to target without the contents named (the
// first twenty, then how many more) that no longer read as they were.
std::string LostContentsText(const std::string& fileName, const std::string& target,
                             const std::vector<std::string>& names);

// Bytes of the open document file are no longer those it held when it was
// opened: another program rewrote it. Whatever stops at a content it cannot
// read stops here too; what() is the message for the user.
class FileChangedError : public ContentReadError {
public:
    explicit FileChangedError(const std::string& fileName);
    const char* what() const noexcept override { return m_message.what(); }

private:
    std::runtime_error m_message;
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
    // Once CheckReads was called, the blocks around the bytes are checked
    // as CopyChecked checks them (FileChangedError); before, the load reads
    // its header, records and in-memory contents as they are.
    void Read(std::uint64_t position, std::span<std::uint8_t> out) const override;
    std::string FileName() const override;
    const ReadOnlyFile& File() const { return m_file; }

    // Whether the name still names the bytes opened: the file opened, not
    // written since, or a file of the very same content (hashed only then).
    // The bytes a save copies are checked again as it copies them
    // (CopyChecked).
    bool Unchanged() const;

    // From now on contents read from the file are checked: what the load
    // read and what is read later must come from one and the same file.
    void CheckReads() const { m_checkReads = true; }

    // Starts taking the fingerprint on another thread (once): the content a
    // save copies is checked against it. A save that comes first waits.
    void StartFingerprint() const;
    // Whether it is taken (given by the save that wrote the file, or done).
    bool FingerprintKnown() const { return m_fingerprintTaken && m_fingerprint.has_value(); }
    // Waits for the fingerprint, taking it now when nobody started it.
    void AwaitFingerprint() const { (void)fingerprint(); }

    // The run of blocks a save read last, kept so that contents lying side
    // by side are read once, and the checks of the runs read, made on other
    // threads while the copy goes on.
    class CopyCache {
    public:
        // Waits for every check under way: FileChangedError when a block
        // read is not the one the file held when it was opened.
        void Finish();

    private:
        friend class XBKdocumentFile;
        static constexpr std::size_t kChecksUnderWay = 4;
        using Buffer = std::shared_ptr<std::vector<std::uint8_t>>;
        struct Check {
            Buffer bytes; // free again once done has been collected
            std::future<void> done; // last: it goes first, waiting for the check
        };
        void collectOldest();
        // A buffer whose check has been collected, for the next run.
        Buffer spareBuffer();
        std::uint64_t first = UINT64_MAX; // the run's first block
        Buffer bytes;
        std::vector<Buffer> spare;
        // Last: they go first, each waiting for its check to end.
        std::deque<Check> checks;
    };
    // Hands the size bytes at position to sink. Each block around them is
    // checked against the fingerprint, or, where that has not got the
    // block, as a block read later is checked; the checks may still be
    // under way when this returns, and cache.Finish() waits for them.
    // FileChangedError when another program changed the bytes since the
    // opening; ContentReadError when they cannot be read.
    void CopyChecked(std::uint64_t position, std::uint64_t size, CopyCache& cache,
                     const std::function<void(std::span<const std::uint8_t>)>& sink) const;
    // Whether the size bytes at position still read as they were at the
    // opening, checked as CopyChecked checks them.
    bool ReadsAsOpened(std::uint64_t position, std::uint64_t size) const;

private:
    const FileFingerprint* fingerprint() const;
    // The fingerprint when it is taken by now, without waiting for it.
    const FileFingerprint* fingerprintIfTaken() const;
    std::optional<FileFingerprint> takeFingerprint(const std::atomic<bool>* stop) const;
    // The kernel moves a file's change time on every write and nobody can
    // set it back: while it is the one seen at the opening, the bytes are
    // those the load read.
    bool sameAsOpened() const;
    // Reads count blocks from first on (fewer at the end of the file) into
    // bytes; ContentReadError when they cannot be read.
    void readBlocks(std::uint64_t first, std::uint64_t count, std::vector<std::uint8_t>& bytes, bool forCopy) const;
    // Checks the blocks read from first on: against the fingerprint when it
    // has the block, else against what an earlier read vouched for, else
    // each is vouched for now when the file is still as opened.
    void checkBlocks(std::uint64_t first, std::span<const std::uint8_t> bytes, const FileFingerprint* known) const;

    struct FileTime {
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;
        bool operator==(const FileTime&) const = default;
    };

    ReadOnlyFile m_file;
    FileTime m_modified;
    FileTime m_changed;
    mutable std::atomic<bool> m_checkReads{false};
    // Guards what follows: reads may come from more than one thread.
    mutable std::recursive_mutex m_check;
    // Taken off the main thread; read only once ready.
    mutable std::future<std::optional<FileFingerprint>> m_pending;
    mutable std::optional<FileFingerprint> m_fingerprint;
    mutable bool m_fingerprintTaken = false;
    mutable std::atomic<bool> m_stop{false};
    // Digests of blocks read while the file was still as opened, for the
    // blocks the fingerprint has not got.
    mutable std::unordered_map<std::uint64_t, BlockDigest> m_vouched;
    // The last block a read went through, checked.
    mutable std::uint64_t m_lastBlock = UINT64_MAX;
    mutable std::vector<std::uint8_t> m_lastBytes;
};

} // namespace kq
