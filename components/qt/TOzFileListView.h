#pragma once
// The file browser list of the authoring dialogs: the folders and files of
// one folder, or the mounted drives when no folder is set. It follows the
// disk, renames in place, creates folders and keeps a linked folder combo
// box and folder tree in step.

#include "components/qt/FileListEntry.h"

#include <QFlags>
#include <QPointer>
#include <QWidget>

class QAbstractItemView;
class QFileSystemWatcher;
class QListView;
class QStackedLayout;
class QTimer;
class QTreeView;

namespace kq {

class FileListModel;
class FileNameDelegate;
class TOzDirTree;
class TOzFileComboBox;

enum class TFileSortType { fsName, fsSize, fsType, fsDate };
enum TAFLVviewOption { flSeeHidden = 1, flSeeDir = 2, flSeeFiles = 4, flSeeSystem = 8, flSeeReadOnly = 16 };
Q_DECLARE_FLAGS(TAFLVviewOptions, TAFLVviewOption)
enum class FileViewStyle { Icon, SmallIcon, List, Report };

class TOzFileListView : public QWidget {
    Q_OBJECT

public:
    explicit TOzFileListView(QWidget* parent = nullptr, MountSource mounts = {});
    ~TOzFileListView() override;

    QString Directory() const { return m_directory; }
    // Empty shows the drive list; else an existing folder or a mount root.
    // Other values, or the same one, are ignored.
    void SetDirectory(const QString& directory);
    QString Mask() const { return m_mask; }
    void SetMask(const QString& mask);
    TFileSortType FileSortType() const { return m_sortType; }
    void SetFileSortType(TFileSortType type);
    TAFLVviewOptions Options() const { return m_options; }
    void SetOptions(TAFLVviewOptions options) { m_options = options; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    FileViewStyle ViewStyle() const { return m_style; }
    void SetViewStyle(FileViewStyle style);
    TOzFileComboBox* LinkedCombo() const;
    void SetLinkedCombo(TOzFileComboBox* combo);
    TOzDirTree* LinkedDirTree() const;
    void SetLinkedDirTree(TOzDirTree* tree);
    std::vector<MountEntry> Mounts() const;

    void GoToParent();
    // The entry's full path when it is a file, else empty.
    QString GetItemFileName(int row) const;
    void Reload();
    // Files of these folders are listed after the open folder's (their
    // entries carry their own paths); the list is read again.
    void SetExtraFolders(QStringList folders);
    // Ends an open rename without renaming.
    void CancelEditing();
    bool Editing() const;
    // Creates Directory + name, numbered " (n)" while taken; the folder is
    // selected with its name open for editing once the list shows it.
    bool CreateNewFolder(const QString& name, QString& path);
    // Brings the list in line with the disk: gone entries leave, new ones are appended.
    void Refresh();
    // Renames an entry within its folder; false, with nothing changed, when
    // the name is unusable or taken or the disk refuses.
    bool RenameEntry(int row, const QString& newName);
    // What a double click or Enter does on an entry.
    void OpenEntry(int row);
    void SortByColumn(int column);

    const std::vector<FileListEntry>& Entries() const;
    int SelectedRow() const;
    void SelectRow(int row);
    QAbstractItemView& CurrentView() const;
    QTreeView& ReportView() const { return *m_report; }
    QListView& IconView() const { return *m_icons; }
    FileListModel& Model() const { return *m_model; }

signals:
    void OnDirectoryChanged();
    void OnDblClick();
    void OnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Load();
    void LoadDrives();
    // The open folder's entries, then the files of the extra folders.
    std::vector<FileListEntry> ReadFolder() const;
    std::vector<FileListEntry> ReadOneFolder(const QString& directory) const;
    void Sort(int code);
    void WatchFolder();
    void AfterFill();
    void RefillCombo();

    FileListModel* m_model;
    QTreeView* m_report;
    QListView* m_icons;
    QStackedLayout* m_stack;
    FileNameDelegate* m_reportDelegate;
    FileNameDelegate* m_iconDelegate;
    QFileSystemWatcher* m_watcher;
    QTimer* m_refreshTimer;
    MountSource m_mounts;
    QString m_directory;
    QStringList m_extraFolders;
    QString m_mask = QStringLiteral("*.*;");
    FileMask m_fileMask{QStringList{QStringLiteral("*.*")}};
    TFileSortType m_sortType = TFileSortType::fsType;
    TAFLVviewOptions m_options = TAFLVviewOptions(flSeeDir) | flSeeFiles | flSeeReadOnly;
    FileViewStyle m_style = FileViewStyle::Report;
    bool m_readOnly = false;
    bool m_refreshing = false;
    QString m_selectAfterLoad;
    QPointer<TOzFileComboBox> m_combo;
    QPointer<TOzDirTree> m_tree;
};

} // namespace kq

Q_DECLARE_OPERATORS_FOR_FLAGS(kq::TAFLVviewOptions)
