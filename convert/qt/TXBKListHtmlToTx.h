#pragma once
// The list of the files an export concerns: the style sheet, the pages with
// the names the HTML export writes them under, the sizes of files an
// earlier export left in the folder, the frame-content files and the change
// stamps. The author ticks the rows to export.

#include <QTreeWidget>

#include <cstdint>
#include <vector>

namespace kq {

class TXBKoggetto;
class TXBKset;
class TXBKtoHtml;

enum TFileSortType : int { fsName = 0, fsSize = 1, fsType = 2, fsVersion = 3 };
enum TOzListType : int { ltHtml = 0, ltOneFile = 1, ltManyFiles = 2 };

class TXBKListHtmlToTx : public QTreeWidget {
    Q_OBJECT
public:
    enum Column { colTitle, colSize, colType, colFile, colFrameSize, colFrameFile, colVersion, kColumnCount };
    // The data role holding a row's object reference (-1 for the style sheet).
    static constexpr int RefRole = Qt::UserRole + 1;

    explicit TXBKListHtmlToTx(QWidget* parent = nullptr);

    TFileSortType FileSortType() const { return m_sortType; }
    void SetFileSortType(TFileSortType type);
    bool RightMouseSelect() const { return m_rightMouseSelect; }
    void SetRightMouseSelect(bool on) { m_rightMouseSelect = on; }
    TXBKtoHtml* LinkedXBKtoHtml() const { return m_converter; }
    // Only stores the converter; the document is taken from it when needed.
    void SetLinkedXBKtoHtml(TXBKtoHtml* converter) { m_converter = converter; }
    // The converter goes away: the link and the kept document are cleared.
    void ConverterRemoved();
    TOzListType ListType() const { return m_listType; }
    void SetListType(TOzListType type) { m_listType = type; }

    // Pages for the next refill; empty means every page slot.
    std::vector<TXBKoggetto*> PagesToList;
    // Pictures and file links an ltHtml refill shows.
    std::vector<TXBKoggetto*> ObjectsToList;

    void FillList();
    // < 0, 0, > 0 as item1 sorts before, with or after item2 by sort number n
    // (negative: descending).
    static int ExportListCompare(const QTreeWidgetItem* item1, const QTreeWidgetItem* item2, int n);
    void SortBy(int n);
    // The object reference of a row.
    static std::int32_t RowRef(const QTreeWidgetItem* item);

signals:
    void reloaded();
    void columnClicked(int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    TXBKset* Document();
    void ItemEdited(QTreeWidgetItem* item, int column);
    void HeaderClicked(int section);
    QTreeWidgetItem* AddRow(const QStringList& texts, const QString& iconExt, std::int32_t ref);

    TFileSortType m_sortType = fsType;
    bool m_rightMouseSelect = true;
    TXBKtoHtml* m_converter = nullptr;
    TXBKset* m_document = nullptr;
    TOzListType m_listType = ltHtml;
    bool m_filling = false;
};

} // namespace kq
