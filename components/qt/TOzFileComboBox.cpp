/*
 * Fills a drop-down with a drives entry, the mounts and, under the mount holding the linked list's
 * folder, one item for each folder level down to it. Fill takes the folder and the mounts from the
 * list, and ItemChosen sends the chosen path back through the list's SetDirectory. A linked list
 * calls Fill again after loading, so choosing an item can rebuild the items while ItemChosen is
 * still running. Without a linked list both methods return at once.
 */
#include "components/qt/TOzFileComboBox.h"

#include "components/qt/TOzFileListView.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace kq {

namespace {

constexpr int kCodeRole = Qt::UserRole + 1;
constexpr int kLevelRole = Qt::UserRole + 2;

// In the open list each level sits 8 pixels further in.
class LevelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented = option;
        indented.rect.adjust(8 * index.data(kLevelRole).toInt(), 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

} // namespace

TOzFileComboBox::TOzFileComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setItemDelegate(new LevelDelegate(this));
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { ItemChosen(); });
}

void TOzFileComboBox::SetLinkedFileList(TOzFileListView* list)
{
    m_list = list;
    // Both sides store the link before calling the other, so the call back finds it made and the
    // linking stops there.
    if (list && list->LinkedCombo() != this)
        list->SetLinkedCombo(this);
    Fill();
}

void TOzFileComboBox::Fill()
{
    if (!m_list || m_filling)
        return;
    m_filling = true;
    clear();
    QFileIconProvider icons;
    const QString current = m_list->Directory();
    auto add = [&](int level, const QString& path, const QString& name, const QIcon& icon) {
        const bool isCurrent = path == current;
        addItem(icon, name);
        const int row = count() - 1;
        // With mounts "/" and "/media/usb/" and the folder "/media/usb/photos/", the codes are
        // 0:Drives, 1:/, 1:/media/usb/ and T2:/media/usb/photos/.
        setItemData(row, (isCurrent ? QStringLiteral("T") : QString()) + QString::number(level) + ':'
                             + (level == 0 ? QStringLiteral("Drives") : path),
                    kCodeRole);
        setItemData(row, level, kLevelRole);
        if (isCurrent)
            setCurrentIndex(row);
    };
    add(0, QString(), QStringLiteral("Unità"), icons.icon(QFileIconProvider::Computer));
    const std::vector<MountEntry> mounts = m_list->Mounts();
    // The mount holding the folder is the one with the longest root before it.
    int holder = -1;
    for (int i = 0; i < int(mounts.size()); ++i)
        if (!current.isEmpty() && current.startsWith(mounts[size_t(i)].root)
            && (holder < 0 || mounts[size_t(i)].root.size() > mounts[size_t(holder)].root.size()))
            holder = i;
    for (int i = 0; i < int(mounts.size()); ++i) {
        const MountEntry& m = mounts[size_t(i)];
        add(1, m.root, m.name, icons.icon(QFileIconProvider::Drive));
        if (i != holder)
            continue;
        const QStringList parts = current.mid(m.root.size()).split('/', Qt::SkipEmptyParts);
        QString path = m.root;
        for (int level = 0; level < parts.size(); ++level) {
            path += parts[level] + '/';
            add(level + 2, path, parts[level], icons.icon(QFileIconProvider::Folder));
        }
    }
    if (current.isEmpty())
        setCurrentIndex(0);
    m_filling = false;
}

QStringList TOzFileComboBox::ItemCodes() const
{
    QStringList codes;
    for (int i = 0; i < count(); ++i)
        codes << itemData(i, kCodeRole).toString();
    return codes;
}

void TOzFileComboBox::ItemChosen()
{
    if (!m_list || currentIndex() < 0)
        return;
    // The item data is copied out first because SetDirectory refills this combo and clears its
    // items.
    const QString code = itemData(currentIndex(), kCodeRole).toString();
    // Cut at the first colon, so a path with colons of its own stays whole: T2:/a:b/ gives /a:b/.
    const QString target = code.mid(code.indexOf(':') + 1);
    const bool drives = itemData(currentIndex(), kLevelRole).toInt() == 0;
    if (drives || QFileInfo(target).isDir()) {
        m_list->SetDirectory(drives ? QString() : target);
        // SetDirectory returns early when the folder is already shown, so the first row is
        // selected here as well.
        m_list->SelectRow(0);
    }
    // An unreadable choice leaves the list where it was.
    Fill();
    m_list->CurrentView().setFocus();
}

void TOzFileComboBox::keyPressEvent(QKeyEvent* event)
{
    // With the popup closed, Enter applies the current item again; with it open, the key goes on
    // to QComboBox.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !view()->isVisible()) {
        ItemChosen();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace kq
