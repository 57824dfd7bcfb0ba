/*
 * Lists a folder, or the mounts when the folder path is empty, in one model shown by two stacked
 * views that share a selection. SetDirectory calls Load, which reads and sorts the entries and
 * replaces the model's rows, while Refresh updates the rows in place, for instance after the
 * watcher reports a change. Both finish in AfterFill, which renews the watch, fits the columns,
 * starts a pending rename and refills the linked combo. m_refreshing keeps a second Load or
 * Refresh out while Refresh changes the rows. Renames come from the model through a handler to
 * RenameEntry.
 */
#include "components/qt/TOzFileListView.h"

#include "components/qt/FileListModel.h"
#include "components/qt/FileNameRename.h"
#include "components/qt/RenameWhileShown.h"
#include "components/qt/TOzDirTree.h"
#include "components/qt/TOzFileComboBox.h"
#include "platform/qt/BusyCursor.h"
#include "platform/qt/FileKindNames.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeDatabase>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <map>
#include <unordered_map>

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kq {

namespace {

// Entries past this many of one listing are named without asking for icons
// and types, so huge folders open quickly.
constexpr int kDescribedEntries = 300;

// An empty path stays empty because it stands for the list of mounts; a slash would turn it into
// the root folder.
QString TOzFileListViewWithSlash(QString path)
{
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    return path;
}

QString WithoutSlash(const QString& path)
{
    return path.size() > 1 && path.endsWith('/') ? path.chopped(1) : path;
}

} // namespace

// Keeps track of the open editor so a rename can be dropped from outside.
class FileNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_editor = editor;
        return editor;
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Cleared here because the base class deletes the editor later, and Open would report it
        // until then. The comparison keeps a newer editor from being forgotten when an older one
        // goes.
        if (editor == m_editor)
            m_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    bool Open() const { return !m_editor.isNull(); }
    void Cancel()
    {
        // The view listens to its delegate's closeEditor and drops the typed text. Each view has
        // its own delegate, so the signal reaches only the view with the editor.
        if (QWidget* editor = m_editor)
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }

private:
    mutable QPointer<QWidget> m_editor;
};

namespace {
// A list the user may only pick from opens no rename box over a name.
QAbstractItemView::EditTriggers renameTriggers(bool readOnly)
{
    if (readOnly)
        return QAbstractItemView::NoEditTriggers;
    // A double click is left out because it opens the entry.
    return QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed;
}
} // namespace

TOzFileListView::TOzFileListView(QWidget* parent, MountSource mounts)
    : QWidget(parent)
    , m_model(new FileListModel(this))
    , m_report(new RenameWhileShown<QTreeView>(this))
    , m_icons(new RenameWhileShown<QListView>(this))
    , m_stack(new QStackedLayout(this))
    , m_reportDelegate(new FileNameDelegate(this))
    , m_iconDelegate(new FileNameDelegate(this))
    , m_watcher(new QFileSystemWatcher(this))
    , m_refreshTimer(new QTimer(this))
    , m_mounts(mounts ? std::move(mounts) : MountSource(&SystemMounts))
{
    m_report->setObjectName(QStringLiteral("FileListReport"));
    m_icons->setObjectName(QStringLiteral("FileListIcons"));
    m_report->setModel(m_model);
    m_icons->setModel(m_model);
    // Comes after both setModel calls, since setModel gives a view a new selection model and a
    // shared one must belong to the same model.
    m_icons->setSelectionModel(m_report->selectionModel());
    // The views share one selection, read by rows: an icon picked selects
    // its whole row, as a report line does.
    m_icons->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_report->setRootIsDecorated(false);
    m_report->setItemsExpandable(false);
    m_report->setUniformRowHeights(true);
    m_report->setItemDelegate(m_reportDelegate);
    m_icons->setItemDelegate(m_iconDelegate);
    m_icons->setResizeMode(QListView::Adjust);
    m_report->header()->setSectionsClickable(true);
    m_report->header()->setSortIndicatorShown(false);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_icons)}) {
        view->setEditTriggers(renameTriggers(m_readOnly));
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { OpenEntry(index.row()); });
        connect(view, &QAbstractItemView::clicked, this, &TOzFileListView::OnClick);
    }
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_report);
    m_stack->addWidget(m_icons);
    connect(m_report->header(), &QHeaderView::sectionClicked, this, &TOzFileListView::SortByColumn);
    m_model->SetRenameHandler([this](int row, const QString& name) { return !m_readOnly && RenameEntry(row, name); });

    // Saving a file often touches its folder several times in a row.
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(200);
    // Starting a running timer restarts it, so Refresh comes 200 ms after the last change: changes
    // at 0, 100 and 150 ms give one refresh at 350 ms.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_refreshTimer, qOverload<>(&QTimer::start));
    connect(m_refreshTimer, &QTimer::timeout, this, &TOzFileListView::Refresh);
    Load();
}

