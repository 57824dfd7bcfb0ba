/*
 * Works out where the kind table, the records and the content of a document file lie, and turns
 * each refusal into a status with its message. ReadXBKlayout does the checking through a read
 * callback, so the same steps serve an open file and bytes in memory. Each check makes the
 * arithmetic or the read after it valid, so their order matters. Row lookups and record positions
 * then work from the accepted layout without reading the file again.
 */
#include "model/XBKlayout.h"

#include "platform/RecordView.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kq {

const char* const XBKunknownFormatText = "Formato sconosciuto.";
const char* const XBKobsoleteText =
    "Attenzione: file salvato con una versione del programma\ranteriore alla 0.98. Non più supportato. UNSUPPORTED\r";
const char* const XBKtooNewText =
    "File non supportato dalla corrente versione del programma.\r"
    "Richiedere al produttore una versione aggiornata del programma.";
const char* const XBKdamagedTableText = "File danneggiato: la tabella degli oggetti non è valida.";
const char* const XBKdamagedRecordsText = "File danneggiato: gli oggetti non sono contenuti nel file.";
const char* const XBKdamagedContentText = "File danneggiato: il contenuto di un oggetto va oltre la fine del file";

// Widened to 64 bits before multiplying. With the record area at 2294, offset 1336 and size 668,
// record 2 lies at 2294 + 1336 + 1336 = 4966.
std::uint64_t XBKlayout::recordPosition(int kind, std::int32_t i) const
{
    const XBKkindRow r = row(kind);
    return recordAreaStart + std::uint64_t(r.offset) + std::uint64_t(i) * std::uint64_t(r.recordSize);
}

// A file with a lower highest kind has fewer rows; the empty row returned for the others has count
// 0, so a loop over its records does nothing.
XBKkindRow XBKlayout::row(int kind) const
{
    if (kind < 0 || size_t(kind) >= rows.size())
        return {};
    return rows[size_t(kind)];
}

// TooShort and ReadFailed give an empty text although they are failures, so test ok() and not the
// message for success.
std::string XBKlayoutResult::message() const
{
    switch (status) {
    case XBKlayoutStatus::UnknownFormat: return XBKunknownFormatText;
    case XBKlayoutStatus::Obsolete: return XBKobsoleteText;
    case XBKlayoutStatus::TooNew:
    case XBKlayoutStatus::TooManyKinds: return XBKtooNewText;
    case XBKlayoutStatus::DamagedTable: return XBKdamagedTableText;
    case XBKlayoutStatus::DamagedRecords: return XBKdamagedRecordsText;
    case XBKlayoutStatus::Ok:
    case XBKlayoutStatus::TooShort:
    case XBKlayoutStatus::ReadFailed: break;
    }
    return {};
}

// None goes with exactly those statuses for which message() is empty; a new status needs a case in
// both.
XBKmessageKind XBKlayoutResult::messageKind() const
{
    switch (status) {
    case XBKlayoutStatus::Obsolete: return XBKmessageKind::Information;
    // A file that cannot be opened is an error, shown as one.
    case XBKlayoutStatus::UnknownFormat:
    case XBKlayoutStatus::TooManyKinds:
    case XBKlayoutStatus::DamagedTable:
    case XBKlayoutStatus::DamagedRecords:
    case XBKlayoutStatus::TooNew: return XBKmessageKind::Error;
    case XBKlayoutStatus::Ok:
    case XBKlayoutStatus::TooShort:
    case XBKlayoutStatus::ReadFailed: break;
    }
    return XBKmessageKind::None;
}

