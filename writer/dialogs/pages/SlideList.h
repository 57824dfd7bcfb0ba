#pragma once
// The slides of a slide-show chain in show order: the page's name, its delay
// as text and its reference. A slide dragged onto another takes its place;
// pages dragged from an object list are reported with the item they fell on.

#include <QTreeWidget>

#include <cstdint>
#include <vector>

namespace kq {

class SlideList : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kNameWidth = 200;
    enum Column { NameColumn = 0, DelayColumn = 1, RefColumn = 2 };

    explicit SlideList(QWidget* parent = nullptr);

    static std::int32_t ItemRef(const QTreeWidgetItem& item);
    // The row of the slide of that page, -1 when it is not listed.
    int RowOfRef(std::int32_t ref) const;
    // A new item at row (appended when row is out of range).
    QTreeWidgetItem* InsertSlide(int row, const QString& name, const QString& delay, std::int32_t ref);
    // The slide at row from moves to row to; it stays selected.
    void MoveSlide(int from, int to);
    // True while a slide is being dragged from here.
    bool Dragging() const { return m_dragging; }

signals:
    // Page references dropped on the item at row.
    void PagesDropped(const std::vector<std::int32_t>& refs, int row);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The row a drop at the point lands on, -1 when it is refused.
    int dropRow(const QDropEvent& event) const;

    bool m_dragging = false;
};

} // namespace kq
