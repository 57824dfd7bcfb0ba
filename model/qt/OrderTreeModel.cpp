/*
 * Gives the tree's nodes their own type and offers typed captions to a handler first.
 */
#include "model/qt/OrderTreeModel.h"

namespace kq {

OrderTreeItem* OrderTreeModel::Node(const QModelIndex& index) const
{
    QStandardItem* item = itemFromIndex(index);
    // The type number guards the cast; other items give null.
    return item && item->type() == OrderTreeItem::kType ? static_cast<OrderTreeItem*>(item) : nullptr;
}

bool OrderTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == Qt::EditRole && m_nodeEdited)
        if (OrderTreeItem* item = Node(index); item && m_nodeEdited(*item, value.toString()))
            return true;
    return QStandardItemModel::setData(index, value, role);
}

} // namespace kq
