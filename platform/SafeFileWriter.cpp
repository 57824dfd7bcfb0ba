#include "platform/SafeFileWriter.h"

#include "platform/CopyRead.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kq {

namespace fs = std::filesystem;

namespace {

struct FaultState {
    SafeFileFaults faults;
    int writes = 0;
    int reads = 0;
};

FaultState& faultState()
{
    static FaultState state;
    return state;
}

bool injectedWriteFault()
{
    FaultState& s = faultState();
    return s.faults.failWrite > 0 && ++s.writes == s.faults.failWrite;
}

bool injectedReadFault()
{
    FaultState& s = faultState();
    return s.faults.failRead > 0 && ++s.reads == s.faults.failRead;
}

} // namespace

bool readForCopy(const ReadOnlyFile& source, std::uint64_t offset, std::span<std::uint8_t> out)
{
    return !injectedReadFault() && source.readAt(offset, out);
}

namespace {

std::string randomSuffix()
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    static std::mt19937_64 rng{std::random_device{}()};
    std::string s(8, '0');
    for (char& c : s)
        c = digits[rng() % 36];
    return s;
}

fs::path folderOf(const fs::path& file)
{
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// The start of the names of the side files a save of file makes:
// ".kq" and a hash of the file's name, so they stay short however long that
// name is (a name of 255 bytes must still be saved) and tell whose they are.
std::string sidePrefix(const fs::path& file)
{
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (unsigned char c : file.filename().string())
        hash = (hash ^ c) * 16777619u;
    static const char digits[] = "0123456789abcdef";
    std::string prefix = ".kq";
    for (int shift = 28; shift >= 0; shift -= 4)
        prefix += digits[(hash >> shift) & 15];
    return prefix + "-";
}

// A side file's name: the prefix, the process making it, random characters.
fs::path sideName(const fs::path& file, const char* suffix)
{
    return folderOf(file) / (sidePrefix(file) + std::to_string(::getpid()) + "-" + randomSuffix() + suffix);
}

// A name beside file that does not exist yet.
fs::path uniqueSibling(const fs::path& file, const char* suffix)
{
    std::error_code ec;
    for (;;) {
        fs::path candidate = sideName(file, suffix);
        if (!fs::exists(candidate, ec))
            return candidate;
    }
}

bool processGone(long pid) { return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

// Side files an earlier save of file left when its program was killed: those
// of processes that are gone, and those of the older, longer form
// ".<name>.<8 characters>.tmp", which no save makes any more.
void removeLeftovers(const fs::path& file)
{
    const std::string prefix = sidePrefix(file);
    const std::string oldPrefix = "." + file.filename().string() + ".";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folderOf(file), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".tmp") || !entry.is_regular_file(ec))
            continue;
        bool stale = false;
        if (name.starts_with(prefix)) {
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            stale = processGone(pid);
        } else if (name.starts_with(oldPrefix)) {
            std::string_view rest = std::string_view(name).substr(oldPrefix.size());
            if (rest.ends_with(".bak.tmp"))
                rest.remove_suffix(8);
            else
                rest.remove_suffix(4);
            stale = rest.size() == 8
                    && std::all_of(rest.begin(), rest.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
        }
        if (stale)
            ::unlink(entry.path().c_str());
    }
}

bool copyFile(const fs::path& from, const fs::path& to)
{
    ReadOnlyFile in;
    if (!in.open(from))
        return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0)
        return false;
    std::vector<std::uint8_t> buffer(64 * 1024);
    bool ok = true;
    for (std::uint64_t pos = 0; ok && pos < in.size();) {
        const size_t piece = size_t(std::min<std::uint64_t>(in.size() - pos, buffer.size()));
        ok = in.readAt(pos, std::span(buffer.data(), piece));
        for (size_t done = 0; ok && done < piece;) {
            const ssize_t n = ::write(out, buffer.data() + done, piece - done);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            done += ok ? size_t(n) : 0;
        }
        pos += piece;
    }
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    return ok;
}

bool linkOrCopy(const fs::path& from, const fs::path& to)
{
    if (::link(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != ENOTSUP && errno != ENOSYS)
        return false;
    return copyFile(from, to);
}

void syncFolderSafeFileWriter(const fs::path& folder)
{
    // Makes the rename itself durable; a folder that cannot be opened
    // (unusual file systems) still has the renamed file.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

fs::path BackupFileName(const fs::path& target)
{
    fs::path bak = target;
    bak.replace_extension(".bak");
    return bak;
}

SafeFileFaultInjection::SafeFileFaultInjection(SafeFileFaults faults)
{
    faultState() = FaultState{faults, 0, 0};
}

SafeFileFaultInjection::~SafeFileFaultInjection()
{
    faultState() = FaultState{};
}

SafeFileWriter::SafeFileWriter(fs::path target)
    : SafeFileWriter(std::move(target), Options{})
{
}

SafeFileWriter::SafeFileWriter(fs::path target, Options options)
    : m_target(std::move(target))
    , m_options(options)
{
    std::error_code ec;
    // Writing through a link replaces the file it names, not the link.
    if (fs::is_symlink(m_target, ec)) {
        const fs::path real = fs::canonical(m_target, ec);
        if (!ec)
            m_target = real;
    }
    fs::path folder = m_target.parent_path();
    if (folder.empty())
        folder = ".";
    if (m_options.createFolder)
        fs::create_directories(folder, ec); // a failure shows up when creating the file

    if (faultState().faults.failCreate)
        throw FileError("Impossibile creare il file", m_target,
                        faultState().faults.createError ? faultState().faults.createError : EIO);

    removeLeftovers(m_target);
    int error = 0;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        fs::path candidate = sideName(m_target, ".tmp");
        m_fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_tempPath = candidate;
        else if ((error = errno) != EEXIST)
            break;
    }
    if (m_fd < 0)
        throw FileError("Impossibile creare il file", m_target, error);

    // The new file keeps the permissions of the one it replaces.
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0)
        ::fchmod(m_fd, st.st_mode & 07777);
}

