/*
 * Wraps a descriptor kept only for regular files, with the path, size and identity taken at
 * opening. open fills these four together and close resets them together, so they always describe
 * the same file. Failures come back as false, except from the opening constructor, which throws
 * FileError.
 */
#include "platform/ReadOnlyFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kq {

FileError::FileError(const std::string& message, const std::filesystem::path& file)
    : std::runtime_error(message)
    , m_file(file)
    , m_error(0)
{
}

FileError::FileError(const std::string& what, const std::filesystem::path& file, int error)
    : std::runtime_error(what + " " + file.string() + (error ? std::string(": ") + std::strerror(error) : std::string()))
    , m_file(file)
    , m_error(error)
{
}

bool fileIdentity(const std::filesystem::path& file, FileIdentity& out)
{
    struct stat st {};
    if (file.empty() || ::stat(file.c_str(), &st) != 0)
        return false;
    out = {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
    return true;
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    FileIdentity ia, ib;
    return fileIdentity(a, ia) && fileIdentity(b, ib) && ia == ib;
}

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& file)
{
    if (!open(file))
        throw FileError("Impossibile aprire il file", file, errno);
}

ReadOnlyFile::~ReadOnlyFile()
{
    close();
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
{
    *this = std::move(other);
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept
{
    if (this != &other) {
        close();
        // The source is left at -1, so its destructor does not close the descriptor now owned
        // here.
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_size = std::exchange(other.m_size, 0);
        m_identity = other.m_identity;
    }
    return *this;
}

bool ReadOnlyFile::open(const std::filesystem::path& file)
{
    close();
    // O_NONBLOCK so that a FIFO given as a document does not hang the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A FIFO or folder passes fstat without setting errno, so EINVAL is given as the reason.
        // It is kept across ::close, which may change errno, for the constructor to report.
        const int error = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd);
        errno = error;
        return false;
    }
    // The flag served only the open; reads go back to normal blocking mode.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_fd = fd;
    m_path = file;
    m_size = std::uint64_t(st.st_size);
    m_identity = {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
    return true;
}

void ReadOnlyFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    m_size = 0;
    m_identity = {};
}

bool ReadOnlyFile::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    // Subtracting on the right avoids a wrapping sum and keeps the end within a signed 64-bit
    // offset.
    if (m_fd < 0 || offset > std::uint64_t(INT64_MAX) - out.size())
        return false;
    size_t done = 0;
    // pread may return less than asked, so the loop goes on from done. Asking 4 bytes at offset 8
    // of a 10-byte file gives 2, then 0: the result is false, with 2 bytes already in out.
    while (done < out.size()) {
        const ssize_t n = ::pread(m_fd, out.data() + done, out.size() - done, off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false; // the file is shorter than asked
        done += size_t(n);
    }
    return true;
}

} // namespace kq
