#pragma once
// The frame-layout stream: 58-byte frame records in pre-order (a frame, then
// each child followed by its own subtree). Two containers hold it: the raw
// records of a frame-map object (the record size lies in the object's
// record) and the stream or .frm file form, int32 0x1234, int32 record size,
// then the records. The readers are pure functions of their input that check
// everything before they build, so a refused layout leaves the shown one as
// it was.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

constexpr std::size_t kFrameRecordSize = 58;
constexpr std::int32_t kFrameStreamMagic = 0x1234;
constexpr std::size_t kFrameStreamHeaderSize = 8;
// Limits of a layout the readers accept.
constexpr int kMaxFrameDepth = 16;
constexpr int kMaxFrameCount = 256;
constexpr std::size_t kFrameNameMax = 19;
// The system colour of button faces, the splitters' default colour.
constexpr std::int32_t kFrameColourBtnFace = std::int32_t(0x8000000F);

// Offsets in the 58-byte record.
namespace FrameRecordOffset {
constexpr std::size_t Id = 0;
constexpr std::size_t ParentId = 4;
constexpr std::size_t Name = 8; // length byte + 19 characters
constexpr std::size_t Kind = 28;
constexpr std::size_t LegacyA = 29;
constexpr std::size_t LegacyB = 30;
constexpr std::size_t Scrolling = 31;
constexpr std::size_t HasChildren = 32;
constexpr std::size_t Resizable = 33;
constexpr std::size_t PageNumber = 34;
constexpr std::size_t Percent = 38;
constexpr std::size_t Reserved42 = 42;
constexpr std::size_t Colour = 46;
constexpr std::size_t Reserved50 = 50;
constexpr std::size_t PageBorder = 51;
constexpr std::size_t Pixels = 52;
constexpr std::size_t BarWidth = 56;
constexpr std::size_t SizeKind = 57;
} // namespace FrameRecordOffset

// A frame's place in its parent.
enum FrameKind : std::uint8_t {
    kFrameTop = 0,       // top frame of a horizontal split
    kFrameLeft = 1,      // left frame of a vertical split
    kFrameTopOld = 2,    // read as kFrameTop, never written
    kFrameRestBelow = 3, // rest frame of a horizontal split
    kFrameLeftOld = 4,   // read as kFrameLeft, never written
    kFrameRestRight = 5, // rest frame of a vertical split
};

enum FrameSizeKind : std::uint8_t {
    kFrameSizePercent = 0,
    kFrameSizePixels = 1,
    kFrameSizeRest = 2, // HTML "*"
};

constexpr std::int32_t kNoParentFrame = -1;
constexpr std::int32_t kNoFramePage = -1;

// A layout the readers refuse; what() is "Formato file errato!".
class FrameLayoutError : public std::runtime_error {
public:
    FrameLayoutError();
};

// One frame record, kept exactly as stored.
class FrameRecord {
public:
    // The defaults of a new frame: name "Frame" + the id's low 24 bits in hex.
    static FrameRecord Defaults(std::int32_t id);

    const std::array<std::uint8_t, kFrameRecordSize>& Bytes() const { return m_bytes; }

    std::int32_t Id() const { return I32(FrameRecordOffset::Id); }
    void SetId(std::int32_t v) { SetI32(FrameRecordOffset::Id, v); }
    std::int32_t ParentId() const { return I32(FrameRecordOffset::ParentId); }
    void SetParentId(std::int32_t v) { SetI32(FrameRecordOffset::ParentId, v); }
    std::string Name() const;
    void SetName(std::string_view name); // cut to 19 characters
    std::uint8_t Kind() const { return m_bytes[FrameRecordOffset::Kind]; }
    void SetKind(std::uint8_t v) { m_bytes[FrameRecordOffset::Kind] = v; }
    bool Scrolling() const { return m_bytes[FrameRecordOffset::Scrolling] == 1; }
    void SetScrolling(bool v) { m_bytes[FrameRecordOffset::Scrolling] = v ? 1 : 0; }
    bool HasChildren() const { return m_bytes[FrameRecordOffset::HasChildren] == 1; }
    void SetHasChildren(bool v) { m_bytes[FrameRecordOffset::HasChildren] = v ? 1 : 0; }
    bool Resizable() const { return m_bytes[FrameRecordOffset::Resizable] == 1; }
    void SetResizable(bool v) { m_bytes[FrameRecordOffset::Resizable] = v ? 1 : 0; }
    std::int32_t PageNumber() const { return I32(FrameRecordOffset::PageNumber); }
    void SetPageNumber(std::int32_t v) { SetI32(FrameRecordOffset::PageNumber, v); }
    std::int32_t Percent() const { return I32(FrameRecordOffset::Percent); }
    void SetPercent(std::int32_t v) { SetI32(FrameRecordOffset::Percent, v); }
    std::int32_t Colour() const { return I32(FrameRecordOffset::Colour); }
    void SetColour(std::int32_t v) { SetI32(FrameRecordOffset::Colour, v); }
    bool PageBorder() const { return m_bytes[FrameRecordOffset::PageBorder] == 1; }
    void SetPageBorder(bool v) { m_bytes[FrameRecordOffset::PageBorder] = v ? 1 : 0; }
    std::int32_t Pixels() const { return I32(FrameRecordOffset::Pixels); }
    void SetPixels(std::int32_t v) { SetI32(FrameRecordOffset::Pixels, v); }
    std::uint8_t BarWidth() const { return m_bytes[FrameRecordOffset::BarWidth]; }
    void SetBarWidth(std::uint8_t v) { m_bytes[FrameRecordOffset::BarWidth] = v; }
    std::uint8_t SizeKind() const { return m_bytes[FrameRecordOffset::SizeKind]; }
    void SetSizeKind(std::uint8_t v) { m_bytes[FrameRecordOffset::SizeKind] = v; }

    // Reads a record of recordSize (1..58) bytes over this one: the bytes
    // beyond it keep their values, a short record takes the defaults its
    // legacy flags ask for, and a name length above 19 is cut to 19.
    void ReadOver(std::span<const std::uint8_t> record);
    // The 58 bytes as written: legacy flags and reserved bytes 0.
    std::array<std::uint8_t, kFrameRecordSize> WrittenBytes() const;

    bool operator==(const FrameRecord&) const = default;

private:
    std::int32_t I32(std::size_t at) const;
    void SetI32(std::size_t at, std::int32_t v);

    std::array<std::uint8_t, kFrameRecordSize> m_bytes{};
};

// A layout as plain data: a frame and its children in layout order.
struct FrameNode {
    FrameRecord record;
    std::vector<FrameNode> children;
};

// Reads the records of a frame-map object (from position 0). The root is the
// first record; its children follow while the next record names it as
// parent; what follows the root's subtree is ignored. Throws
// FrameLayoutError for a record size outside 1..58, a stream ending inside a
// record, a record naming itself as parent, more than 16 levels or 256
// frames, or an id seen before.
FrameNode ReadFrameLayoutRecords(std::span<const std::uint8_t> records, std::int32_t recordSize);
// Reads the stream form (int32 0x1234, int32 record size, records).
FrameNode ReadFrameLayoutStream(std::span<const std::uint8_t> stream);

// Writes a layout in pre-order with ids from a counter (1, 2, ...), the
// parent ids matching and -1 for the root, has-children set when split.
std::vector<std::uint8_t> WriteFrameLayoutRecords(const FrameNode& root);
std::vector<std::uint8_t> WriteFrameLayoutStream(const FrameNode& root);

} // namespace kq
