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

    // Where each field lies: the one table of header offsets. Strings are
    // short strings of at most ...Max characters.
    static constexpr size_t MagicAt = 0;
    static constexpr size_t TitleAt = 4;
    static constexpr size_t TitleMax = 79;
    static constexpr size_t FurtherInfoAt = 84;
    static constexpr size_t ReadingOrderRefAt = 1342;
    static constexpr size_t ExpPrefixAt = 1346;
    static constexpr size_t ExpPrefixMax = 16;
    static constexpr size_t EditLockAt = 1363;
    static constexpr size_t EditLockMax = 16;
    static constexpr size_t CompanyAt = 1380;
    static constexpr size_t RightsAt = 1460;
    static constexpr size_t AuthorsAt = 1540;
    static constexpr size_t NameMax = 79; // company, rights, authors
    static constexpr size_t HighestKindAt = 1620;
    static constexpr size_t VersionAt = 1621;
    static constexpr size_t ReadOnlyAt = 1623;
    static constexpr size_t ContentsPageAt = 1624;
    static constexpr size_t CoverPageAt = 1628;
    static constexpr size_t SaveCounterAt = 1632;
    static constexpr size_t ButtonsAt = 1636; // six bytes
    static constexpr size_t FirstFontAt = 1642;
    static constexpr size_t SecondFontAt = 1682;
    static constexpr size_t FontNameMax = 39;
    static constexpr size_t PixelsPerInchAt = 1722;
    static constexpr size_t DefaultHeaderPageAt = 1724;
    static constexpr size_t DefaultFooterPageAt = 1728;
    static constexpr size_t CustomOrderRefAt = 1732;
    static constexpr size_t BackgroundColourAt = 1736;
    static constexpr size_t BackgroundPictureAt = 1740;
    static constexpr size_t LanguageAt = 1744;
    static constexpr size_t TextColourAt = 1746;
    static constexpr size_t LinkColourAt = 1750;
    static constexpr size_t VisitedLinkColourAt = 1754;
    static constexpr size_t PropertyObjectRefAt = 1758;
    static constexpr size_t CoverAsIndexAt = 1762;
    static constexpr size_t Reserved1763At = 1763;
    static constexpr size_t Reserved1783At = 1783;

    std::array<std::uint8_t, 4> magic{};     // "OZNO", any case
    std::string title;                       // string[79]
    std::string furtherInfo;                 // FurtherInfoSize bytes, up to the first 0
    std::int32_t readingOrderRef = 0;        // 0 or below: none
    std::string ExpPrefix;                   // string[16]
    std::string editLock;                    // string[16] (see EditLock.h)
    std::string company;                     // string[79]
    std::string rights;                      // string[79]
    std::string authors;                     // string[79]
    std::uint8_t highestKind = 0;
    std::int16_t version = 0;
    std::uint8_t readOnly = 0;               // 1 = locked against editing
    std::int32_t contentsPage = 0;
    std::int32_t coverPage = 0;
    std::int32_t saveCounter = 0;
    std::uint8_t showContentsButton = 0;
    std::uint8_t showSearchButton = 0;
    std::uint8_t showHelpButton = 0;
    std::uint8_t hideCoverButton = 0;
    std::uint8_t reserved1640 = 0;
    std::uint8_t hideAllButtons = 0;
    std::string firstFontName;               // string[39]
    std::string secondFontName;              // string[39]
    std::int16_t pixelsPerInch = 0;
    std::int32_t defaultHeaderPage = -1;     // -1 none
    std::int32_t defaultFooterPage = -1;     // -1 none
    std::int32_t customOrderRef = 0;         // 0 or below: none
    std::int32_t backgroundColour = 0;       // 0x00BBGGRR
    std::int32_t backgroundPicture = -1;     // -1 none
    std::uint16_t language = 0;              // an LCID
    std::int32_t textColour = 0;
    std::int32_t linkColour = 0;
    std::int32_t visitedLinkColour = 0;
    std::int32_t propertyObjectRef = 0;      // 0 or below: none
    std::uint8_t coverExportedAsIndex = 0;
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