TOzFileListView::~TOzFileListView() = default;

std::vector<MountEntry> TOzFileListView::Mounts() const
{
    return m_mounts();
}

const std::vector<FileListEntry>& TOzFileListView::Entries() const
{
    return m_model->Entries();
}

void TOzFileListView::SetDirectory(const QString& directory)
{
    const QString target = TOzFileListViewWithSlash(directory);
    // Also ends the exchange between linked controls: a call back with the folder already set does
    // nothing.
    if (target == m_directory)
        return;
    if (!target.isEmpty() && !QFileInfo(target).isDir())
        return;
    // Load, WatchFolder and the tree update below all read this member, so it must be set first.
    m_directory = target;
    Load();
    if (m_tree)
        m_tree->SetDirectory(m_directory);
    if (m_model->rowCount() > 0)
        SelectRow(0);
    emit OnDirectoryChanged();
}

// The rows are not read again here. Load applies the new mask in full; Refresh adds files that now
// match but keeps shown files that no longer do.
void TOzFileListView::SetMask(const QString& mask)
{
    if (mask == m_mask)
        return;
    m_mask = mask;
    m_fileMask = FileMask(SplitMask(mask));
}

// The sort type doubles as a column number. Later loads use it again, while SortByColumn orders
// only the present rows and leaves it unchanged.
void TOzFileListView::SetFileSortType(TFileSortType type)
{
    if (type == m_sortType)
        return;
    m_sortType = type;
    Sort(SortCodeForColumn(int(type), m_directory.isEmpty()));
}

void TOzFileListView::SetViewStyle(FileViewStyle style)
{
    m_style = style;
    if (style == FileViewStyle::Report) {
        m_stack->setCurrentWidget(m_report);
        return;
    }
    // One QListView serves every style but Report, so mode, flow and icon size are set anew each
    // time: List fills columns downwards with 16 pixel icons, Icon fills rows with 32 pixel ones.
    m_icons->setViewMode(style == FileViewStyle::Icon ? QListView::IconMode : QListView::ListMode);
    m_icons->setFlow(style == FileViewStyle::List ? QListView::TopToBottom : QListView::LeftToRight);
    m_icons->setWrapping(true);
    const int extent = style == FileViewStyle::Icon ? 32 : 16;
    m_icons->setIconSize(QSize(extent, extent));
    m_stack->setCurrentWidget(m_icons);
}

TOzFileComboBox* TOzFileListView::LinkedCombo() const
{
    return m_combo;
}

TOzDirTree* TOzFileListView::LinkedDirTree() const
{
    return m_tree;
}

void TOzFileListView::SetLinkedCombo(TOzFileComboBox* combo)
{
    m_combo = combo;
    // The combo fills from this list and moves it: linked both ways.
    if (combo && combo->LinkedFileList() != this)
        combo->SetLinkedFileList(this);
    RefillCombo();
}

void TOzFileListView::SetLinkedDirTree(TOzDirTree* tree)
{
    m_tree = tree;
    if (tree && tree->LinkedFileList() != this)
        tree->SetLinkedFileList(this);
}

void TOzFileListView::RefillCombo()
{
    if (m_combo)
        m_combo->Fill();
}

QAbstractItemView& TOzFileListView::CurrentView() const
{
    if (m_style == FileViewStyle::Report)
        return *m_report;
    return *m_icons;
}

// The selection model is shared, so this holds for both views. selectedRows counts only rows with
// every column selected; a row selected in part is found through its cells. Gives -1 without a
// selection.
int TOzFileListView::SelectedRow() const
{
    const QModelIndexList rows = m_report->selectionModel()->selectedRows();
    if (!rows.isEmpty())
        return rows.first().row();
    const QModelIndexList cells = m_report->selectionModel()->selectedIndexes();
    return cells.isEmpty() ? -1 : cells.first().row();
}

void TOzFileListView::SelectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_report->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    CurrentView().scrollTo(index);
}

