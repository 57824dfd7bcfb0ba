#pragma once
// The layout of a native document file: header, kind table, record area and
// content area. Everything is checked against the file's size before any of
// it is used, so a damaged or hostile file is refused with a message instead
// of driving reads or allocations.

#include "model/XBKheader.h"
#include "platform/ReadOnlyFile.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kq {

// One row of the kind table.
struct XBKkindRow {
    std::int32_t offset = 0;     // of the first record, within the record area
    std::int32_t recordSize = 0; // S, as written
    std::int32_t count = 0;      // N
};

struct XBKlayout {
    static constexpr int MaxKinds = 27;
    static constexpr size_t TableStart = XBKheader::Size;
    static constexpr size_t RowSize = 12;
    // The fields of a row.
    static constexpr size_t RowOffsetAt = 0;
    static constexpr size_t RowRecordSizeAt = 4;
    static constexpr size_t RowCountAt = 8;
    static constexpr std::int32_t MaxRecordSize = 65536; // records are 668 bytes; more is damage
    static constexpr std::int32_t MaxCount = 0xFFFFFF;   // counts are stored in 24 bits

    XBKheader header;
    std::vector<XBKkindRow> rows; // kinds 0..H
    std::uint64_t recordAreaStart = 0;
    std::uint64_t recordAreaSize = 0; // R
    std::uint64_t contentStart = 0;   // where the content area begins
    std::uint64_t fileSize = 0;

    // Where a kind's row lies in the file.
    static constexpr size_t RowAt(int kind) { return TableStart + RowSize * size_t(kind); }
    // Where R lies, and the record area starts, after rows 0..highestKind.
    static constexpr size_t RecordAreaSizeAt(int highestKind) { return RowAt(highestKind + 1); }
    static constexpr size_t RecordAreaAt(int highestKind) { return RecordAreaSizeAt(highestKind) + 4; }

    // The file position of record i of a kind; the caller checks i < count.
    std::uint64_t recordPosition(int kind, std::int32_t i) const;
    // Rows beyond the table read as empty.
    XBKkindRow row(int kind) const;
};

enum class XBKlayoutStatus {
    Ok,
    TooShort,        // shorter than the header: fails without a message
    UnknownFormat,   // "Formato sconosciuto."
    Obsolete,        // version 1 with H at most 7
    TooNew,          // version 3 or higher
    TooManyKinds,    // H of 27 or more
    DamagedTable,    // the kind table does not fit the file
    DamagedRecords,  // a row's records lie outside the record area
    ReadFailed,      // the file could not be read
};

enum class XBKmessageKind { None, Information, Error };

struct XBKlayoutResult {
    XBKlayoutStatus status = XBKlayoutStatus::Ok;
    XBKlayout layout; // complete only when ok()
    bool ok() const { return status == XBKlayoutStatus::Ok; }
    // The box the loader shows for the status (UTF-8, lines split by "\r").
    std::string message() const;
    XBKmessageKind messageKind() const;
};

// Texts of the boxes.
extern const char* const XBKunknownFormatText;
extern const char* const XBKobsoleteText;
extern const char* const XBKtooNewText;
extern const char* const XBKdamagedTableText;
extern const char* const XBKdamagedRecordsText;
// A content that lies beyond the file's end (a file cut short); the loader
// adds which object.
extern const char* const XBKdamagedContentText;

// Reads exactly out.size() bytes at offset; false when it cannot.
using XBKreadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

struct XBKlayoutRules {
    // The loader's own files: magic, the obsolete version 1 and version 3 and
    // up are refused. Other documents looked into by links skip the magic and
    // the version-1 test, and refuse versions above 2 all the same.
    bool checkMagic = true;
    bool refuseObsolete = true;
};

// The header step of loading: reads the header, the H + 1 rows and R, and
// validates them against fileSize. Reads only within the first bytes of the
// file and allocates nothing in proportion to what the file claims.
XBKlayoutResult ReadXBKlayout(std::uint64_t fileSize, const XBKreadAt& read, XBKlayoutRules rules = {});
XBKlayoutResult ReadXBKlayout(std::span<const std::uint8_t> file, XBKlayoutRules rules = {});

// The loader's header step on an open document file: the layout by the
// loader's rules, with a version-1 header brought up to date (its export
// prefix made from the file's name).
XBKlayoutResult ReadXBKfile(const ReadOnlyFile& file);

} // namespace kq