XBKlayoutResult ReadXBKlayout(std::uint64_t fileSize, const XBKreadAt& read, XBKlayoutRules rules)
{
    XBKlayoutResult result;
    // Returns a copy of the result as filled so far, so a refusal after the header was read still
    // carries that header.
    auto fail = [&result](XBKlayoutStatus status) {
        result.status = status;
        return result;
    };
    XBKlayout& l = result.layout;
    l.fileSize = fileSize;
    // Also keeps fileSize - TableStart below from wrapping, since the table starts right where the
    // header ends.
    if (fileSize < XBKheader::Size)
        return fail(XBKlayoutStatus::TooShort);

    std::array<std::uint8_t, XBKheader::Size> headerBytes{};
    if (!read(0, headerBytes))
        return fail(XBKlayoutStatus::ReadFailed);
    l.header = XBKheader::read(headerBytes);
    const XBKheader& h = l.header;

    if (rules.checkMagic && !h.hasKnownMagic())
        return fail(XBKlayoutStatus::UnknownFormat);
    if (rules.refuseObsolete && h.version == 1 && h.highestKind <= 7)
        return fail(XBKlayoutStatus::Obsolete);
    if (h.version >= 3)
        return fail(XBKlayoutStatus::TooNew);
    // The stored byte can be as high as 255. This bounds rowCount to 27, the number of rows
    // tableBuffer holds, and must come before the table span is made.
    if (h.highestKind >= XBKlayout::MaxKinds)
        return fail(XBKlayoutStatus::TooManyKinds);

    // H + 1 rows and R; H is below 27 here, so this is at most 328 bytes.
    const size_t rowCount = size_t(h.highestKind) + 1;
    const size_t tableBytes = rowCount * XBKlayout::RowSize + 4;
    // Highest kind 25 means 26 rows, so 26 * 12 + 4 = 316 bytes must follow the header. Once they
    // do, fileSize - recordAreaStart cannot wrap either.
    if (fileSize - XBKlayout::TableStart < tableBytes)
        return fail(XBKlayoutStatus::DamagedTable);
    std::array<std::uint8_t, XBKlayout::MaxKinds * XBKlayout::RowSize + 4> tableBuffer{};
    const std::span<std::uint8_t> table(tableBuffer.data(), tableBytes);
    if (!read(XBKlayout::TableStart, table))
        return fail(XBKlayoutStatus::ReadFailed);
    const ConstRecordView t(table);

    l.recordAreaStart = XBKlayout::TableStart + tableBytes;
    const std::int32_t r = t.i32(rowCount * XBKlayout::RowSize);
    // The area may reach exactly to the file's end, leaving no content: in a file of 3000 bytes
    // with the area at 2294, a size of 706 passes and 707 is refused.
    if (r < 0 || std::uint64_t(r) > fileSize - l.recordAreaStart)
        return fail(XBKlayoutStatus::DamagedRecords);
    l.recordAreaSize = std::uint64_t(r);
    l.contentStart = l.recordAreaStart + l.recordAreaSize;

    l.rows.reserve(rowCount);
    for (size_t k = 0; k < rowCount; ++k) {
        XBKkindRow row;
        row.offset = t.i32(k * XBKlayout::RowSize + XBKlayout::RowOffsetAt);
        row.recordSize = t.i32(k * XBKlayout::RowSize + XBKlayout::RowRecordSizeAt);
        row.count = t.i32(k * XBKlayout::RowSize + XBKlayout::RowCountAt);
        if (row.count < 0 || row.count > XBKlayout::MaxCount)
            return fail(XBKlayoutStatus::DamagedTable);
        // An empty kind's offset and size are never used.
        if (row.count > 0) {
            if (row.recordSize <= 0 || row.recordSize > XBKlayout::MaxRecordSize)
                return fail(XBKlayoutStatus::DamagedTable);
            // At most 2^24 records of 2^16 bytes: no overflow in 64 bits.
            const std::uint64_t span = std::uint64_t(row.count) * std::uint64_t(row.recordSize);
            // The offset is tested first so that the subtraction cannot wrap. With an area of 2004
            // bytes and records of 668 at offset 668, two records need 1336 and just fit; three
            // need 2004 and are refused.
            if (row.offset < 0 || std::uint64_t(row.offset) > l.recordAreaSize
                || span > l.recordAreaSize - std::uint64_t(row.offset))
                return fail(XBKlayoutStatus::DamagedRecords);
        }
        l.rows.push_back(row);
    }
    return result;
}

XBKlayoutResult ReadXBKlayout(std::span<const std::uint8_t> file, XBKlayoutRules rules)
{
    return ReadXBKlayout(
        file.size(),
        [file](std::uint64_t offset, std::span<std::uint8_t> out) {
            // Comparing with what remains after offset avoids a sum that could overflow; the first
            // test keeps that subtraction from wrapping.
            if (offset > file.size() || out.size() > file.size() - offset)
                return false;
            std::memcpy(out.data(), file.data() + offset, out.size());
            return true;
        },
        rules);
}

XBKlayoutResult ReadXBKfile(const ReadOnlyFile& file)
{
    XBKlayoutResult result = ReadXBKlayout(
        file.size(), [&file](std::uint64_t offset, std::span<std::uint8_t> out) { return file.readAt(offset, out); });
    // Only an accepted layout is converted. Under the default rules a version-1 file that gets
    // here has a highest kind of 8 or more. The conversion changes the header in memory; rows and
    // positions stay as read.
    if (result.ok() && result.layout.header.version == 1)
        ConvertVersion1Header(result.layout.header, file.path().string());
    return result;
}

} // namespace kq
