/*
 * Lets the user walk through folders and look into an e-book before a dialog uses it. A click in
 * the file list, a change of folder and a search all end in ShowSelected, which hands the selected
 * path to Preview. Preview either loads the file into the browser's own document and links the
 * page list to it, or empties both through ClearPreview. m_held names the file that document holds
 * and keeps it from being loaded again when it is chosen twice in a row. PreviewLoading goes out
 * before a load, PreviewChanged once the document was replaced or emptied.
 */
#include "writer/dialogs/base/FileBrowser.h"

#include "writer/dialogs/base/BrowserButtons.h"

#include "components/qt/TOzFileComboBox.h"
#include "components/qt/TOzFileListView.h"
#include "model/TXBKset.h"
#include "model/qt/ListViewFindText.h"
#include "model/qt/TXBKListView.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kq {

bool PreviewUsable(const QString& file, const QString& refused)
{
    const QFileInfo info(file);
    // suffix() is the part after the last dot: "storia.old.xbk" passes, "storia.xbk.bak" does not.
    // An empty path is no file, so an empty selection is refused here too.
    if (!info.isFile() || QLatin1Char('.') + info.suffix().toUpper() != QLatin1String(".XBK"))
        return false;
    if (refused.isEmpty())
        return true;
    // Canonical paths resolve links and "..", so one file reached by two paths compares equal. A
    // path that does not exist gives an empty one: a refused document that is not on disk refuses
    // nothing.
    const QString a = info.canonicalFilePath(), b = QFileInfo(refused).canonicalFilePath();
    return b.isEmpty() || a != b;
}

FileBrowser::FileBrowser(std::shared_ptr<const DocumentServices> services, QWidget* parent)
    : QWidget(parent)
    , m_preview(std::make_unique<TXBKset>(std::move(services)))
{
    m_preview->SetMaxCacheImg(60);
    m_preview->SetUndoDeep(10);
    m_preview->New();
    OzFileListView1 = new TOzFileListView(this);
    OzFileListView1->setObjectName(QStringLiteral("OzFileListView1"));
    OzFileComboBox1 = new TOzFileComboBox(this);
    OzFileComboBox1->setObjectName(QStringLiteral("OzFileComboBox1"));
    OzFileComboBox1->SetLinkedFileList(OzFileListView1);
    LabelFile = new QLabel(this);
    LabelFile->setObjectName(QStringLiteral("LabelFile"));
    LabelFile->hide();
    EditFile = new QLineEdit(this);
    EditFile->setObjectName(QStringLiteral("EditFile"));
    BCercaFile = new QPushButton(QStringLiteral("Cerca"), this);
    BCercaFile->setObjectName(QStringLiteral("BCercaFile"));
    SBdirPrec = SpeedButton(this, "SBdirPrec", "Directory precedente");
    SBtrovaFile = SpeedButton(this, "SBtrovaFile", "Trova file...");
    SBtrovaFile->setVisible(false);
    const ViewButtons views = MakeViewButtons(this, "File", [this](BrowserView view) {
        OzFileListView1->SetViewStyle(view == BrowserView::LargeIcons   ? FileViewStyle::Icon
                                      : view == BrowserView::SmallIcons ? FileViewStyle::SmallIcon
                                                                        : FileViewStyle::Report);
    });
    SBgrandi = views.large;
    SBpiccole = views.small;
    SBlista = views.list;
    XBKListViewFile = new TXBKListView(this);
    XBKListViewFile->setObjectName(QStringLiteral("XBKListViewFile"));
    XBKListViewFile->SetObjects(testoHtml);
    XBKListViewFile->SetViewStyle(ListViewStyle::Report);
    // A guarded pointer to the same widget: it turns null when the widget is deleted elsewhere,
    // which the destructor relies on.
    m_pageList = XBKListViewFile;

    auto* top = new QHBoxLayout;
    top->addWidget(OzFileComboBox1, 1);
    for (QToolButton* b : {SBdirPrec, SBtrovaFile, SBgrandi, SBpiccole, SBlista})
        top->addWidget(b);
    auto* search = new QHBoxLayout;
    search->addWidget(LabelFile);
    search->addWidget(EditFile, 1);
    search->addWidget(BCercaFile);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(top);
    leftLayout->addLayout(search);
    leftLayout->addWidget(OzFileListView1, 1);
    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(XBKListViewFile);
    // The page list as wide as the file list: its titles are what is chosen.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    connect(BCercaFile, &QPushButton::clicked, this, &FileBrowser::Search);
    connect(SBdirPrec, &QToolButton::clicked, OzFileListView1, &TOzFileListView::GoToParent);
    connect(SBtrovaFile, &QToolButton::clicked, this, &FileBrowser::RunFinder);
    // A change of folder counts as a click, so a preview from the old folder does not stay when
    // nothing is selected in the new one.
    connect(OzFileListView1, &TOzFileListView::OnClick, this, &FileBrowser::ShowSelected);
    connect(OzFileListView1, &TOzFileListView::OnDirectoryChanged, this, &FileBrowser::ShowSelected);
}

