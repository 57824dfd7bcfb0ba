#pragma once
// The undo step of a change to a table through its view: the table
// object's record and contents, and for deleted rows or columns their cells
// with the indices their boxes had.

#include "editor/TXBKbackup.h"
#include "model/ObjectRecord.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kq {

class TtaBackup final : public TXBKbackup {
public:
    // What the step undoes beside the table's record and contents.
    enum class Operation : std::uint8_t { None = 0, RowsAdded, ColumnsAdded, RowsDeleted, ColumnsDeleted };

    // Records the step before the table view changes its table and puts it
    // on its document's list; nullptr when the view is no table view in a
    // frame set showing a document. The view calls one setter right after,
    // before it changes the table.
    static TtaBackup* Create(QWidget* tableView, std::string caption);
    void SetRowsAdded(std::int32_t first, std::int32_t count);
    void SetColumnsAdded(std::int32_t first, std::int32_t count);
    void SetRowsDeleted(std::int32_t first, std::int32_t count);
    void SetColumnsDeleted(std::int32_t first, std::int32_t count);

    UndoFocus Restore() override;

    Operation Op() const { return m_operation; }

private:
    explicit TtaBackup(std::string caption) : TXBKbackup(std::move(caption)) {}
    void saveCells(std::int32_t firstRow, std::int32_t rowCount, std::int32_t firstCol, std::int32_t colCount);

    QPointer<QWidget> m_view; // for the setter called right after Create
    ObjectRecord m_record;
    std::optional<std::vector<std::uint8_t>> m_content;
    std::optional<std::vector<std::uint8_t>> m_aux;
    Operation m_operation = Operation::None;
    std::int32_t m_first = 0;
    std::int32_t m_count = 0;
    std::string m_cells;
    std::vector<std::int32_t> m_cellIndices;
};

} // namespace kq
