#pragma once
// The rows of the file list view: one entry per row, four columns whose
// headers depend on whether a folder or the drive list is shown.

#include "components/qt/FileListEntry.h"

#include <QAbstractTableModel>

#include <functional>

namespace kq {

class FileListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using RenameHandler = std::function<bool(int row, const QString& name)>;

    explicit FileListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const std::vector<FileListEntry>& Entries() const { return m_entries; }
    void SetEntries(std::vector<FileListEntry> entries);
    void SetDriveColumns(bool drives);
    void SortEntries(int code);
    void RemoveIf(const std::function<bool(const FileListEntry&)>& gone);
    void Append(std::vector<FileListEntry> entries);
    void Replace(int row, FileListEntry entry);
    void SetRenameHandler(RenameHandler handler) { m_rename = std::move(handler); }

private:
    std::vector<FileListEntry> m_entries;
    bool m_drives = false;
    RenameHandler m_rename;
};

} // namespace kq
