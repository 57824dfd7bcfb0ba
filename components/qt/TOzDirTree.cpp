/*
 * Shows the mounted file systems as a folder tree that reads the disk piece by piece. Each node
 * keeps its path, ending in a slash, its last accepted caption and a state: "u" not listed yet,
 * "i" listed, "z" a mount waiting behind a placeholder child. ListChildren moves a node to "i";
 * loading, expanding and the path search in NodeFor all go through it. A click or key release
 * passes the folder to the linked list and then emits OnDirectoryChanged. While m_loading is set,
 * item changes made by the code are not taken for renames by the user.
 */
#include "components/qt/TOzDirTree.h"

#include "components/qt/FileNameRename.h"
#include "components/qt/TOzFileListView.h"
#include "platform/qt/BusyCursor.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>

#include <algorithm>
#include <functional>

namespace kq {

namespace {

constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kStateRole = Qt::UserRole + 2;
constexpr int kCaptionRole = Qt::UserRole + 3;
const QString kPlaceholder = QStringLiteral("Simulate child");

QString WithSlash(QString path)
{
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    return path;
}

} // namespace

TOzDirTree::TOzDirTree(QWidget* parent, MountSource mounts)
    : QTreeWidget(parent)
    , m_mounts(mounts ? std::move(mounts) : MountSource(&SystemMounts))
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    connect(this, &QTreeWidget::itemExpanded, this, &TOzDirTree::Expanded);
    connect(this, &QTreeWidget::itemClicked, this, [this] { Chosen(); });
    connect(this, &QTreeWidget::itemChanged, this, &TOzDirTree::Renamed);
    Load();
}

bool TOzDirTree::Accepts(const QString& path) const
{
    // Without a callback, or when it leaves doAdd alone, the folder is taken.
    bool doAdd = true;
    if (m_onAddDir)
        m_onAddDir(path, doAdd);
    return doAdd;
}

// Callers hold m_loading, as each setter here emits itemChanged. A new node starts as "u", and its
// caption is stored apart from the text so that Renamed can tell what was typed.
QTreeWidgetItem* TOzDirTree::AddNode(QTreeWidgetItem* parent, const QString& path, const QString& caption)
{
    static const QFileIconProvider icons;
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, caption);
    node->setIcon(0, icons.icon(parent ? QFileIconProvider::Folder : QFileIconProvider::Drive));
    node->setData(0, kPathRole, path);
    node->setData(0, kStateRole, QStringLiteral("u"));
    node->setData(0, kCaptionRole, caption);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

void TOzDirTree::Load()
{
    BusyCursor wait;
    m_loading = true;
    clear();
    for (const MountEntry& m : m_mounts()) {
        if (!Accepts(m.root))
            continue;
        QTreeWidgetItem* root = AddNode(nullptr, m.root, m.name);
        if (m.removable || m.network) {
            // Slow or absent media are read only when the user asks.
            new QTreeWidgetItem(root, QStringList{kPlaceholder});
            // Makes ListChildren pass over the mount until it is called with expanding set. The
            // placeholder has no path, which is how Register and Renamed know to skip it.
            root->setData(0, kStateRole, QStringLiteral("z"));
        } else {
            ListChildren(root, false);
        }
    }
    m_loading = false;
}

void TOzDirTree::ListChildren(QTreeWidgetItem* node, bool expanding)
{
    const QString state = node->data(0, kStateRole).toString();
    // A listed folder is not read again; changes on disk show after Load has rebuilt the tree.
    if (state == QLatin1String("i") || (state == QLatin1String("z") && !expanding))
        return;
    // Load calls this with the flag already set, so the old value is put back instead of false.
    const bool wasLoading = m_loading;
    m_loading = true;
    if (state == QLatin1String("z"))
        qDeleteAll(node->takeChildren());
    // Set before the disk is read, so a folder that is empty or cannot be read also counts as
    // listed.
    node->setData(0, kStateRole, QStringLiteral("i"));
    const QString path = node->data(0, kPathRole).toString();
    QStringList names;
    for (const QString& name : QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort))
        if (Accepts(path + name + '/'))
            names << name;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    for (const QString& name : names)
        AddNode(node, path + name + '/', name);
    m_loading = wasLoading;
}

