#pragma once
// The self-installing e-book package as the stub reads it: the stub's own
// bytes, the package length (8 bytes, little-endian), then a zip holding the
// reader program, the setup text and the document. The entries are streamed
// from the archive to their files, never held whole in memory.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kq::tandrel {

inline constexpr const char* kSetupTextName = "!!licenseE.txt";
inline constexpr const char* kStartLinePrefix = "a=";
inline constexpr const char* kInitSwitch = "/INIT";
// The reader every package puts in the shared folder: no document may take
// its name, as none may take the install manifest's.
inline constexpr const char* kSharedReaderName = "velmar";
// The picture the reader puts beside itself for the menu entries.
inline constexpr const char* kSharedReaderIconName = "velmar.png";

class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One file of the archive: its name, its size and where it lies.
struct PackageEntry {
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t index = 0;
};

struct EbookPackage {
    PackageEntry program;
    PackageEntry setupText;
    PackageEntry document;
    // The setup text's bytes (the only entry read into memory).
    std::string setupData;
    // The setup text's lines after the start line: the licence message.
    std::vector<std::string> licenceLines;
};

// Where the zip starts in a package of these bytes; PackageError when there
// is no zip end record or the length field does not hold the package size.
std::uint64_t ArchiveOffset(std::string_view package);

// The archive of a package, open while the entries are read. Opening reads
// only the zip's directory and the setup text, and checks them: exactly the
// program, the setup text and the document its start line names, each a
// plain file name; the manifest's name is no entry's and the shared reader's
// (and its picture's) no document's.
class PackageArchive {
public:
    // A package in memory; the bytes must outlive the archive.
    explicit PackageArchive(std::string_view package);
    // A package file, read piece by piece.
    explicit PackageArchive(const std::filesystem::path& file);
    ~PackageArchive();
    PackageArchive(const PackageArchive&) = delete;
    PackageArchive& operator=(const PackageArchive&) = delete;

    const EbookPackage& Package() const { return m_package; }

    // Hands the entry's bytes to sink in pieces, then checks its size and
    // CRC; PackageError when they do not hold.
    using Sink = std::function<void(std::span<const char>)>;
    void ReadEntry(const PackageEntry& entry, const Sink& sink) const;

private:
    struct Zip;
    void open();

    std::unique_ptr<Zip> m_zip;
    EbookPackage m_package;
};

// Reads and checks the whole package in memory, every entry's CRC included.
EbookPackage ReadEbookPackage(std::string_view package);

// Where the files go.
struct InstallTarget {
    std::filesystem::path folder;     // the e-books' shared folder
    std::filesystem::path tempFolder; // the setup text's
};

// $XDG_DATA_HOME/KQ/ebooks (else ~/.local/share/KQ/ebooks) and the user's
// own temporary folder ($TMPDIR, else /tmp, then kq-<uid>).
InstallTarget DefaultInstallTarget();

// Streams the files to their places, each replaced only once all three were
// read whole, and lists the folder's two in its manifest. Throws
// PackageError, FileError or std::filesystem::filesystem_error; a failed
// install (a damaged entry, a name the folder refuses) leaves no file or
// folder of its own making behind.
void InstallEbookPackage(const PackageArchive& archive, const InstallTarget& target);

// The reader's arguments: "/INIT" and the document as one argument, named
// by its path in the folder when its name would read as an option.
std::vector<std::string> ReaderArguments(const EbookPackage& package, const std::filesystem::path& folder);

} // namespace kq::tandrel