QString TOzFileListView::GetItemFileName(int row) const
{
    const auto& entries = m_model->Entries();
    if (row < 0 || row >= int(entries.size()) || entries[size_t(row)].kind != QLatin1String("file"))
        return {};
    return entries[size_t(row)].path;
}

void TOzFileListView::GoToParent()
{
    if (m_directory.isEmpty())
        return;
    if (m_directory == QLatin1String("/")) {
        SetDirectory(QString());
    } else {
        // From "/data/a/b/" the first step gives "/data/a"; if that is gone too, the loop climbs
        // to "/data" and stops at "/" at the latest.
        QDir up(WithoutSlash(m_directory));
        do {
            const QString parent = QFileInfo(up.absolutePath()).path();
            up.setPath(parent);
        } while (!up.exists() && up.path() != QLatin1String("/"));
        SetDirectory(up.path());
    }
    CurrentView().setFocus();
    SelectRow(0);
}

void TOzFileListView::Reload()
{
    Load();
    if (m_tree) {
        m_tree->Reload();
        m_tree->SetDirectory(m_directory);
    }
}

void TOzFileListView::Load()
{
    if (m_refreshing)
        return;
    if (m_directory.isEmpty()) {
        LoadDrives();
        return;
    }
    BusyCursor wait;
    m_model->SetDriveColumns(false);
    std::vector<FileListEntry> entries = ReadFolder();
    SortFileList(entries, SortCodeForColumn(int(m_sortType), false));
    m_model->SetEntries(std::move(entries));
    AfterFill();
}

void TOzFileListView::LoadDrives()
{
    std::vector<FileListEntry> entries;
    QFileIconProvider icons;
    for (const MountEntry& m : m_mounts()) {
        FileListEntry e;
        e.caption = m.name;
        e.kind = QStringLiteral("drive");
        e.path = m.root;
        e.typeName = m.typeName;
        // The drive columns reuse the text fields of files: sizeText holds the total space and
        // modifiedText the free space.
        e.sizeText = DriveSizeText(m.total);
        e.modifiedText = DriveSizeText(m.free);
        e.freeBytes = m.free;
        e.icon = icons.icon(QFileIconProvider::Drive);
        entries.push_back(std::move(e));
    }
    m_model->SetDriveColumns(true);
    m_model->SetEntries(std::move(entries));
    AfterFill();
}

// Extra folders add files alone, never subfolders. One equal to the main folder is skipped so its
// files do not appear twice; absolutePath makes "/data/a" and "/data/a/" compare equal.
std::vector<FileListEntry> TOzFileListView::ReadFolder() const
{
    std::vector<FileListEntry> entries = ReadOneFolder(m_directory);
    for (const QString& extra : m_extraFolders)
        if (QDir(extra).absolutePath() != QDir(m_directory).absolutePath())
            for (FileListEntry& e : ReadOneFolder(extra))
                if (e.kind == QLatin1String("file"))
                    entries.push_back(std::move(e));
    return entries;
}

void TOzFileListView::SetExtraFolders(QStringList folders)
{
    m_extraFolders = std::move(folders);
    if (!m_directory.isEmpty())
        Load();
}

