/*
 * Lays out a folder combo, a directory tree and a file list in one column, and shows either the
 * tree or the other two. m_tree decides which browser ShowFolder and NewFolder work on, while
 * Reload refreshes both and GoToParent goes to the file list. Folder changes in either browser
 * leave through the one signal folderChanged.
 */
#include "writer/dialogs/exchange/ExportFolderPane.h"

#include "components/qt/TOzDirTree.h"
#include "components/qt/TOzFileComboBox.h"
#include "components/qt/TOzFileListView.h"

#include <QFileInfo>
#include <QVBoxLayout>

namespace kq {

namespace {

// "/home/temp" becomes "/home/temp/"; a name that ends in a slash stays as it is, and so does an
// empty one, which would otherwise turn into the root folder.
QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

ExportFolderPane::ExportFolderPane(QWidget* parent) : QWidget(parent)
{
    OzDirTree1 = new TOzDirTree(this);
    OzDirTree1->setObjectName(QStringLiteral("OzDirTree1"));
    OzFileComboBox1 = new TOzFileComboBox(this);
    OzFileComboBox1->setObjectName(QStringLiteral("OzFileComboBox1"));
    OzFileListView1 = new TOzFileListView(this);
    OzFileListView1->setObjectName(QStringLiteral("OzFileListView1"));
    OzFileListView1->SetLinkedCombo(OzFileComboBox1);
    OzFileListView1->SetMask(QStringLiteral("*.*;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(OzFileComboBox1);
    layout->addWidget(OzDirTree1, 1);
    layout->addWidget(OzFileListView1, 1);
    connect(OzFileListView1, &TOzFileListView::OnDirectoryChanged, this,
            [this] { emit folderChanged(withSlash(OzFileListView1->Directory())); });
    connect(OzDirTree1, &TOzDirTree::OnDirectoryChanged, this,
            [this] { emit folderChanged(withSlash(OzDirTree1->GetDirectory())); });
    // m_tree is false already, but this call is what hides the tree; without it all three widgets
    // would show at first.
    SetTreeMode(false);
}

void ExportFolderPane::SetTreeMode(bool tree)
{
    m_tree = tree;
    OzDirTree1->setVisible(tree);
    OzFileListView1->setVisible(!tree);
    OzFileComboBox1->setVisible(!tree);
}

void ExportFolderPane::ShowFolder(const QString& folder)
{
    // False for a missing path and also for a plain file; the browser then stays on its present
    // folder.
    if (!QFileInfo(folder).isDir())
        return;
    if (m_tree)
        OzDirTree1->SetDirectory(folder);
    else
        OzFileListView1->SetDirectory(folder);
}

void ExportFolderPane::Reload()
{
    // The hidden browser is reloaded as well, so it is not out of date when SetTreeMode brings it
    // up.
    OzFileListView1->Reload();
    OzDirTree1->Reload();
}

void ExportFolderPane::GoToParent() { OzFileListView1->GoToParent(); }

void ExportFolderPane::NewFolder()
{
    QString made;
    if (m_tree)
        OzDirTree1->CreateNewFolder(QStringLiteral("Nuova cartella"), made);
    else
        OzFileListView1->CreateNewFolder(QStringLiteral("Nuova cartella"), made);
}

} // namespace kq
