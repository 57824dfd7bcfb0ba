/*
 * Locates the zip at the end of a package, checks what it holds and puts its files in place. Both
 * constructors find the zip's start through one parser, store the opened archive in m_zip and then
 * call open(), which fills m_package from the setup text's start line. Later steps take names,
 * sizes and indexes from m_package and stream the bytes through ReadEntry. A sink gets bytes
 * before their CRC is known, so the install commits its files only after the reads have ended.
 */
#include "tools/tandrel/EbookPackage.h"

#include "platform/InstallManifest.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SafeFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kq::tandrel {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxComment = 65535;
constexpr std::uint64_t kMaxEntrySize = std::uint64_t(1) << 30;
// The setup text is read into memory: a licence message, not a book.
constexpr std::uint64_t kMaxSetupTextSize = std::uint64_t(1) << 20;
constexpr std::size_t kPieceSize = std::size_t(1) << 16;

// Starts at the highest byte and works down: the bytes 10 02 (hex) give 0x02, then 0x0210, which
// is 528. The caller makes sure that at + size lies within bytes.
std::uint64_t readLe(std::string_view bytes, std::size_t at, int size)
{
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return v;
}

// Names are later joined to a target folder, so a slash is refused to keep the file directly in
// it.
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

// n bytes of the package at an offset; PackageError when they are not there.
using ReadAt = std::function<std::string(std::uint64_t at, std::size_t n)>;

// Reads through readAt so that a package in memory and one on disk pass the same checks. The
// smallest size let through is 30: the 8-byte length field and a bare end record.
std::uint64_t archiveOffset(std::uint64_t size, const ReadAt& readAt)
{
    if (size < kEndRecordSize + 8)
        throw PackageError("pacchetto troppo corto");
    // The end record lies in the last 22 bytes plus its comment.
    const std::uint64_t tailAt = size > kEndRecordSize + kMaxComment ? size - kEndRecordSize - kMaxComment : 0;
    const std::string tail = readAt(tailAt, std::size_t(size - tailAt));
    // Goes backwards from the last place where a whole record fits: a tail of 100 bytes is tried
    // from 78 down to 0. The fields read below therefore stay within the tail.
    for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;) {
        if (std::string_view(tail).substr(at, 4) != std::string_view("PK\x05\x06", 4))
            continue;
        // The comment must end exactly at the end of the file.
        if (at + kEndRecordSize + readLe(tail, at + 20, 2) != tail.size())
            continue;
        const std::uint64_t endAt = tailAt + at;
        const std::uint64_t cdSize = readLe(tail, at + 12, 4);
        const std::uint64_t cdOffset = readLe(tail, at + 16, 4);
        // The 8 keeps room for the length field before the zip; without this test the subtraction
        // below could wrap.
        if (cdSize + cdOffset + 8 > endAt)
            throw PackageError("archivio non trovato nel pacchetto");
        // The directory offset counts from the zip's own start, so the stub's size need not be
        // known: with the record at 1000, a directory of 150 bytes and an offset of 600, the zip
        // starts at 250 and the length field at 242.
        const std::uint64_t start = endAt - cdSize - cdOffset;
        if (readLe(readAt(start - 8, 8), 0, 8) != size)
            throw PackageError("lunghezza del pacchetto errata");
        return start;
    }
    throw PackageError("archivio non trovato nel pacchetto");
}

// libzip owns the source only once the open succeeds, so a failure frees it here. The message is
// copied before zip_error_fini, which may release its text.
zip_t* openArchive(zip_source_t* source, zip_error_t& error)
{
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        zip_source_free(source);
        const std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw PackageError("archivio danneggiato (" + message + ")");
    }
    zip_error_fini(&error);
    return zip;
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
    // The result of mkdir is not looked at, since the folder may be there from an earlier run;
    // this test decides. lstat does not follow a link, so a link is refused, as is a folder with
    // group or other rights, such as 0755.
    if (::lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0077))
        throw PackageError("cartella temporanea non utilizzabile: " + own.string());
    return own;
}

// Sets the mode while the file still has its temporary name; if that fails, commit is not reached.
void commitWithMode(SafeFileWriter& out, mode_t mode)
{
    if (::chmod(out.tempPath().c_str(), mode) != 0)
        throw PackageError("impossibile scrivere " + out.target().string());
    out.commit();
}

} // namespace

