#pragma once
// The selection stream: a piece of rich text with the document objects it
// needs (links, paragraph styles and pictures, embedded objects), as the
// clipboard, drag and drop, table cell blocks, the link dialog and printing
// carry it. Little-endian:
//   int32 version (1, or 3 for one picture)
//   int32 L, L x (int32 kind, int32 old page-local reference, object stream)
//   int32 S, S x (int32 kind 5, 6 or 17, object stream)
//   int32 E, E x (int32 kind, int32 old control index, object stream)
//   int32 P, P paragraphs of markup in storage mode, byte 0.
// Writing and reading work on paragraphs and the document; the text box
// hands them in through SelectionSource and PasteTarget.

#include "editor/TXBKPos.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class TXBKoggetto;
class TXBKset;
class ParagraphHost;

inline constexpr std::int32_t kSelectionStreamVersion = 1;
inline constexpr std::int32_t kPictureStreamVersion = 3;

// Modes of SaveSelection: complete (another document may read it), or a
// copy within the same document (drag and drop, link dialog, printing).
inline constexpr std::uint8_t kSaveComplete = 0;
inline constexpr std::uint8_t kSaveSameDocument = 1;
inline constexpr std::uint8_t kSaveForPrinting = 2;

// The HTML attribute an image copied within a document carries its file in.
inline constexpr std::string_view kExternalFileAttr = "externalfile";
// The largest picture file a pasted stream may name.
inline constexpr std::uintmax_t kMaxExternalPictureSize = 64ull << 20;

// A stream that cannot be read whole. what() is the message the user reads.
class SelectionStreamError : public std::runtime_error {
public:
    SelectionStreamError();
};

// One object of a stream: its kind, the old reference or control index it
// was known by, and the bytes of its object stream.
struct StreamObject {
    std::uint8_t kind = 0;
    std::int32_t oldId = -1;
    std::span<const std::uint8_t> bytes;
    // Framed whole but not of a kind its list allows, or not of its listed
    // kind; only a link may be so and be passed over.
    bool unreadable = false;
};

struct ParsedSelection {
    std::int32_t version = 0;
    std::vector<StreamObject> links;
    std::vector<StreamObject> shared;
    std::vector<StreamObject> embedded;
    std::int32_t paragraphCount = 0;
    // The markup up to the terminating 0 byte (which is not part of it).
    std::string_view markup;
};

// The version a stream starts with; nothing when it has fewer than 4 bytes.
std::optional<std::int32_t> SelectionStreamVersion(std::span<const std::uint8_t> bytes);

// Checks the whole stream and gives its parts (spans into bytes). Every
// count and size is checked against what is left before anything is taken;
// shared kinds are 5, 6 and 17 only; each object stream must be whole, of
// the kind it is listed with; the markup must end with its 0 byte and can
// hold at least the paragraph count. Throws SelectionStreamError.
ParsedSelection ParseSelectionStream(std::span<const std::uint8_t> bytes);

// The text a stream is written from.
struct SelectionSource {
    const Paragraphs* paragraphs = nullptr;
    TXBKPos start;
    TXBKPos end;
    // The document of the text; styles of mode 0 come from it.
    TXBKset* document = nullptr;
};

struct SavedSelection {
    bool written = false;
    // The first picture object collected in mode 0, nullptr when none.
    TXBKoggetto* picture = nullptr;
};

// Writes the selection [start, end) of source as a selection stream at the
// end of out. Nothing is written when a position is outside the text. In a
// mode other than 0 a placed picture holding its own picture carries the
// picture's file name in the stream's copy only. Throws ContentReadError
// when an object's content cannot be read (out is then unchanged).
SavedSelection SaveSelection(const SelectionSource& source, std::vector<std::uint8_t>& out, std::uint8_t mode);

// The stream of one placed picture as an image's copy writes it (version
// 3): its picture as a shared object, the image as embedded object 1 and
// one paragraph holding it. Throws ContentReadError when a content cannot
// be read.
std::vector<std::uint8_t> PictureSelectionStream(TXBKoggetto& placedPicture);

// The same stream for a placed picture copied as itself: the links and
// special links its zones lead to (found through host, the box showing
// it; none without one), each of its three pictures as shared objects, and
// the image carrying its own picture's file name when it has no picture
// object. Throws ContentReadError when a content cannot be read.
std::vector<std::uint8_t> PlacedPictureCopyStream(TXBKoggetto& placedPicture, ParagraphHost* host);

} // namespace kq