// Members are destroyed before QWidget deletes the child widgets, so without this step the page
// list would outlive the document it is linked to.
FileBrowser::~FileBrowser()
{
    // The page list lets go of the document before it goes.
    if (m_pageList)
        m_pageList->SetLinkedXBKset(nullptr);
}

void FileBrowser::SetSearchCaption(const QString& caption)
{
    LabelFile->setText(caption);
    // As the label's buddy, the edit gets the focus when the caption holds a "&" shortcut.
    LabelFile->setBuddy(EditFile);
    LabelFile->setVisible(!caption.isEmpty());
}

void FileBrowser::SetFinder(FinderHook finder, int mode)
{
    m_finder = std::move(finder);
    m_finderMode = mode;
    SBtrovaFile->setVisible(bool(m_finder));
}

// A file found goes through the edit and Search as if it had been typed; cancel or an empty result
// leaves edit and selection alone.
void FileBrowser::RunFinder()
{
    if (!m_finder)
        return;
    if (const std::optional<QString> found = m_finder(this, m_finderMode); found && !found->isEmpty()) {
        EditFile->setText(*found);
        Search();
    }
}

void FileBrowser::Search()
{
    const QString text = EditFile->text();
    // "/home/libri/storia.xbk" has its last slash at 11: the folder is "/home/libri/", the name
    // "storia.xbk". Without a slash the index is -1, the folder stays and mid(0) takes the whole
    // text as the name.
    const qsizetype slash = text.lastIndexOf('/');
    if (slash >= 0) {
        const QString folder = text.left(slash + 1);
        if (folder != OzFileListView1->Directory()) {
            OzFileListView1->SetDirectory(folder);
            // The search starts after the selection: from the top in a new folder.
            OzFileListView1->CurrentView().clearSelection();
        }
    }
    const QString name = text.mid(slash + 1);
    const int selected = OzFileListView1->SelectedRow();
    // An entry already selected under this name is kept, because the search starts after the
    // selection and would move past it.
    const bool already = selected >= 0
        && OzFileListView1->Entries()[size_t(selected)].caption.compare(name, Qt::CaseInsensitive) == 0;
    if (!already)
        ListViewFindText(OzFileListView1->CurrentView(), name);
    ShowSelected();
}

QString FileBrowser::SelectedFile() const
{
    return OzFileListView1->GetItemFileName(OzFileListView1->SelectedRow());
}

void FileBrowser::ShowSelected()
{
    Preview(SelectedFile());
}

void FileBrowser::Preview(const QString& file)
{
    // Tested before the held file: a file that was deleted or became the refused document empties
    // the preview even if it is the one shown.
    if (!PreviewUsable(file, m_refused)) {
        ClearPreview();
        return;
    }
    if (file == m_held)
        return;
    // Set before the load, so that ClearPreview after a failure finds a name here and still
    // announces the change to views that let go at PreviewLoading.
    m_held = file;
    emit PreviewLoading();
    // A failed load has told the user why and left a new document.
    if (!m_preview->LoadFromFile(file.toStdString())) {
        ClearPreview();
        return;
    }
    XBKListViewFile->SetLinkedXBKset(m_preview.get());
    XBKListViewFile->Reload();
    emit PreviewChanged();
}

void FileBrowser::ClearPreview()
{
    // Must be read before anything is cleared. Clearing an already empty browser still renews the
    // document but sends no PreviewChanged.
    const bool wasEmpty = m_held.isEmpty() && XBKListViewFile->Model().rowCount() == 0;
    m_held.clear();
    m_preview->New();
    // Unlinked, the page list stays empty for the new document.
    XBKListViewFile->SetLinkedXBKset(nullptr);
    XBKListViewFile->Reload();
    if (wasEmpty)
        return;
    emit PreviewChanged();
}

} // namespace kq