struct PackageArchive::Zip {
    std::unique_ptr<zip_t, ArchiveCloser> archive;
};

std::uint64_t ArchiveOffset(std::string_view package)
{
    return archiveOffset(package.size(), [package](std::uint64_t at, std::size_t n) {
        return std::string(package.substr(std::size_t(at), n));
    });
}

PackageArchive::PackageArchive(std::string_view package) : m_zip(std::make_unique<Zip>())
{
    const std::uint64_t start = ArchiveOffset(package);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(package.data() + start, package.size() - std::size_t(start), 0, &error);
    if (!source)
        throw PackageError("archivio illeggibile");
    m_zip->archive.reset(openArchive(source, error));
    open();
}

PackageArchive::PackageArchive(const fs::path& file) : m_zip(std::make_unique<Zip>())
{
    ReadOnlyFile in;
    if (!in.open(file))
        throw PackageError("impossibile leggere il pacchetto");
    const std::uint64_t start = archiveOffset(in.size(), [&in](std::uint64_t at, std::size_t n) {
        std::string bytes(n, '\0');
        if (!in.readAt(at, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), n)))
            throw PackageError("impossibile leggere il pacchetto");
        return bytes;
    });
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_file_create(file.c_str(), start, zip_int64_t(in.size() - start), &error);
    if (!source)
        throw PackageError("archivio illeggibile");
    m_zip->archive.reset(openArchive(source, error));
    open();
}

// Defined here because deleting m_zip needs the complete Zip.
PackageArchive::~PackageArchive() = default;

void PackageArchive::open()
{
    zip_t* zip = m_zip->archive.get();
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // With repeated names refused and the three roles matched to different names below, this count
    // leaves no room for an extra entry.
    if (count != 3)
        throw PackageError("l'archivio deve contenere tre file");
    std::vector<PackageEntry> entries;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE))
            throw PackageError("voce illeggibile nell'archivio");
        const std::string name = st.name;
        if (!plainFileName(name))
            throw PackageError("nome non ammesso nell'archivio: " + name);
        total += st.size;
        // The single size is tested too because the sum could wrap: a total of 1 plus 2^64 - 1
        // gives 0.
        if (st.size > kMaxEntrySize || total > kMaxEntrySize)
            throw PackageError("file troppo grande nell'archivio: " + name);
        for (const PackageEntry& e : entries)
            if (e.name == name)
                throw PackageError("nome ripetuto nell'archivio: " + name);
        entries.push_back({name, st.size, zip_uint64_t(i)});
    }

    EbookPackage& result = m_package;
    result.setupText = entryNamed(entries, kSetupTextName);
    if (result.setupText.size > kMaxSetupTextSize)
        throw PackageError("file troppo grande nell'archivio: " + result.setupText.name);
    ReadEntry(result.setupText, [&result](std::span<const char> piece) { result.setupData.append(piece.begin(), piece.end()); });
    std::vector<std::string> lines = splitLines(result.setupData);
    const std::string startLine = lines.empty() ? std::string() : lines.front();
    const std::string init = std::string(" ") + kInitSwitch + " ";
    // For "a=reader /INIT my book", blank is 8, the program is the 6 characters from 2, and the
    // document starts at 15 and keeps its space. The prefix test guarantees that blank is at least
    // 2, so the length below cannot wrap.
    const std::size_t blank = startLine.find(init);
    if (!startLine.starts_with(kStartLinePrefix) || blank == std::string::npos)
        throw PackageError("riga di avvio errata nel testo di installazione");
    const std::string program = startLine.substr(2, blank - 2);
    const std::string document = startLine.substr(blank + init.size());
    if (!plainFileName(program) || !plainFileName(document) || program == kSetupTextName
        || document == kSetupTextName || program == document)
        throw PackageError("riga di avvio errata nel testo di installazione");
    // The program may bear the shared reader's name but the document may not, as both go to the
    // same folder. The manifest's name is closed to both.
    for (const std::string& name : {program, document})
        if (name == kManifestName
            || (name == document && (name == kSharedReaderName || name == kSharedReaderIconName)))
            throw PackageError("nome riservato nell'archivio: " + name);
    result.program = entryNamed(entries, program);
    result.document = entryNamed(entries, document);
    lines.erase(lines.begin());
    result.licenceLines = std::move(lines);
}

