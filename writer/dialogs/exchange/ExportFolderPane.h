#pragma once
// The export dialog's folder browser: a folder tree, or a file list with its
// folder combo, as the kind asks. Kept apart from the export list, whose
// sort-type names clash with the file list's.

#include <QWidget>

namespace kq {

class TOzDirTree;
class TOzFileComboBox;
class TOzFileListView;

class ExportFolderPane : public QWidget {
    Q_OBJECT
public:
    explicit ExportFolderPane(QWidget* parent = nullptr);

    void SetTreeMode(bool tree);
    bool TreeMode() const { return m_tree; }
    // Shows a folder in the visible browser; nothing when it does not exist.
    void ShowFolder(const QString& folder);
    void Reload();
    void GoToParent();
    void NewFolder();

    TOzDirTree* OzDirTree1;
    TOzFileComboBox* OzFileComboBox1;
    TOzFileListView* OzFileListView1;

signals:
    // The folder shown changed (with a trailing "/").
    void folderChanged(const QString& folder);

private:
    bool m_tree = false;
};

} // namespace kq
