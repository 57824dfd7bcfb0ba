#pragma once
// A file opened for reading without locking it, and only when it is a regular
// file: a name from a document may point at a FIFO or a device, and opening
// one of those must neither block nor read forever.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

namespace kq {

// A failed file operation: what failed, on which file, and errno.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& what, const std::filesystem::path& file, int error);
    // A message of its own, for the whole-file helpers.
    FileError(const std::string& message, const std::filesystem::path& file);
    const std::filesystem::path& file() const { return m_file; }
    int error() const { return m_error; }

private:
    std::filesystem::path m_file;
    int m_error;
};

// Device and inode: two names are the same file when these agree.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of an existing file (symbolic links followed), or false.
bool fileIdentity(const std::filesystem::path& file, FileIdentity& out);

// True when both names exist and are one file.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    // Raises FileError when the file cannot be opened or is not a regular file.
    explicit ReadOnlyFile(const std::filesystem::path& file);
    ~ReadOnlyFile();
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Opens a regular file; false (and closed) otherwise. Never blocks.
    bool open(const std::filesystem::path& file);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    const std::filesystem::path& path() const { return m_path; }
    int fd() const { return m_fd; }
    // The size when opened (or last refreshed).
    std::uint64_t size() const { return m_size; }
    FileIdentity identity() const { return m_identity; }

    // Reads exactly out.size() bytes at offset; false on a short read or an
    // error. Never reads past what the file holds.
    bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) const;

private:
    int m_fd = -1;
    std::filesystem::path m_path;
    std::uint64_t m_size = 0;
    FileIdentity m_identity;
};

} // namespace kq
