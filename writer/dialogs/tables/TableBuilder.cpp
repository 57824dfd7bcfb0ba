/*
 * Builds new table objects and edits the background words of their cells. A cell stream holds one
 * 32-bit word per cell, row by row, so cell (r, c) starts at byte (r * columns + c) * 4.
 * BuildTable() fills it from a preset through PresetCellWords(), while ApplyCellBackground()
 * changes the cells named by CellsToApply() in a table that exists. Both EnsureCellStream() and
 * ApplyCellBackground() read through cellStream(), which pads short data, and write through
 * storeStream(), which keeps the record's flag and format in step.
 */
#include "writer/dialogs/tables/TableBuilder.h"

#include "model/TableCellBackgrounds.h"
#include "model/TableLimits.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <algorithm>

namespace kq {

// The position in this list is the preset number, so the order must match the cases in
// presetWord(). Number 0 has no cell words.
const std::array<const char*, kTablePresetCount> kTablePresetNames = {
    "Semplice",
    "Righe alternate",
    "Righe colorate alternate",
    "Colonne alternate",
    "Colonne colorate alternate",
    "Prima colonna",
    "Ultima colonna",
    "Prima riga e colonna",
    "Prima riga e ultima colonna",
    "Ultima riga e colonna",
    "Ultima riga e prima colonna",
    "Lista",
};

namespace {

// Byte offset in the table record at which BuildTable() stores the preset number.
constexpr std::size_t kPresetAt = 66;

// Rows and columns count from 0, so the first one is even and gets the main word.
std::int32_t presetWord(int preset, int r, int c, int lastRow, int lastCol, std::int32_t m, std::int32_t s)
{
    constexpr std::int32_t none = kTransparentCell;
    const bool evenRow = r % 2 == 0;
    const bool evenCol = c % 2 == 0;
    switch (preset) {
    case 1: return evenRow ? m : none;
    case 2: return evenRow ? m : s;
    case 3: return evenCol ? m : none;
    case 4: return evenCol ? m : s;
    case 5: return c == 0 ? m : none;
    case 6: return c == lastCol ? m : none;
    case 7: return r == 0 || c == 0 ? m : none;
    case 8: return r == 0 || c == lastCol ? m : none;
    case 9: return r == lastRow || c == lastCol ? m : none;
    case 10: return r == lastRow || c == 0 ? m : none;
    // The last column is tested first and wins over the row colour. In a 3 x 3 table rows 0 and 2
    // are m, m, s and row 1 is none, none, s.
    case 11: return c == lastCol ? s : evenRow ? m : none;
    default: return none;
    }
}

} // namespace

// Gives one word per cell in row order, or an empty list for preset 0, an unknown preset or an
// empty size. Both colours must already be cell words, as they are copied unchanged.
std::vector<std::int32_t> PresetCellWords(int rows, int columns, int preset, std::int32_t main, std::int32_t second)
{
    std::vector<std::int32_t> words;
    if (preset < 1 || preset >= kTablePresetCount || rows < 1 || columns < 1)
        return words;
    words.reserve(std::size_t(rows) * std::size_t(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            words.push_back(presetWord(preset, r, c, rows - 1, columns - 1, main, second));
    return words;
}

// Only makes the text; the reduction it announces is done by the clamp in BuildTable().
std::string TooManyRowsMessage(int rows, int columns)
{
    const std::string most = std::to_string(MaxRowsForColumns(columns));
    const std::string cols = std::to_string(columns);
    return "Il numero massimo di righe è limitato: con " + cols + " colonne una tabella può avere al massimo "
           + most + " righe, non " + std::to_string(rows) + ". Verrà creata una tabella di " + most + " righe e "
           + cols + " colonne.";
}

std::unique_ptr<TXBKoggetto> BuildTable(TXBKset& document, const NewTableSettings& settings)
{
    const int columns = std::clamp(settings.columns, 1, kNewTableMaxColumns);
    // Columns are clamped first because the row limit depends on them.
    const int rows = std::clamp(settings.rows, 1, std::min(kNewTableMaxRows, MaxRowsForColumns(columns)));
    const int preset = std::clamp(settings.preset, 0, kTablePresetCount - 1);
    std::unique_ptr<TXBKoggetto> table = document.MakeObjectOfKind(tabellaHtml);
    // Clearing comes before the field writes, so it cannot undo them.
    table->Clear();
    table->SetInUse();
    auto fields = table->Record().Table();
    table->Record().view().setU8(kPresetAt, std::uint8_t(preset));
    fields.SetRows(std::uint8_t(rows));
    fields.SetColumns(std::uint8_t(columns));
    fields.SetBorderWidth(settings.border ? 1 : 0);
    // Integer division drops the remainder, and the table width is set to the sum of the columns
    // rather than 100: 3 columns get 33 each and the table 99 percent.
    const int size = 100 / columns;
    for (int c = 0; c < columns; ++c) {
        fields.SetColumnKind(std::size_t(c), 0);
        fields.SetColumnWidth(std::size_t(c), std::int16_t(size));
    }
    fields.SetWidthPercent(std::uint8_t(size * columns));
    fields.SetWidthMode(1);
    if (preset >= 1) {
        fields.SetCellSpacing(0);
        // settings.main goes in as a ready word, which lets it stand for a picture as well as a
        // colour; settings.second is a plain colour and is converted here.
        const std::vector<std::int32_t> words =
            PresetCellWords(rows, columns, preset, settings.main, CellColourWord(settings.second));
        StoreCellBackgrounds(*table, words);
    }
    return table;
}

// Lists (row, column) pairs, none if the given cell lies outside the table. Alternation counts
// from the table's edge, not from the given cell: RowOddColumns from cell (2, 0) with 5 columns
// gives (2, 1) and (2, 3), without the cell itself.
std::vector<std::pair<int, int>> CellsToApply(CellApply apply, int rows, int columns, int row, int column)
{
    std::vector<std::pair<int, int>> cells;
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return cells;
    const auto rowFrom = [&](int first, int step) {
        for (int c = first; c < columns; c += step)
            cells.emplace_back(row, c);
    };
    const auto columnFrom = [&](int first, int step) {
        for (int r = first; r < rows; r += step)
            cells.emplace_back(r, column);
    };
    switch (apply) {
    case CellApply::None: break;
    case CellApply::Cell: cells.emplace_back(row, column); break;
    case CellApply::Row: rowFrom(0, 1); break;
    case CellApply::Column: columnFrom(0, 1); break;
    case CellApply::RowEvenColumns: rowFrom(0, 2); break;
    case CellApply::ColumnEvenRows: columnFrom(0, 2); break;
    case CellApply::RowOddColumns: rowFrom(1, 2); break;
    case CellApply::ColumnOddRows: columnFrom(1, 2); break;
    }
    return cells;
}

namespace {

// Writes the low byte first, so 0x00C0FF becomes FF C0 00 00. The caller makes sure that four
// bytes exist at that offset.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t word)
{
    const std::uint32_t w = std::uint32_t(word);
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(w >> (8 * i));
}

// The stream with room for count words: a missing or short one grows with -1 words.
std::vector<std::uint8_t> cellStream(const TXBKoggetto& table, std::size_t count)
{
    std::vector<std::uint8_t> bytes;
    if (table.HasMainContent() && table.Record().Table().ContentFlag() != 0)
        bytes = table.ReadMainContent();
    if (bytes.size() < count * 4) {
        // A trailing part of a word is cut off before padding. For 4 cells and 10 bytes, 8 are
        // kept, the size becomes 16 and transparent words go in at 8 and 12. A stream that is
        // longer than needed is returned whole.
        bytes.resize(bytes.size() / 4 * 4);
        std::size_t at = bytes.size();
        bytes.resize(count * 4);
        for (; at < bytes.size(); at += 4)
            putWord(bytes, at, kTransparentCell);
    }
    return bytes;
}

void storeStream(TXBKoggetto& table, std::vector<std::uint8_t> bytes)
{
    auto fields = table.Record().Table();
    // Has to be read before the move below, which may leave bytes empty.
    const bool empty = bytes.empty();
    table.SetMainContent(std::move(bytes));
    fields.SetContentFlag(empty ? 0 : 1);
    fields.SetBackgroundFormat(kCellBackgroundWords);
}

} // namespace

void EnsureCellStream(TXBKoggetto& table)
{
    const auto fields = std::as_const(table).Record().Table();
    const std::size_t count = std::size_t(fields.Rows()) * fields.Columns();
    std::vector<std::uint8_t> bytes = cellStream(table, count);
    // Stores just when content is missing, flagged as absent or was padded, so a stream of
    // sufficient size is not rewritten.
    if (!table.HasMainContent() || fields.ContentFlag() == 0 || table.ReadMainContent().size() != bytes.size())
        storeStream(table, std::move(bytes));
}

// Does its own padding, so it does not depend on an earlier EnsureCellStream(). Cells outside the
// chosen pattern keep their words.
void ApplyCellBackground(TXBKoggetto& table, CellApply apply, int row, int column, std::int32_t value)
{
    const auto fields = std::as_const(table).Record().Table();
    const int rows = fields.Rows();
    const int columns = fields.Columns();
    std::vector<std::uint8_t> bytes = cellStream(table, std::size_t(rows) * std::size_t(columns));
    for (const auto& [r, c] : CellsToApply(apply, rows, columns, row, column))
        putWord(bytes, (std::size_t(r) * std::size_t(columns) + std::size_t(c)) * 4, value);
    storeStream(table, std::move(bytes));
}

} // namespace kq
