/*
 * Feeds a Qt table view from one vector of entries, a row for each, with four columns whose second
 * and third swap meaning between a folder and the drive list. Views read through data, headerData
 * and flags, while an edit leaves through setData to the rename handler, whose answer decides
 * whether it took. The remaining methods change the rows or the column mode and pair each change
 * with the Qt signals that keep attached views in step.
 */
#include "components/qt/FileListModel.h"

#include <algorithm>

namespace kq {

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_entries.size()))
        return {};
    const FileListEntry& e = m_entries[size_t(index.row())];
    if (role == Qt::DecorationRole && index.column() == 0)
        return e.icon;
    if (role == Qt::TextAlignmentRole) {
        // Sizes are right aligned, so this test must follow the column swap in the switch below
        // and the one in headerData: column 1 for a folder, column 2 for drives.
        const bool right = m_drives ? index.column() == 2 : index.column() == 1;
        return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case 0:
        return e.caption;
    case 1:
        return m_drives ? e.typeName : e.sizeText;
    case 2:
        return m_drives ? e.sizeText : e.typeName;
    // Column 3 shows modifiedText in both modes, under the heading "Liberi" for drives.
    default:
        return e.modifiedText;
    }
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // An invalid index has column -1 and stops here, before its row is used as a subscript.
    if (role != Qt::EditRole || index.column() != 0 || !m_rename)
        return false;
    const QString name = value.toString();
    if (name == m_entries[size_t(index.row())].caption)
        return false;
    // Neither the entry nor the view is touched here; the handler's answer goes back as it is.
    return m_rename(index.row(), name);
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole) {
        const bool right = m_drives ? section == 2 : section == 1;
        return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole)
        return {};
    static const char* const folder[] = {"Nome", "Dimensione", "Tipo", "Modificato"};
    static const char* const drives[] = {"Nome", "Tipo", "Dimensione", "Liberi"};
    if (section < 0 || section > 3)
        return {};
    const char* const* names = m_drives ? drives : folder;
    return QString::fromUtf8(names[section]);
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0 && m_entries[size_t(index.row())].kind != QLatin1String("drive"))
        f |= Qt::ItemIsEditable;
    return f;
}

void FileListModel::SetEntries(std::vector<FileListEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void FileListModel::SetDriveColumns(bool drives)
{
    if (drives == m_drives)
        return;
    m_drives = drives;
    emit headerDataChanged(Qt::Horizontal, 0, 3);
}

void FileListModel::SortEntries(int code)
{
    emit layoutAboutToBeChanged();
    SortFileList(m_entries, code);
    emit layoutChanged();
}

void FileListModel::RemoveIf(const std::function<bool(const FileListEntry&)>& gone)
{
    // Goes from the last row up, so an erase never shifts a row still to be tested: with rows 1
    // and 3 to go, 3 is erased first and 1 is still row 1.
    for (int row = int(m_entries.size()) - 1; row >= 0; --row) {
        if (!gone(m_entries[size_t(row)]))
            continue;
        beginRemoveRows({}, row, row);
        m_entries.erase(m_entries.begin() + row);
        endRemoveRows();
    }
}

void FileListModel::Append(std::vector<FileListEntry> entries)
{
    // An empty insert would announce a last row before the first, which Qt does not allow.
    if (entries.empty())
        return;
    const int first = int(m_entries.size());
    // The last row is inclusive: two entries added to three are announced as rows 3 to 4.
    beginInsertRows({}, first, first + int(entries.size()) - 1);
    for (FileListEntry& e : entries)
        m_entries.push_back(std::move(e));
    endInsertRows();
}

void FileListModel::Replace(int row, FileListEntry entry)
{
    // The row must exist, as it is not checked.
    m_entries[size_t(row)] = std::move(entry);
    emit dataChanged(index(row, 0), index(row, 3));
}

} // namespace kq
