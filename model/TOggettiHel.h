#pragma once
// The 27 object kinds of a document and what each kind's record looks like
// from outside: its persistent size and its free and in-use state values.

#include <cstdint>

namespace kq {

enum TOggettiHel : std::uint8_t {
    testoHtml = 0,
    internetLink = 1,
    zipLink = 2,
    genLink = 3,
    keyword = 4,
    immagine = 5,
    mappaClic = 6,
    programma = 7,
    tabellaHtml = 8,
    mappaFrame = 9,
    speclink = 10,
    shortObj = 11,
    custom = 12,
    dbloc = 13,
    spazio4 = 14,
    spazio5 = 15,
    immagineNew = 16,
    stileParagrafo = 17,
    fontFace = 18,
    formato = 19,
    inputStat = 20,
    inputDin = 21,
    bottoneCGI = 22,
    inizioForm = 23,
    multiMedia = 24,
    none = 25,
    testoHtmlRtf = 26,
};

// Number of kinds the document keeps lists for.
inline constexpr int kKindCount = 27;
// Kinds 0..kStoredKindCount-1 have a row in a saved kind table.
inline constexpr int kStoredKindCount = 26;
// Every object carries this many record bytes; only RecordSizeOfKind persist.
inline constexpr int kRecordBufferSize = 668;

// Persistent record size of a kind; only the low 7 bits of the value count.
std::int32_t RecordSizeOfKind(std::uint8_t kind);

// State byte value of a free object of the kind, or -1 when the kind is
// never free by its state (keyword: by name; 2, 6, 14, 15, 25, 26: never).
int FreeStateOfKind(std::uint8_t kind);
// State byte SetInUse gives the kind, or -1 when SetInUse leaves it alone.
int InUseStateOfKind(std::uint8_t kind);

// A kind the document keeps a list for (0..26).
inline constexpr bool IsListKind(int kind) { return kind >= 0 && kind < kKindCount; }

// Kinds whose view is a control embedded in the page's text.
inline constexpr bool HasInlineView(int kind)
{
    return kind == tabellaHtml || kind == shortObj || kind == dbloc || kind == immagineNew
           || (kind >= inputStat && kind <= multiMedia);
}

} // namespace kq
