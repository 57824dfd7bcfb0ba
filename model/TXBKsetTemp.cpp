// The document's temporary folder and the files it makes there.

#include "model/TXBKset.h"

#include "model/uMsgDirFiles.h"
#include "platform/Cp1252.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kq {

namespace {

// The file part of a stored name as a UTF-8 file name: only what follows the
// last separator of either kind, without control characters. Names that
// would mean the folder itself or its parent are refused.
std::string SafeFilePart(std::string_view stored)
{
    std::string part;
    for (char c : FilePartOf(stored))
        if (static_cast<unsigned char>(c) >= 32 && c != 127)
            part += c;
    if (part.empty() || part == "." || part == "..")
        throw TempFileError("Nome file non valido: \"" + cp1252ToUtf8(stored) + "\"");
    return cp1252ToUtf8(part);
}

std::string ExtensionOf(const std::string& fileName)
{
    const auto dot = fileName.find_last_of('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

// The path with its folder resolved, the last part as it is (a link stays a link).
fs::path ResolvedFolder(const fs::path& path)
{
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(path.parent_path(), ec);
    return ec ? fs::path() : folder / path.filename();
}

bool IsUnder(const fs::path& path, const fs::path& folder)
{
    if (folder.empty() || path.empty())
        return false;
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
        if (p == path.end() || *p != *f)
            return false;
    return p != path.end();
}

} // namespace

std::string TXBKset::GetTempDir()
{
    if (!m_tempDir.empty())
        return m_tempDir;
    // A fresh name every time: nothing of another document or another run
    // is ever taken over or deleted.
    std::string pattern;
    try {
        pattern = ::kq::GetTempDir() + DocumentTempFolderPrefix(int(::getpid())) + "XXXXXX";
    } catch (const TempFolderError& error) {
        throw TempFileError(error.what());
    }
    if (!::mkdtemp(pattern.data()))
        throw TempFileError("Impossibile creare la cartella temporanea " + pattern);
    m_tempDir = pattern;
    return m_tempDir;
}

std::string TXBKset::TempFileName(std::string_view name)
{
    const std::string part = SafeFilePart(name);
    const std::string extension = ExtensionOf(part);
    const std::string folder = GetTempDir();
    std::error_code ec;
    const fs::path canonicalFolder = fs::canonical(folder, ec);
    if (ec)
        throw TempFileError("Impossibile accedere alla cartella temporanea " + folder);

    std::string candidate = folder + "/" + part;
    // Random names rarely clash; the bound only stops a broken folder.
    for (int attempt = 0; attempt < 4096; ++attempt) {
        if (ResolvedFolder(candidate).parent_path() != canonicalFolder)
            throw TempFileError("Nome file non valido: \"" + part + "\"");
        // Made here and now, so no other file is ever overwritten by mistake.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST)
            throw TempFileError("Impossibile creare il file temporaneo " + candidate);
        const unsigned high = m_random() % 4096u;
        const unsigned low = m_random() % 4096u;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%03x%03x", high, low);
        candidate = folder + "/re" + digits + extension;
    }
    throw TempFileError("Impossibile creare il file temporaneo " + folder + "/" + part);
}

bool TXBKset::IsInTempDir(const std::string& path) const
{
    if (m_tempDir.empty() || path.empty())
        return false;
    std::error_code ec;
    const fs::path folder = fs::canonical(m_tempDir, ec);
    if (ec)
        return false;
    return IsUnder(ResolvedFolder(fs::absolute(path, ec)), folder);
}

} // namespace kq