void TOzDirTree::Expanded(QTreeWidgetItem* node)
{
    // Does work mostly for a waiting mount, since the nodes shown under an expanded folder have
    // been listed already.
    ListChildren(node, true);
    // Children listed too, so their expand marks tell the truth.
    for (int i = 0; i < node->childCount(); ++i)
        ListChildren(node->child(i), false);
}

QStringList TOzDirTree::Register() const
{
    QStringList entries;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
        if (node->data(0, kPathRole).isNull())
            return;
        // One string for each node, parents before children: a listed folder /data/ gives
        // "i/data/".
        entries << node->data(0, kStateRole).toString() + node->data(0, kPathRole).toString();
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        walk(topLevelItem(i));
    return entries;
}

QTreeWidgetItem* TOzDirTree::NodeFor(const QString& path) const
{
    // The closing slash keeps the prefix tests to whole names: "/data/a/" is no prefix of
    // "/data/ab/".
    const QString target = WithSlash(path);
    QTreeWidgetItem* best = nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = topLevelItem(i);
        const QString r = root->data(0, kPathRole).toString();
        // The longest matching root wins: with "/" and "/media/x/" mounted, "/media/x/y/" belongs
        // to the second.
        if (target.startsWith(r) && (!best || r.size() > best->data(0, kPathRole).toString().size()))
            best = root;
    }
    if (!best)
        return nullptr;
    QTreeWidgetItem* node = best;
    while (node->data(0, kPathRole).toString() != target) {
        // Lists on the way down, even for a mount still waiting, so this const search can add
        // nodes and read the disk. Each step goes one folder deeper; it ends with null when no
        // child leads to the target.
        const_cast<TOzDirTree*>(this)->ListChildren(node, true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < node->childCount() && !next; ++i) {
            const QString p = node->child(i)->data(0, kPathRole).toString();
            if (target.startsWith(p))
                next = node->child(i);
        }
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

void TOzDirTree::SetDirectory(const QString& path)
{
    const QString target = WithSlash(path);
    // The folder already current is passed over, so setting it again emits nothing.
    if (target.isEmpty() || target == GetDirectory() || !QFileInfo(target).isDir())
        return;
    BusyCursor wait;
    if (QTreeWidgetItem* node = NodeFor(target)) {
        // Making an item current is not a click, so Chosen does not run and the linked list is not
        // moved from here.
        setCurrentItem(node);
        scrollToItem(node);
        emit OnDirectoryChanged();
    }
}

QString TOzDirTree::GetDirectory() const
{
    const QTreeWidgetItem* node = currentItem();
    return node ? node->data(0, kPathRole).toString() : QString();
}

void TOzDirTree::Reload()
{
    // The path is kept, not the item, because Load deletes all items.
    const QString remembered = GetDirectory();
    Load();
    QTreeWidgetItem* node = remembered.isEmpty() ? nullptr : NodeFor(remembered);
    // Gone since: the root of the mount that held it.
    QTreeWidgetItem* mountRoot = nullptr;
    // Falls back to the mount and not to the nearest folder left: if "/data/a/" is gone and "/" is
    // its mount, "/" is chosen. The longest root wins here as in NodeFor.
    for (int i = 0; i < topLevelItemCount() && !node && !remembered.isEmpty(); ++i)
        if (const QString root = topLevelItem(i)->data(0, kPathRole).toString();
            remembered.startsWith(root)
            && (!mountRoot || root.size() > mountRoot->data(0, kPathRole).toString().size()))
            mountRoot = topLevelItem(i);
    if (!node)
        node = mountRoot;
    if (!node && topLevelItemCount() > 0)
        node = topLevelItem(0);
    if (node) {
        setCurrentItem(node);
        // Silent when the same folder is current again.
        if (node->data(0, kPathRole).toString() != remembered)
            emit OnDirectoryChanged();
    }
}

bool TOzDirTree::CreateNewFolder(const QString& name, QString& path)
{
    const QString selected = GetDirectory();
    if (selected.isEmpty())
        return false;
    const QString made = MakeNewFolder(selected, name);
    if (made.isEmpty())
        return false;
    // Set only once the folder exists; the name may have gained a number, as in "name (1)".
    path = made;
    // The parent is marked as listed and would not show the new folder without a reload. The node
    // is looked up afterwards, as the old items are gone.
    Reload();
    if (QTreeWidgetItem* node = NodeFor(path)) {
        setCurrentItem(node);
        editItem(node);
    }
    return true;
}

void TOzDirTree::SetLinkedFileList(TOzFileListView* list)
{
    m_list = list;
    if (list) {
        // Links the list back only if it does not name this tree yet. The tree then goes to the
        // list's folder, not the other way round; a null list just drops the link here.
        if (list->LinkedDirTree() != this)
            list->SetLinkedDirTree(this);
        SetDirectory(list->Directory());
    }
}

void TOzDirTree::Chosen()
{
    // The list is moved before the signal, so handlers find it at the new folder.
    if (m_list && !GetDirectory().isEmpty())
        m_list->SetDirectory(GetDirectory());
    emit OnDirectoryChanged();
}

void TOzDirTree::keyPressEvent(QKeyEvent* event)
{
    // The view's "*" reads every folder below, down a whole disk, with the
    // window waiting: here it opens one level, as the folder's mark does.
    if (event->key() == Qt::Key_Asterisk && state() != QAbstractItemView::EditingState) {
        if (QTreeWidgetItem* node = currentItem())
            node->setExpanded(true);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TOzDirTree::keyReleaseEvent(QKeyEvent* event)
{
    QTreeWidget::keyReleaseEvent(event);
    // A held arrow key passes over many folders; auto-repeat releases are ignored, so the list is
    // loaded once, when the key is let go.
    if (state() != QAbstractItemView::EditingState && !event->isAutoRepeat() && currentItem())
        Chosen();
}

void TOzDirTree::Renamed(QTreeWidgetItem* node, int column)
{
    if (m_loading || column != 0 || node->data(0, kPathRole).isNull())
        return;
    const QString caption = node->data(0, kCaptionRole).toString();
    const QString typed = node->text(0);
    // itemChanged also comes for changes other than the text, and those end here.
    if (typed == caption)
        return;
    const QString path = node->data(0, kPathRole).toString();
    QString to;
    // The writes below emit itemChanged again, which must not start a second rename. The path
    // loses its closing slash for the call, since RenameWithinFolder takes the part before the
    // last slash as the parent.
    m_loading = true;
    // A mount root keeps its name.
    if (node->parent() && RenameWithinFolder(path.chopped(1), typed, to)) {
        // The subfolders listed so far now lie under the new name.
        const QString renamed = to + '/';
        std::function<void(QTreeWidgetItem*)> move = [&](QTreeWidgetItem* item) {
            const QString was = item->data(0, kPathRole).toString();
            // Swaps the front of the path and keeps the rest: when "/data/a/" becomes "/data/b/",
            // "/data/a/x/" becomes "/data/b/x/". A node without a path does not match.
            if (was.startsWith(path))
                item->setData(0, kPathRole, renamed + was.mid(path.size()));
            for (int i = 0; i < item->childCount(); ++i)
                move(item->child(i));
        };
        move(node);
        // The new name becomes the one later edits are compared with.
        node->setData(0, kCaptionRole, typed);
        m_loading = false;
        emit OnDirectoryChanged();
        return;
    }
    // A refused or failed rename, or one of a mount root, puts the old name back while m_loading
    // still hides the change.
    node->setText(0, caption);
    m_loading = false;
}

} // namespace kq
