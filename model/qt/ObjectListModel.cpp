/*
 * Holds the rows of an object list and presents them to Qt views as a flat table, caption first
 * and sub-items after it. Every change to the rows is wrapped in the matching begin and end calls
 * or followed by a signal, which the attached views need to stay in step. Typed captions are not
 * stored here but passed to the handler, and the new text comes back through SetCaption. Dragging
 * hands out object references instead of the items.
 */
#include "model/qt/ObjectListModel.h"

#include "model/qt/ObjectRefsMime.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace kq {

namespace {

QString screenText(const std::string& text) { return QString::fromStdU16String(cp1252ToUtf16(text)); }

} // namespace

ObjectListModel::ObjectListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ObjectListModel::RowOfRef(std::int32_t ref) const
{
    for (std::size_t row = 0; row < m_items.size(); ++row)
        if (m_items[row].ref == ref)
            return int(row);
    return -1;
}

void ObjectListModel::Clear()
{
    // A reset invalidates the views' indexes, so selection and current item are lost with the
    // rows.
    beginResetModel();
    m_items.clear();
    endResetModel();
}

void ObjectListModel::Append(std::vector<ObjectListItem> items)
{
    // Without items the range announced below would end before it begins.
    if (items.empty())
        return;
    // The last row is inclusive: two items added to three take rows 3 to 4.
    beginInsertRows({}, Count(), Count() + int(items.size()) - 1);
    for (ObjectListItem& item : items)
        m_items.push_back(std::move(item));
    endInsertRows();
}

void ObjectListModel::Remove(int row)
{
    if (row < 0 || row >= Count())
        return;
    // Views must hear of the removal while the row still exists, so the erase stays between the
    // two calls.
    beginRemoveRows({}, row, row);
    m_items.erase(m_items.begin() + row);
    endRemoveRows();
}

void ObjectListModel::SetCaption(int row, std::string caption)
{
    if (row < 0 || row >= Count())
        return;
    // The row keeps its place; a list sorted by caption is not sorted again.
    m_items[std::size_t(row)].caption = std::move(caption);
    emit dataChanged(index(row, 0), index(row, 0));
}

void ObjectListModel::SetCheckBoxes(bool on)
{
    if (on == m_checkBoxes)
        return;
    m_checkBoxes = on;
    // An empty model has no cells to name in the signal.
    if (Count() > 0)
        emit dataChanged(index(0, 0), index(Count() - 1, 0));
}

void ObjectListModel::SetChecked(int row, bool checked)
{
    // An unchanged state sends no signal, which keeps a listener that sets the same value again
    // from looping.
    if (row < 0 || row >= Count() || m_items[std::size_t(row)].checked == checked)
        return;
    m_items[std::size_t(row)].checked = checked;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

void ObjectListModel::Sort(const std::function<bool(const ObjectListItem&, const ObjectListItem&)>& less)
{
    // Must come before any item moves: on this signal selection models and views save their state
    // in persistent indexes, which are remapped below.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<std::size_t> order(m_items.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Sorts row numbers instead of the items, so that the way from old row to new row is known
    // afterwards. Rows that compare equal keep their order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return less(m_items[a], m_items[b]); });
    std::vector<ObjectListItem> sorted;
    sorted.reserve(m_items.size());
    std::vector<int> newRow(m_items.size());
    // With order {2, 0, 1} the item of row 2 goes to row 0, and newRow becomes {1, 2, 0}.
    for (std::size_t to = 0; to < order.size(); ++to) {
        newRow[order[to]] = int(to);
        sorted.push_back(std::move(m_items[order[to]]));
    }
    m_items = std::move(sorted);
    // Asked only now, so that it includes the indexes created in answer to the first signal.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex& index : from)
        to.append(this->index(newRow[std::size_t(index.row())], index.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// A valid parent is a cell, and cells have no children; only the root has rows.
int ObjectListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int ObjectListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant ObjectListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const ObjectListItem& item = m_items[std::size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0)
            return screenText(item.caption);
        // Column 0 is the caption, so column 2 shows subItems[1]. Items with only two sub-items
        // leave columns 3 and 4 blank.
        if (std::size_t(column - 1) < item.subItems.size())
            return screenText(item.subItems[std::size_t(column - 1)]);
        return {};
    case Qt::DecorationRole:
        return column == 0 && !item.icon.isNull() ? QVariant(item.icon) : QVariant();
    case Qt::CheckStateRole:
        if (column == 0 && m_checkBoxes)
            return item.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

QVariant ObjectListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    // The degree sign is not ASCII, hence the conversion from UTF-8 on return.
    static const char* const captions[kColumnCount] = {"Titolo", "Dimensione", "Nome file", "n° pag.", ""};
    return QString::fromUtf8(captions[section]);
}

Qt::ItemFlags ObjectListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    if (index.column() == 0 && !m_readOnly)
        flags |= Qt::ItemIsEditable;
    if (index.column() == 0 && m_checkBoxes)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool ObjectListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Handled before the read-only test, so boxes can still be ticked when captions cannot be
    // edited.
    if (role == Qt::CheckStateRole && m_checkBoxes && index.isValid() && index.column() == 0 && index.row() < Count()) {
        SetChecked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (m_readOnly)
        return false;
    if (role != Qt::EditRole || !index.isValid() || index.column() != 0 || index.row() >= Count())
        return false;
    // The caption is left as it is here; the handler decides on the name and calls SetCaption if
    // the item should show it.
    if (m_captionEdited)
        m_captionEdited(index.row(), value.toString());
    return true;
}

QStringList ObjectListModel::mimeTypes() const { return {kObjectRefsMimeType}; }

QMimeData* ObjectListModel::mimeData(const QModelIndexList& indexes) const
{
    // A selected row arrives as one index per column. The set reduces them to one reference per
    // row and puts them in row order.
    std::set<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.row() < Count())
            rows.insert(index.row());
    std::vector<std::int32_t> refs;
    for (const int row : rows)
        refs.push_back(m_items[std::size_t(row)].ref);
    return NewObjectRefsMime(refs);
}

// The objects stay where they are: a drop only names them.
Qt::DropActions ObjectListModel::supportedDragActions() const { return Qt::CopyAction; }

} // namespace kq