// What a sink received counts only once this returns, as the CRC is checked last. An entry of
// 100000 bytes is asked for as 65536 and then 34464; shorter reads just take more rounds, and an
// empty entry goes straight to the final check.
void PackageArchive::ReadEntry(const PackageEntry& entry, const Sink& sink) const
{
    std::unique_ptr<zip_file_t, EntryCloser> in(zip_fopen_index(m_zip->archive.get(), entry.index, 0));
    if (!in)
        throw PackageError("voce illeggibile nell'archivio: " + entry.name);
    std::vector<char> piece(kPieceSize);
    std::uint64_t got = 0;
    while (got < entry.size) {
        const std::uint64_t want = std::min<std::uint64_t>(piece.size(), entry.size - got);
        const zip_int64_t n = zip_fread(in.get(), piece.data(), want);
        if (n <= 0)
            throw PackageError("voce danneggiata nell'archivio: " + entry.name);
        got += std::uint64_t(n);
        sink(std::span<const char>(piece.data(), std::size_t(n)));
    }
    // Reading past the end checks the CRC.
    char extra;
    // One more byte means the entry is longer than stated and -1 a failed check; only 0 is a
    // proper end.
    if (zip_fread(in.get(), &extra, 1) != 0)
        throw PackageError("voce danneggiata nell'archivio: " + entry.name);
}

EbookPackage ReadEbookPackage(std::string_view package)
{
    const PackageArchive archive(package);
    const auto skip = [](std::span<const char>) {};
    archive.ReadEntry(archive.Package().program, skip);
    archive.ReadEntry(archive.Package().document, skip);
    return archive.Package();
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

void InstallEbookPackage(const PackageArchive& archive, const InstallTarget& target)
{
    const EbookPackage& package = archive.Package();
    // Folders made here go again when the package turns out damaged.
    std::vector<fs::path> made;
    // Deepest first, so that the clean-up can remove each folder before its parent: when only
    // share exists, made holds KQ/ebooks and then KQ.
    for (fs::path f = target.folder; !f.empty() && !fs::exists(f); f = f.parent_path())
        made.push_back(f);
    fs::create_directories(target.folder);
    // Files this install put where there was none go again when a later
    // step fails: nothing it wrote may stay behind unlisted.
    std::vector<fs::path> placed;
    const auto commitNew = [&placed](SafeFileWriter& out, mode_t mode) {
        std::error_code ec;
        // Must be asked before the commit, which puts a file there itself. symlink_status counts a
        // dangling link as present.
        const bool existed = fs::exists(fs::symlink_status(out.target(), ec));
        commitWithMode(out, mode);
        if (!existed)
            placed.push_back(out.target());
    };
    try {
        SafeFileWriter setup(target.tempFolder / package.setupText.name);
        SafeFileWriter program(target.folder / package.program.name);
        SafeFileWriter document(target.folder / package.document.name);
        setup.write(package.setupData);
        // Both reads finish before the first commit, so an entry found damaged at its last byte
        // replaces nothing.
        archive.ReadEntry(package.program, [&program](std::span<const char> piece) {
            program.write(std::string_view(piece.data(), piece.size()));
        });
        archive.ReadEntry(package.document, [&document](std::span<const char> piece) {
            document.write(std::string_view(piece.data(), piece.size()));
        });
        // The document's name is the package's own choice: it goes first,
        // so that a name the folder refuses leaves the shared reader alone.
        commitNew(document, 0644);
        commitNew(program, 0755);
        commitNew(setup, 0600);
        // The setup text lies in the temporary folder and so is not listed. A failure here still
        // takes back the newly placed files.
        AddToManifest(target.folder, {package.program.name, package.document.name});
    } catch (...) {
        std::error_code ec;
        for (auto file = placed.rbegin(); file != placed.rend(); ++file)
            fs::remove(*file, ec);
        // remove refuses a folder that still holds something, and ec keeps such a failure from
        // replacing the exception rethrown below.
        for (const fs::path& f : made)
            fs::remove(f, ec);
        throw;
    }
}

std::vector<std::string> ReaderArguments(const EbookPackage& package, const fs::path& folder)
{
    // "-reverse" would be taken by the toolkit before the reader sees it.
    const std::string& name = package.document.name;
    // A bare name is enough because main enters the folder before it starts the reader.
    return {kInitSwitch, name.starts_with('-') ? (folder / name).string() : name};
}

} // namespace kq::tandrel
