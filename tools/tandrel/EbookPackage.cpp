#include "tools/tandrel/EbookPackage.h"

#include "platform/InstallManifest.h"
#include "platform/SafeFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <memory>

namespace kq::tandrel {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxComment = 65535;
constexpr std::uint64_t kMaxEntrySize = std::uint64_t(1) << 30;

std::uint64_t readLe(std::string_view bytes, std::size_t at, int size)
{
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return v;
}

bool plainFileName(const std::string& name)
{
    return IsSafeRelativeName(name) && name.find('/') == std::string::npos;
}

struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::vector<PackageEntry> readEntries(std::string_view archive)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    if (!source)
        throw PackageError("archivio illeggibile");
    std::unique_ptr<zip_t, ArchiveCloser> zip(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) {
        zip_source_free(source);
        const std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw PackageError("archivio danneggiato (" + message + ")");
    }
    zip_error_fini(&error);
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count != 3)
        throw PackageError("l'archivio deve contenere tre file");
    std::vector<PackageEntry> entries;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE))
            throw PackageError("voce illeggibile nell'archivio");
        const std::string name = st.name;
        if (!plainFileName(name))
            throw PackageError("nome non ammesso nell'archivio: " + name);
        total += st.size;
        if (st.size > kMaxEntrySize || total > kMaxEntrySize)
            throw PackageError("file troppo grande nell'archivio: " + name);
        std::unique_ptr<zip_file_t, EntryCloser> in(zip_fopen_index(zip.get(), zip_uint64_t(i), 0));
        if (!in)
            throw PackageError("voce illeggibile nell'archivio: " + name);
        std::string data(st.size, '\0');
        std::uint64_t got = 0;
        while (got < st.size) {
            const zip_int64_t n = zip_fread(in.get(), data.data() + got, st.size - got);
            if (n <= 0)
                throw PackageError("voce danneggiata nell'archivio: " + name);
            got += std::uint64_t(n);
        }
        // Reading past the end checks the CRC.
        char extra;
        if (zip_fread(in.get(), &extra, 1) != 0)
            throw PackageError("voce danneggiata nell'archivio: " + name);
        for (const PackageEntry& e : entries)
            if (e.name == name)
                throw PackageError("nome ripetuto nell'archivio: " + name);
        entries.push_back({name, std::move(data)});
    }
    return entries;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

const PackageEntry& entryNamed(const std::vector<PackageEntry>& entries, const std::string& name)
{
    for (const PackageEntry& e : entries)
        if (e.name == name)
            return e;
    throw PackageError("file mancante nell'archivio: " + name);
}

fs::path userTempFolder()
{
    std::string base = "/tmp";
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp == '/')
        base = tmp;
    const fs::path own = fs::path(base) / ("kq-" + std::to_string(::geteuid()));
    std::error_code ec;
    fs::create_directories(base, ec);
    ::mkdir(own.c_str(), 0700);
    struct stat st {};
    if (::lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0077))
        throw PackageError("cartella temporanea non utilizzabile: " + own.string());
    return own;
}

void writeFile(const fs::path& file, const std::string& data, mode_t mode)
{
    SafeFileWriter out(file);
    out.write(data);
    if (::chmod(out.tempPath().c_str(), mode) != 0)
        throw PackageError("impossibile scrivere " + file.string());
    out.commit();
}

} // namespace

std::uint64_t ArchiveOffset(std::string_view package)
{
    if (package.size() < kEndRecordSize + 8)
        throw PackageError("pacchetto troppo corto");
    const std::size_t lowest = package.size() > kEndRecordSize + kMaxComment
                                   ? package.size() - kEndRecordSize - kMaxComment
                                   : 0;
    for (std::size_t at = package.size() - kEndRecordSize + 1; at-- > lowest;) {
        if (package.substr(at, 4) != std::string_view("PK\x05\x06", 4))
            continue;
        // The comment must end exactly at the end of the file.
        if (at + kEndRecordSize + readLe(package, at + 20, 2) != package.size())
            continue;
        const std::uint64_t cdSize = readLe(package, at + 12, 4);
        const std::uint64_t cdOffset = readLe(package, at + 16, 4);
        if (cdSize + cdOffset + 8 > at)
            throw PackageError("archivio non trovato nel pacchetto");
        const std::uint64_t start = at - cdSize - cdOffset;
        if (readLe(package, std::size_t(start - 8), 8) != package.size())
            throw PackageError("lunghezza del pacchetto errata");
        return start;
    }
    throw PackageError("archivio non trovato nel pacchetto");
}

EbookPackage ReadEbookPackage(std::string_view package)
{
    const std::uint64_t start = ArchiveOffset(package);
    const std::vector<PackageEntry> entries = readEntries(package.substr(std::size_t(start)));
    EbookPackage result;
    result.setupText = entryNamed(entries, kSetupTextName);
    std::vector<std::string> lines = splitLines(result.setupText.data);
    const std::string startLine = lines.empty() ? std::string() : lines.front();
    const std::string init = std::string(" ") + kInitSwitch + " ";
    const std::size_t blank = startLine.find(init);
    if (!startLine.starts_with(kStartLinePrefix) || blank == std::string::npos)
        throw PackageError("riga di avvio errata nel testo di installazione");
    const std::string program = startLine.substr(2, blank - 2);
    const std::string document = startLine.substr(blank + init.size());
    if (!plainFileName(program) || !plainFileName(document) || program == kSetupTextName
        || document == kSetupTextName || program == document)
        throw PackageError("riga di avvio errata nel testo di installazione");
    for (const std::string& name : {program, document})
        if (name == kManifestName || (name == document && name == kSharedReaderName))
            throw PackageError("nome riservato nell'archivio: " + name);
    result.program = entryNamed(entries, program);
    result.document = entryNamed(entries, document);
    lines.erase(lines.begin());
    result.licenceLines = std::move(lines);
    return result;
}

InstallTarget DefaultInstallTarget()
{
    fs::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        data = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        data = fs::path(home) / ".local" / "share";
    else
        throw PackageError("cartella dei dati non trovata (HOME)");
    return {data / "KQ" / "ebooks", userTempFolder()};
}

void InstallEbookPackage(const EbookPackage& package, const InstallTarget& target)
{
    fs::create_directories(target.folder);
    writeFile(target.tempFolder / package.setupText.name, package.setupText.data, 0600);
    writeFile(target.folder / package.program.name, package.program.data, 0755);
    writeFile(target.folder / package.document.name, package.document.data, 0644);
    AddToManifest(target.folder, {package.program.name, package.document.name});
}

std::vector<std::string> ReaderArguments(const EbookPackage& package, const fs::path& folder)
{
    // "-reverse" would be taken by the toolkit before the reader sees it.
    const std::string& name = package.document.name;
    return {kInitSwitch, name.starts_with('-') ? (folder / name).string() : name};
}

} // namespace kq::tandrel
