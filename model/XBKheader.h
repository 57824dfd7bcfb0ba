#pragma once
// The 1978-byte header at the start of a native document file. Every field is
// read and written explicitly; the bytes no field covers (the slack after
// short strings and the free text, the reserved bytes) are kept as read, so a
// header from an unknown file is written back byte for byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kq {

struct XBKheader {
    static constexpr size_t Size = 1978;
    static constexpr std::uint8_t NewHighestKind = 26;   // a document in memory
    static constexpr std::uint8_t SavedHighestKind = 25; // what a save writes
    static constexpr std::int16_t CurrentVersion = 2;
    static constexpr std::string_view UntitledTitle = "Senza titolo";
    static constexpr size_t FurtherInfoSize = 1258;

    std::array<std::uint8_t, 4> magic{};     // "OZNO", any case
    std::string title;                       // string[79] at 4
    std::string furtherInfo;                 // 1258 bytes at 84, up to the first 0
    std::int32_t readingOrderRef = 0;        // 1342; 0 or below: none
    std::string ExpPrefix;                   // string[16] at 1346
    std::string editLock;                    // string[16] at 1363 (see EditLock.h)
    std::string company;                     // string[79] at 1380
    std::string rights;                      // string[79] at 1460
    std::string authors;                     // string[79] at 1540
    std::uint8_t highestKind = 0;            // 1620
    std::int16_t version = 0;                // 1621
    std::uint8_t readOnly = 0;               // 1623: 1 = locked against editing
    std::int32_t contentsPage = 0;           // 1624
    std::int32_t coverPage = 0;              // 1628
    std::int32_t saveCounter = 0;            // 1632
    std::uint8_t showContentsButton = 0;     // 1636
    std::uint8_t showSearchButton = 0;       // 1637
    std::uint8_t showHelpButton = 0;         // 1638
    std::uint8_t hideCoverButton = 0;        // 1639
    std::uint8_t reserved1640 = 0;           // 1640
    std::uint8_t hideAllButtons = 0;         // 1641
    std::string firstFontName;               // string[39] at 1642
    std::string secondFontName;              // string[39] at 1682
    std::int16_t pixelsPerInch = 0;          // 1722
    std::int32_t defaultHeaderPage = -1;     // 1724; -1 none
    std::int32_t defaultFooterPage = -1;     // 1728; -1 none
    std::int32_t customOrderRef = 0;         // 1732; 0 or below: none
    std::int32_t backgroundColour = 0;       // 1736, 0x00BBGGRR
    std::int32_t backgroundPicture = -1;     // 1740; -1 none
    std::uint16_t language = 0;              // 1744, an LCID
    std::int32_t textColour = 0;             // 1746
    std::int32_t linkColour = 0;             // 1750
    std::int32_t visitedLinkColour = 0;      // 1754
    std::int32_t propertyObjectRef = 0;      // 1758; 0 or below: none
    std::uint8_t coverExportedAsIndex = 0;   // 1762
    std::array<std::uint8_t, 20> reserved1763{};
    std::array<std::uint8_t, 195> reserved1783{};

    // The magic compared after upper-casing.
    bool hasKnownMagic() const;

    // Reads the first Size bytes (RecordRangeError when fewer are given).
    static XBKheader read(std::span<const std::uint8_t> bytes);
    // Writes the Size bytes at the start of out (RecordRangeError when shorter).
    void write(std::span<std::uint8_t> out) const;
    std::array<std::uint8_t, Size> toBytes() const;

    // Equal when they write the same bytes.
    bool operator==(const XBKheader& other) const { return toBytes() == other.toBytes(); }

private:
    // The bytes under the fields as last read; only those no field covers
    // reach the output.
    std::array<std::uint8_t, Size> m_image{};
};

// The header of a new document: the defaults above with authors and pixels
// per inch from the system (the login name, at most 79 characters).
XBKheader NewDocumentHeader();

// The export prefix a file name gives: the name without folder and
// extension, unsafe characters made "_", cut to maxLength, in lower case.
// fileName is UTF-8 (a file system name); the prefix is document text.
std::string ExportPrefixFromFileName(std::string_view fileName, size_t maxLength);

// Brings a version-1 header up to date; fileName gives the export prefix.
void ConvertVersion1Header(XBKheader& header, std::string_view fileName);

// The header changes a save makes before writing to targetFileName (UTF-8):
// highest kind 25, the version, one save more, the screen's pixels per inch,
// an export prefix when empty, and an untitled document titled after the file.
void UpdateHeaderForSave(XBKheader& header, std::string_view targetFileName, std::int16_t version);

} // namespace kq
