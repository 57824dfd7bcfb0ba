#pragma once
// New tables from a preset, and the cell-background edits of the table
// properties, as functions over the table record and its cell stream (one
// int32 word per cell, row by row: -1, a colour or 0x3000000 | a picture's
// index). The new-table dialog builds its result and its preview with them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kq {

class TXBKoggetto;
class TXBKset;

inline constexpr int kTablePresetCount = 12;
// The preset list, in the order of the preset index stored at offset 66.
extern const std::array<const char*, kTablePresetCount> kTablePresetNames;

inline constexpr int kNewTableMaxRows = 200;
inline constexpr int kNewTableMaxColumns = 50;

struct NewTableSettings {
    int rows = 3;
    int columns = 3;
    int preset = 0;
    bool border = false;
    std::int32_t main = 0;   // M: a colour or a picture word
    std::int32_t second = 0; // S: a colour
};

// The cell words of a preset (none for preset 0, "Semplice").
std::vector<std::int32_t> PresetCellWords(int rows, int columns, int preset, std::int32_t main, std::int32_t second);

// What the new-table dialog tells before it makes fewer rows than asked:
// how many rows that many columns allow, and the table it makes.
std::string TooManyRowsMessage(int rows, int columns);

// A new table object of the document (in use, not registered); rows,
// columns and preset are clamped to what the record holds.
std::unique_ptr<TXBKoggetto> BuildTable(TXBKset& document, const NewTableSettings& settings);

// Where the table properties spread a cell's background, in the order of
// the dialog's "Applica a:" items.
enum class CellApply : int {
    None,
    Cell,
    Row,
    Column,
    RowEvenColumns,
    ColumnEvenRows,
    RowOddColumns,
    ColumnOddRows,
};

// The cells (row, column) an item covers from cell (row, column) of a
// table of rows x columns.
std::vector<std::pair<int, int>> CellsToApply(CellApply apply, int rows, int columns, int row, int column);

// Writes value into the cells of the table's stream; a stream shorter than
// the table's cells is first extended with -1 words, a longer one keeps
// its bytes past them.
void ApplyCellBackground(TXBKoggetto& table, CellApply apply, int row, int column, std::int32_t value);

// A stream of at least rows x columns words: created with -1 words when
// missing, extended with -1 words when short.
void EnsureCellStream(TXBKoggetto& table);

} // namespace kq
