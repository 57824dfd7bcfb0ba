/*
 * Converts cell backgrounds between 32-bit words and the bytes of a table's main content. The span
 * functions do the plain conversion, and the two taking a table add the checks and record fields
 * around it. Storing sets the content flag that reading later tests.
 */
#include "model/TableCellBackgrounds.h"

#include "model/TXBKoggetto.h"

#include <algorithm>
#include <stdexcept>

namespace kq {

std::vector<std::int32_t> ReadCellBackgrounds(std::span<const std::uint8_t> bytes, std::size_t count)
{
    // Every cell starts transparent, so 10 bytes read for 3 cells give two words and one
    // kTransparentCell.
    std::vector<std::int32_t> words(count, kTransparentCell);
    const ConstRecordView v{bytes};
    const std::size_t present = std::min(count, bytes.size() / 4);
    for (std::size_t i = 0; i < present; ++i)
        words[i] = v.i32(4 * i);
    return words;
}

std::vector<std::uint8_t> WriteCellBackgrounds(std::span<const std::int32_t> words)
{
    std::vector<std::uint8_t> bytes(words.size() * 4);
    RecordView v{std::span<std::uint8_t>(bytes)};
    for (std::size_t i = 0; i < words.size(); ++i)
        v.setI32(i * 4, words[i]);
    return bytes;
}

void StoreCellBackgrounds(TXBKoggetto& table, std::span<const std::int32_t> words)
{
    if (table.Kind() != tabellaHtml)
        throw std::invalid_argument("sfondi di cella per un oggetto che non è una tabella");
    auto fields = table.Record().Table();
    // Both checks come before any change, so a refused call leaves the table as it was. A table of
    // 2 rows and 3 columns takes exactly 6 words, stored as 24 bytes.
    if (words.size() != std::size_t(fields.Rows()) * fields.Columns())
        throw std::invalid_argument("il numero degli sfondi non è quello delle celle");
    table.SetMainContent(WriteCellBackgrounds(words));
    fields.SetContentFlag(words.empty() ? 0 : 1);
    fields.SetBackgroundFormat(kCellBackgroundWords);
}

std::vector<std::int32_t> ReadCellBackgrounds(const TXBKoggetto& table)
{
    if (table.Kind() != tabellaHtml || !table.HasMainContent() || table.Record().Table().ContentFlag() == 0)
        return {};
    const std::vector<std::uint8_t> bytes = table.ReadMainContent();
    // The count comes from the bytes, not from rows and columns, so the result may differ from the
    // cell count.
    return ReadCellBackgrounds(bytes, bytes.size() / 4);
}

} // namespace kq