SafeFileWriter::~SafeFileWriter()
{
    discard();
}

void SafeFileWriter::fail(const char* what, int error)
{
    m_failed = true;
    discard();
    throw FileError(what, m_target, error);
}

void SafeFileWriter::write(std::span<const std::uint8_t> bytes)
{
    if (m_fd < 0)
        throw FileError("Errore nella scrittura file", m_target, EBADF);
    if (injectedWriteFault())
        fail("Errore nella scrittura file", ENOSPC);
    // Small pieces gather into large blocks; a piece as large as a block
    // goes straight to the file.
    if (m_buffer.size() + bytes.size() > kBlock)
        flush();
    if (bytes.size() >= kBlock)
        writeAll(bytes);
    else
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    m_written += bytes.size();
}

void SafeFileWriter::flush()
{
    if (m_buffer.empty())
        return;
    writeAll(m_buffer);
    m_buffer.clear();
}

void SafeFileWriter::writeAll(std::span<const std::uint8_t> bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Errore nella scrittura file", errno);
        }
        done += size_t(n);
    }
}

void SafeFileWriter::write(std::string_view bytes)
{
    write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void SafeFileWriter::copyFrom(const ReadOnlyFile& source, std::uint64_t offset, std::uint64_t size)
{
    if (m_fd < 0)
        throw FileError("Errore nella scrittura file", m_target, EBADF);
    auto readFailed = [&] {
        // The reading side failed: the caller reports the source file.
        m_failed = true;
        discard();
        throw FileError("Errore nella lettura file", source.path(), EIO);
    };
    // The kernel copies file to file without the bytes passing through
    // here; where it cannot, they go through a buffer.
    bool inKernel = source.fd() >= 0;
    if (inKernel)
        flush();
    std::vector<std::uint8_t> buffer;
    while (size > 0) {
        const size_t piece = size_t(std::min<std::uint64_t>(size, kCopyPiece));
        if (injectedReadFault())
            readFailed();
        if (injectedWriteFault())
            fail("Errore nella scrittura file", ENOSPC);
        size_t done = 0;
        while (inKernel && done < piece) {
            auto from = off_t(offset + done);
            const ssize_t n = ::copy_file_range(source.fd(), &from, m_fd, nullptr, piece - done, 0);
            if (n > 0) {
                done += size_t(n);
                continue;
            }
            if (n == 0)
                readFailed(); // the source is shorter than it said
            if (errno == EINTR)
                continue;
            if (errno == EIO)
                readFailed();
            if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)
                fail("Errore nella scrittura file", errno);
            inKernel = false; // not between these files: copy through the buffer
        }
        if (done < piece) {
            buffer.resize(piece - done);
            if (!source.readAt(offset + done, buffer))
                readFailed();
            if (m_buffer.size() + buffer.size() > kBlock)
                flush();
            m_buffer.insert(m_buffer.end(), buffer.begin(), buffer.end());
        }
        m_written += piece;
        offset += piece;
        size -= piece;
    }
}

void SafeFileWriter::commit()
{
    if (m_fd < 0 || m_failed)
        throw FileError("Errore nella scrittura file", m_target, EBADF);
    flush();
    if (faultState().faults.failSync || ::fsync(m_fd) != 0)
        fail("Errore nella scrittura file", faultState().faults.failSync ? EIO : errno);
    if (::close(m_fd) != 0) {
        m_fd = -1;
        fail("Errore nella scrittura file", errno);
    }
    m_fd = -1;

    // The backup is made as a second name of the old file (a copy where the
    // file system has no hard links) and only then moved over the previous
    // backup, so the target never goes missing and a failure changes nothing.
    std::error_code ec;
    const fs::path backup = BackupFileName(m_target);
    fs::path newBackup;
    if (m_options.keepBackup && backup != m_target && fs::exists(m_target, ec)) {
        newBackup = uniqueSibling(m_target, ".bak.tmp");
        if (faultState().faults.failBackup || !linkOrCopy(m_target, newBackup)) {
            const int error = faultState().faults.failBackup ? EIO : errno;
            ::unlink(newBackup.c_str());
            fail("Impossibile conservare la copia di riserva di", error);
        }
    }
    if (faultState().faults.failRename || ::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
        const int error = faultState().faults.failRename ? EIO : errno;
        if (!newBackup.empty())
            ::unlink(newBackup.c_str());
        fail("Errore nella scrittura file", error);
    }
    // The new content is in place: a backup that cannot take its name now
    // is dropped rather than failing a complete save.
    if (!newBackup.empty() && ::rename(newBackup.c_str(), backup.c_str()) != 0)
        ::unlink(newBackup.c_str());
    m_tempPath.clear();
    fs::path folder = m_target.parent_path();
    syncFolderSafeFileWriter(folder.empty() ? fs::path(".") : folder);
}

void SafeFileWriter::discard()
{
    m_buffer.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

} // namespace kq
