#pragma once
// A folder tree of all mounts that lists subfolders only when needed:
// removable and network mounts are read when the user expands them.

#include "components/qt/FileListEntry.h"

#include <QPointer>
#include <QTreeWidget>

#include <functional>

namespace kq {

class TOzFileListView;

class TOzDirTree : public QTreeWidget {
    Q_OBJECT

public:
    // Asked with each folder (ending in "/") before it enters the tree.
    using TAddFileEvent = std::function<void(const QString& fileName, bool& doAdd)>;

    explicit TOzDirTree(QWidget* parent = nullptr, MountSource mounts = {});

    void SetOnAddDir(TAddFileEvent handler) { m_onAddDir = std::move(handler); }
    TOzFileListView* LinkedFileList() const { return m_list; }
    // Selects the list's folder.
    void SetLinkedFileList(TOzFileListView* list);

    void Load();
    // Selects the folder, listing the levels on the way; other values are ignored.
    void SetDirectory(const QString& path);
    // The selected folder ending in "/", empty without a selection.
    QString GetDirectory() const;
    void Reload();
    bool CreateNewFolder(const QString& name, QString& path);
    // Each node as its state ("u" not listed, "i" listed, "z" placeholder) and path.
    QStringList Register() const;
    QTreeWidgetItem* NodeFor(const QString& path) const;

signals:
    void OnDirectoryChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& path, const QString& caption);
    void ListChildren(QTreeWidgetItem* node, bool expanding);
    void Expanded(QTreeWidgetItem* node);
    void Chosen();
    void Renamed(QTreeWidgetItem* node, int column);
    bool Accepts(const QString& path) const;

    MountSource m_mounts;
    TAddFileEvent m_onAddDir;
    QPointer<TOzFileListView> m_list;
    bool m_loading = false;
};

} // namespace kq
