/*
 * Reads a whole file into memory under a size cap, and replaces a whole file so that other
 * processes see the old content or the new, not a half-written mix. Both paths work on raw
 * descriptors and close them before throwing through fail. readTextOrEmpty is the lenient one: it
 * reports nothing and gives back an empty string.
 */
#include "platform/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace kq {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path)
{
    throw FileError(what + path.string(), path);
}

} // namespace

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path, std::uintmax_t maxSize)
{
    // Opened without waiting (a pipe would wait for its writer) and read only
    // when it is a plain file: a device or a pipe never ends.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        fail("Errore nell'apertura file: ", path);
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file that is read next.
    // F_SETFL with 0 takes O_NONBLOCK off again.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        fail("Errore nell'apertura file: ", path);
    }
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // The error test comes first because a negative n turned into size_t would be huge. A file
        // of exactly maxSize bytes passes.
        if (n < 0 || out.size() + std::size_t(n) > maxSize) {
            ::close(fd);
            fail("Errore nella lettura del file: ", path);
        }
        if (n == 0)
            break;
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return out;
}

void writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    std::filesystem::path dir = path.parent_path();
    // The temporary file sits in the target's own directory because rename cannot cross file
    // systems. mkstemp writes the final name into pattern.
    std::string pattern = ((dir.empty() ? std::filesystem::path(".") : dir) / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        fail("Errore nella scrittura del file: ", path);
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 counts as failure, otherwise the loop could spin forever.
        ok = n > 0;
        if (ok)
            done += std::size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // mkstemp makes the file private: keep the rights of the file replaced.
    struct stat old {};
    ok = ok && ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : 0644) == 0;
    // close stands first so that it runs even after an earlier failure.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(pattern.c_str(), path.c_str()) != 0) {
        ::unlink(pattern.c_str());
        fail("Errore nella scrittura del file: ", path);
    }
}

std::string readTextOrEmpty(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace kq
