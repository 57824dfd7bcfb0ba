#pragma once
// Replaces a file only once its new content is completely on disk: the new
// content goes to a temporary file beside the target, is flushed, and is then
// renamed over the target. Until commit() succeeds the target is untouched;
// a writer that is dropped or fails removes its temporary file.

#include "platform/ReadOnlyFile.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace kq {

// The name a kept backup gets: the target with the extension ".bak".
std::filesystem::path BackupFileName(const std::filesystem::path& target);

// Failures a test can force, counted from the moment the guard is made.
struct SafeFileFaults {
    int failWrite = 0;       // the Nth write to the temporary file fails (1 = first)
    int failRead = 0;        // the Nth read while copying from another file fails
    bool failCreate = false; // the temporary file cannot be created...
    int createError = 0;     // ...with this errno (EIO when 0)
    bool failSync = false;   // flushing the temporary file fails
    bool failBackup = false; // renaming the old target to its backup name fails
    bool failRename = false; // renaming the new file over the target fails
};

// Sets the faults every SafeFileWriter sees until it goes out of scope.
class SafeFileFaultInjection {
public:
    explicit SafeFileFaultInjection(SafeFileFaults faults);
    ~SafeFileFaultInjection();
    SafeFileFaultInjection(const SafeFileFaultInjection&) = delete;
    SafeFileFaultInjection& operator=(const SafeFileFaultInjection&) = delete;
};

class SafeFileWriter {
public:
    struct Options {
        bool keepBackup = false; // keep the old target under BackupFileName()
        bool createFolder = true; // make the target's folder when it is missing
    };

    // Creates the temporary file in the target's folder; FileError on failure.
    explicit SafeFileWriter(std::filesystem::path target);
    SafeFileWriter(std::filesystem::path target, Options options);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Appends bytes; FileError on failure (the writer then only discards).
    void write(std::span<const std::uint8_t> bytes);
    void write(std::string_view bytes);
    // Streams size bytes from offset of an open file, file to file where the
    // kernel can, without holding them in memory. A short source raises
    // FileError naming it.
    void copyFrom(const ReadOnlyFile& source, std::uint64_t offset, std::uint64_t size);

    // Puts the bytes gathered so far into the file (commit does it too).
    void flush();

    // Bytes written so far (the position of the next write).
    std::uint64_t size() const { return m_written; }
    const std::filesystem::path& target() const { return m_target; }
    const std::filesystem::path& tempPath() const { return m_tempPath; }

    // Flushes, keeps the backup when asked, renames the new file over the
    // target and flushes the folder. On failure raises FileError; the target
    // is then as it was and the temporary file is gone.
    void commit();
    // Drops the new content; the target is untouched.
    void discard();

private:
    void fail(const char* what, int error);
    void writeAll(std::span<const std::uint8_t> bytes);

    static constexpr std::size_t kBlock = 1 << 20;      // gathered writes go out in blocks this large
    static constexpr std::uint64_t kCopyPiece = 64 * 1024; // file to file, one piece at a time

    std::filesystem::path m_target;
    std::filesystem::path m_tempPath;
    Options m_options;
    int m_fd = -1;
    std::uint64_t m_written = 0;
    std::vector<std::uint8_t> m_buffer;
    bool m_failed = false;
};

} // namespace kq
