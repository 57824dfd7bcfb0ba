/*
 * Shows a slide-show chain as a flat three-column tree and turns drops into either a reorder or a
 * signal. Each item carries its page reference as user data, which lookups compare instead of the
 * visible text. Drag move and drop both ask dropRow for the target, so what is offered while
 * hovering is what a release does. A slide of this list then goes to MoveSlide, while page
 * references from elsewhere go out through PagesDropped and the list itself adds nothing.
 */
#include "writer/dialogs/pages/SlideList.h"

#include "model/qt/ObjectRefsMime.h"

#include <QDragEnterEvent>
#include <QDropEvent>

namespace kq {

SlideList::SlideList(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tempo"), QStringLiteral("N.")});
    setColumnWidth(NameColumn, kNameWidth);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    setToolTip(QStringLiteral("Usa Ctrl+q,a per muovere"));
}

std::int32_t SlideList::ItemRef(const QTreeWidgetItem& item)
{
    return item.data(NameColumn, Qt::UserRole).toInt();
}

int SlideList::RowOfRef(std::int32_t ref) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (ItemRef(*topLevelItem(i)) == ref)
            return i;
    return -1;
}

QTreeWidgetItem* SlideList::InsertSlide(int row, const QString& name, const QString& delay, std::int32_t ref)
{
    auto* item = new QTreeWidgetItem;
    item->setText(NameColumn, name);
    item->setText(DelayColumn, delay);
    item->setText(RefColumn, QString::number(ref));
    item->setData(NameColumn, Qt::UserRole, ref);
    // A row equal to the count already means append; with 3 slides, 7 or -1 becomes 3.
    if (row < 0 || row > topLevelItemCount())
        row = topLevelItemCount();
    insertTopLevelItem(row, item);
    return item;
}

void SlideList::MoveSlide(int from, int to)
{
    const int count = topLevelItemCount();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // Taking the item out first shifts the later ones up, so it ends exactly at row to: in A B C D
    // a move from 0 to 2 leaves B C D, then gives B C A D.
    QTreeWidgetItem* item = takeTopLevelItem(from);
    insertTopLevelItem(to, item);
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}

void SlideList::startDrag(Qt::DropActions supportedActions)
{
    m_dragging = true;
    // The base call returns only when the drag has ended, so the flag covers the drop as well.
    QTreeWidget::startDrag(supportedActions);
    m_dragging = false;
}

int SlideList::dropRow(const QDropEvent& event) const
{
    QTreeWidgetItem* target = itemAt(event.position().toPoint());
    if (!target)
        return -1;
    const int row = indexOfTopLevelItem(target);
    if (event.source() == this) {
        // A slide moves only onto another slide.
        QTreeWidgetItem* dragged = currentItem();
        return dragged && dragged != target ? row : -1;
    }
    return event.mimeData() && event.mimeData()->hasFormat(kObjectRefsMimeType) ? row : -1;
}

void SlideList::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() == this || (event->mimeData() && event->mimeData()->hasFormat(kObjectRefsMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SlideList::dragMoveEvent(QDragMoveEvent* event)
{
    if (dropRow(*event) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void SlideList::dropEvent(QDropEvent* event)
{
    const int row = dropRow(*event);
    if (row < 0) {
        event->ignore();
        return;
    }
    if (event->source() == this) {
        // dropRow gave a row, so the current item exists and is not the target.
        MoveSlide(indexOfTopLevelItem(currentItem()), row);
    } else {
        const std::vector<std::int32_t> refs = ObjectRefsFromMime(event->mimeData());
        if (!refs.empty())
            emit PagesDropped(refs, row);
    }
    // The list rearranges itself: Qt must not remove the dragged item afterwards.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace kq
