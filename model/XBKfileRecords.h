#pragma once
// The per-object steps of saving a document file: each object's record goes
// to the record area and its contents to the content area. Contents are not
// copied here: the content stream notes where each piece comes from (memory,
// the open document file, an outside file) and is written out, streaming,
// once the records are complete.

#include "model/FileFingerprint.h"
#include "model/TXBKoggetto.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SafeFileWriter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <span>
#include <string>
#include <vector>

namespace kq {

class XBKcontentStream {
public:
    // The offset within the content area the next piece gets.
    std::uint64_t Position() const { return m_size; }
    // Each Add answers the offset its bytes get. Contents that several
    // records share (one buffer, one span of the open file) are written
    // once and every record names that one place.
    // Bytes that stay where they are until WriteTo (no copy is made).
    // share false: the bytes get a place of their own, right here.
    std::uint64_t AddView(std::span<const std::uint8_t> bytes, bool share = true);
    std::uint64_t AddOwned(std::vector<std::uint8_t> bytes);
    // size bytes at position of the open document file.
    std::uint64_t AddFromFile(const ContentReader& file, std::uint64_t position, std::uint64_t size, bool share = true);
    // A whole outside file, expected to hold size bytes.
    void AddExternalFile(std::filesystem::path file, std::uint64_t size);

    // Whether a piece comes from the open document file.
    bool UsesOpenFile() const { return m_usesOpenFile; }

    // Streams every piece in order, each byte also into written; pieces
    // of the open document file are checked against its fingerprint on the
    // way (FileChangedError). ContentReadError naming a file that failed.
    void WriteTo(SafeFileWriter& out, FingerprintBuilder& written) const;

private:
    struct Piece {
        enum Source { View, Owned, OpenFile, External } source = View;
        std::span<const std::uint8_t> view;
        std::vector<std::uint8_t> owned;
        const ContentReader* file = nullptr;
        std::filesystem::path path;
        std::uint64_t position = 0;
        std::uint64_t size = 0;
    };
    std::vector<Piece> m_pieces;
    std::uint64_t m_size = 0;
    bool m_usesOpenFile = false;
    std::map<std::pair<const std::uint8_t*, std::size_t>, std::uint64_t> m_views;
    std::map<std::tuple<const ContentReader*, std::uint64_t, std::uint64_t>, std::uint64_t> m_spans;
};

// What saving needs around the objects.
struct XBKsaveContext {
    // The open document file contents still in it are streamed from.
    const ContentReader* documentFile = nullptr;
    std::vector<std::string>* errors = nullptr;
    // Set when another program changed the open file and the book goes to
    // another file: a content of the open file that no longer reads as it
    // was is stored empty and its object's name added here.
    std::vector<std::string>* lostContents = nullptr;
};

// Brings a page still in version-1 markup to the current markup before it
// is saved: the document services' upgrader, else TXBKoggetto::UpgradeText.
void UpgradePageMarkup(TXBKoggetto& page);

// Puts the object's contents into the stream and their offsets and sizes
// into record (a copy of the object's). Contents that cannot be read add
// "Errore nell'apertura file: " and the file to the error list.
void WriteObjectBlobs(const TXBKoggetto& object, ObjectRecord& record, XBKcontentStream& contents,
                      const XBKsaveContext& context);
// Appends the object's persistent record (free objects as they are).
void WriteObjectRecord(const TXBKoggetto& object, std::vector<std::uint8_t>& records,
                       XBKcontentStream& contents, const XBKsaveContext& context);
// The record of an empty slot of a kind: a cleared object's.
void WriteFreeRecord(std::uint8_t kind, std::vector<std::uint8_t>& records);

} // namespace kq
