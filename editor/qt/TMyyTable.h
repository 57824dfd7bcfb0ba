#pragma once
// The view of a table object: a text box whose children are one cell box
// per row and column, laid out by the column widths of the table record.
// While selected it shows a column header above itself, through which
// columns are resized. It adds and deletes rows and columns with undo steps
// and keeps the cell backgrounds in the table object's content stream. The
// cells' text follows the table's tag in the page markup as a cell block.

#include "editor/qt/TXBKbox.h"
#include "editor/qt/UndoTableView.h"
#include "editor/qt/UndoTargets.h"

#include <QHeaderView>
#include <QPointer>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

class QStandardItemModel;

namespace kq {

class TXBKpage;

// Private messages of the table: rows or columns (first, last) removed.
inline constexpr int kMsgRemoveRows = 0xAE6B;
inline constexpr int kMsgRemoveColumns = 0xAE6C;

class TMyyTable : public TXBKbox,
                  public EmbeddedObject,
                  public MarkupTable,
                  public CellTable,
                  public UndoTableView,
                  public UndoObjectView {
    Q_OBJECT
public:
    explicit TMyyTable(QWidget* parent = nullptr);
    ~TMyyTable() override;

    // --- binding and placing
    void SetTableObject(TXBKoggetto* object);
    TXBKoggetto* GetTableObject() const { return m_table; }
    // The table's text box when it is read from page markup; mode 1 or 2:
    // it stands in a header or footer paragraph and is inactive.
    void PlaceFromMarkup(TXBKbox& box, MarkupStream& stream, const MarkupRemap& remap, std::uint8_t mode);
    void InitEmptyCell(TXBKbox& cell);

    // --- geometry
    void LayoutCells(std::int32_t width, bool refreshHeader);
    void FitToWidth(std::int32_t available);
    void Relayout()
    {
        ForgetLayouts();
        LayoutCells(m_lastLayoutWidth, true);
    }
    // What this table and the tables around it know of their sizes is
    // dropped: their content or their record changed.
    void ForgetLayouts();
    void RelayoutParent();
    void RebuildCells();
    void SetBounds(int left, int top, int width, int height) override;
    void SetSelected(bool value) override;
    void BeginResize() override;
    void EndResize() override;
    std::int32_t LastLayoutWidth() const { return m_lastLayoutWidth; }
    std::int32_t LastAvailableWidth() const { return m_lastAvailableWidth; }
    // How often the cells were laid out: what a change costs shows here.
    std::uint64_t CellLayouts() const { return m_cellLayouts; }

    // --- cells
    // Row and column of a cell box; false when it is no cell of the table.
    bool FindCell(const TXBKbox* cell, int& row, int& col) const;
    TXBKbox* GetCell(int row, int col) const override;
    TXBKbox* AdjacentCell(int row, int col, int move) const;
    int ColumnCount() const;
    int RowCount() const override;
    void SelectInParentBox(QWidget* control);
    bool HoldsActiveControl();

    // --- editing (undo steps)
    void AddRows(int row, int count);
    void AddColumns(int column, int count);
    void DeleteRows(int first, int last);
    void DeleteColumns(int first, int last);
    void InsertRowAtCell(TXBKbox* cell);
    void InsertColumnAtCell(TXBKbox* cell);
    void DeleteRowAtCell(TXBKbox* cell);
    void DeleteColumnAtCell(TXBKbox* cell);
    void BackupForEdit();
    // The posted removals; final: the record shrinks as well (undo restores
    // the record itself and passes false).
    void RemoveRows(int first, int last, bool final);
    void RemoveColumns(int first, int last, bool final);

    // --- streams
    void StoreCellBackgrounds();
    void LoadCellBackgrounds() override;
    // int32 4, the selection stream of every cell of the range, int32 0.
    void WriteCellBlock(std::vector<std::uint8_t>& out, int firstCol, int lastRow, int firstRow, int lastCol);
    void ReadCellBlock(std::span<const std::uint8_t> bytes, std::size_t& pos, int firstCol, int lastRow,
                       int firstRow, int lastCol);
    void WriteCellIndices(std::vector<std::uint8_t>& out);
    void ReadCellIndices(std::span<const std::uint8_t> bytes, std::size_t& pos);

    // --- the column header
    static constexpr int kHeaderHeight = 12;
    // Made when the table is first selected; nullptr before.
    QHeaderView* Header() const { return m_header.data(); }
    // The band an editable table's line keeps free above it, where the header
    // shows without hiding the line before; none where it never shows.
    int HeaderRoom(bool readOnly) const { return readOnly || Inactive() ? 0 : kHeaderHeight; }
    void BuildHeader();
    void UpdateHeader();
    // A track line x in the page's coordinates; -100 when none.
    int TrackLineX() const { return m_trackLineX; }

    // --- TXBKbox
    bool IsTableView() const override { return true; }
    void SetReadOnly(bool value) override;

    // --- EmbeddedObject
    std::int32_t InlineIndex() const override;
    InlineExtent GetInlineExtent(bool readOnly) const override;
    MarkupTable* TableView() const override { return const_cast<TMyyTable*>(this); }
    TXBKoggetto* Object() const override { return m_table; }
    void PrepareLayout(ParagraphHost& box, std::int32_t availableWidth) override;
    void ParkView(std::int32_t x) override;
    bool HasView() const override { return true; }
    bool NeedsPlacing() const override;
    void PlaceView(ParagraphHost& box, std::int32_t x, std::int32_t top) override;
    void SetInSelection(bool value) override;
    QObject* ViewObject() const override { return const_cast<TMyyTable*>(this); }

    // --- MarkupTable
    int ColCount() const override { return ColumnCount(); }
    // Columns beyond those shown are in the block too.
    std::size_t CellBlockSize() const override
    {
        return m_rows.size() * std::size_t(ColumnCount() + m_extraColumns);
    }
    std::vector<const TXBKparag*> CellParagraphs(int row, int col) const override;
    void ReadCellBlock(MarkupStream& stream, const MarkupRemap& remap) override;
    void PlaceFromMarkup(ParagraphHost& box, MarkupStream& stream, const MarkupRemap& remap) override;
    std::vector<TXBKoggetto*> BackgroundPictures() const override;
    void RefreshCells() override { RebuildCells(); }

    // --- CellTable
    void CellWidthChanged(TXBKbox& cell) override;
    void CellHeightChanged(TXBKbox& cell) override;
    void CellTextChanged() override { ForgetLayouts(); }
    TXBKbox* AdjacentCell(TXBKbox& cell, int move) override;
    TXBKbox* EntryCell(int code) override;
    // The caret path finds cells through these.
    bool FindCell(const TXBKbox& cell, int& row, int& col) const override { return FindCell(&cell, row, col); }

    // --- UndoTableView
    TXBKoggetto* TableObject() const override { return m_table; }
    int Rows() const override { return RowCount(); }
    int Columns() const override { return ColumnCount(); }
    TXBKbox* Cell(int row, int col) const override { return GetCell(row, col); }
    void TakeOutRows(int first, int count) override;
    void TakeOutColumns(int first, int count) override;
    void InsertEmptyRow(int row) override;
    TXBKbox* AttachNewCell(int row, int col) override;
    void WriteCellBlock(std::string& out, int firstRow, int rowCount, int firstCol, int colCount) const override;
    void ReadCellBlock(MarkupStream& in, int firstRow, int rowCount, int firstCol, int colCount) override;
    void RebuildColumns() override { BuildHeader(); }
    void LayoutCells() override { Relayout(); }
    std::optional<std::int32_t> WidthPercent(const ObjectRecord& record) const override;
    void ForgetFitWidth() override;

    // --- UndoObjectView
    std::int32_t UndoIndex() override { return TXBKbox::UndoIndex(); }
    void StoreToObject() override { StoreCellBackgrounds(); }
    void InitFromObject() override { LoadCellBackgrounds(); }
    void UpdateFromObject() override {}
    void ObjectChanged(bool /*recordUndo*/) override
    {
        ForgetLayouts();
        RelayoutParent();
    }

protected:
    bool ReportsEditEvents() const override { return false; }
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A cell box owned by the table, with the record's margin and border.
    TXBKbox* makeCell();
    // The height the cell's laid-out text asks for.
    static std::int32_t contentHeight(const TXBKbox& cell);
    // The cell laid out at that width from (left, top), its size noted.
    static CellSizeMemo::Size layOutCell(TXBKbox& cell, std::int32_t request, int left, int top);
    // The cell's size at that width: the one noted while its lines stay
    // as they are, else laid out.
    static CellSizeMemo::Size cellSizeAt(TXBKbox& cell, std::int32_t request, int left, int top);
    Qt::FocusPolicy cellFocusPolicy() const;
    void createCells();
    void freeCells();
    void readCell(TXBKbox& cell, MarkupStream& stream, const MarkupRemap& remap);
    void placeCells(TXBKbox& box, bool inactive);
    QWidget* activeControl() const;
    // The document's picture object of that index, nullptr when there is none.
    TXBKoggetto* pictureObject(std::int32_t index) const;
    void giveFocus(QWidget* target);
    void postRemoval(int message, int first, int last);
    void createHeader();
    QWidget* headerParent() const;
    void placeHeader();
    // Column drag through the header.
    void beginTrack();
    void moveTrack(int section, int newWidth);
    void endTrack();
    void drawTrackLine(int x);

    QPointer<QWidget> m_headerForm;
    int m_trackLineX = -100;
    bool m_trackCaret = false;
    bool m_resizeCaret = false;
    QPointer<QWidget> m_resizeActive;
    std::int32_t m_lastLayoutWidth = 0;
    TXBKPos m_resizePos;
    QPointer<QHeaderView> m_header;
    // Compared only, never followed: the header's viewport.
    const QObject* m_headerViewport = nullptr;
    QStandardItemModel* m_headerModel = nullptr;
    bool m_busy = false;
    std::int32_t m_lastAvailableWidth = -1;
    TXBKoggetto* m_table = nullptr;
    std::vector<std::vector<QPointer<TXBKbox>>> m_rows;

    // Tables nest: each layout of a table lays its cells out again, and so
    // the tables inside them, at every width the table around them tries.
    // A table keeps the size it took at each width until its text, a
    // table inside it or its record changes, and a width asked again takes
    // that size; its cells follow when it is placed.
    void layoutAtWidth(std::int32_t width);
    std::map<std::int32_t, QSize> m_sizeAtWidth;
    std::int32_t m_cellsWidth = -1;     // the width the cells are laid out at
    std::int32_t m_pendingWidth = -1;   // a width the cells wait to be laid out at

    std::uint64_t m_cellLayouts = 0;
    bool m_layingOut = false;
    bool m_tracking = false;
    bool m_updatingHeader = false;
    int m_trackSection = -1;
    std::vector<int> m_trackStartWidths;
    // Columns of the cell block beyond those shown (a damaged record).
    int m_extraColumns = 0;
    bool m_checkPlacement = false;
};

// The view of a table object shown on that page view: registered, bound
// (cells created, backgrounds applied) and set to the page's states.
TMyyTable* MakeTableView(TXBKoggetto& object, TXBKpage& page);

} // namespace kq
