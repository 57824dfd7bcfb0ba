#include "platform/SafeFileWriter.h"

#include "platform/CopyRead.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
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

// A save's side files share one stem: the prefix, the process making them
// and random characters; the new file adds ".tmp", the backup in the making
// ".bak.tmp".
std::string sideStem(const fs::path& file)
{
    return sidePrefix(file) + std::to_string(::getpid()) + "-" + randomSuffix();
}

constexpr std::string_view kTempEnd = ".tmp";
constexpr std::string_view kBackupTempEnd = ".bak.tmp";

// Whether nobody holds the file's lock. A writer holds the lock on its new
// file from creation to the end of the save, and the kernel lets it go
// however the writer's process ends; so a free lock means no live program
// writes the file, whatever its process number says (numbers are reused,
// and another machine's or container's numbers mean nothing here). A file
// that cannot be opened or locked counts as held. `size` gets its length,
// read while the lock was ours.
bool lockFree(const fs::path& file, std::uint64_t* size = nullptr)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    struct stat st {};
    const bool free = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (size)
        *size = std::uint64_t(st.st_size);
    ::close(fd); // lets the lock go
    return free;
}

bool lockHeld(const fs::path& file) { return !lockFree(file); }

// Side files an earlier save of file left when its program was killed:
// a new file whose lock nobody holds and which has content (a writer takes
// the lock before it writes anything, so an empty one may be a save that is
// just starting); a backup in the making whose save neither still holds its
// new file nor has just put it in place; and files of the older, longer form
// ".<name>.<8 characters>.tmp", which no save makes any more.
void removeLeftovers(const fs::path& file)
{
    const std::string prefix = sidePrefix(file);
    const std::string oldPrefix = "." + file.filename().string() + ".";
    const fs::path folder = folderOf(file);
    std::error_code ec;
    std::vector<fs::path> stale;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(kTempEnd) || !entry.is_regular_file(ec) || entry.is_symlink(ec))
            continue;
        if (name.starts_with(prefix)) {
            if (name.ends_with(kBackupTempEnd)) {
                const std::string stem = name.substr(0, name.size() - kBackupTempEnd.size());
                // After its rename the writer's new file is the target, still locked.
                if (!lockHeld(folder / (stem + std::string(kTempEnd))) && !lockHeld(file))
                    stale.push_back(entry.path());
            } else {
                std::uint64_t size = 0;
                if (lockFree(entry.path(), &size) && size > 0)
                    stale.push_back(entry.path());
            }
        } else if (name.starts_with(oldPrefix)) {
            std::string_view rest = std::string_view(name).substr(oldPrefix.size());
            if (rest.ends_with(kBackupTempEnd))
                rest.remove_suffix(kBackupTempEnd.size());
            else
                rest.remove_suffix(kTempEnd.size());
            if (rest.size() == 8
                && std::all_of(rest.begin(), rest.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
                stale.push_back(entry.path());
        }
    }
    for (const fs::path& p : stale)
        ::unlink(p.c_str());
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
        fs::path candidate = folderOf(m_target) / (sideStem(m_target) + std::string(kTempEnd));
        m_fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_tempPath = candidate;
        else if ((error = errno) != EEXIST)
            break;
    }
    if (m_fd < 0)
        throw FileError("Impossibile creare il file", m_target, error);
    // Held until the save ends: the file stays open until then (see
    // removeLeftovers). Another save looking for leftovers may hold it for a
    // moment: wait for it. Where the file system has no locks, nobody else
    // can take one either, and the file is kept.
    while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }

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
    // The file stays open, and so locked, until it has its place.

    // The backup is made as a second name of the old file (a copy where the
    // file system has no hard links) and only then moved over the previous
    // backup, so the target never goes missing and a failure changes nothing.
    std::error_code ec;
    const fs::path backup = BackupFileName(m_target);
    fs::path newBackup;
    if (m_options.keepBackup && backup != m_target && fs::exists(m_target, ec)) {
        // Named after the new file, so that a look for leftovers finds whose it is.
        std::string stem = m_tempPath.filename().string();
        stem.resize(stem.size() - kTempEnd.size());
        newBackup = folderOf(m_target) / (stem + std::string(kBackupTempEnd));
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
    // Written and flushed already: closing can lose nothing now.
    ::close(m_fd);
    m_fd = -1;
    fs::path folder = m_target.parent_path();
    syncFolderSafeFileWriter(folder.empty() ? fs::path(".") : folder);
}

void SafeFileWriter::discard()
{
    m_buffer.clear();
    // Gone before its lock goes, so nobody takes it for a leftover.
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace kq
