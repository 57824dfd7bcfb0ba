#pragma once
// Page text markup: the stream the reader works on, the remap lists used when
// pasting, and the reading of a block of paragraphs.

#include "editor/Paragraph.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kq {

// Value of a number or colour attribute that is not there.
constexpr std::int32_t kMarkupAbsent = -10000000;
// Tables nested deeper than this are not shown as tables: their cells' text
// is read on into the paragraph of the deepest cell shown.
constexpr size_t kMaxTableNesting = 32;

// A bounded view of markup and a position in it. The end of the buffer
// counts as the NUL that ends a block. It also remembers the tables met in
// it, so that damaged markup can neither put a table inside itself, nor in
// two places, nor nest cell blocks without end.
class MarkupStream {
public:
    explicit MarkupStream(std::string_view data, size_t position = 0)
        : m_data(data), m_position(position > data.size() ? data.size() : position) {}
    // The stream only looks at its text: a string that dies with the
    // statement would leave it reading freed memory.
    MarkupStream(std::string&& data, size_t position = 0) = delete;

    std::string_view Data() const { return m_data; }
    size_t Size() const { return m_data.size(); }
    size_t Position() const { return m_position; }
    void SetPosition(size_t position) { m_position = position > m_data.size() ? m_data.size() : position; }
    // The same text moved elsewhere (a copy kept for later reading): the
    // position and the tables met stay.
    void Rebase(std::string_view data)
    {
        m_data = data;
        SetPosition(m_position);
    }

    // Every table stands in one place: false when the table, or with kept
    // cells any table inside them, was met before in this stream (a table
    // inside itself is one of these), or when they nest beyond the limit.
    bool PlaceTable(const MarkupTable& table, bool withKeptCells);
    // A table whose cells are read from here on; false when that would nest
    // deeper than the limit. LeaveTable when its cells are read.
    bool EnterTable(const MarkupTable* table);
    void LeaveTable();
    // The cells read now are as deep as tables are shown.
    bool NestingFull() const { return m_tables.size() >= kMaxTableNesting; }

private:
    std::string_view m_data;
    size_t m_position;
    std::vector<const MarkupTable*> m_tables;
    std::unordered_set<const MarkupTable*> m_placed;
};

// Old and new values, position by position.
struct RemapList {
    std::vector<std::int32_t> oldValues;
    std::vector<std::int32_t> newValues;
    std::optional<std::int32_t> Find(std::int32_t oldValue) const;
};

struct MarkupRemap {
    const RemapList* references = nullptr; // styles and links
    const RemapList* controls = nullptr;   // control indices of embedded objects
};

// Appends a table's cell block: every cell's paragraphs in storage mode, each
// cell closed by its end tag, row by row.
void WriteCellBlock(std::string& out, const MarkupTable& table);

// Reads paragraphs of one block (a page text or a table cell) and appends
// them: stops after the paragraph that ends the block, when a read consumes
// nothing, or at the end of the stream. A paragraph tag that could not be
// read leaves no paragraph. Returns how many were appended.
size_t ReadParagraphBlock(ParagraphHost& host, std::vector<std::unique_ptr<TXBKparag>>& paragraphs,
                          MarkupStream& stream, bool keepTables, const MarkupRemap& remap = {});
// The same, stopping also after `most` paragraph reads; `ended` tells
// whether the block is over (then reading on would read nothing of it).
size_t ReadParagraphBlockPart(ParagraphHost& host, std::vector<std::unique_ptr<TXBKparag>>& paragraphs,
                              MarkupStream& stream, bool keepTables, const MarkupRemap& remap, size_t most,
                              bool& ended);

} // namespace kq