std::vector<FileListEntry> TOzFileListView::ReadOneFolder(const QString& directory) const
{
    std::vector<FileListEntry> entries;
    QString folder = QDir(directory).absolutePath();
    if (!folder.endsWith('/'))
        folder += '/';
    // The folder read directly: one stat an entry, relative to the open
    // folder, and no file information object for the entries not described.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return entries;
    const int fd = ::dirfd(dir);
    QFileIconProvider icons;
    // All folders share one cached icon below; a custom icon of the first would otherwise show on
    // every folder.
    icons.setOptions(QFileIconProvider::DontUseCustomDirectoryIcons);
    const QMimeDatabase mime;
    const QIcon plainFile = icons.icon(QFileIconProvider::File);
    const ModifiedTexts modifiedText;
    // Icon and type by extension, each looked up once a folder.
    std::unordered_map<QString, std::pair<QIcon, QString>> described;
    auto describe = [&](const QFileInfo& fi, bool isDir, FileListEntry& e) {
        // A slash cannot occur in a file name, so the folder key never meets an extension. Lower
        // case lets A.JPG and b.jpg share one lookup; files without an extension have no common
        // key and are looked up one by one.
        const QString key = isDir ? QStringLiteral("/") : fi.suffix().toLower();
        if (key.isEmpty()) {
            e.icon = icons.icon(fi);
            e.typeName = FileKindName(fi, mime);
            return;
        }
        auto [at, added] = described.try_emplace(key);
        if (added)
            at->second = {icons.icon(fi), FileKindName(fi, mime)};
        e.icon = at->second.first;
        e.typeName = at->second.second;
    };
    const bool seeHidden = m_options.testFlag(flSeeHidden);
    const bool seeDirs = m_options.testFlag(flSeeDir), seeFiles = m_options.testFlag(flSeeFiles);
    std::size_t folders = 0;
    while (const dirent* d = ::readdir(dir)) {
        const char* raw = d->d_name;
        if (std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0)
            continue;
        // The first fstatat follows links, so a link to a folder is listed as a folder. The second
        // looks at the link itself; an entry for which both fail, such as one deleted since
        // readdir, is left out.
        struct stat st {};
        // A dangling link is an entry that is neither file nor folder.
        if (::fstatat(fd, raw, &st, 0) != 0 && ::fstatat(fd, raw, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const bool isDir = S_ISDIR(st.st_mode);
        const bool hidden = raw[0] == '.';
        FileListEntry e;
        e.caption = QFile::decodeName(raw);
        if (isDir) {
            if (!seeDirs || (hidden && !seeHidden))
                continue;
            e.kind = QStringLiteral("dir");
            e.path = folder + e.caption + '/';
        } else {
            const bool system = !S_ISREG(st.st_mode);
            // The mask is tested on files only, so folders stay reachable whatever it says.
            if (!seeFiles || (hidden && !seeHidden) || (system && !m_options.testFlag(flSeeSystem))
                || !m_fileMask.Matches(e.caption))
                continue;
            // Writable is a system call of its own: asked only when it matters.
            if (!m_options.testFlag(flSeeReadOnly) && ::faccessat(fd, raw, W_OK, 0) != 0)
                continue;
            e.kind = QStringLiteral("file");
            e.path = folder + e.caption;
            e.size = std::int64_t(st.st_size);
            e.sizeText = FileSizeText(e.size);
        }
        // Seconds and nanoseconds become milliseconds: 10 s and 250000000 ns give 10250. Refresh
        // compares this value to notice a rewritten file.
        e.modified = QDateTime::fromMSecsSinceEpoch(
            std::int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
        // The second pass needs the total number of folders before it can give files the rest of
        // the limit, so nothing is described in this loop.
        folders += isDir;
        entries.push_back(std::move(e));
    }
    ::closedir(dir);
    // Folders count first: every folder is described, then the files in the
    // order read up to the limit; the rest get the plain icon and no type or
    // time text.
    std::size_t describedFiles = 0;
    for (FileListEntry& e : entries) {
        const bool isDir = e.path.endsWith('/');
        // With 280 folders the first 20 files are described, as 280 + 19 is still below 300; with
        // 300 folders or more, no file is. The count starts anew for each extra folder.
        if (isDir || folders + describedFiles++ < std::size_t(kDescribedEntries)) {
            describe(QFileInfo(isDir ? e.path.chopped(1) : e.path), isDir, e);
            e.modifiedText = modifiedText(e.modified);
        } else {
            e.icon = plainFile;
        }
    }
    return entries;
}

void TOzFileListView::AfterFill()
{
    WatchFolder();
    // Each column as wide as its texts: names are never cut, the report
    // scrolls sideways instead.
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_report->resizeColumnToContents(column);
    if (!m_selectAfterLoad.isEmpty()) {
        const auto& entries = m_model->Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].path == m_selectAfterLoad) {
                // Cleared before the editor opens so that a later fill does not start the rename
                // again. A path not found stays pending for the next fill.
                m_selectAfterLoad.clear();
                SelectRow(int(i));
                CurrentView().setFocus();
                CurrentView().edit(m_model->index(int(i), 0));
                break;
            }
        }
    }
    RefillCombo();
}

// Renewed after each fill because QFileSystemWatcher stops watching a folder once it is deleted.
// Extra folders are not watched; their changes show at the next Load or Refresh.
void TOzFileListView::WatchFolder()
{
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    if (!m_directory.isEmpty() && QFileInfo(m_directory).isDir())
        m_watcher->addPath(WithoutSlash(m_directory));
}

void TOzFileListView::showEvent(QShowEvent* event)
{
    WatchFolder();
    // A file written in place changes no folder entry: a list shown again
    // reads its folder.
    if (!m_model->Entries().empty())
        Refresh();
    QWidget::showEvent(event);
}

void TOzFileListView::Sort(int code)
{
    m_model->SortEntries(code);
}

