/*
 * Keeps an ordered list of pages as top-level tree items, with the title as caption and the page's
 * reference stored under Qt::UserRole. The items are the only store: AddPage checks them for a
 * duplicate before it appends, and Refs reads them back from top to bottom. Moving swaps the
 * contents of two items and leaves the items in place, so an item pointer does not stand for a
 * fixed page.
 */
#include "writer/dialogs/base/PageChoiceList.h"

#include "model/TXBKoggetto.h"
#include "platform/Cp1252.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace kq {

PageChoiceList::PageChoiceList(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Nome")});
    setColumnWidth(0, kNameWidth);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

std::int32_t PageChoiceList::ItemRef(const QTreeWidgetItem& item)
{
    // An item without this data answers 0, as toInt does for an empty variant.
    return item.data(0, Qt::UserRole).toInt();
}

bool PageChoiceList::Contains(std::int32_t ref) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (ItemRef(*topLevelItem(i)) == ref)
            return true;
    return false;
}

bool PageChoiceList::AddPage(const TXBKoggetto& page, const QIcon& icon)
{
    const std::int32_t ref = page.GetRef();
    if (Contains(ref))
        return false;
    // Giving the tree as parent appends the item at the end and makes the tree its owner.
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdString(cp1252ToUtf8(page.GetName())));
    item->setData(0, Qt::UserRole, ref);
    item->setIcon(0, icon);
    return true;
}

void PageChoiceList::MoveSelected(int delta)
{
    QTreeWidgetItem* item = currentItem();
    // With extended selection the current item can be unselected, for instance after a Ctrl+click
    // on it; nothing moves then.
    if (!item || !item->isSelected())
        return;
    const int row = indexOfTopLevelItem(item);
    const int other = row + delta;
    // Row 0 with delta -1 gives other = -1, and the last of 3 rows with +1 gives 3; both stop
    // here.
    if (row < 0 || other < 0 || other >= topLevelItemCount())
        return;
    QTreeWidgetItem* neighbour = topLevelItem(other);
    const QString text = item->text(0);
    const QVariant data = item->data(0, Qt::UserRole);
    item->setText(0, neighbour->text(0));
    item->setData(0, Qt::UserRole, neighbour->data(0, Qt::UserRole));
    neighbour->setText(0, text);
    neighbour->setData(0, Qt::UserRole, data);
    // The moved page now sits in the neighbour item, so the selection goes there and a repeated
    // call moves the same page on.
    clearSelection();
    setCurrentItem(neighbour);
    neighbour->setSelected(true);
    scrollToItem(neighbour);
}

void PageChoiceList::DeleteSelected()
{
    const QList<QTreeWidgetItem*> chosen = selectedItems();
    if (chosen.isEmpty())
        return;
    setUpdatesEnabled(false);
    // Deleting an item also takes it out of the tree. The list of pointers was copied beforehand,
    // so the shrinking selection does not disturb the loop.
    qDeleteAll(chosen);
    setUpdatesEnabled(true);
}

std::vector<std::int32_t> PageChoiceList::Refs() const
{
    std::vector<std::int32_t> refs;
    for (int i = 0; i < topLevelItemCount(); ++i)
        refs.push_back(ItemRef(*topLevelItem(i)));
    return refs;
}

void PageChoiceList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        // Delete with a modifier removes nothing, yet the event is accepted below and does not
        // reach the base class.
        if (event->modifiers() == Qt::NoModifier)
            DeleteSelected();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace kq
