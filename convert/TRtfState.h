#pragma once
// The formatting state of one RTF group and the stack of saved states.

#include <cstdint>
#include <string>
#include <vector>

namespace kq {

class TXBKoggetto;

// The attributes of a paragraph-style record, as the reader changes them.
// Values are kept inside the ranges of the record's fields.
struct RtfStyleRecord {
    std::string fontName = "Times New Roman";
    std::int32_t size = 12;
    std::uint32_t colour = 0;
    std::uint8_t styleBits = 0;
    std::int32_t linkSize = -1;
    std::uint32_t linkColour = 0xFF0000;
    std::uint8_t linkStyle = 4;
    std::int32_t leftMargin = 10;
    std::int32_t rightMargin = 10;
    std::int32_t spaceAbove = 0;
    std::int32_t spaceBelow = 0;
    std::int32_t lineHeight = -32000;  // automatic
    std::int32_t firstIndent = 0;
    std::uint8_t units = 1;
    std::uint8_t alignment = 0;
    std::uint8_t numbering = 0;
    std::uint8_t flagP = 0;
    std::uint8_t position = 0;  // 0 normal, 1 subscript, 2 superscript

    // The attributes of a paragraph-style object, and back (clamped).
    static RtfStyleRecord FromStyle(const TXBKoggetto& style);
    void StoreInto(TXBKoggetto& style) const;
    bool operator==(const RtfStyleRecord&) const = default;
};

class TRtfState {
public:
    TRtfState() { Reset(); }
    void Reset();
    void Assign(const TRtfState& other) { *this = other; }

    RtfStyleRecord record;
    std::int32_t rtfStyle = 0;
    std::int32_t styleIndex = -1;  // the document style, resolved lazily; -1 not yet
    bool hotspot = false;
    bool hidden = false;
    // \ucN: the characters a \u character stands before, in this group.
    std::int32_t unicodeFallback = 1;
    // The paragraph's list (\lsN, -1 none) and its level (\ilvlN): kept
    // apart from the style record, which a group's \s sets anew.
    std::int32_t listOverride = -1;
    std::int32_t listLevel = 0;
    // The paragraph words given since \pard (bits of TRtfPage's own): a
    // \s after them keeps them.
    std::uint8_t paragraphWords = 0;
};

// The current state and the saved ones. Groups nested deeper than
// kMaxSaved are not given a state of their own: they share one, so their
// text is read with the formatting they set, which may run on into the
// deep groups after them; the state around them is back once they close.
class TRtfStateList {
public:
    static constexpr std::size_t kMaxSaved = 256;

    TRtfStateList() = default;
    TRtfState& Current() { return m_current; }
    const TRtfState& Current() const { return m_current; }
    // At "{": saves the current state, whose copy stays current.
    void Push();
    // At "}": the state of the enclosing group becomes current; false when
    // no group was open.
    bool Pop();
    // The state of the enclosing group, nullptr when none.
    TRtfState* Enclosing();
    // Groups open.
    std::size_t Depth() const { return m_saved.size() + m_shared; }
    void Clear();

private:
    TRtfState m_current;
    std::vector<TRtfState> m_saved;
    // Groups open past the limit, and the state current when the first of
    // them opened.
    std::size_t m_shared = 0;
    TRtfState m_beforeShared;
};

} // namespace kq