void TOzFileListView::SortByColumn(int column)
{
    Sort(SortCodeForColumn(column, m_directory.isEmpty()));
}

void TOzFileListView::Refresh()
{
    if (m_refreshing)
        return;
    if (m_directory.isEmpty()) {
        LoadDrives();
        return;
    }
    // Tested before m_refreshing is set: GoToParent leads to Load, which would return at once
    // while the flag is up.
    if (!QFileInfo(m_directory).isDir()) {
        GoToParent();
        return;
    }
    m_refreshing = true;
    m_model->RemoveIf([](const FileListEntry& e) { return !QFileInfo::exists(e.path); });
    // Built after RemoveIf, which shifts the rows. New entries wait in added until the loop ends,
    // so the row numbers stay valid.
    std::map<QString, int> known;
    for (int row = 0; row < int(m_model->Entries().size()); ++row)
        known.emplace(m_model->Entries()[std::size_t(row)].path, row);
    std::vector<FileListEntry> added;
    for (FileListEntry& e : ReadFolder()) {
        const auto at = known.find(e.path);
        if (at == known.end()) {
            added.push_back(std::move(e));
            continue;
        }
        // A file written again keeps its row with its new size and time.
        const FileListEntry& shown = m_model->Entries()[std::size_t(at->second)];
        // A rewrite to the same size is still caught by its time. The reference shown points into
        // the model and must not be used after Replace.
        if (shown.size != e.size || shown.modified != e.modified)
            m_model->Replace(at->second, std::move(e));
    }
    m_model->Append(std::move(added));
    m_refreshing = false;
    AfterFill();
}

bool TOzFileListView::Editing() const
{
    return m_reportDelegate->Open() || m_iconDelegate->Open();
}

void TOzFileListView::CancelEditing()
{
    m_reportDelegate->Cancel();
    m_iconDelegate->Cancel();
}

bool TOzFileListView::CreateNewFolder(const QString& name, QString& path)
{
    if (m_directory.isEmpty())
        return false;
    const QString made = MakeNewFolder(m_directory, name);
    if (made.isEmpty())
        return false;
    path = made;
    // Must be set before Refresh, whose AfterFill looks for this path to select the folder and
    // open its name for editing.
    m_selectAfterLoad = path;
    Refresh();
    return true;
}

bool TOzFileListView::RenameEntry(int row, const QString& newName)
{
    const auto& entries = m_model->Entries();
    if (row < 0 || row >= int(entries.size()))
        return false;
    const FileListEntry& e = entries[size_t(row)];
    if (e.kind == QLatin1String("drive"))
        return false;
    const QString from = WithoutSlash(e.path);
    QString to;
    if (!RenameWithinFolder(from, newName, to))
        return false;
    FileListEntry changed = e;
    changed.caption = newName;
    // Folder paths keep their trailing slash: "/data/old/" renamed to new is stored as
    // "/data/new/". With the new path in the row, the Refresh set off by the watcher finds it and
    // does not add the entry again.
    changed.path = e.kind == QLatin1String("dir") ? to + '/' : to;
    m_model->Replace(row, std::move(changed));
    return true;
}

void TOzFileListView::OpenEntry(int row)
{
    const auto& entries = m_model->Entries();
    if (row >= 0 && row < int(entries.size())) {
        // A copy, since SetDirectory replaces the entries that a reference would point into.
        const FileListEntry e = entries[size_t(row)];
        if (e.kind == QLatin1String("dir") || (e.kind == QLatin1String("drive") && QFileInfo(e.path).isDir()))
            SetDirectory(e.path);
    }
    // Sent for each call, even without a valid row. Files are not opened here; the signal is all
    // they cause.
    emit OnDblClick();
}

bool TOzFileListView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_report || watched == m_icons)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // While a name is being edited, Enter and Backspace pass through, so they serve the text
        // instead of changing the folder.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !Editing()) {
            OpenEntry(SelectedRow());
            return true;
        }
        if (key->key() == Qt::Key_Backspace && !Editing()) {
            GoToParent();
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease && (watched == m_report || watched == m_icons))
        emit OnClick();
    return QWidget::eventFilter(watched, event);
}

void TOzFileListView::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // The triggers stop only the user's own gestures. An editor already open, or opened in code as
    // AfterFill does, is covered by the rename handler, which checks m_readOnly itself.
    m_report->setEditTriggers(renameTriggers(readOnly));
    m_icons->setEditTriggers(renameTriggers(readOnly));
}

} // namespace kq
